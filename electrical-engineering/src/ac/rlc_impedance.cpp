// The impedance of R, L and C in series or in parallel at one frequency. A net
// reactance (or susceptance) within 1e-12 of the larger of its two parts is
// resonance and snaps to 0.0, so that a tuned circuit reads as purely real.
#include <cmath>
#include <optional>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

namespace {

constexpr double snap_tolerance = 1e-12;

// The difference of two parts, 0.0 when it is within snap_tolerance of the larger.
tn::ValueResult snapped_difference(const V& first, const V& second) {
    const V difference = first - second;
    TN_TRY(bool resonant, tn::truth(tn::abs(difference) <= snap_tolerance * larger_of(first, second)));
    if (resonant) return tn::RuntimeValue::floating(0.0);
    return difference;
}

// wL and 1/(wC), kept in range where w alone is not.
struct Reactances {
    V xl;
    V xc;
};

// 1 / (wC); where wC passes the largest double (1.7e308 F at 1 kHz) while 1 / (wC) is a subnormal double
// still, ((1 / (2 pi)) / f) / C instead of 0.
V capacitive_reactance(const V& f, const V& c) {
    const V wc = angular_frequency_times(f, c);
    if (std::isinf(number_or_nan(wc)) && std::isfinite(number_or_nan(f)) && std::isfinite(number_or_nan(c)))
        return ((1.0 / (2 * pi)) / f) / c;
    return 1.0 / wc;
}

Reactances reactances_of(const V& f, const V& l, const V& c) {
    return {angular_frequency_times(f, l), capacitive_reactance(f, c)};
}

// + 0.0 clears a negative zero from the parts and the angle.
tn::ValueResult impedance_outputs(const V& real, const V& imag, const V& size, const Reactances& x) {
    const V re = real + 0.0;
    const V im = imag + 0.0;
    return named_dict({{"impedance", size},
                       {"phase_deg", degrees_of_phase(complex_of(re, im)) + 0.0},
                       {"real", re},
                       {"imag", im},
                       {"XL", x.xl},
                       {"XC", x.xc}});
}

tn::ValueResult impedance_outputs(const V& z, const Reactances& x) {
    return impedance_outputs(tn::real(z), tn::imag(z), tn::abs(z), x);
}

// The outputs of parts in doubled precision, the phase as the arc of imag / real: real is positive in both
// circuits wherever R is, and the phase of a purely imaginary Z is a whole quarter turn.
tn::ValueResult wide_impedance_outputs(const Wide& re, const Wide& im, const Wide& size,
                                       const Reactances& x) {
    const Wide slope = wide_quotient(im, re);
    if (re.hi <= 0.0 || !keeps_wide_digits(slope.hi)) return impedance_outputs(re.hi, im.hi, size.hi, x);
    const double phase = wide_arctan_degrees(slope).hi;
    return named_dict({{"impedance", size.hi},
                       {"phase_deg", phase + 0.0},
                       {"real", re.hi + 0.0},
                       {"imag", im.hi + 0.0},
                       {"XL", x.xl},
                       {"XC", x.xc}});
}

// first - second for the wide parts, where each keeps its digits and the difference is not 0.
std::optional<Wide> wide_difference(const Wide& first, const Wide& second) {
    const Wide difference = wide_sub(first, second);
    if (!keeps_wide_digits(first.hi) || !keeps_wide_digits(second.hi) || !keeps_wide_digits(difference.hi) ||
        difference.hi == 0.0)
        return std::nullopt;
    return difference;
}

// 0 <= R, asked only of a finite R so that NaN and infinity are refused too.
tn::Result<void, tn::RuntimeError> require_resistance(const V& r) {
    TN_TRY(bool ok, tn::truth(tn::math("isfinite", r)));
    if (ok) {
        TN_TRY(ok, tn::truth(0 <= r));
    }
    if (!ok) return tn::unexpected(tn::RuntimeError::value("R must be zero or positive"));
    return {};
}

}  // namespace

tn::ValueResult series_rlc_impedance_body(V r, V l, V c, V f) {
    TN_TRY(require_resistance(r));
    TN_TRY(require_positive(named_dict({{"L", l}, {"C", c}, {"f", f}})));
    const Reactances parts = reactances_of(f, l, c);
    TN_TRY(auto x, snapped_difference(parts.xl, parts.xc));
    const Wide one{1.0, 0.0};
    const Wide wc = wide_angular_frequency_times(f, number_or_nan(c));
    const Wide xl = wide_angular_frequency_times(f, number_or_nan(l));
    const Wide xc = wide_quotient(one, wc);
    const bool resonant = tn::value_eq(x, tn::RuntimeValue::floating(0.0));
    // A wC past the largest double leaves the plain difference, with its subnormal 1 / (wC).
    if (!std::isfinite(wc.hi)) return impedance_outputs(complex_of(r, x), parts);
    const auto net = resonant ? std::optional<Wide>(Wide{0.0, 0.0}) : wide_difference(xl, xc);
    if (!net) return impedance_outputs(complex_of(r, x), parts);
    // |Z|, its phase and both reactances from R and the net reactance in doubled precision too, each
    // rounded once.
    const double resistance = number_or_nan(r);
    const Wide size = wide_sqrt(wide_add(two_product(resistance, resistance), wide_product(*net, *net)));
    const bool in_range = keeps_wide_digits(xl.hi) && keeps_wide_digits(xc.hi) &&
                          keeps_wide_digits(size.hi) && size.hi != 0.0 && xl.hi != 0.0 && xc.hi != 0.0;
    if (!in_range) return impedance_outputs(complex_of(r, net->hi), parts);
    return wide_impedance_outputs(Wide{resistance, 0.0}, *net, size, {xl.hi, xc.hi});
}

