// The integrator: the integrand is expanded, taken whole as a polynomial when
// it is one, else term by term; the result is expanded again.
#include "sym/sym_integrate.hpp"

#include <vector>

#include "py/boxes.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"

namespace tn {

namespace {

// Finds antiderivatives by expanding the integrand, splitting it into terms and matching each to a
// known form. sym_integrate works through its arguments from left to right, reaching
// sym_antiderivative directly for a variable or through definite for a tuple of bounds. Expansion
// has to come first, because terms_of and factors_of look only at the top node. A term that is
// neither polynomial in x nor constants times sin, cos or exp of a linear argument ends the whole
// integral with an error.
RuntimeError not_integrable() {
    return RuntimeError::unsupported("integrate of a non-polynomial");
}

// A lone expression counts as a sum of one term. The span then points at e itself, so e must
// outlive it.
std::span<const SymExpr> terms_of(const SymExpr& e) {
    if (e.is(SymKind::Add)) return e.operands();
    return {&e, 1};
}
// Follows the lifetime rule of terms_of: 3*sin(x) yields 3 and sin(x), while sin(x) alone yields a
// span over e.
std::span<const SymExpr> factors_of(const SymExpr& e) {
    if (e.is(SymKind::Mul)) return e.operands();
    return {&e, 1};
}

// sin, cos or exp of u, with E**u counting as exp(u).
struct SpecialFactor {
    SymFunc func;
    SymExpr argument;
};
std::optional<SpecialFactor> special_factor(const SymExpr& g) {
    if (g.is(SymKind::Func) &&
        (g.func() == SymFunc::Sin || g.func() == SymFunc::Cos || g.func() == SymFunc::Exp))
        return SpecialFactor{g.func(), g.argument()};
    if (g.is(SymKind::Pow) && g.base().is(SymKind::E)) return SpecialFactor{SymFunc::Exp, g.exponent()};
    return std::nullopt;
}

// The slope a of u = a*x + b, when u is linear in x with a not 0.
Result<SymExpr, RuntimeError> linear_slope(const SymExpr& u, std::string_view x) {
    TN_TRY(auto expanded, sym_expand_counted(u));
    auto c = sym_poly_coeffs(expanded, x);
    // The coefficients ascend by degree, so two of them mean b and a: 3*x + 1 gives {1, 3} and the
    // slope 3, while x**2 gives three and is refused. A zero slope must be refused too, since the
    // caller divides by it.
    if (!c || c->size() != 2 || sym_is_number((*c)[1], 0)) return tn::unexpected(not_integrable());
    return (*c)[1];
}

// k * g(u) with exactly one factor g holding x.
Result<SymExpr, RuntimeError> special_term_antiderivative(const SymExpr& t, std::string_view x) {
    std::vector<SymExpr> constant;
    std::optional<SymExpr> holder;
    for (const SymExpr& f : factors_of(t)) {
        if (!sym_contains_symbol(f, x)) {
            constant.push_back(f);
            continue;
        }
        // A second factor holding x, as in x*sin(x), has no rule here.
        if (holder) return tn::unexpected(not_integrable());
        holder = f;
    }
    if (!holder) return tn::unexpected(not_integrable());
    auto g = special_factor(*holder);
    if (!g) return tn::unexpected(not_integrable());
    TN_TRY(auto a, linear_slope(g->argument, x));
    SymExpr integrated = g->func == SymFunc::Sin   ? sym_neg(sym_func(SymFunc::Cos, g->argument))
                         : g->func == SymFunc::Cos ? sym_func(SymFunc::Sin, g->argument)
                                                   : sym_func(SymFunc::Exp, g->argument);
    // Dividing by the slope undoes the chain rule: 5*sin(2*x) becomes 5 * -cos(2*x) / 2. Without
    // constant factors this relies on the empty product being 1.
    return sym_div(sym_mul(sym_product(std::move(constant)), std::move(integrated)), std::move(a));
}

Result<SymExpr, RuntimeError> termwise_antiderivative(const SymExpr& e, std::string_view x) {
    std::vector<SymExpr> polynomial;
    std::vector<SymExpr> finished;
    for (const SymExpr& t : terms_of(e)) {
        // The coefficients serve only as a test here; polynomial terms are gathered and integrated
        // together after the loop.
        if (sym_poly_coeffs(t, x)) {
            polynomial.push_back(t);
            continue;
        }
        TN_TRY(auto done, special_term_antiderivative(t, x));
        finished.push_back(std::move(done));
    }
    if (!polynomial.empty()) {
        auto c = sym_poly_coeffs(sym_sum(std::move(polynomial)), x);
        if (!c) return tn::unexpected(not_integrable());
        finished.push_back(coeffs_antiderivative(*c, x));
    }
    return sym_sum(std::move(finished));
}

// Reads three items untested, as variable, lower and upper bound, so the caller must have checked
// the tuple with is_bounds_tuple.
Result<SymExpr, RuntimeError> definite(const SymExpr& f, const RuntimeValue& bounds) {
    const TupleBox& t = value_tuple(bounds);
    TN_TRY(auto x, value_to_variable(t.items[0]));
    TN_TRY(auto a, value_to_sym(t.items[1]));
    TN_TRY(auto b, value_to_sym(t.items[2]));
    TN_TRY(auto g, sym_antiderivative(f, x));
    const SymSubstitution at_b[] = {{x, std::move(b)}};
    const SymSubstitution at_a[] = {{x, std::move(a)}};
    // Upper value minus lower value: x from 1 to 3 has g = x**2/2 and gives 9/2 - 1/2 = 4.
    return sym_sub(sym_subs(g, at_b), sym_subs(g, at_a));
}

// A tuple of another size is not taken as bounds and goes on to value_to_variable.
bool is_bounds_tuple(const RuntimeValue& v) {
    return v.is(ValueKind::Tuple) && value_tuple(v).items.size() == 3;
}

}  // namespace

SymExpr coeffs_antiderivative(const CoeffVec& c, std::string_view x) {
    const SymExpr var = sym_symbol(x);
    std::vector<SymExpr> terms;
    terms.reserve(c.size());
    for (std::size_t k = 0; k < c.size(); ++k) {
        // The coefficient of x**k is divided by k + 1 as an exact rational and moves up one power:
        // {4, 0, 3} gives 4*x + x**3. No constant of integration is added.
        SymExpr scaled = sym_mul(c[k], sym_number(rational_new(1, k + 1)));
        terms.push_back(
            sym_mul(std::move(scaled), sym_pow(var, sym_integer(static_cast<std::int64_t>(k + 1)))));
    }
    return sym_sum(std::move(terms));
}

Result<SymExpr, RuntimeError> sym_antiderivative(const SymExpr& f, std::string_view x) {
    TN_TRY(auto e, sym_expand_counted(f));
    if (auto c = sym_poly_coeffs(e, x)) return coeffs_antiderivative(*c, x);
    return termwise_antiderivative(e, x);
}

ValueResult sym_integrate(const SymExpr& integrand, std::span<const RuntimeValue> args) {
    if (args.empty()) return tn::unexpected(RuntimeError::unsupported("integrate without a variable"));
    SymExpr f = integrand;
    for (const RuntimeValue& arg : args) {
        if (is_bounds_tuple(arg)) {
            // Each result is the integrand of the next argument: x*y by x gives x**2*y/2, and then
            // y from 0 to 1 gives x**2/4.
            TN_TRY(f, definite(f, arg));
            continue;
        }
        TN_TRY(auto x, value_to_variable(arg));
        TN_TRY(f, sym_antiderivative(f, x));
    }
    // Substituted bounds can leave powers of sums, such as (t + 1)**2/2 for an upper bound t + 1,
    // which this multiplies out.
    TN_TRY(auto expanded, sym_expand_counted(f));
    return make_expr(std::move(expanded));
}

}  // namespace tn
