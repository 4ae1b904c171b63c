// math module functions by name, one argument each. Integers and fractions keep
// exact answers where Python's math does (floor, ceil, trunc; logarithms of
// integers past the double range); everything else is double arithmetic.
#include "tn/math.hpp"

#include <cmath>
#include <optional>
#include <string>

#include "py/boxes.hpp"
#include "py/operators.hpp"
#include "py/value_compare.hpp"
#include "pyfrac/gmp_access.hpp"
#include "pymath/math_errors.hpp"
#include "pymath/name_table.hpp"
#include "tn/builtins.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// Evaluates a one-argument math function chosen by name. The name is resolved once to a code
// through a compile-time hash table, and the code and the argument's kind then pick the route.
// Rounding keeps integers and fractions exact, a logarithm of an integer too big for a double is
// split into mantissa and exponent, and the rest is narrowed to a double for call_on_double, where
// domain and range are judged. A new function needs an enumerator, a table entry and a case in
// that switch.
enum class MathFn : std::uint8_t {
    Sqrt,
    Exp,
    Expm1,
    Log,
    Log2,
    Log10,
    Log1p,
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Sinh,
    Cosh,
    Tanh,
    Asinh,
    Acosh,
    Atanh,
    Erf,
    Erfc,
    Gamma,
    Lgamma,
    Fabs,
    Radians,
    Degrees,
    Isnan,
    Isinf,
    Isfinite,
    Floor,
    Ceil,
    Trunc,
};

// The lookup does not depend on the alphabetical order. Names must be distinct, because a probe
// stops at the first match and a second entry would never be found.
constexpr NameEntry<MathFn> math_functions_by_name[] = {
    {"acos", MathFn::Acos},       {"acosh", MathFn::Acosh},     {"asin", MathFn::Asin},
    {"asinh", MathFn::Asinh},     {"atan", MathFn::Atan},       {"atanh", MathFn::Atanh},
    {"ceil", MathFn::Ceil},       {"cos", MathFn::Cos},         {"cosh", MathFn::Cosh},
    {"degrees", MathFn::Degrees}, {"erf", MathFn::Erf},         {"erfc", MathFn::Erfc},
    {"exp", MathFn::Exp},         {"expm1", MathFn::Expm1},     {"fabs", MathFn::Fabs},
    {"floor", MathFn::Floor},     {"gamma", MathFn::Gamma},     {"isfinite", MathFn::Isfinite},
    {"isinf", MathFn::Isinf},     {"isnan", MathFn::Isnan},     {"lgamma", MathFn::Lgamma},
    {"log", MathFn::Log},         {"log10", MathFn::Log10},     {"log1p", MathFn::Log1p},
    {"log2", MathFn::Log2},       {"radians", MathFn::Radians}, {"sin", MathFn::Sin},
    {"sinh", MathFn::Sinh},       {"sqrt", MathFn::Sqrt},       {"tan", MathFn::Tan},
    {"tanh", MathFn::Tanh},       {"trunc", MathFn::Trunc},
};
// The 32 names fill exactly half of the 64 slots, the most NameTable accepts, so one more name
// needs 128 slots.
constexpr NameTable<MathFn, 64> math_functions(math_functions_by_name);

std::optional<MathFn> find_math_function(std::string_view name) {
    return math_functions.find(name);
}

// Also returned for a wrong number of arguments, so it does not prove that the name is absent from
// the table.
RuntimeError unknown_function(std::string_view name) {
    return RuntimeError::unsupported("math." + std::string(name));
}

bool is_rounding(MathFn fn) {
    return fn == MathFn::Floor || fn == MathFn::Ceil || fn == MathFn::Trunc;
}
bool is_logarithm(MathFn fn) {
    return fn == MathFn::Log || fn == MathFn::Log2 || fn == MathFn::Log10;
}

