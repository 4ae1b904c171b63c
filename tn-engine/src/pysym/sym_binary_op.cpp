// The symbolic back-end of the operator entries: polynomial arithmetic while
// both operands are polynomials in the left one's generator, canonical
// expression arithmetic otherwise. Division by the exact number 0 is the
// complex infinity, not an error.
#include <limits>

#include "py/operator_backends.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"

namespace tn {

namespace {

// The kinds with an exact expression node. A float has none here: symbolic
// arithmetic stays exact, so x + 1.5 is refused rather than rounded.
bool has_exact_node(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Fraction:
        case ValueKind::Expr: return true;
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
        case ValueKind::Poly:
        case ValueKind::Mpf: return false;
    }
    throw Panic("has_exact_node: invalid ValueKind");
}

std::optional<SymExpr> operand_node(const RuntimeValue& v) {
    if (!has_exact_node(v)) return std::nullopt;
    return sym_from_value(v);
}

Result<SymExpr, RuntimeError> operand_sym(const RuntimeValue& v) {
    if (v.is(ValueKind::Poly) || has_exact_node(v)) return value_to_sym(v);
    return tn::unexpected(
        RuntimeError::type("cannot use " + std::string(value_type_name(v)) + " as an expression"));
}

std::optional<Poly> operand_poly(const RuntimeValue& v, const SymExpr& generator) {
    if (!v.is(ValueKind::Poly) && !has_exact_node(v)) return std::nullopt;
    return value_to_poly(v, generator);
}

bool is_power(std::string_view op) {
    return op.size() != 1;
}

SymExpr apply_symbolic(SymExpr a, SymExpr b, std::string_view op) {
    if (!is_power(op)) {
        switch (op[0]) {
            case '+': return sym_add(std::move(a), std::move(b));
            case '-': return sym_sub(std::move(a), std::move(b));
            case '*': return sym_mul(std::move(a), std::move(b));
            case '/':
                if (sym_is_number(b, 0)) return sym_complex_infinity();
                return sym_div(std::move(a), std::move(b));
            default: break;
        }
    }
    return sym_pow(std::move(a), std::move(b));
}

// Nothing when an operand is not a polynomial in the generator, or the result would be too large.
std::optional<Poly> poly_arithmetic(const RuntimeValue& a, const RuntimeValue& b, char op,
                                    const SymExpr& generator) {
    std::optional<Poly> pa = operand_poly(a, generator);
    if (!pa) return std::nullopt;
    std::optional<Poly> pb = operand_poly(b, generator);
    if (!pb) return std::nullopt;
    switch (op) {
        case '+': return poly_add(*pa, *pb);
        case '-': return poly_add(*pa, poly_neg(*pb));
        default: return poly_mul(*pa, *pb);
    }
}

constexpr std::int64_t max_poly_power = 512;

std::optional<Poly> poly_power(const Poly& base, const RuntimeValue& exponent) {
    std::optional<SymExpr> e = operand_node(exponent);
    if (!e || !e->is_number() || !e->number().is_integer()) return std::nullopt;
    const BigInt n = e->number().numerator();
    if (!n.fits_i64() || n.to_i64() < 0 || n.to_i64() > max_poly_power) return std::nullopt;
    return poly_pow(base, static_cast<std::uint64_t>(n.to_i64()));
}

ValueResult poly_operands(const RuntimeValue& a, const RuntimeValue& b, std::string_view op) {
    const SymExpr& generator = a.is(ValueKind::Poly) ? value_poly(a).generator : value_poly(b).generator;
    if (op == "+" || op == "-" || op == "*") {
        if (auto p = poly_arithmetic(a, b, op[0], generator)) return make_poly(std::move(*p));
    } else if (is_power(op) && a.is(ValueKind::Poly) && !value_poly(a).coefficient_exprs) {
        // A Poly with coefficient expressions keeps no rational coefficients:
        // raised as one it would come out as the power of zero.
        if (auto p = poly_power(value_poly(a), b)) return make_poly(std::move(*p));
    }
    TN_TRY(auto sa, operand_sym(a));
    TN_TRY(auto sb, operand_sym(b));
    return make_expr(apply_symbolic(std::move(sa), std::move(sb), op));
}

ValueResult expr_operands(const RuntimeValue& a, const RuntimeValue& b, std::string_view op) {
    std::optional<SymExpr> na = operand_node(a);
    std::optional<SymExpr> nb = operand_node(b);
    if (!na || !nb) return tn::unexpected(unsupported_operand(op));
    return make_expr(apply_symbolic(std::move(*na), std::move(*nb), op));
}

}  // namespace

BackendAnswer sym_binary_op(const RuntimeValue& a, const RuntimeValue& b, std::string_view op) {
    if (a.is(ValueKind::Poly) || b.is(ValueKind::Poly)) return poly_operands(a, b, op);
    if (a.is(ValueKind::Expr) || b.is(ValueKind::Expr)) return expr_operands(a, b, op);
    return std::nullopt;
}

}  // namespace tn
