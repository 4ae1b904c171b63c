// The power operator **: integer powers of integers stay exact, a negative
// integer exponent gives a float, a negative float base under a fractional
// exponent gives a complex number, and Fraction bases keep exact results.
// Every exact power is bounded before it is built: GMP stops the process when
// an allocation fails, so no size may be left open.
#include <cmath>
#include <cstdint>
#include <string>

#include "py/boxes.hpp"
#include "py/operand_kinds.hpp"
#include "py/operator_backends.hpp"
#include "py/operators.hpp"

namespace tn {
namespace {

constexpr std::int64_t max_exact_exponent = 100000;
constexpr std::uint64_t max_small_exponent = std::uint64_t{1} << 32;  // exclusive
constexpr double max_complex_integral_exponent = 100.0;

bool is_real_or_fraction(const RuntimeValue& v) {
    return is_real_value(v) || v.is(ValueKind::Fraction);
}

RuntimeError beyond_64_bits() {
    return RuntimeError::unsupported(std::string(msg_beyond_64_bits));
}
ValueResult refuse() {
    return tn::unexpected(unsupported_operand("**"));
}

struct Parts {
    double re;
    double im;
};

Parts complex_product(Parts x, Parts y) {
    return {x.re * y.re - x.im * y.im, x.re * y.im + x.im * y.re};
}

// (a + bi)**n for n >= 0: square the running power and multiply it into the
// result for each set bit of n, lowest bit first.
Parts complex_power_unsigned(Parts base, std::uint64_t n) {
    Parts result{1.0, 0.0};
    for (std::uint64_t mask = 1; mask != 0 && n >= mask; mask <<= 1) {
        if (n & mask) result = complex_product(result, base);
        base = complex_product(base, base);
    }
    return result;
}

Result<Parts, RuntimeError> complex_power_integral(Parts base, std::int64_t n) {
    if (n >= 1) return complex_power_unsigned(base, static_cast<std::uint64_t>(n));
    const Parts p = complex_power_unsigned(base, static_cast<std::uint64_t>(-n));
    TN_TRY(const auto q, complex_div(1.0, 0.0, p.re, p.im));
    return Parts{q.first, q.second};
}

Result<Parts, RuntimeError> complex_power_general(double a, double b, double c, double d) {
    if (c == 0.0 && d == 0.0) return Parts{1.0, 0.0};
    if (a == 0.0 && b == 0.0) {
        if (c < 0.0 || d != 0.0)
            return tn::unexpected(RuntimeError::zero_division());  // NaN d counts as non-zero
        return Parts{0.0, 0.0};
    }
    const double r = std::hypot(a, b);
    double len = std::pow(r, c);
    const double at = std::atan2(b, a);
    double phase = at * c;
    if (d != 0.0) {
        len /= std::exp(at * d);
        phase += d * std::log(r);
    }
    return Parts{len * std::cos(phase), len * std::sin(phase)};
}

// Binary powering in 64 bits; nothing when a step overflows. The base is
// squared only while bits remain, so an overflowing square means the result
// overflows too.
std::optional<std::int64_t> small_power(std::int64_t base, std::uint64_t e) {
    std::int64_t result = 1;
    while (e != 0) {
        if ((e & 1) && __builtin_mul_overflow(result, base, &result)) return std::nullopt;
        e >>= 1;
        if (e != 0 && __builtin_mul_overflow(base, base, &base)) return std::nullopt;
    }
    return result;
}

ValueResult small_integer_power(std::int64_t b, std::int64_t e) {
    if (e < 0) {
        if (b == 0) return tn::unexpected(RuntimeError::zero_division());
        return float_pow(static_cast<double>(b), static_cast<double>(e));
    }
    if (b == -1) return RuntimeValue::integer(e % 2 == 0 ? 1 : -1);
    if (b == 0) return RuntimeValue::integer(e == 0 ? 1 : 0);
    if (b == 1) return RuntimeValue::integer(1);
    const auto ue = static_cast<std::uint64_t>(e);
    if (ue >= max_small_exponent) return tn::unexpected(beyond_64_bits());
    if (const auto p = small_power(b, ue)) return RuntimeValue::integer(*p);
    return bigint_pow_bounded(BigInt(b), ue);
}

ValueResult float_power_step(const RuntimeValue& base, const RuntimeValue& exponent) {
    TN_TRY(const auto x, value_to_f64(base));
    TN_TRY(const auto y, value_to_f64(exponent));
    return float_pow(x, y);
}

ValueResult big_integer_power(const BigInt& base, const BigInt& e, const RuntimeValue& base_value,
                              const RuntimeValue& exponent_value) {
    if (e.sign() < 0) return float_power_step(base_value, exponent_value);
    if (base.is_zero()) return RuntimeValue::integer(0);
    if (base.fits_i64() && base.to_i64() == 1) return RuntimeValue::integer(1);
    if (base.fits_i64() && base.to_i64() == -1) return RuntimeValue::integer(e.is_odd() ? -1 : 1);
    if (!e.fits_u64()) return tn::unexpected(beyond_64_bits());
    return bigint_pow_bounded(base, e.to_u64());
}

// A power with a Fraction operand: exact for an integral exponent, else the
// float step decides (and its conversions report an exponent of a wrong kind).
ValueResult fraction_power(const RuntimeValue& base, const RuntimeValue& exponent) {
    std::int64_t e;
    if (is_small_int(exponent)) {
        e = small_int_value(exponent);
    } else if (exponent.is(ValueKind::Fraction) && value_fraction(exponent).is_integer()) {
        TN_TRY(const auto n, exponent_to_i64(value_fraction(exponent).numerator()));
        e = n;
    } else {
        if (is_real_or_fraction(base)) return float_power_step(base, exponent);
        return refuse();
    }
    if (is_integer_value(base)) {
        if (e < 0) {
            TN_TRY(auto q, rational_pow_exact(*value_to_rational(base), e));
            return make_fraction(std::move(q));
        }
        return value_pow(base, RuntimeValue::integer(e));
    }
    if (base.is(ValueKind::Float) || base.is(ValueKind::Mpf)) return float_power_step(base, exponent);
    if (base.is(ValueKind::Fraction)) {
        TN_TRY(auto q, rational_pow_exact(value_fraction(base), e));
        return make_fraction(std::move(q));
    }
    return refuse();
}

}  // namespace

ValueResult value_pow(const RuntimeValue& base, const RuntimeValue& exponent) {
    // Both back-ends answer "not mine" unless an operand is an Mpf, Expr or Poly.
    if (base.kind() >= ValueKind::Expr || exponent.kind() >= ValueKind::Expr) {
        if (auto r = mpf_binary_op(base, exponent, "**")) return std::move(*r);
        if (auto r = sym_binary_op(base, exponent, "**")) return std::move(*r);
    }
    if (is_small_int(base) && is_small_int(exponent))
        return small_integer_power(small_int_value(base), small_int_value(exponent));
    if (auto zs = complex_operands(base, exponent))
        return complex_pow(zs->first.re, zs->first.im, zs->second.re, zs->second.im);
    if (base.is(ValueKind::Fraction) || exponent.is(ValueKind::Fraction))
        return fraction_power(base, exponent);
    if (auto ints = bigint_operands(base, exponent))
        return big_integer_power(ints->first(), ints->second(), base, exponent);
    if (!is_real_value(base) || !is_real_value(exponent)) return refuse();
    return float_power_step(base, exponent);
}

ValueResult float_pow(double x, double y) {
    if (y == 0.0) return RuntimeValue::floating(1.0);
    if (std::isnan(x)) return RuntimeValue::floating(x);
    if (std::isnan(y)) return RuntimeValue::floating(x == 1.0 ? 1.0 : y);
    if (std::isfinite(y)) {
        if (y < 0.0 && x == 0.0) return tn::unexpected(RuntimeError::zero_division());
        // Only a finite negative base has a complex root: (-inf) ** 0.5 is inf, as pow gives it.
        if (std::isfinite(x) && x < 0.0 && std::floor(y) != y) return complex_pow(x, 0.0, y, 0.0);
    }
    const double z = std::pow(x, y);
    if (std::isfinite(x) && std::isfinite(y) && std::isinf(z))
        return tn::unexpected(RuntimeError::overflow());
    return RuntimeValue::floating(z);
}

ValueResult complex_pow(double a, double b, double c, double d) {
    const bool integral = d == 0.0 && c == std::trunc(c) && std::fabs(c) <= max_complex_integral_exponent;
    TN_TRY(const auto z, integral ? complex_power_integral({a, b}, static_cast<std::int64_t>(c))
                                  : complex_power_general(a, b, c, d));
    const bool inputs_finite = std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
    if (inputs_finite && !(std::isfinite(z.re) && std::isfinite(z.im)))
        return tn::unexpected(RuntimeError::overflow());
    return RuntimeValue::complex(z.re, z.im);
}

ValueResult bigint_pow_bounded(const BigInt& base, std::uint64_t e) {
    const std::uint64_t k = base.bit_length();
    // (k - 1) * e > max_exact_bits, without overflow; a base of 0 or ±1 never grows.
    if (k > 1 && e > max_exact_bits / (k - 1)) return tn::unexpected(beyond_64_bits());
    return make_int(int_pow(base, e));
}

Result<Rational, RuntimeError> rational_pow_exact(const Rational& r, std::int64_t e) {
    if (e > max_exact_exponent || e < -max_exact_exponent)
        return tn::unexpected(RuntimeError::unsupported("an exact power beyond 100000"));
    const auto magnitude = static_cast<std::uint64_t>(e < 0 ? -e : e);
    // The numerator's and denominator's bits times |e| bound the result's parts.
    if (magnitude != 0 && (r.numerator_bits() > max_exact_bits / magnitude ||
                           r.denominator_bits() > max_exact_bits / magnitude))
        return tn::unexpected(beyond_64_bits());
    if (e < 0) {
        if (r.is_zero()) return tn::unexpected(RuntimeError::zero_division());
        return rational_pow(rational_reciprocal(r), magnitude);
    }
    return rational_pow(r, magnitude);
}

Result<std::int64_t, RuntimeError> exponent_to_i64(const BigInt& n) {
    if (!n.fits_i64()) return tn::unexpected(beyond_64_bits());
    return n.to_i64();
}

}  // namespace tn
