// The resonance of an ideal series or parallel RLC circuit: f0, Q, and the
// exact half-power frequencies, the positive roots of w^2 -+ 2 alpha w - w0^2,
// which lie asymmetrically about f0. Only the damping rate alpha differs
// between the two circuits. The check measures the circuit's own reactances.
#include <cmath>
#include <optional>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "dc/scaled_products.hpp"
#include "support/procedure_support.hpp"

namespace ee {

namespace {

// series: R / (2 L), or (R / 2) / L where 2 L alone passes the largest double (L = 1.7e308 H: alpha is
// 2.9e-308, not 0); parallel: 1 / ((2 R) C)
V damping_rate(const V& r, const V& l, const V& c, bool series) {
    if (series) {
        const V twice_l = 2 * l;
        if (std::isinf(number_or_nan(twice_l))) return (r / 2) / l;
        return r / twice_l;
    }
    return 1 / (2 * r * c);
}

// sqrt(alpha^2 + w0^2), evaluated afresh at each use; by hypot where the squares leave the range
V half_power_root(const V& alpha, const V& omega0) {
    return root_sum_of_squares(alpha * alpha + omega0 * omega0, alpha, omega0);
}

// -alpha + sqrt(alpha^2 + w0^2). Past alpha = w0 the difference cancels (at alpha = 1e5 w0 it keeps
// only six digits), so there the same root is taken as w0^2 / (alpha + sqrt(alpha^2 + w0^2)), its square
// scaled where it leaves the normal doubles (w0 = 1e-165 rad/s squares to 0).
tn::ValueResult lower_half_power(const V& alpha, const V& omega0) {
    const V root = half_power_root(alpha, omega0);
    TN_TRY(root);
    TN_TRY(bool cancels, tn::truth(omega0 < alpha));
    if (!cancels) return -alpha + root;
    const double w0 = number_or_nan(omega0);
    return tn::RuntimeValue::floating(
        product_over(w0, w0, positive_sum({number_or_nan(alpha), number_or_nan(root)})));
}

// 1 / sqrt(L C); where L C leaves the normal doubles (1e30 H beside 1e300 F), 1 / (sqrt(L) sqrt(C)).
V resonant_rate(const V& l, const V& c) {
    const V product = l * c;
    if (std::isnormal(number_or_nan(product))) return 1 / tn::math("sqrt", product);
    return 1 / (tn::math("sqrt", l) * tn::math("sqrt", c));
}

// The outputs where alpha passes the largest double while 2 alpha / 2 pi need not: 1 / (2 R C) is 5e308 rad/s
// at 10 ohm and 1e-310 F, its bandwidth 1.6e308 Hz. They come from eighth = alpha / 8, exact, each scaled
// back by a power of two; w0 is then far below alpha (at most 4.5e161 rad/s), so f_low is w0^2 / (alpha +
// root).
tn::ValueResult outputs_at_an_eighth(const V& eighth, const V& omega0, const V& two_pi) {
    const V root = half_power_root(eighth, omega0 / 8);
    TN_TRY(root);
    Scaled sum = positive_sum({number_or_nan(eighth), number_or_nan(root)});
    sum.exponent += 3;
    const double w0 = number_or_nan(omega0);
    const V f_low = tn::RuntimeValue::floating(product_over(w0, w0, sum)) / two_pi;
    TN_TRY(require_not_underflowed("f_low", f_low, {omega0, omega0}, {16, eighth, two_pi}));
    return named_dict({{"f0", omega0 / two_pi},
                       {"Q", omega0 / (2 * eighth) / 8},
                       {"bandwidth", 2 * eighth / two_pi * 8},
                       {"f_low", f_low},
                       {"f_high", (eighth + root) / two_pi * 8}});
}

struct ResonanceOutputs {
    double f0, q, bandwidth, f_low, f_high;
};

// The outputs from R, L and C in doubled precision, each rounded once: w0^2 = 1 / (L C), Q = sqrt(L / C) / R
// in series and R sqrt(C / L) in parallel, and the half-power frequencies from alpha^2 + w0^2, where the
// runtime's chain through w0 and alpha rounds several times (5 ohm, 1 mH, 1 nF in series has Q = 200, not
// 199.99999999999997). Nothing where a value leaves the range in which both parts keep their digits.
std::optional<ResonanceOutputs> wide_resonance(double r, double l, double c, bool series) {
    const Wide two_pi = wide_angular_frequency(1.0);
    const Wide one{1.0, 0.0};
    const Wide omega0_squared = wide_quotient(one, two_product(l, c));
    const Wide omega0 = wide_sqrt(omega0_squared);
    const Wide alpha = series ? wide_div(Wide{r, 0.0}, 2.0 * l) : wide_quotient(one, two_product(2.0 * r, c));
    const Wide q = series ? wide_div(wide_sqrt(wide_div(Wide{l, 0.0}, c)), r)
                          : wide_mul(wide_sqrt(wide_div(Wide{c, 0.0}, l)), r);
    const Wide upper = wide_add(alpha, wide_sqrt(wide_add(wide_product(alpha, alpha), omega0_squared)));
    const Wide f0 = wide_quotient(omega0, two_pi);
    const Wide bandwidth = wide_quotient(wide_mul(alpha, 2.0), two_pi);
    const Wide f_low = wide_quotient(wide_quotient(omega0_squared, upper), two_pi);
    const Wide f_high = wide_quotient(upper, two_pi);
    for (const Wide& w : {omega0_squared, omega0, alpha, q, upper, f0, bandwidth, f_low, f_high})
        if (!keeps_wide_digits(w.hi) || w.hi == 0.0) return std::nullopt;
    return ResonanceOutputs{f0.hi, q.hi, bandwidth.hi, f_low.hi, f_high.hi};
}

}  // namespace

tn::ValueResult rlc_resonance_body(V r, V l, V c, bool series) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"L", l}, {"C", c}})));
    const V omega0 = resonant_rate(l, c);
    const V alpha = damping_rate(r, l, c, series);
    const V two_pi = 2 * pi;
    if (std::isinf(number_or_nan(alpha))) {
        const V eighth = series ? (r / 8) / (2 * l) : (0.0625 / r) / c;
        if (std::isfinite(number_or_nan(eighth))) return outputs_at_an_eighth(eighth, omega0, two_pi);
    }
    const V f_low = lower_half_power(alpha, omega0) / two_pi;
    // Below every double f_low comes out as 0 (1e30 ohm in series with 1e300 F puts it near 1e-331 Hz).
    // With alpha past the largest double, its 0 says nothing: the bandwidth is refused for that.
    if (std::isfinite(number_or_nan(alpha))) {
        TN_TRY(require_not_underflowed("f_low", f_low, {omega0, omega0}, {2, alpha, two_pi}));
    }
    // A damping rate that underflowed to no digits at all (1.4e-118 ohm over 1.6e205 H) leaves the
    // bandwidth at 0, below every double; an alpha of 0 is left to the division by it, which is refused.
    const V bandwidth = 2 * alpha / two_pi;
    if (number_or_nan(alpha) != 0.0) {
        if (series) {
            TN_TRY(require_not_underflowed("bandwidth", bandwidth, {r}, {two_pi, l}));
        } else {
            TN_TRY(require_not_underflowed("bandwidth", bandwidth, {}, {two_pi, r, c}));
        }
    }
    if (const auto wide = wide_resonance(number_or_nan(r), number_or_nan(l), number_or_nan(c), series))
        return named_dict({{"f0", wide->f0},
                           {"Q", wide->q},
                           {"bandwidth", wide->bandwidth},
                           {"f_low", wide->f_low},
                           {"f_high", wide->f_high}});
    // w2 - w1 is exactly 2 alpha; the difference itself would cancel at high Q, losing Q ulps.
    return named_dict({{"f0", omega0 / two_pi},
                       {"Q", omega0 / (2 * alpha)},
                       {"bandwidth", bandwidth},
                       {"f_low", f_low},
                       {"f_high", (alpha + half_power_root(alpha, omega0)) / two_pi}});
}

