// Differentiation node by node, and evaluation over the reals: in doubles, and
// for N and sign as MPFR settles the value where the doubles lose it.
#include "sym/sym_diff.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "py/work_limit.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// Builds derivatives by recursion over the expression tree, and evaluates trees to real numbers.
// diff picks a rule by node kind; the sum, product, power and function rules call it again on
// their children and join the parts, while an empty Derivative travels straight up once the work
// limit stops the walk. eval has the same shape but carries a double or a RealEvalFailure.
// sym_eval_numeric runs eval first, then asks sym_settled_value, and chooses between the two
// answers.
SymExpr minus(SymExpr x) {
    return sym_neg(std::move(x));
}
SymExpr square(SymExpr x) {
    return sym_pow(std::move(x), sym_integer(2));
}
SymExpr fn(SymFunc f, const SymExpr& u) {
    return sym_func(f, u);
}
// (1 - u**2)**(-1/2), the derivative of asin.
SymExpr inverse_root_of_one_minus_square(const SymExpr& u) {
    return sym_pow(sym_sub(sym_integer(1), square(u)), sym_number(rational_new(-1, 2)));
}

// Gives the derivative with respect to u alone; diff_function multiplies by the derivative of u.
// Tan, Cot and Tanh are expressed through themselves, as in 1 + tan(u)**2, so their derivatives
// bring in no other function.
SymExpr outer_derivative(SymFunc f, const SymExpr& u) {
    switch (f) {
        case SymFunc::Sin: return fn(SymFunc::Cos, u);
        case SymFunc::Cos: return minus(fn(SymFunc::Sin, u));
        case SymFunc::Tan: return sym_add(sym_integer(1), square(fn(SymFunc::Tan, u)));
        case SymFunc::Sec: return sym_mul(fn(SymFunc::Sec, u), fn(SymFunc::Tan, u));
        case SymFunc::Csc: return minus(sym_mul(fn(SymFunc::Cot, u), fn(SymFunc::Csc, u)));
        case SymFunc::Cot: return minus(sym_add(sym_integer(1), square(fn(SymFunc::Cot, u))));
        case SymFunc::Asin: return inverse_root_of_one_minus_square(u);
        case SymFunc::Acos: return minus(inverse_root_of_one_minus_square(u));
        case SymFunc::Atan: return sym_pow(sym_add(sym_integer(1), square(u)), sym_integer(-1));
        case SymFunc::Sinh: return fn(SymFunc::Cosh, u);
        case SymFunc::Cosh: return fn(SymFunc::Sinh, u);
        case SymFunc::Tanh: return sym_sub(sym_integer(1), square(fn(SymFunc::Tanh, u)));
        case SymFunc::Exp: return fn(SymFunc::Exp, u);
        case SymFunc::Log: return sym_pow(u, sym_integer(-1));
        // u/|u| is the sign of u for a real u other than 0: at u = -3 it is -3 * 3**-1 = -1.
        case SymFunc::Abs: return sym_mul(u, sym_pow(fn(SymFunc::Abs, u), sym_integer(-1)));
    }
    throw Panic("sym_diff: invalid SymFunc");
}

// One walk for both entries: counted, it ticks the work counter once per node
// it differentiates and per term of a product rule, and answers nothing at the
// first tick past the limit.
using Derivative = std::optional<SymExpr>;

Derivative diff(const SymExpr& e, std::string_view v, bool counted);

Derivative diff_sum(const SymExpr& e, std::string_view v, bool counted) {
    std::vector<SymExpr> terms;
    terms.reserve(e.operands().size());
    for (const SymExpr& t : e.operands()) {
        Derivative d = diff(t, v, counted);
        if (!d) return std::nullopt;
        terms.push_back(std::move(*d));
    }
    return sym_sum(std::move(terms));
}

// The product rule: for each factor with a derivative, the other factors in their order, then it.
Derivative diff_product(const SymExpr& e, std::string_view v, bool counted) {
    const auto factors = e.operands();
    std::vector<SymExpr> terms;
    for (std::size_t j = 0; j < factors.size(); ++j) {
        Derivative dj = diff(factors[j], v, counted);
        if (!dj) return std::nullopt;
        // A factor without v would only add a zero term, so neither a product nor a second tick is
        // spent on it. For x*y by x, only j = 0 passes, and its term is y times 1.
        if (sym_is_number(*dj, 0)) continue;
        // Each term holds as many factors as the product itself, so n factors that all hold v grow
        // to n*n. The tick is therefore taken before the term is built, on top of the one diff
        // took for the factor.
        if (counted && !work_tick()) return std::nullopt;
        std::vector<SymExpr> product;
        product.reserve(factors.size());
        for (std::size_t i = 0; i < factors.size(); ++i)
            if (i != j) product.push_back(factors[i]);
        product.push_back(std::move(*dj));
        terms.push_back(sym_product(std::move(product)));
    }
    // When no factor holds v, terms is empty, so this relies on the empty sum being 0.
    return sym_sum(std::move(terms));
}

