// A first-order RC low-pass or high-pass filter with an unloaded output: the
// cutoff, and the gain and phase at one frequency. The body evaluates H
// through f/fc; the check evaluates it again from w = 2 pi f and RC.
#include <cmath>
#include <limits>
#include <optional>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

namespace {

// Only "lowpass" selects the low-pass response; every other text is the high-pass one.
tn::Result<bool, tn::RuntimeError> is_lowpass(const V& filter) {
    return tn::truth(filter == tn::make_str("lowpass"));
}

V decibels(const V& ratio) {
    return 20 * tn::math("log10", ratio);
}

// 2 pi R C, with R scaled where 2 pi R alone would lose its digits among the subnormal doubles.
V two_pi_r_c(const V& r, const V& c) {
    if (angular_frequency_is_subnormal(r))
        return 2 * pi * (r * subnormal_scale_up) * c * subnormal_scale_down;
    return 2 * pi * r * c;
}

// So far above the cutoff that f/fc passes the largest double, 1/x = fc/f lies below the smallest normal
// one: the low-pass H is -j/x to every digit, of phase -90 degrees and of gain 1/x, its decibels from
// the logarithms of fc and f; the high-pass H is 1 + j/x.
tn::ValueResult far_above_cutoff(const V& fc, const V& f, bool lowpass) {
    const V inverse = fc / f;
    if (lowpass)
        return named_dict({{"fc", fc},
                           {"gain", inverse},
                           {"gain_db", 20 * (tn::math("log10", fc) - tn::math("log10", f))},
                           {"phase_deg", -90.0}});
    const V h = complex_of(1, inverse);
    const V gain = tn::abs(h);
    return named_dict(
        {{"fc", fc}, {"gain", gain}, {"gain_db", decibels(gain)}, {"phase_deg", degrees_of_phase(h)}});
}

// The response once more in doubled precision from y = f / fc for the low-pass filter and y = fc / f for the
// high-pass one: |H| = 1 / sqrt(1 + y^2), its decibels -10 log10(1 + y^2) and the phase of size atan(y).
// Near the cutoff the decibels and the phase carry each rounding of 2 pi R C f several times over. Nothing
// where a value leaves the range in which both parts keep their digits.
std::optional<tn::RuntimeValue> wide_response(const V& r, const V& c, const V& f, bool lowpass) {
    const Wide one{1.0, 0.0};
    const Wide time_constant = wide_angular_frequency_times(r, number_or_nan(c));  // 2 pi R C
    const Wide fc = wide_quotient(one, time_constant);
    const Wide x = wide_mul(time_constant, number_or_nan(f));
    const Wide y = lowpass ? x : wide_quotient(one, x);
    const Wide squares = wide_add(one, wide_product(y, y));
    const Wide gain = wide_quotient(one, wide_sqrt(squares));
    const Wide decibels = wide_mul(wide_log10_one_plus(wide_product(y, y)), -10.0);
    const double phase = wide_arctan_degrees(y).hi;
    for (const Wide& w : {time_constant, fc, x, y, squares, gain})
        if (!keeps_wide_digits(w.hi) || w.hi == 0.0) return std::nullopt;
    const auto answer = named_dict({{"fc", fc.hi},
                                    {"gain", gain.hi},
                                    {"gain_db", decibels.hi + 0.0},
                                    {"phase_deg", lowpass ? -phase : phase}});
    if (!answer.has_value()) return std::nullopt;
    return *answer;
}

// 1 / (2 pi R C) in doubled precision, rounded once, where both parts keep their digits: the cutoff is the
// same double at every f, also where the response at f leaves the doubled precision's range.
V cutoff_of(const V& r, const V& c) {
    const Wide fc = wide_quotient(Wide{1.0, 0.0}, wide_angular_frequency_times(r, number_or_nan(c)));
    if (keeps_wide_digits(fc.hi) && fc.hi != 0.0) return fc.hi;
    return 1 / two_pi_r_c(r, c);
}

}  // namespace