tn::ValueResult parallel_rlc_impedance_body(V r, V l, V c, V f) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"L", l}, {"C", c}, {"f", f}})));
    const V omega = angular_frequency(f);
    const V wc = angular_frequency_times(f, c);
    const V wl = angular_frequency_times(f, l);
    // A susceptance wC past the largest double (1e30 F at 1e300 Hz) would snap with any other to 0 and
    // leave Z at R; the impedance lies below every double, at about 1 / (wC).
    if (std::isinf(number_or_nan(wc))) {
        if (std::isinf(number_or_nan(omega))) {
            TN_TRY(require_not_underflowed("impedance", 0.0, {}, {2 * pi, f, c}));
        } else {
            TN_TRY(require_not_underflowed("impedance", 0.0, {}, {omega, c}));
        }
    }
    // So does a conductance past it: an R below 5.6e-309 ohm, which Z cannot exceed.
    if (std::isinf(number_or_nan(1.0 / r))) {
        TN_TRY(require_not_underflowed("impedance", 0.0, {r}));
    }
    TN_TRY(auto b, snapped_difference(wc, 1.0 / wl));
    // Z = (G - jB) / (G^2 + B^2) and |Z| = 1 / sqrt(G^2 + B^2) in doubled precision, B as it cancels near
    // resonance; each rounded once.
    const Wide w = wide_angular_frequency(f);
    const Wide one{1.0, 0.0};
    const Wide g = wide_quotient(one, Wide{number_or_nan(r), 0.0});
    const bool resonant = tn::value_eq(b, tn::RuntimeValue::floating(0.0));
    const auto susceptance = resonant ? std::optional<Wide>(Wide{0.0, 0.0})
                                      : wide_difference(wide_mul(w, number_or_nan(c)),
                                                        wide_quotient(one, wide_mul(w, number_or_nan(l))));
    if (susceptance) {
        const Wide squares = wide_add(wide_product(g, g), wide_product(*susceptance, *susceptance));
        const Wide re = wide_quotient(g, squares);
        const Wide im = wide_quotient(Wide{-susceptance->hi, -susceptance->lo}, squares);
        const Wide size = wide_quotient(one, wide_sqrt(squares));
        const Wide xl = wide_mul(w, number_or_nan(l));
        const Wide xc = wide_quotient(one, wide_mul(w, number_or_nan(c)));
        if (keeps_wide_digits(g.hi) && keeps_wide_digits(squares.hi) && squares.hi != 0.0 &&
            keeps_wide_digits(re.hi) && keeps_wide_digits(im.hi) && keeps_wide_digits(size.hi) &&
            keeps_wide_digits(xl.hi) && keeps_wide_digits(xc.hi) && xl.hi != 0.0 && xc.hi != 0.0)
            return wide_impedance_outputs(re, im, size, {xl.hi, xc.hi});
    }
    return impedance_outputs(1.0 / complex_of(1.0 / r, b), reactances_of(f, l, c));
}

namespace {

// Series: the model impedance's distance from the answer, relative to |Z0|, or to the larger
// reactance when |Z0| is 0. Parallel: the distance of Z0 Y from 1.
// complex(0, wL) is (jw) L to its bits, (0, w) L being (0 L - w 0, w L), an overflowed wL included.
tn::ValueResult model_term(const V& z0, const V& r, const V& wl, const V& wc, bool series_circuit) {
    const V jwl = complex_of(0.0, wl);
    const V jwc = complex_of(0.0, wc);
    if (!series_circuit) return tn::abs(z0 * (1 / r + 1 / jwl + jwc) - 1);
    TN_TRY(auto distance, tn::abs(z0 - (r + jwl + 1 / jwc)));
    TN_TRY(auto size, tn::abs(z0));
    if (tn::value_truthy(size)) return V(distance) / size;
    return V(distance) / larger_of(wl, 1.0 / wc);
}

}  // namespace

tn::ValueResult rlc_impedance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs,
                                    bool series_circuit) {
    const V r = dict_item(inputs, "R");
    const V l = dict_item(inputs, "L");
    const V c = dict_item(inputs, "C");
    const V f = dict_item(inputs, "f");
    const V wl = angular_frequency_times(f, l);
    const V wc = angular_frequency_times(f, c);
    const V z0 = complex_of(dict_item(outputs, "real"), dict_item(outputs, "imag"));
    return model_term(z0, r, wl, wc, series_circuit) +
           rel_diff(dict_item(outputs, "impedance"), tn::abs(z0)) +
           tn::abs(dict_item(outputs, "phase_deg") - degrees_of_phase(z0)) / 180 +
           rel_diff(dict_item(outputs, "XL"), wl) +
           rel_diff(dict_item(outputs, "XC"), capacitive_reactance(f, c));
}

tn::ValueResult series_rlc_impedance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    return rlc_impedance_check(inputs, outputs, true);
}

tn::ValueResult parallel_rlc_impedance_check(const tn::RuntimeValue& inputs,
                                             const tn::RuntimeValue& outputs) {
    return rlc_impedance_check(inputs, outputs, false);
}

}  // namespace ee