Derivative diff_power(const SymExpr& e, std::string_view v, bool counted) {
    const SymExpr& b = e.base();
    const SymExpr& x = e.exponent();
    Derivative db = diff(b, v, counted);
    if (!db) return std::nullopt;
    Derivative dx = diff(x, v, counted);
    if (!dx) return std::nullopt;
    // With a constant exponent the plain power rule is enough and no log(b) enters the result:
    // x**3 gives 3 * x**2 * 1.
    if (sym_is_number(*dx, 0))
        return sym_product({x, sym_pow(b, sym_sub(x, sym_integer(1))), std::move(*db)});
    // The general rule, b**x * (x' * log(b) + x * b' / b). For x**x by x the bracket is 1*log(x) +
    // x*1/x, that is log(x) + 1.
    SymExpr inner =
        sym_add(sym_mul(std::move(*dx), fn(SymFunc::Log, b)), sym_div(sym_mul(x, std::move(*db)), b));
    return sym_mul(e, std::move(inner));
}

Derivative diff_function(const SymExpr& e, std::string_view v, bool counted) {
    Derivative du = diff(e.argument(), v, counted);
    // One return serves two cases: an empty du is the work limit on its way up, and a 0 means the
    // argument does not depend on v, so the outer derivative need not be built.
    if (!du || sym_is_number(*du, 0)) return du;
    return sym_mul(outer_derivative(e.func(), e.argument()), std::move(*du));
}

Derivative diff(const SymExpr& e, std::string_view v, bool counted) {
    // Ticking before the dispatch charges leaves like inner nodes, and a refused tick ends the
    // walk before anything is built for this node.
    if (counted && !work_tick()) return std::nullopt;
    switch (e.kind()) {
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E: return sym_integer(0);
        case SymKind::Symbol: return sym_integer(e.symbol_name() == v ? 1 : 0);
        // Unlike the constants above, these two do not differentiate to 0.
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return sym_nan();
        case SymKind::Add: return diff_sum(e, v, counted);
        case SymKind::Mul: return diff_product(e, v, counted);
        case SymKind::Pow: return diff_power(e, v, counted);
        case SymKind::Func: return diff_function(e, v, counted);
    }
    throw Panic("sym_diff: invalid SymKind");
}

}  // namespace

SymExpr sym_diff(const SymExpr& e, std::string_view v) {
    // The dereference needs no test: a refused tick is the one source of an empty Derivative, and
    // with counted false no tick is taken.
    return *diff(e, v, false);
}

Result<SymExpr, RuntimeError> sym_diff_counted(const SymExpr& e, std::string_view v) {
    Derivative d = diff(e, v, true);
    if (!d) return tn::unexpected(work_limit_error());
    return std::move(*d);
}

