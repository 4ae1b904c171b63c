// The frequency response of G(s) = num(s)/den(s) at one angular frequency:
// G(jw) by Horner's rule, its magnitude, decibels, principal phase and parts,
// each rounded once from G(jw) in fractions on the values as written.
// The check evaluates G again and compares each output, the phase modulo a
// whole turn.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <optional>

#include "control/complex_fractions.hpp"
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "network/wide_functions.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;

namespace {

// p(jw) by Horner's rule in long double, whose range reaches past 1e4900; nothing for a coefficient
// that is no number.
std::optional<std::complex<long double>> wide_value_at(const Coefficients& p, double w) {
    const std::complex<long double> s(0.0L, w);
    std::complex<long double> acc = 0.0L;
    for (const tn::RuntimeValue& c : p) {
        const auto x = tn::value_to_f64(c);
        if (!x) return std::nullopt;
        acc = acc * s + static_cast<long double>(*x);
    }
    return acc;
}

// The power of ten of |G(jw)| where G comes out as 0 in doubles although it is not 0 (1e-300 over
// 1e30 j + 1, or 10 over a denominator past the largest double): nothing where it is 0 in the wider
// range too, where it lies within the doubles there (a zero of the numerator that the doubles' rounding
// made exact), or where the wider range does not reach.
std::optional<long> underflowed_magnitude_exponent(const Coefficients& num, const Coefficients& den,
                                                   double w) {
    const auto n = wide_value_at(num, w);
    const auto d = wide_value_at(den, w);
    if (!n || !d) return std::nullopt;
    const long double size = std::abs(*n) / std::abs(*d);
    if (!std::isfinite(size) || size == 0.0L || size >= std::numeric_limits<double>::min())
        return std::nullopt;
    return std::lround(std::log10(size));
}

// G(jw), or where it comes out as no number, infinite or 0 in doubles although it lies within them
// (s^2 over s^2 + s + 1 at w = 1e200, whose N and D pass the largest double), the one that the wider
// range gives, rounded to doubles.
tn::ValueResult transfer_value_at(const Coefficients& num, const Coefficients& den,
                                  const tn::RuntimeValue& w) {
    TN_TRY(auto g, eval_transfer_at(num, den, w));
    const auto parts = tn::value_as_complex(g);
    if (!parts) return g;
    const bool zero = parts->re == 0.0 && parts->im == 0.0;
    if (std::isfinite(parts->re) && std::isfinite(parts->im) && !zero) return g;
    TN_TRY(const double frequency, tn::value_to_f64(w));
    const auto n = wide_value_at(num, frequency);
    const auto d = wide_value_at(den, frequency);
    if (!n || !d || *d == 0.0L) return g;
    const std::complex<long double> wide = *n / *d;
    const long double size = std::abs(wide);
    constexpr auto largest = static_cast<long double>(std::numeric_limits<double>::max());
    constexpr auto smallest = static_cast<long double>(std::numeric_limits<double>::min());
    if (!std::isfinite(size) || size < smallest || size > largest) return g;
    return tn::RuntimeValue::complex(static_cast<double>(wide.real()), static_cast<double>(wide.imag()));
}

// A value as written: its shortest decimal as an exact fraction; none where it has none.
std::optional<V> written_value(const V& x) {
    V exact = written_fraction(x);
    if (!exact.has_value()) return std::nullopt;
    return exact;
}

std::optional<Coefficients> written_coefficients(const Coefficients& p) {
    Coefficients written;
    written.reserve(p.size());
    for (const tn::RuntimeValue& c : p) {
        const auto exact = written_value(c);
        if (!exact) return std::nullopt;
        written.push_back(**exact);
    }
    return written;
}

// Whether each value is 0 or a normal double: one below them is not the decimal it is written as (1e-320 is
// held as 9.99988671826831e-321), and outputs on the written value would not be the inputs' own.
bool held_as_written(const Coefficients& p) {
    return std::ranges::all_of(p, [](const tn::RuntimeValue& c) {
        const double held = number_or_nan(c);
        return held == 0.0 || std::isnormal(held);
    });
}

// p(jw) on the values as written, exactly.
std::optional<ComplexFraction> written_value_at(const Coefficients& p, const V& w) {
    const auto written = written_coefficients(p);
    const auto frequency = written_value(w);
    if (!written || !frequency) return std::nullopt;
    return polynomial_at(*written, {exact_fraction(0), *frequency});
}

// Whether p(jw) on the values as written vanishes: s^2 + 0.01 at w = 0.1 rad/s is -0.01 + 0.01 = 0, where the
// doubles' 0.1 * 0.1 is 0.010000000000000002 and left |G| at 5.8e17; not where a value has no fraction.
bool vanishes(const std::optional<ComplexFraction>& value) {
    return value && holds_exactly(taxicab_size(*value) == 0);
}

// The outputs from G(jw) on the values as written, each a function of exact fractions rounded once: |G|^2
// and G's parts are fractions, its root and logarithm and the phase are taken in doubled precision (10/(s+1)
// at 1 rad/s is 20 - 10 log10 2 = 16.989700043360187 dB, where 20 log10 of the rounded |G| gives
// 16.98970004336019). Each output stays the doubles' own where its value leaves the normal doubles.
struct BodeOutputs {
    V magnitude, magnitude_db, phase_deg, real, imag;
};

V rounded_part(const V& exact, const V& rounded) {
    const V part = V::apply(tn::builtin_float, exact);
    if (holds_exactly(exact == 0) || is_normal_value(part)) return part;
    return rounded;
}

BodeOutputs bode_outputs_as_written(const std::optional<ComplexFraction>& n,
                                    const std::optional<ComplexFraction>& d, BodeOutputs out) {
    if (!n || !d || vanishes(d)) return out;
    const ComplexFraction g = *n / *d;
    const V size_squared = g.re * g.re + g.im * g.im;
    if (const auto size = wide_of(size_squared)) {
        const Wide root = wide_sqrt(*size);
        if (std::isnormal(root.hi)) out.magnitude = tn::RuntimeValue::floating(root.hi);
        if (const auto db = rounded_decibels(*size, 10.0)) out.magnitude_db = tn::RuntimeValue::floating(*db);
    }
    if (holds_exactly(g.im == 0)) {
        if (holds_exactly(g.re != 0))
            out.phase_deg = tn::RuntimeValue::floating(holds_exactly(g.re < 0) ? 180.0 : 0.0);
    } else if (const auto re = wide_of(g.re), im = wide_of(g.im); re && im) {
        out.phase_deg = tn::RuntimeValue::floating(rounded_degrees(wide_atan2(*im, *re)));
    }
    out.real = rounded_part(g.re, out.real);
    out.imag = rounded_part(g.im, out.imag);
    return out;
}

}  // namespace

