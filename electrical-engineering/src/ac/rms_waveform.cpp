// The rms value, average, AC rms and crest factor of a sine, square, triangle
// or sawtooth wave about a DC offset. Each shape is one number k, the mean
// square of its AC part over the square of its amplitude, so no integration
// is needed.
#include <array>
#include <string_view>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

namespace {

struct ShapeRatio {
    std::string_view shape;
    double mean_square;
};

constexpr double one_third = 1.0 / 3.0;
constexpr std::array<ShapeRatio, 4> shape_ratios{{
    {"sine", 0.5},
    {"square", 1.0},
    {"triangle", one_third},
    {"sawtooth", one_third},
}};

// k of the shape; a Key error for a shape outside the table, which the choice check keeps away.
ValueResult shape_ratio(const RuntimeValue& shape) {
    for (const ShapeRatio& entry : shape_ratios)
        if (tn::value_eq(shape, tn::make_str(entry.shape))) return float_of(entry.mean_square);
    return tn::unexpected(RuntimeError::key(tn::value_repr(shape)));
}

ValueResult squared(const RuntimeValue& x) {
    return tn::value_pow(x, int_of(2));
}

}  // namespace

ValueResult rms_waveform_body(RuntimeValue shape, RuntimeValue amplitude, RuntimeValue offset) {
    TN_TRY(bool negative, is_less(amplitude, int_of(0)));
    if (negative) return tn::unexpected(RuntimeError::value("the amplitude must not be negative"));
    TN_TRY(auto k, shape_ratio(shape));
    TN_TRY(auto offset2, tn::value_mul(offset, offset));
    TN_TRY(auto ka, tn::value_mul(k, amplitude));
    TN_TRY(auto ka2, tn::value_mul(ka, amplitude));
    TN_TRY(auto mean_square, tn::value_add(offset2, ka2));
    TN_TRY(auto rms, math_of("sqrt", mean_square));
    TN_TRY(auto root_k, math_of("sqrt", k));
    TN_TRY(auto ac_rms, tn::value_mul(amplitude, root_k));
    RuntimeValue crest_factor = float_of(0.0);
    if (tn::value_truthy(rms)) {
        TN_TRY(auto offset_size, tn::builtin_abs(offset));
        TN_TRY(auto peak, tn::value_add(offset_size, amplitude));
        TN_TRY(crest_factor, tn::value_truediv(peak, rms));
    }
    return named_dict({{"rms", std::move(rms)},
                       {"average", std::move(offset)},
                       {"ac_rms", std::move(ac_rms)},
                       {"crest_factor", std::move(crest_factor)}});
}

// The rms from shape, amplitude and offset; the average against the offset, measured against the
// rms; and the AC part and offset adding in square to the total. The crest factor has no term.
ValueResult rms_waveform_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto shape, dict_item(inputs, "shape"));
    TN_TRY(auto amplitude, dict_item(inputs, "amplitude"));
    const std::array<RuntimeValue, 2> get_args{tn::make_str("offset"), float_of(0.0)};
    TN_TRY(auto o, tn::call_method(inputs, "get", get_args));
    TN_TRY(auto k, shape_ratio(shape));
    TN_TRY(auto rms, dict_item(outputs, "rms"));
    TN_TRY(auto rms2, squared(rms));
    TN_TRY(auto o2, squared(o));
    TN_TRY(auto amplitude2, squared(amplitude));
    TN_TRY(auto ka2, tn::value_mul(k, amplitude2));
    TN_TRY(auto model, tn::value_add(o2, ka2));
    TN_TRY(auto residual, rel_diff(rms2, model));

    TN_TRY(auto average, dict_item(outputs, "average"));
    TN_TRY(auto average_error, abs_diff(average, o));
    TN_TRY(auto scale, larger_of(rms, float_of(1e-300)));
    TN_TRY(auto average_term, tn::value_truediv(average_error, scale));
    TN_TRY(residual, tn::value_add(residual, average_term));

    TN_TRY(auto ac_rms, dict_item(outputs, "ac_rms"));
    TN_TRY(auto ac2, squared(ac_rms));
    TN_TRY(auto parts, tn::value_add(ac2, o2));
    TN_TRY(auto parts_term, rel_diff(parts, rms2));
    return tn::value_add(residual, parts_term);
}

}  // namespace ee
