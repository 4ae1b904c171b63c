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

// sqrt(offset^2 + k amplitude^2), with k amplitude^2 as the square of sqrt(k) amplitude where the
// squares leave the normal doubles (amplitude 1e-300 gave 0).
V rms_of(const V& offset, const V& amplitude, const V& k) {
    return root_sum_of_squares(offset * offset + k * amplitude * amplitude, offset,
                               tn::math("sqrt", k) * amplitude);
}

}  // namespace

tn::ValueResult rms_waveform_body(V shape, V amplitude, V offset) {
    TN_TRY(bool negative, tn::truth(amplitude < 0));
    if (negative) return tn::unexpected(RuntimeError::value("the amplitude must not be negative"));
    TN_TRY(auto k, shape_ratio(shape));
    TN_TRY(auto rms, rms_of(offset, amplitude, k));
    V crest_factor = 0.0;
    if (tn::value_truthy(rms)) crest_factor = (tn::abs(offset) + amplitude) / rms;
    return named_dict({{"rms", rms},
                       {"average", offset},
                       {"ac_rms", amplitude * tn::math("sqrt", k)},
                       {"crest_factor", crest_factor}});
}

// The rms from shape, amplitude and offset; the average against the offset, measured against the
// rms; the AC part and offset adding in square to the total; and the crest factor carrying the rms to
// the peak |offset| + amplitude. The squares are taken in units of the peak, so that a wave of 1e-300 V
// or 1e300 V is checked with every digit; a wave that is zero throughout has every output 0.
tn::ValueResult rms_waveform_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V amplitude = dict_item(inputs, "amplitude");
    const V o = tn::method(inputs, "get", tn::make_str("offset"), 0.0);
    TN_TRY(auto k, shape_ratio(dict_item(inputs, "shape")));
    const V rms = dict_item(outputs, "rms");
    const V ac_rms = dict_item(outputs, "ac_rms");
    const V crest = dict_item(outputs, "crest_factor");
    const V average_term = tn::abs(dict_item(outputs, "average") - o) / larger_of(rms, 1e-300);
    const V peak = tn::abs(o) + amplitude;
    TN_TRY(bool flat, tn::truth(peak == 0));
    if (flat) return average_term + tn::abs(rms) + tn::abs(ac_rms) + tn::abs(crest);
    const V rms2 = tn::pow(rms / peak, 2);
    const V o2 = tn::pow(o / peak, 2);
    return rel_diff(rms2, o2 + k * tn::pow(amplitude / peak, 2)) + average_term +
           rel_diff(tn::pow(ac_rms / peak, 2) + o2, rms2) + relative_to(crest * rms - peak, peak);
}

}  // namespace ee