// Only the rounding functions reach here (is_rounding).
ValueResult round_rational(MathFn fn, const Rational& q) {
    if (fn == MathFn::Floor) return make_int(rational_floor(q));
    // Uses ceil(q) = -floor(-q): for 7/2, the floor of -7/2 is -4, which gives 4.
    if (fn == MathFn::Ceil) return make_int(bigint_neg(rational_floor(rational_neg(q))));
    // Differs from floor for negative values: -7/2 gives -3 here and -4 there.
    if (fn == MathFn::Trunc) return make_int(bigint_div_trunc(q.numerator(), q.denominator()));
    throw Panic("round_rational: not a rounding function");
}

// Any code other than Log2 and Log10 gets the natural logarithm, and the domain is not checked, so
// x must be positive.
double logarithm(MathFn fn, double x) {
    if (fn == MathFn::Log2) return std::log2(x);
    if (fn == MathFn::Log10) return std::log10(x);
    return std::log(x);
}

// n > 0 past the double range, as m * 2**e with m in [0.5, 1) rounded to
// nearest even from the leading bits; f(n) = f(m) + e * f(2).
double log_of_huge(MathFn fn, const BigInt& n) {
    // A number past the double range has at least 1024 bits, so subtracting 64 below cannot wrap
    // around.
    std::uint64_t e = n.bit_length();
    // The leading 64 bits with every lower bit folded into the lowest one as a
    // sticky bit round to 53 bits exactly as the whole number does.
    const std::uint64_t shift = e - 64;
    BigInt top;
    // Drops the low bits and leaves exactly 64, the highest of them set.
    mpz_tdiv_q_2exp(mpz(top), mpz(n), shift);
    std::uint64_t lead = mpz_getlimbn(mpz(top), 0);
    // A set bit below the cut means something nonzero was dropped. Without the sticky bit, a value
    // just above a halfway point would look like a tie and could round down to even.
    if (mpz_scan1(mpz(n), 0) < shift) lead |= 1;
    double m = std::ldexp(static_cast<double>(lead), -64);
    // A lead of 64 ones rounds up to 2**64, which makes m 1.0. Halving m and raising e keeps the
    // value and brings m back into [0.5, 1).
    if (m == 1.0) {
        m = 0.5;
        ++e;
    }
    // For n = 2**2000, e is 2001 and m is 0.5, so log2 gives -1 + 2001 = 2000.
    return logarithm(fn, m) + static_cast<double>(e) * logarithm(fn, 2.0);
}

// NaN from a finite argument is a domain error, an infinity an overflow.
ValueResult guarded(double x, double r) {
    // Results for an infinite or NaN argument pass unchanged: exp of infinity is infinity, while
    // exp(1000) is an overflow.
    if (std::isfinite(x)) {
        if (std::isnan(r)) return tn::unexpected(math_domain_error());
        if (std::isinf(r)) return tn::unexpected(RuntimeError::overflow());
    }
    return RuntimeValue::floating(r);
}

// r is computed before the call, so outside the domain it may be NaN or infinite; it is then
// dropped for the error.
ValueResult float_or_domain_error(bool in_domain, double r) {
    if (!in_domain) return tn::unexpected(math_domain_error());
    return RuntimeValue::floating(r);
}

// Reboxes the plain double of the gamma functions and passes their domain and overflow errors on.
ValueResult float_of(Result<double, RuntimeError> r) {
    TN_TRY(const double x, std::move(r));
    return RuntimeValue::floating(x);
}

