// int(), float(), complex(), Fraction() and abs() of runtime values.
#include "tn/builtins.hpp"

#include <cmath>
#include <limits>

#include "py/boxes.hpp"
#include "py/operators.hpp"
#include "py/value_compare.hpp"
#include "py/value_text.hpp"
#include "pymath/int_text.hpp"
#include "pymath/number_readers.hpp"
#include "pympf/mpf.hpp"
#include "pysym/sym_value.hpp"
#include "tn/math.hpp"

namespace tn {

namespace {

// Converts runtime values to int, float, complex and Fraction, and takes their magnitude. The int,
// Fraction and abs builtins switch on the value's kind, while float and complex hand non-text
// values to a shared reader. A Float, an Mpf and an expression that is not a plain number all meet
// in int_from_f64, which owns the NaN, infinity and size checks for integers. Failures travel back
// as ValueResult errors, passed up by TN_TRY, and nothing is kept between calls.
RuntimeValue int_of_rational(const Rational& q) {
    // Division toward zero, not floor: -7/2 gives -3.
    return make_int(bigint_div_trunc(q.numerator(), q.denominator()));
}

// A number node is exact; any other expression is evaluated as a float first.
ValueResult int_of_expr(const RuntimeValue& x) {
    const SymExpr& node = value_expr(x);
    // Taken before the float route because a double would round large values, such as 2**53 + 1.
    if (node.is_number()) return int_of_rational(node.number());
    TN_TRY(const auto d, value_to_f64(x));
    return int_from_f64(d);
}

ValueResult int_of_abs_i64(std::int64_t n) {
    // -2**63 has no positive counterpart in 64 bits, so negating it would be undefined. Its
    // magnitude 2**63 is built unsigned and boxed as a big integer instead.
    if (n == std::numeric_limits<std::int64_t>::min())
        return make_int(BigInt::from_u64(std::uint64_t{1} << 63));
    return RuntimeValue::integer(n < 0 ? -n : n);
}

ValueResult complex_abs(double re, double im) {
    const double m = math_hypot(re, im);
    // An infinite result from two finite parts means the magnitude passed the double range, as for
    // 1.5e308 + 1.5e308j. If a part is itself infinite or NaN, the result is returned as it is.
    if (std::isinf(m) && std::isfinite(re) && std::isfinite(im))
        return tn::unexpected(RuntimeError::overflow());
    return RuntimeValue::floating(m);
}

ValueResult fraction_of_double(double x) {
    TN_TRY(auto q, rational_from_f64(x));
    return make_fraction(std::move(q));
}

ValueResult fraction_of_text(std::string_view text) {
    TN_TRY(auto q, fraction_from_decimal(text));
    return make_fraction(std::move(q));
}

}  // namespace

ValueResult int_from_f64(double x) {
    // NaN and infinity must leave here, since neither has an integer value and the cast below
    // would be undefined for them.
    if (std::isnan(x)) return tn::unexpected(RuntimeError::value("cannot convert float NaN to integer"));
    if (std::isinf(x)) return tn::unexpected(RuntimeError::overflow());
    const double t = std::trunc(x);
    // 9.2e18 lies just under 2**63 (about 9.223e18), so the cast cannot overflow. Values from
    // 9.2e18 up take the big integer route, even the few that would still fit.
    if (std::fabs(t) < 9.2e18) return RuntimeValue::integer(static_cast<std::int64_t>(t));
    return make_int(bigint_from_integral_f64(t));
}

ValueResult builtin_int(const RuntimeValue& x) {
    switch (x.kind()) {
        case ValueKind::Bool: return RuntimeValue::integer(x.bool_value() ? 1 : 0);
        case ValueKind::Int:
        case ValueKind::BigInt: return x;
        case ValueKind::Float: return int_from_f64(x.float_value());
        case ValueKind::Fraction: return int_of_rational(value_fraction(x));
        case ValueKind::Str: return int_from_decimal_text(str_view(x));
        case ValueKind::Expr: return int_of_expr(x);
        case ValueKind::Mpf: return int_from_f64(mpf_to_f64(value_mpf(x)));
        // The refused kinds are listed without a default, so a compiler's switch warning can point
        // here when a ValueKind is added.
        case ValueKind::None:
        case ValueKind::Complex:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Poly: return tn::unexpected(unsupported_operand("int"));
    }
    throw Panic("builtin_int: invalid ValueKind");
}

ValueResult builtin_int_base(const RuntimeValue& x, const RuntimeValue& base) {
    // The base is read first, so when both arguments are bad the caller sees the error about the
    // base. Its range is checked later, by int_from_text_in_base.
    TN_TRY(const auto b, value_to_i64(base));
    if (!x.is(ValueKind::Str))
        return tn::unexpected(RuntimeError::type("int() can't convert non-string with explicit base"));
    return int_from_text_in_base(str_view(x), b);
}

ValueResult builtin_float(const RuntimeValue& x) {
    // Text has its own reader and its own error, which quotes the whole argument; other kinds
    // report whatever value_to_f64 returns.
    if (x.is(ValueKind::Str)) {
        const std::string_view text = str_view(x);
        if (const auto d = parse_float_text(text)) return RuntimeValue::floating(*d);
        return tn::unexpected(RuntimeError::value("could not convert string to float: " + str_repr(text)));
    }
    TN_TRY(const auto d, value_to_f64(x));
    return RuntimeValue::floating(d);
}

ValueResult builtin_complex(const RuntimeValue& re) {
    const auto z = value_as_complex(re);
    if (!z) return tn::unexpected(unsupported_operand("complex"));
    return RuntimeValue::complex(z->re, z->im);
}

// Computes a + b*j, where a complex b also feeds the real part: a = 1+2j and b = 3+4j give 1-4 =
// -3 and 2+3 = 5.
ValueResult builtin_complex(const RuntimeValue& a, const RuntimeValue& b) {
    const auto za = value_as_complex(a);
    if (!za) return tn::unexpected(unsupported_operand("complex"));
    const auto zb = value_as_complex(b);
    if (!zb) return tn::unexpected(unsupported_operand("complex"));
    // Not za + zb * 1j: adding the zero parts of real operands would lose the sign of a zero.
    const double re = b.is(ValueKind::Complex) ? za->re - zb->im : za->re;
    // With a real a, the real part of b is used untouched, so complex(1.0, -0.0) keeps -0.0 where
    // 0.0 + -0.0 would give 0.0.
    const double im = a.is(ValueKind::Complex) ? za->im + zb->re : zb->re;
    return RuntimeValue::complex(re, im);
}

ValueResult builtin_fraction(const RuntimeValue& x) {
    switch (x.kind()) {
        case ValueKind::Float: return fraction_of_double(x.float_value());
        case ValueKind::Str: return fraction_of_text(str_view(x));
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        // The result is dereferenced unchecked, so a kind may join these cases only if
        // value_to_rational gives a value for it.
        case ValueKind::Fraction: return make_fraction(*value_to_rational(x));
        case ValueKind::None:
        case ValueKind::Complex:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        // Expr and Mpf are refused here although builtin_int accepts both.
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf:
            return tn::unexpected(RuntimeError::type("argument should be a string or a Rational instance"));
    }
    throw Panic("builtin_fraction: invalid ValueKind");
}

ValueResult builtin_abs(const RuntimeValue& x) {
    switch (x.kind()) {
        // A Bool becomes an Int, so abs(True) is 1 and not True.
        case ValueKind::Bool: return RuntimeValue::integer(x.bool_value() ? 1 : 0);
        case ValueKind::Int: return int_of_abs_i64(x.int_value());
        case ValueKind::BigInt: return make_int(bigint_abs(value_bigint(x)));
        // fabs also clears the sign of -0.0 and lets NaN through.
        case ValueKind::Float: return RuntimeValue::floating(std::fabs(x.float_value()));
        case ValueKind::Complex: return complex_abs(x.real(), x.imag());
        case ValueKind::Fraction: return make_fraction(rational_abs(value_fraction(x)));
        case ValueKind::Mpf: return mpf_magnitude(value_mpf(x));
        case ValueKind::None:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly: return tn::unexpected(unsupported_operand("abs"));
    }
    throw Panic("builtin_abs: invalid ValueKind");
}

}  // namespace tn
