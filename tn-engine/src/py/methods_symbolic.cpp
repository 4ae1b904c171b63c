// The methods of Expr and Poly values: what the nodes of pysym/ can do is done
// here, the rest goes through the hooks the symbolic algebra registers.
#include "py/methods_symbolic.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "py/methods.hpp"
#include "py/value_compare.hpp"
#include "pysym/sym_value.hpp"

namespace tn {
namespace {

using Args = std::span<const RuntimeValue>;

// Written once before any thread computes, read only afterwards.
SymbolicMethodHooks registered_hooks;

// Joins three pieces into one unsupported-operation message: "polynomial method ." and "foo" give
// "polynomial method .foo", and a non-empty after follows the name.
RuntimeError named_error(std::string_view before, std::string_view name, std::string_view after = {}) {
    std::string message(before);
    message += name;
    message += after;
    return RuntimeError::unsupported(std::move(message));
}

// ---- Expr

ValueResult expr_has(const RuntimeValue& expr, Args args) {
    const SymExpr& e = value_expr(expr);
    // One match is enough. An argument that is not an Expr is skipped rather than rejected, so a
    // plain number neither matches nor raises an error, and an empty argument list gives false.
    for (const RuntimeValue& arg : args)
        if (arg.is(ValueKind::Expr) && sym_contains(e, value_expr(arg))) return RuntimeValue::boolean(true);
    return RuntimeValue::boolean(false);
}

// Keeps the pairs in the order of the dict's items. The first key that is no variable, or value
// that has no symbolic form, ends the conversion with its error and the pairs gathered so far are
// dropped.
Result<std::vector<SymSubstitution>, RuntimeError> collect_subs_pairs(std::span<const DictItem> items) {
    std::vector<SymSubstitution> pairs;
    pairs.reserve(items.size());
    for (const DictItem& item : items) {
        TN_TRY(auto name, value_to_variable(item.first));
        TN_TRY(auto replacement, value_to_sym(item.second));
        pairs.push_back({std::move(name), std::move(replacement)});
    }
    return pairs;
}

// Two call forms: a single argument must be a dict of replacements, while with two or more the
// first is the variable and the second its replacement.
Result<std::vector<SymSubstitution>, RuntimeError> subs_pairs(Args args) {
    if (args.empty()) return tn::unexpected(RuntimeError::type(".subs() missing an argument"));
    if (args.size() == 1) {
        if (!args[0].is(ValueKind::Dict)) return tn::unexpected(make_type_error("subs() arguments"));
        const DictBox& d = value_dict(args[0]);
        // Held until the pairs are built, because collect_subs_pairs walks the dict's own items
        // through a span rather than a copy.
        SharedBorrow read(d.borrow);
        return collect_subs_pairs(d.items);
    }
    TN_TRY(auto name, value_to_variable(args[0]));
    TN_TRY(auto replacement, value_to_sym(args[1]));
    std::vector<SymSubstitution> pairs;
    pairs.push_back({std::move(name), std::move(replacement)});
    return pairs;
}

// All pairs are converted before the substitution starts, and sym_subs then receives them in one
// call, so a bad pair fails with nothing substituted.
ValueResult expr_subs(const RuntimeValue& expr, Args args) {
    TN_TRY(auto pairs, subs_pairs(args));
    return make_expr(sym_subs(value_expr(expr), pairs));
}

ValueResult expr_diff(const RuntimeValue& expr, Args args) {
    if (!registered_hooks.sympy_call) return tn::unexpected(no_such_method("diff"));
    std::vector<RuntimeValue> call_args;
    call_args.reserve(args.size() + 1);
    // The receiver goes first, turning the method call e.diff(x) into the function call diff(e,
    // x).
    call_args.push_back(expr);
    call_args.insert(call_args.end(), args.begin(), args.end());
    return registered_hooks.sympy_call("diff", call_args);
}

ValueResult expr_evalf(const RuntimeValue& expr, Args) {
    if (!registered_hooks.sympy_call) return tn::unexpected(no_such_method("evalf"));
    // The one-element span views the receiver itself, so no argument vector is built; it is valid
    // only as long as expr is.
    return registered_hooks.sympy_call("N", std::span<const RuntimeValue>(&expr, 1));
}

ValueResult expr_expand(const RuntimeValue& expr, Args) {
    TN_TRY(auto expanded, sym_expand_counted(value_expr(expr)));
    return make_expr(std::move(expanded));
}

ValueResult expr_as_expr(const RuntimeValue& expr, Args) {
    return clone_value(expr);
}

// Unlike diff, this hook takes the unwrapped expression apart from the arguments, which it
// interprets itself.
ValueResult expr_integrate(const RuntimeValue& expr, Args args) {
    if (!registered_hooks.sym_integrate) return tn::unexpected(no_such_method("integrate"));
    return registered_hooks.sym_integrate(value_expr(expr), args);
}

// ---- Poly, rational coefficients

using PolyTransform = Poly (*)(const Poly&);

// Shared body of the methods that map one polynomial to another. A hook that was not registered is
// null and is reported as a missing method; name serves only that error.
ValueResult poly_transformed(const RuntimeValue& poly, PolyTransform hook, std::string_view name) {
    if (!hook) return tn::unexpected(no_such_method(name));
    return make_poly(hook(value_poly(poly)));
}

// The wrapper reads the hook at call time. That lets the constant method table hold a fixed
// function address although the hooks are registered later.
ValueResult poly_diff_method(const RuntimeValue& p, Args) {
    return poly_transformed(p, registered_hooks.poly_diff, "diff");
}
ValueResult poly_monic_method(const RuntimeValue& p, Args) {
    return poly_transformed(p, registered_hooks.poly_monic, "monic");
}
ValueResult poly_sqf_part_method(const RuntimeValue& p, Args) {
    return poly_transformed(p, registered_hooks.poly_sqf_part, "sqf_part");
}
ValueResult poly_integrate_method(const RuntimeValue& p, Args) {
    return poly_transformed(p, registered_hooks.poly_integrate, "integrate");
}

// Horner's rule from the highest coefficient down, exactly.
Rational poly_eval_exact(const Poly& p, const Rational& x) {
    // Coefficients are stored in ascending order, c[k] belonging to the k-th power; an empty
    // vector is the zero polynomial.
    const std::vector<Rational>& c = p.coefficients;
    if (c.empty()) return Rational();
    Rational acc = c.back();
    // The test decrements k before the body runs, so the body starts at size - 2 and the unsigned
    // index never wraps inside it. With c = {1, 2, 3} and x = 2, acc goes 3, then 3*2+2 = 8, then
    // 8*2+1 = 17.
    for (std::size_t k = c.size() - 1; k-- > 0;) {
        acc = rational_mul(acc, x);
        rational_add_assign(acc, c[k]);
    }
    return acc;
}

// The same in doubles; starting from the highest coefficient keeps a constant
// polynomial constant at an infinite point.
double poly_eval_f64(const Poly& p, double x) {
    const std::vector<Rational>& c = p.coefficients;
    if (c.empty()) return 0.0;
    double acc = rational_to_f64(c.back());
    // Starting from 0.0 instead would compute 0 * infinity, which is NaN. With a single
    // coefficient the loop does not run and x is never used.
    for (std::size_t k = c.size() - 1; k-- > 0;) acc = acc * x + rational_to_f64(c[k]);
    return acc;
}

// An exact rational point gives an exact Expr, other points a Float. The type of the point thus
// decides the type of the result.
ValueResult poly_eval(const RuntimeValue& poly, Args args) {
    if (args.empty()) return tn::unexpected(RuntimeError::type("eval() needs a point"));
    const RuntimeValue& x = args[0];
    const Poly& p = value_poly(poly);
    // A Float skips the exact path even when its value is integral, so evaluating at 2.0 gives a
    // Float and at 2 an Expr.
    if (!x.is(ValueKind::Float)) {
        const std::optional<SymExpr> node = sym_from_value(x);
        if (node && node->is_number()) return make_expr(sym_number(poly_eval_exact(p, node->number())));
    }
    // Reached by Floats and by values whose symbolic form is absent or not a plain number; if
    // there is no double for the point, the conversion's error is returned.
    TN_TRY(auto point, value_to_f64(x));
    return RuntimeValue::floating(poly_eval_f64(p, point));
}

ValueResult poly_degree(const RuntimeValue& poly, Args) {
    const Poly& p = value_poly(poly);
    // The zero polynomial has degree minus infinity, which only a Float can express; the
    // size-based formula below would give -1.
    if (p.coefficients.empty()) return RuntimeValue::floating(-std::numeric_limits<double>::infinity());
    // Three coefficients give degree 2. This relies on the last stored coefficient being nonzero.
    return RuntimeValue::integer(static_cast<std::int64_t>(p.coefficients.size()) - 1);
}

ValueResult poly_as_expr(const RuntimeValue& poly, Args) {
    return make_expr(poly_to_sym(value_poly(poly)));
}

ValueResult poly_sqf_list_method(const RuntimeValue& poly, Args) {
    if (!registered_hooks.poly_sqf_list) return tn::unexpected(no_such_method("sqf_list"));
    // Held by value, so the factors and the leading coefficient can be moved into the result
    // instead of copied.
    PolySqfList sqf = registered_hooks.poly_sqf_list(value_poly(poly));
    std::vector<RuntimeValue> factors;
    factors.reserve(sqf.factors.size());
    for (auto& [factor, multiplicity] : sqf.factors)
        factors.push_back(make_tuple({make_poly(std::move(factor)), RuntimeValue::integer(multiplicity)}));
    // The result has the shape (coefficient, [(factor, multiplicity), ...]), with the factors in
    // the order the hook returned them.
    return make_tuple({make_expr(sym_number(std::move(sqf.coefficient))), make_list(std::move(factors))});
}

// ---- Poly, coefficient expressions

ValueResult irrational_poly_method(const Poly& p, std::string_view name) {
    // The caller must have checked that coefficient_exprs is set, since it is dereferenced here
    // unconditionally.
    const std::vector<SymExpr>& coefficients = *p.coefficient_exprs;
    if (name == "degree") return RuntimeValue::integer(static_cast<std::int64_t>(coefficients.size()) - 1);
    if (name == "as_expr") return make_expr(poly_expression(p));
    return tn::unexpected(named_error("method .", name, " of a polynomial with irrational coefficients"));
}

using SymMethod = ValueResult (*)(const RuntimeValue& receiver, Args args);
// The shared signature lets one table hold methods that ignore their arguments beside those that
// read them.
struct SymMethodEntry {
    std::string_view name;
    SymMethod run;
};

// Last: the methods by Python name.
constexpr SymMethodEntry expr_methods[] = {
    {"has", expr_has},       {"subs", expr_subs},       {"diff", expr_diff},           {"evalf", expr_evalf},
    {"expand", expr_expand}, {"as_expr", expr_as_expr}, {"integrate", expr_integrate},
};
// Consulted only for polynomials with rational coefficients, so these functions may read
// p.coefficients directly.
constexpr SymMethodEntry poly_methods[] = {
    {"diff", poly_diff_method},         {"eval", poly_eval},
    {"monic", poly_monic_method},       {"degree", poly_degree},
    {"as_expr", poly_as_expr},          {"sqf_part", poly_sqf_part_method},
    {"sqf_list", poly_sqf_list_method}, {"integrate", poly_integrate_method},
};

}  // namespace

// Replaces the whole set, so a second call also clears hooks that the new set leaves null. There
// is no lock, hence the need to call it before other threads read the hooks.
void set_symbolic_method_hooks(const SymbolicMethodHooks& hooks) noexcept {
    registered_hooks = hooks;
}
const SymbolicMethodHooks& symbolic_method_hooks() noexcept {
    return registered_hooks;
}

// Finds the method by exact name in a linear scan; checking the arguments is left to the method
// itself.
ValueResult expr_method(const RuntimeValue& expr, std::string_view name, std::span<const RuntimeValue> args) {
    for (const SymMethodEntry& e : expr_methods)
        if (e.name == name) return e.run(expr, args);
    return tn::unexpected(named_error("expression method .", name));
}

ValueResult poly_method(const RuntimeValue& poly, std::string_view name, std::span<const RuntimeValue> args) {
    const Poly& p = value_poly(poly);
    // Must come before the table lookup: the table's methods compute from the rational
    // coefficients, whereas such a polynomial is described by its coefficient expressions.
    if (p.coefficient_exprs) return irrational_poly_method(p, name);
    for (const SymMethodEntry& e : poly_methods)
        if (e.name == name) return e.run(poly, args);
    return tn::unexpected(named_error("polynomial method .", name));
}

}  // namespace tn
