// The rms value, average, AC rms and crest factor of a sine, square, triangle
// or sawtooth wave about a DC offset. Each shape is one number k, the mean
// square of its AC part over the square of its amplitude, so no integration
// is needed.
#include <array>
#include <cmath>
#include <optional>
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

struct WaveOutputs {
    double rms, ac_rms, crest_factor;
};

// k of the shape as its fraction in doubled precision: the double 1/3 of the table is a third less
// 1.9e-17, which the roots of the triangle and the sawtooth would show in their last digit.
Wide wide_shape_ratio(double k) {
    if (k == one_third) return wide_quotient(Wide{1.0, 0.0}, Wide{3.0, 0.0});
    return {k, 0.0};
}

// rms = sqrt(offset^2 + k A^2), ac_rms = A sqrt(k) and the crest factor (|offset| + A) / rms in doubled
// precision, each rounded once. Nothing where a value leaves the range in which both parts keep their
// digits, or where the wave is 0 throughout.
std::optional<WaveOutputs> wide_wave(double amplitude, double offset, double k) {
    const Wide ratio = wide_shape_ratio(k);
    const Wide ac_squares = wide_mul(wide_mul(ratio, amplitude), amplitude);
    const Wide squares = wide_add(two_product(offset, offset), ac_squares);
    if (squares.hi == 0.0 || !keeps_wide_digits(squares.hi) || !keeps_wide_digits(ac_squares.hi) ||
        !std::isnormal(amplitude * amplitude))
        return std::nullopt;
    const Wide rms = wide_sqrt(squares);
    const Wide ac_rms = wide_mul(wide_sqrt(ratio), amplitude);
    const Wide crest = wide_quotient(two_sum(std::fabs(offset), amplitude), rms);
    for (const Wide& w : {rms, ac_rms, crest})
        if (!keeps_wide_digits(w.hi)) return std::nullopt;
    // The roots of rational squares: at a midpoint the squares decide, exactly.
    const auto exact_ratio = [&] {
        return k == one_third ? V(exact_fraction_of(1.0) / 3) : exact_fraction_of(k);
    };
    const auto exact_square = [&] {
        const V a = exact_fraction_of(amplitude), o = exact_fraction_of(offset);
        return o * o + exact_ratio() * a * a;
    };
    return WaveOutputs{rounded_root(rms, exact_square),
                       rounded_root(ac_rms,
                                    [&] {
                                        const V a = exact_fraction_of(amplitude);
                                        return exact_ratio() * a * a;
                                    }),
                       crest.hi};
}

}  // namespace

tn::ValueResult rms_waveform_body(V shape, V amplitude, V offset) {
    TN_TRY(bool negative, tn::truth(amplitude < 0));
    if (negative) return tn::unexpected(RuntimeError::value("the amplitude must not be negative"));
    TN_TRY(auto k, shape_ratio(shape));
    TN_TRY(auto rms, rms_of(offset, amplitude, k));
    if (const auto wide = wide_wave(number_or_nan(amplitude), number_or_nan(offset), number_or_nan(k)))
        return named_dict({{"rms", wide->rms},
                           {"average", offset},
                           {"ac_rms", wide->ac_rms},
                           {"crest_factor", wide->crest_factor}});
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
