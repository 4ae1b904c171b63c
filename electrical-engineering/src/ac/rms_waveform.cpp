// The rms value, average, AC rms and crest factor of a sine, square, triangle
// or sawtooth wave about a DC offset. Each shape is one number k, the mean
// square of its AC part over the square of its amplitude, so no integration
// is needed.
#include <array>
#include <string_view>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"
#include "tn/format.hpp"

namespace ee {

using tn::RuntimeError;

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
tn::ValueResult shape_ratio(const V& shape_expr) {
    TN_TRY(auto shape, shape_expr);
    for (const ShapeRatio& entry : shape_ratios)
        if (tn::value_eq(shape, tn::make_str(entry.shape)))
            return tn::RuntimeValue::floating(entry.mean_square);
    return tn::unexpected(RuntimeError::key(tn::value_repr(shape)));
}

}  // namespace

tn::ValueResult rms_waveform_body(V shape, V amplitude, V offset) {
    TN_TRY(bool negative, tn::truth(amplitude < 0));
    if (negative) return tn::unexpected(RuntimeError::value("the amplitude must not be negative"));
    TN_TRY(auto k, shape_ratio(shape));
    // A = 1e300 would overflow the plain sum of squares, A = 1e-300 underflow it to 0 V.
    TN_TRY(auto rms, root_sum_of_squares(offset * offset + k * amplitude * amplitude, offset,
                                         amplitude * tn::math("sqrt", k)));
    V crest_factor = 0.0;
    if (tn::value_truthy(rms)) crest_factor = (tn::abs(offset) + amplitude) / rms;
    return named_dict({{"rms", rms},
                       {"average", offset},
                       {"ac_rms", amplitude * tn::math("sqrt", k)},
                       {"crest_factor", crest_factor}});
}

// The rms from shape, amplitude and offset; the average against the offset, measured against the
// rms; and the AC part and offset adding in square to the total. The crest factor has no term.
// Each value over the largest of |offset|, A and rms, so that no square leaves the range of doubles.
tn::ValueResult rms_waveform_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V amplitude = dict_item(inputs, "amplitude");
    const V o = tn::method(inputs, "get", tn::make_str("offset"), 0.0);
    TN_TRY(auto k, shape_ratio(dict_item(inputs, "shape")));
    const V rms = dict_item(outputs, "rms");
    TN_TRY(const V scale,
           larger_of(larger_of(larger_of(tn::abs(o), tn::abs(amplitude)), tn::abs(rms)), 1e-300));
    const V rms2 = tn::pow(rms / scale, 2);
    const V o2 = tn::pow(o / scale, 2);
    return rel_diff(rms2, o2 + k * tn::pow(amplitude / scale, 2)) +
           tn::abs(dict_item(outputs, "average") - o) / larger_of(rms, 1e-300) +
           rel_diff(tn::pow(dict_item(outputs, "ac_rms") / scale, 2) + o2, rms2);
}

}  // namespace ee
