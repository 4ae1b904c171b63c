// The answers of expressions, polynomials and mpf values, given here so that
// the generic value entries include none of those families' headers.
#include "py/family_bridge.hpp"

#include "py/value_text.hpp"
#include "pympf/mpf.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_text.hpp"
#include "pysym/sym_value.hpp"
#include "pysym/sym_walk.hpp"

namespace tn {

bool expr_truthy(const RuntimeValue& v) {
    const SymExpr& node = value_expr(v);
    return !node.is_number() || !node.number().is_zero();
}
// Coefficient expressions are kept only when some coefficient is not rational,
// so a polynomial that has them is not zero.
bool poly_truthy(const RuntimeValue& v) {
    const Poly& p = value_poly(v);
    return !p.coefficients.empty() || p.coefficient_exprs.has_value();
}
bool mpf_truthy(const RuntimeValue& v) {
    return !value_mpf(v).is_zero();
}  // NaN and infinities are true

std::string expr_repr(const RuntimeValue& v) {
    return sym_to_text(value_expr(v));
}
std::string poly_repr(const RuntimeValue& v) {
    const Poly& p = value_poly(v);
    // Irrational or symbolic coefficients are shown as they are, over the domain of all expressions.
    const std::string_view domain = p.coefficient_exprs ? "EX" : "QQ";
    return "Poly(" + sym_to_text(poly_expression(p)) + ", " + std::string(p.generator_name()) + ", domain='" +
           std::string(domain) + "')";
}
std::string mpf_repr(const RuntimeValue& v) {
    return "mpf('" + float_repr(mpf_to_f64(value_mpf(v))) + "')";
}

bool poly_eq(const RuntimeValue& a, const RuntimeValue& b) {
    const Poly& p = value_poly(a);
    const Poly& q = value_poly(b);
    if (p.generator_name() != q.generator_name() || p.coefficients != q.coefficients) return false;
    if (!p.coefficient_exprs || !q.coefficient_exprs) return !p.coefficient_exprs && !q.coefficient_exprs;
    const auto& xs = *p.coefficient_exprs;
    const auto& ys = *q.coefficient_exprs;
    if (&xs == &ys) return true;
    if (xs.size() != ys.size()) return false;
    for (std::size_t i = 0; i < xs.size(); ++i)
        if (!sym_eq(xs[i], ys[i])) return false;
    return true;
}

double mpf_value_to_f64(const RuntimeValue& v) {
    return mpf_to_f64(value_mpf(v));
}
PartialOrdering mpf_values_compare(const RuntimeValue& a, const RuntimeValue& b) {
    return mpf_compare(a, b);
}

Result<double, RuntimeError> expr_value_to_f64(const RuntimeValue& v) {
    // The runtime knows no symbol's value, so only constant expressions evaluate.
    const std::optional<double> x = sym_constant_to_f64(value_expr(v));
    if (!x) return tn::unexpected(RuntimeError::type("Cannot convert expression to float"));
    return *x;
}

}  // namespace tn