ValueResult call_on_double(MathFn fn, double d) {
    switch (fn) {
        // The negated comparison is true for NaN, so sqrt(NaN) yields NaN and not a domain error;
        // the logarithms below use the same form.
        case MathFn::Sqrt: return float_or_domain_error(!(d < 0.0), std::sqrt(d));
        case MathFn::Exp: return guarded(d, std::exp(d));
        case MathFn::Expm1: return guarded(d, std::expm1(d));
        // Zero is refused here, where std::log would return minus infinity.
        case MathFn::Log: return float_or_domain_error(!(d <= 0.0), std::log(d));
        case MathFn::Log2: return float_or_domain_error(!(d <= 0.0), std::log2(d));
        case MathFn::Log10: return float_or_domain_error(!(d <= 0.0), std::log10(d));
        case MathFn::Log1p: return float_or_domain_error(!(d <= -1.0), std::log1p(d));
        case MathFn::Sin: return float_or_domain_error(!std::isinf(d), std::sin(d));
        case MathFn::Cos: return float_or_domain_error(!std::isinf(d), std::cos(d));
        case MathFn::Tan: return float_or_domain_error(!std::isinf(d), std::tan(d));
        case MathFn::Asin: return float_or_domain_error(std::fabs(d) <= 1.0, std::asin(d));
        case MathFn::Acos: return float_or_domain_error(std::fabs(d) <= 1.0, std::acos(d));
        // Defined for every double and bounded, so neither check is needed.
        case MathFn::Atan: return RuntimeValue::floating(std::atan(d));
        case MathFn::Sinh: return guarded(d, std::sinh(d));
        case MathFn::Cosh: return guarded(d, std::cosh(d));
        case MathFn::Tanh: return RuntimeValue::floating(std::tanh(d));
        case MathFn::Asinh: return RuntimeValue::floating(std::asinh(d));
        case MathFn::Acosh: return float_or_domain_error(!(d < 1.0), std::acosh(d));
        case MathFn::Atanh: return float_or_domain_error(!(std::fabs(d) >= 1.0), std::atanh(d));
        case MathFn::Erf: return RuntimeValue::floating(std::erf(d));
        case MathFn::Erfc: return RuntimeValue::floating(std::erfc(d));
        // Both gamma functions judge their own domain and overflow, so their results skip guarded.
        case MathFn::Gamma: return float_of(math_gamma(d));
        case MathFn::Lgamma: return float_of(math_lgamma(d));
        case MathFn::Fabs: return RuntimeValue::floating(std::fabs(d));
        case MathFn::Radians: return RuntimeValue::floating(d * 0.017453292519943295);
        case MathFn::Degrees: return RuntimeValue::floating(d * 57.29577951308232);
        case MathFn::Isnan: return RuntimeValue::boolean(std::isnan(d));
        case MathFn::Isinf: return RuntimeValue::boolean(std::isinf(d));
        case MathFn::Isfinite: return RuntimeValue::boolean(std::isfinite(d));
        // These three return integers: -2.5 gives -3, -2 and -2 in turn. NaN and infinities become
        // errors inside int_from_f64.
        case MathFn::Floor: return int_from_f64(std::floor(d));
        case MathFn::Ceil: return int_from_f64(std::ceil(d));
        case MathFn::Trunc: return int_from_f64(std::trunc(d));
    }
    throw Panic("math_call: invalid MathFn");
}

}  // namespace

ValueResult math_call(std::string_view name, const RuntimeValue& x) {
    const std::optional<MathFn> fn = find_math_function(name);
    if (!fn) return tn::unexpected(unknown_function(name));
    if (is_rounding(*fn)) {
        // An integer is already its own floor, ceiling and truncation, and a double could lose its
        // low digits.
        if (x.is(ValueKind::Int) || x.is(ValueKind::BigInt)) return x;
        if (x.is(ValueKind::Fraction)) return round_rational(*fn, value_fraction(x));
    }
    // An Int needs no such branch, since 64 bits are far inside the double range.
    if (is_logarithm(*fn) && x.is(ValueKind::BigInt)) {
        const BigInt& n = value_bigint(x);
        const double d = bigint_to_f64(n);
        if (std::isfinite(d)) return call_on_double(*fn, d);
        // log_of_huge needs n > 0, so a huge negative number must be turned away first.
        if (n.sign() < 0) return tn::unexpected(math_domain_error());
        return RuntimeValue::floating(log_of_huge(*fn, n));
    }
    TN_TRY(const auto d, value_to_f64(x));
    return call_on_double(*fn, d);
}

ValueResult math_call(std::string_view name, std::span<const RuntimeValue> args) {
    // Two-argument forms such as log(8, 2) end here as unsupported, and args[0] is read only once
    // the count is known to be one.
    if (args.size() != 1) return tn::unexpected(unknown_function(name));
    return math_call(name, args[0]);
}

}  // namespace tn
