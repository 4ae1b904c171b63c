// A first-order RC low-pass or high-pass filter with an unloaded output: the
// cutoff, and the gain and phase at one frequency. The body evaluates H
// through f/fc; the check evaluates it again from w = 2 pi f and RC.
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

}  // namespace

tn::ValueResult rc_filter_body(V r, V c, V f, V filter) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"C", c}, {"f", f}})));
    const V fc = 1 / (2 * pi * r * c);
    const V x = f / fc;
    TN_TRY(bool lowpass, is_lowpass(filter));
    const V h = (lowpass ? V(1) : complex_of(0, x)) / complex_of(1, x);
    const V gain = tn::abs(h);
    return named_dict(
        {{"fc", fc}, {"gain", gain}, {"gain_db", decibels(gain)}, {"phase_deg", degrees_of_phase(h)}});
}

namespace {

// H from jwRC: 1 / (1 + jwRC) or jwRC / (1 + jwRC)
V response_from_time_constant(const V& w, const V& rc, bool lowpass) {
    const V jwrc = imaginary_unit() * w * rc;
    return (lowpass ? V(1) : jwrc) / (1 + jwrc);
}

// The four outputs against H': gain, phase as a fraction of a half turn, 2 pi fc RC = 1, and the
// decibels, absolute while |gain_db| <= 1 and relative beyond.
V compare_with_response(const tn::RuntimeValue& outputs, const V& rc, const V& h) {
    const V size = tn::abs(h);
    const V gain_db = dict_item(outputs, "gain_db");
    return rel_diff(dict_item(outputs, "gain"), size) +
           tn::abs(dict_item(outputs, "phase_deg") - degrees_of_phase(h)) / 180 +
           rel_diff(dict_item(outputs, "fc") * 2 * pi * rc, 1.0) +
           tn::abs(gain_db - decibels(size)) / larger_of(1.0, tn::abs(gain_db));
}

}  // namespace

tn::ValueResult rc_filter_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V w = angular_frequency(dict_item(inputs, "f"));
    const V rc = dict_item(inputs, "R") * dict_item(inputs, "C");
    TN_TRY(bool lowpass, is_lowpass(dict_item(inputs, "filter")));
    return compare_with_response(outputs, rc, response_from_time_constant(w, rc, lowpass));
}

}  // namespace ee
