// The symbolic view of a value: the node that a number or an expression stands for.
#include <cmath>

#include "py/boxes.hpp"
#include "py/value_compare.hpp"
#include "pysym/sym_expr.hpp"
#include "pysym/sym_value.hpp"

namespace tn {

// Turns a number or an expression into a symbolic node, choosing by kind: integers and fractions
// become exact number nodes, and an Expr yields the expression it holds. Kinds without such a
// view, Complex, Poly and Mpf among them, give nullopt.
std::optional<SymExpr> sym_from_value(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return sym_integer(v.bool_value() ? 1 : 0);
        case ValueKind::Int: return sym_integer(v.int_value());
        case ValueKind::BigInt: return sym_number(rational_from_bigint(value_bigint(v)));
        case ValueKind::Fraction: return sym_number(value_fraction(v));
        case ValueKind::Float: {
            const double x = v.float_value();
            // NaN and the infinities have no rational value, and the conversion below takes finite
            // input only. A finite float enters as a ratio, so 0.5 becomes 1/2.
            if (!std::isfinite(x)) return std::nullopt;
            return sym_number(rational_from_finite_f64(x));
        }
        case ValueKind::Expr: return value_expr(v);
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
        case ValueKind::Poly:
        case ValueKind::Mpf: return std::nullopt;
    }
    throw Panic("sym_from_value: invalid ValueKind");
}

}  // namespace tn