tn::ValueResult rc_filter_body(V r, V c, V f, V filter) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"C", c}, {"f", f}})));
    const V fc = cutoff_of(r, c);
    const V x = f / fc;
    TN_TRY(bool lowpass, is_lowpass(filter));
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", x)));
    if (!finite) return far_above_cutoff(fc, f, lowpass);
    if (auto wide = wide_response(r, c, f, lowpass)) return *wide;
    const V h = (lowpass ? V(1) : complex_of(0, x)) / complex_of(1, x);
    const V gain = tn::abs(h);
    return named_dict(
        {{"fc", fc}, {"gain", gain}, {"gain_db", decibels(gain)}, {"phase_deg", degrees_of_phase(h)}});
}

namespace {

// H from wRC: 1 / (1 + jwRC) or jwRC / (1 + jwRC); complex(0, wRC) is (jw) RC to its bits.
V response_from_time_constant(const V& wrc, bool lowpass) {
    const V jwrc = complex_of(0.0, wrc);
    return (lowpass ? V(1) : jwrc) / (1 + jwrc);
}

// The four outputs against H': gain, phase as a fraction of a half turn, fc RC 2 pi = 1 (fc RC first:
// with RC below the normal doubles 2 fc alone passes the largest one), and the decibels, absolute while
// |gain_db| <= 1 and relative beyond.
V compare_with_response(const tn::RuntimeValue& outputs, const V& rc, const V& h) {
    const V size = tn::abs(h);
    const V gain_db = dict_item(outputs, "gain_db");
    return rel_diff(dict_item(outputs, "gain"), size) +
           tn::abs(dict_item(outputs, "phase_deg") - degrees_of_phase(h)) / 180 +
           rel_diff(dict_item(outputs, "fc") * rc * 2 * pi, 1.0) +
           tn::abs(gain_db - decibels(size)) / larger_of(1.0, tn::abs(gain_db));
}

// log10(w); above 2.9e307 Hz, where w itself passes the largest double, log10(2 pi) + log10(f).
V log10_of_angular_frequency(const V& w, const V& f) {
    if (std::isinf(number_or_nan(w))) return tn::math("log10", 2 * pi) + tn::math("log10", f);
    return tn::math("log10", w);
}

// Where w R C passes the largest double, against u = 1/(w R C), which lies below the smallest normal double:
// the low-pass H' is -ju, its gain compared at the scale of the smallest normal double, where no digits are
// left to compare relatively, and its decibels against the logarithms of w, R and C; the high-pass H' is
// 1 + ju, of gain 1 and 0 dB.
V compare_far_above_cutoff(const tn::RuntimeValue& outputs, const V& f, const V& w, const V& rc, const V& r,
                           const V& c, bool lowpass) {
    const V u = ((1 / w) / r) / c;
    const V gain = dict_item(outputs, "gain");
    const V gain_db = dict_item(outputs, "gain_db");
    const V phase = dict_item(outputs, "phase_deg");
    const V fc_term = rel_diff(dict_item(outputs, "fc") * rc * 2 * pi, 1.0);
    if (!lowpass)
        return rel_diff(gain, 1.0) + tn::abs(gain_db) + tn::abs(phase - tn::math("degrees", u)) / 180 +
               fc_term;
    const V db = -20 * ((log10_of_angular_frequency(w, f) + tn::math("log10", r)) + tn::math("log10", c));
    return tn::abs(gain - u) / std::numeric_limits<double>::min() + tn::abs(gain_db - db) / tn::abs(db) +
           tn::abs(phase + 90) / 180 + fc_term;
}

}  // namespace

tn::ValueResult rc_filter_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V f = dict_item(inputs, "f");
    const V w = angular_frequency(f);
    const V rc = dict_item(inputs, "R") * dict_item(inputs, "C");
    // w alone passes the largest double above 2.9e307 Hz, where w R C need not.
    const V wrc = angular_frequency_times(f, rc);
    TN_TRY(bool lowpass, is_lowpass(dict_item(inputs, "filter")));
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", wrc)));
    if (!finite)
        return compare_far_above_cutoff(outputs, f, w, rc, dict_item(inputs, "R"), dict_item(inputs, "C"),
                                        lowpass);
    return compare_with_response(outputs, rc, response_from_time_constant(wrc, lowpass));
}

}  // namespace ee
