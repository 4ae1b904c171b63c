// The numeric views of a value: as a double, a complex pair, an exact rational.
#include <cmath>

#include "py/boxes.hpp"
#include "py/family_bridge.hpp"
#include "py/value_compare.hpp"

namespace tn {

// Converts a runtime value to a plain number by switching on its kind. The double view reports
// failure as an error, while the complex and rational views answer nullopt, so callers can use
// them to test whether an operand belongs to a numeric family. The complex view builds on the
// double view for real kinds, and the rational view accepts only kinds that are exact already; a
// double becomes a rational through its own function, which can fail.
Result<double, RuntimeError> value_to_f64(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return v.bool_value() ? 1.0 : 0.0;
        case ValueKind::Int: return static_cast<double>(v.int_value());
        case ValueKind::BigInt: {
            const double d = bigint_to_f64(value_bigint(v));
            // A big integer past the range of a double, such as 2**1024, comes back infinite and
            // is reported as Overflow instead of passing for a number.
            if (std::isinf(d)) return tn::unexpected(RuntimeError::overflow());
            return d;
        }
        case ValueKind::Float: return v.float_value();
        case ValueKind::Fraction: return rational_to_f64(value_fraction(v));
        case ValueKind::Expr: return expr_value_to_f64(v);
        case ValueKind::Mpf: return mpf_value_to_f64(v);
        case ValueKind::None:
        case ValueKind::Complex:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Poly: return tn::unexpected(RuntimeError::type(std::string(msg_number_required)));
    }
    throw Panic("value_to_f64: invalid ValueKind");
}

std::optional<ComplexParts> value_as_complex(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Complex: return ComplexParts{v.real(), v.imag()};
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Fraction:
        case ValueKind::Expr:
        case ValueKind::Mpf: {
            const auto x = value_to_f64(v);
            // The reason for the failure is dropped here: a BigInt too large for a double yields
            // nullopt, just as a Str does.
            if (!x) return std::nullopt;
            return ComplexParts{*x, 0.0};
        }
        case ValueKind::None:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Poly: return std::nullopt;
    }
    throw Panic("value_as_complex: invalid ValueKind");
}

// A Float is left out although a finite one has an exact ratio, so that rational_operands declines
// a Fraction paired with a Float and fraction_float_operands can take that pair.
std::optional<Rational> value_to_rational(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return rational_from_i64(v.bool_value() ? 1 : 0);
        case ValueKind::Int: return rational_from_i64(v.int_value());
        case ValueKind::BigInt: return rational_from_bigint(value_bigint(v));
        case ValueKind::Fraction: return value_fraction(v);
        case ValueKind::None:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return std::nullopt;
    }
    throw Panic("value_to_rational: invalid ValueKind");
}

// Each finite double is an integer times a power of two, so 0.75 is 3/4, but NaN and the
// infinities have no ratio and must be turned away before the conversion, each with its own error.
Result<Rational, RuntimeError> rational_from_f64(double x) {
    if (std::isnan(x)) return tn::unexpected(RuntimeError::value("cannot convert NaN to integer ratio"));
    if (std::isinf(x)) return tn::unexpected(RuntimeError::overflow());
    return rational_from_finite_f64(x);
}

}  // namespace tn