namespace {

// The two reactive terms at f whose difference is the circuit's net reactance (series: wL and 1/(wC)) or
// net susceptance (parallel: wC and 1/(wL)). The response is real where they balance and at half power
// where their difference equals the resistive term, R or 1/R.
struct ReactiveTerms {
    V rising;
    V falling;
};

// w taken with L or C first where w alone passes the largest double (f_high = 1.6e308 Hz)
ReactiveTerms reactive_terms(const V& l, const V& c, bool series, const V& f) {
    const V wl = angular_frequency_times(f, l);
    const V wc = angular_frequency_times(f, c);
    if (series) return {wl, 1 / wc};
    return {wc, 1 / wl};
}

// | |rising - falling| - target | against the larger term. Near resonance the difference keeps only
// the digits the two terms do not share: against its own size (the response's phase or its fall to
// 2**-0.5) a right answer would miss by Q ulps, 1e-8 at Q = 1e8; against the terms, a frequency off by a
// part in 1e9 still shows as about 1e-9.
V balance_error(const ReactiveTerms& terms, const V& target) {
    return tn::abs(tn::abs(terms.rising - terms.falling) - target) / larger_of(terms.rising, terms.falling);
}

// |bandwidth - (f_high - f_low)| against f_high: at high Q the difference of the two frequencies
// carries their rounding, an ulp of f_high, which relative to the bandwidth alone is Q ulps.
V bandwidth_error(const V& bandwidth, const V& spread, const V& f_high) {
    return tn::abs(bandwidth - spread) / larger_of(bandwidth, f_high);
}

tn::ValueResult rlc_resonance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs,
                                    bool series) {
    const V r = dict_item(inputs, "R");
    const V l = dict_item(inputs, "L");
    const V c = dict_item(inputs, "C");
    const V f0 = dict_item(outputs, "f0");
    const V f_low = dict_item(outputs, "f_low");
    const V f_high = dict_item(outputs, "f_high");
    const V bandwidth = dict_item(outputs, "bandwidth");
    const V resistive = series ? r : 1 / r;
    return balance_error(reactive_terms(l, c, series, f0), 0.0) +
           balance_error(reactive_terms(l, c, series, f_low), resistive) +
           balance_error(reactive_terms(l, c, series, f_high), resistive) +
           bandwidth_error(bandwidth, f_high - f_low, f_high) +
           rel_diff(dict_item(outputs, "Q"), f0 / bandwidth);
}

}  // namespace

tn::ValueResult series_rlc_resonance_body(V r, V l, V c) {
    return rlc_resonance_body(std::move(r), std::move(l), std::move(c), true);
}

tn::ValueResult parallel_rlc_resonance_body(V r, V l, V c) {
    return rlc_resonance_body(std::move(r), std::move(l), std::move(c), false);
}

tn::ValueResult series_rlc_resonance_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    return rlc_resonance_check(inputs, outputs, true);
}

tn::ValueResult parallel_rlc_resonance_check(const tn::RuntimeValue& inputs,
                                             const tn::RuntimeValue& outputs) {
    return rlc_resonance_check(inputs, outputs, false);
}

}  // namespace ee