namespace {

using Real = Result<double, RealEvalFailure>;

Real fail(RealEvalFailure f) {
    return tn::unexpected(f);
}

Real eval(const SymExpr& e, const SymbolLookup& lookup);

Real eval_power(const SymExpr& e, const SymbolLookup& lookup) {
    // The base is evaluated before the exponent is looked at, so when both would fail, the failure
    // of the base is the one reported.
    TN_TRY(const double b, eval(e.base(), lookup));
    const SymExpr& x = e.exponent();
    if (x.is_number() && x.number().is_integer()) {
        const BigInt big = x.number().numerator();
        constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
        const std::int64_t n =
            !big.fits_i64() ? (big.sign() < 0 ? lo : hi) : std::clamp(big.to_i64(), lo, hi);
        // std::pow would answer an infinity here; the test, which -0.0 meets too, names the pole
        // instead.
        if (b == 0.0 && n < 0) return fail(RealEvalFailure::Pole);
        return std::pow(b, static_cast<double>(n));
    }
    // IEEE 754 asks for a correctly rounded square root but not for a correctly rounded pow, so an
    // exponent of exactly 1/2 takes std::sqrt.
    if (x.is_number() && x.number() == rational_new(1, 2)) {
        if (b < 0.0) return fail(RealEvalFailure::NotReal);
        return std::sqrt(b);
    }
    TN_TRY(const double p, eval(x, lookup));
    if (b == 0.0 && p < 0.0) return fail(RealEvalFailure::Pole);
    // std::pow would give NaN without a reason. (-8)**(1/3) has p = 0.333..., which trunc changes
    // to 0, so it is NotReal, although -2 is a real cube root. An infinite p is left to std::pow.
    if (b < 0.0 && std::isfinite(p) && std::trunc(p) != p) return fail(RealEvalFailure::NotReal);
    return std::pow(b, p);
}

Real eval_function(SymFunc f, double u) {
    switch (f) {
        case SymFunc::Sin: return std::sin(u);
        case SymFunc::Cos: return std::cos(u);
        case SymFunc::Tan: return std::tan(u);
        case SymFunc::Sec: return 1.0 / std::cos(u);
        case SymFunc::Csc:
            // Catches u = 0.0 and -0.0, where the division would give an infinity and hide the
            // pole.
            if (std::sin(u) == 0.0) return fail(RealEvalFailure::Pole);
            return 1.0 / std::sin(u);
        case SymFunc::Cot:
            if (std::sin(u) == 0.0) return fail(RealEvalFailure::Pole);
            return std::cos(u) / std::sin(u);
        case SymFunc::Asin:
            // Turns the NaN that std::asin gives outside [-1, 1] into a reason. A NaN argument
            // fails this comparison and goes on as NaN.
            if (std::fabs(u) > 1.0) return fail(RealEvalFailure::NotReal);
            return std::asin(u);
        case SymFunc::Acos:
            if (std::fabs(u) > 1.0) return fail(RealEvalFailure::NotReal);
            return std::acos(u);
        case SymFunc::Atan: return std::atan(u);
        case SymFunc::Sinh: return std::sinh(u);
        case SymFunc::Cosh: return std::cosh(u);
        case SymFunc::Tanh: return std::tanh(u);
        case SymFunc::Exp: return std::exp(u);
        case SymFunc::Log:
            if (u < 0.0) return fail(RealEvalFailure::NotReal);
            // An infinity is a value here, not a Pole, so the walk above continues with it: the
            // exp of this result is 0.0.
            if (u == 0.0) return -std::numeric_limits<double>::infinity();
            return std::log(u);
        case SymFunc::Abs: return std::fabs(u);
    }
    throw Panic("sym_eval_real: invalid SymFunc");
}

// Sums and products start from their first operand: 0.0 + -0.0 would lose the sign of a lone term.
Real eval_list(const SymExpr& e, const SymbolLookup& lookup, bool is_sum) {
    const auto ops = e.operands();
    // Reads ops[0] without a test, so an Add or Mul must have at least one operand.
    TN_TRY(double acc, eval(ops[0], lookup));
    for (std::size_t i = 1; i < ops.size(); ++i) {
        TN_TRY(const double v, eval(ops[i], lookup));
        acc = is_sum ? acc + v : acc * v;
    }
    return acc;
}

Real eval(const SymExpr& e, const SymbolLookup& lookup) {
    switch (e.kind()) {
        case SymKind::Number: return rational_to_f64(e.number());
        // Pi and E enter as their nearest doubles, and that rounding spreads: std::sin of this one
        // is about 1.2e-16, not 0, so a sign read from the doubles alone can mislead.
        case SymKind::Pi: return 3.141592653589793;
        case SymKind::E: return 2.718281828459045;
        case SymKind::Symbol: {
            // The lookup may be empty, as in the call from sym_eval_numeric, so it is tested
            // first; each symbol then has no value.
            const std::optional<double> v = lookup ? lookup(e.symbol_name()) : std::nullopt;
            if (!v) return fail(RealEvalFailure::NoValue);
            return *v;
        }
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return fail(RealEvalFailure::NoValue);
        case SymKind::Add: return eval_list(e, lookup, true);
        case SymKind::Mul: return eval_list(e, lookup, false);
        case SymKind::Pow: return eval_power(e, lookup);
        case SymKind::Func: {
            TN_TRY(const double u, eval(e.argument(), lookup));
            return eval_function(e.func(), u);
        }
    }
    throw Panic("sym_eval_real: invalid SymKind");
}

}  // namespace

Result<double, RealEvalFailure> sym_eval_real(const SymExpr& e, const SymbolLookup& lookup) {
    return eval(e, lookup);
}

Result<NumericValue, RealEvalFailure> sym_eval_numeric(const SymExpr& e) {
    const Real fast = eval(e, nullptr);
    // Three outcomes are told apart below: nothing settled, a settled failure, and a settled
    // value. A settled failure wins even when the double walk produced a number.
    const auto settled = sym_settled_value(e);
    if (!settled) {
        if (!fast) return tn::unexpected(fast.error());
        // With no exact value the sign can only be read from the double, so one that underflowed
        // to 0.0 gives 0.
        return NumericValue{*fast, *fast > 0.0 ? 1 : *fast < 0.0 ? -1 : 0};
    }
    if (!*settled) return tn::unexpected(settled->error());
    const SettledValue& exact = **settled;
    // The double walk's answer stands wherever it is right to 2**-40: its last
    // bits are what N has always given.
    if (fast && sym_double_is_close(*fast, exact)) return NumericValue{*fast, exact.sign};
    // Reached when the double walk failed although a value was settled, or when its answer lies
    // outside the tolerance. Both returns take the sign from exact, so it need not match the
    // double beside it.
    return NumericValue{exact.nearest, exact.sign};
}

}  // namespace tn