tn::ValueResult bode_point_body(V num, V den, V w) {
    TN_TRY(auto n, coefficients_of(num));
    TN_TRY(auto d, coefficients_of(den));
    if (all_zero(d)) return tn::unexpected(RuntimeError::value("the denominator must not be zero"));
    TN_TRY(bool positive, tn::truth(0 < w));
    if (positive) {
        TN_TRY(positive, tn::truth(tn::math("isfinite", w)));
    }
    if (!positive) return tn::unexpected(RuntimeError::value("the frequency must be positive"));
    // A pole or a zero on the axis at w as written is one, whatever the doubles' rounding of jw makes of it.
    const auto n_written = written_value_at(n, w);
    const auto d_written = written_value_at(d, w);
    if (vanishes(d_written)) return tn::unexpected(RuntimeError::value(std::string(msg_pole_on_axis)));
    if (vanishes(n_written))
        return tn::unexpected(
            RuntimeError::value("G(jw) = 0 at this frequency: the magnitude in decibels is minus infinity"));
    TN_TRY(auto g, transfer_value_at(n, d, *w));
    if (tn::value_eq(g, tn::RuntimeValue::integer(0))) {
        TN_TRY(const double frequency, tn::value_to_f64(*w));
        if (const auto exponent = underflowed_magnitude_exponent(n, d, frequency))
            return tn::unexpected(RuntimeError::value(underflow_sentence_at("magnitude", *exponent)));
        return tn::unexpected(
            RuntimeError::value("G(jw) = 0 at this frequency: the magnitude in decibels is minus infinity"));
    }
    const V magnitude = tn::abs(g);
    // + 0.0 first: a negative zero imaginary part would put a negative real G at -180, outside (-180, 180].
    const V phase = phase_degrees(complex_parts(tn::real(g), tn::imag(g) + 0.0));
    const BodeOutputs rounded{magnitude, 20 * tn::math("log10", magnitude), phase, tn::real(g), tn::imag(g)};
    const bool held_exactly = held_as_written(n) && held_as_written(d) && held_as_written({*w});
    const BodeOutputs out = held_exactly ? bode_outputs_as_written(n_written, d_written, rounded) : rounded;
    return named_dict({{"magnitude", out.magnitude},
                       {"magnitude_db", out.magnitude_db},
                       {"phase_deg", out.phase_deg},
                       {"real", out.real},
                       {"imag", out.imag}});
}

// Magnitude, decibels (against max(1, |dB|)), the phase difference wrapped into [-180, 180) over a
// half turn, and the parts against |G|, added.
tn::ValueResult bode_point_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    TN_TRY(auto n, coefficients_of(dict_item(inputs, "num")));
    TN_TRY(auto d, coefficients_of(dict_item(inputs, "den")));
    TN_TRY(auto w, dict_item(inputs, "w"));
    TN_TRY(auto g_value, transfer_value_at(n, d, w));
    const V g = g_value;
    const V size = tn::abs(g);
    const V db = dict_item(outputs, "magnitude_db");
    const V dphi = (phase_degrees(g) - dict_item(outputs, "phase_deg") + 180) % 360 - 180;
    const V t1 = rel_diff(dict_item(outputs, "magnitude"), size);
    const V t2 = tn::abs(db - 20 * tn::math("log10", size)) / larger(1.0, tn::abs(db));
    const V t3 = tn::abs(dphi) / 180;
    const V re = tn::method(outputs, "get", tn::make_str("real"), tn::real(g));
    const V im = tn::method(outputs, "get", tn::make_str("imag"), tn::imag(g));
    const V t4 = tn::abs(complex_parts(re, im) - g) / size;
    return t1 + t2 + t3 + t4;
}

}  // namespace ee
