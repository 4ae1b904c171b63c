// The two evaluators of formula trees: the complex value, and the value with
// an absolute bound on its rounding error. Both are written once over the
// way variables are looked up, so a rebound variable needs no map copy.
#include "expr/expr_eval.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "expr/complex_functions.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// Walks a formula tree recursively in complex double arithmetic and returns its value, alone or
// with an absolute error bound. eval and bounded each switch on the node kind and hand sums,
// products, powers and functions to helpers that call back into them for the children. The first
// child to fail ends the walk, and its error text passes up unchanged. The bounded walk computes
// sums, products and powers itself but takes a function's value from eval, so both must agree on
// what a node means. A plain map and an overridden one differ only in find_var.
constexpr double eps = 2.220446049250313e-16;      // 2^-52: rounding of a stored or computed value
constexpr double two_eps = 4.440892098500626e-16;  // 2^-51: rounding added after a function
constexpr double tiny = 2.2250738585072014e-308;   // smallest normal double: floor of divisors
constexpr double two_e = 5.43656365691809;
constexpr double infinity = std::numeric_limits<double>::infinity();

using ValueResult = Result<ComplexValue, std::string>;
using BoundedResult = Result<BoundedValue, std::string>;

// Variable lookup

const double* find_var(const VarMap& vars, const std::string& name) {
    // The pointer leads into the caller's map, so nothing is copied; null means the name is
    // absent, which keeps a stored 0 distinct from a missing variable.
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : &it->second;
}

// The override is tested first, so it hides an entry of the same name and also supplies a name the
// map lacks. The pointer may lead into the VarOverride itself, which must therefore outlive its
// use.
const double* find_var(const VarOverride& vars, const std::string& name) {
    if (name == vars.name) return &vars.value;
    return find_var(vars.vars, name);
}

template <class Vars>
Result<double, std::string> var_value(const ExprNode& node, const Vars& vars) {
    const double* value = find_var(vars, node.name());
    if (value == nullptr) {
        std::string message = "no value for ";
        message += node.name();
        return tn::unexpected(std::move(message));
    }
    return *value;
}

// While both operands are real the product stays real, so inf * 2 never
// gains a NaN imaginary part from inf * 0.
ComplexValue multiply(ComplexValue p, ComplexValue f) {
    if (p.im == 0.0 && f.im == 0.0) return {p.re * f.re, 0.0};
    return {p.re * f.re - p.im * f.im, p.re * f.im + p.im * f.re};
}

// Takes the real cube root where one exists without a branch choice: 64 gives cbrt(64) = 4, while
// a power with the rounded double 1/3 can land just below 4. The numerator must be 1 or -1, as
// is_real_cube_root_exponent ensures; with -1 a zero base gives an infinity. A negative or complex
// base goes to complex_pow, so -8 does not become -2 here.
ComplexValue one_third_power(ComplexValue base, double numerator) {
    if (base.im == 0.0 && base.re >= 0.0) {
        const double root = std::cbrt(base.re);
        return {numerator == 1.0 ? root : 1.0 / root, 0.0};
    }
    return complex_pow(base, {numerator / 3.0, 0.0});
}

// Tests the stored pair, not its quotient: only 1/3 and -1/3 written as a Ratio match. A Num of
// 0.333... or a Ratio of 2/6 takes the general power.
bool is_real_cube_root_exponent(const ExprNode& exponent) {
    return exponent.kind() == ExprKind::Ratio && exponent.denominator() == 3.0 &&
           (exponent.numerator() == 1.0 || exponent.numerator() == -1.0);
}

ValueResult apply_function(FuncKind kind, ComplexValue z) {
    const double a = z.re;
    const double c = z.im;
    switch (kind) {
        case FuncKind::Sin: return complex_sin(z);
        case FuncKind::Cos: return complex_cos(z);
        case FuncKind::Tan: return complex_tan(z);
        case FuncKind::Asin: return complex_asin(z);
        case FuncKind::Acos: return complex_acos(z);
        case FuncKind::Atan:
            // Written as a negated equality so that a NaN imaginary part is refused too.
            if (!(c == 0.0)) return tn::unexpected(std::string("complex atan"));
            return ComplexValue{std::atan(a), 0.0};
        case FuncKind::Exp: return complex_exp(z);
        case FuncKind::Expm1: {
            // expm1 keeps the digits that e^a - 1 would cancel: for a = 1e-20 it returns 1e-20,
            // where the subtraction would give 0.
            if (c == 0.0) return ComplexValue{std::expm1(a), 0.0};
            const ComplexValue ez = complex_exp(z);
            return ComplexValue{ez.re - 1.0, ez.im};
        }
        case FuncKind::Log: return complex_log(z);
        case FuncKind::Log1p:
            // At or below -1 the real log1p has no finite value, so the argument goes to the
            // complex logarithm: a = -3 becomes the log of -2.
            if (a > -1.0 && c == 0.0) return ComplexValue{std::log1p(a), 0.0};
            return complex_log({1.0 + a, c});
        case FuncKind::Abs: return ComplexValue{complex_abs(z), 0.0};
        // The hyperbolic functions are real only: an imaginary part is not used.
        case FuncKind::Sinh: return ComplexValue{std::sinh(a), 0.0};
        case FuncKind::Cosh: return ComplexValue{std::cosh(a), 0.0};
        case FuncKind::Tanh: return ComplexValue{std::tanh(a), 0.0};
        case FuncKind::LambertW:
        case FuncKind::LambertWLower: {
            // A rounding-level imaginary part is taken as real.
            if (std::fabs(c) > std::fmax(std::fabs(a), 1.0) * 1e-12)
                return tn::unexpected(std::string("LambertW of a complex number"));
            TN_TRY(auto w, lambert_w(a, kind == FuncKind::LambertWLower));
            return ComplexValue{w, 0.0};
        }
    }
    throw Panic("apply_function: invalid FuncKind");
}

// The value

template <class Vars>
ValueResult eval(const ExprNode& node, const Vars& vars);

template <class Vars>
ValueResult eval_sum(const ExprNode& node, const Vars& vars) {
    ComplexValue total{0.0, 0.0};
    for (const ExprNode& term : node.terms()) {
        const auto t = eval(term, vars);
        if (!t) return t;
        total.re += t->re;
        total.im += t->im;
    }
    return total;
}

template <class Vars>
ValueResult eval_product(const ExprNode& node, const Vars& vars) {
    // Starting from 1 makes an empty product 1. Factors are multiplied in list order, so an
    // intermediate product may overflow even where the full product would fit.
    ComplexValue total{1.0, 0.0};
    for (const ExprNode& factor : node.factors()) {
        const auto f = eval(factor, vars);
        if (!f) return f;
        total = multiply(total, *f);
    }
    return total;
}

template <class Vars>
ValueResult eval_power(const ExprNode& node, const Vars& vars) {
    const auto base = eval(node.base(), vars);
    if (!base) return base;
    // The exponent's shape is checked before it is evaluated, because once 1/3 is rounded to a
    // double nothing tells it from a nearby decimal.
    if (is_real_cube_root_exponent(node.exponent()))
        return one_third_power(*base, node.exponent().numerator());
    const auto exponent = eval(node.exponent(), vars);
    if (!exponent) return exponent;
    return complex_pow(*base, *exponent);
}

// log(b^x) as x ln b, so that log(10^400) stays finite.
template <class Vars>
ValueResult eval_log_of_power(const ExprNode& power, const Vars& vars) {
    const auto b = eval(power.base(), vars);
    if (!b) return b;
    const auto x = eval(power.exponent(), vars);
    if (!x) return x;
    // The identity holds on the principal branch for a positive real base and a real exponent, and
    // the power itself is never formed: 10^400 gives 2.302585 * 400, about 921.03, instead of the
    // log of infinity. Other operands form the power first and take its complex logarithm.
    if (b->re > 0.0 && b->im == 0.0 && x->im == 0.0) return ComplexValue{std::log(b->re) * x->re, 0.0};
    return complex_log(complex_pow(*b, *x));
}

template <class Vars>
ValueResult eval_func(const ExprNode& node, const Vars& vars) {
    if (node.args().empty()) return tn::unexpected(std::string(expr_missing_argument_message));
    // Only the first argument is evaluated. The branch argument of LambertW is already encoded in
    // the function kind.
    const ExprNode& arg = node.args().front();
    // This case must come before the argument is evaluated, since evaluating the power could
    // already overflow.
    if (node.func_kind() == FuncKind::Log && arg.kind() == ExprKind::Power)
        return eval_log_of_power(arg, vars);
    const auto z = eval(arg, vars);
    if (!z) return z;
    return apply_function(node.func_kind(), *z);
}

template <class Vars>
ValueResult eval(const ExprNode& node, const Vars& vars) {
    switch (node.kind()) {
        case ExprKind::Num: return ComplexValue{node.num_value(), 0.0};
        // A zero denominator is not refused: it leaves an infinity, or a NaN for 0/0.
        case ExprKind::Ratio: return ComplexValue{node.numerator() / node.denominator(), 0.0};
        case ExprKind::Complex: return ComplexValue{node.re(), node.im()};
        case ExprKind::Var: {
            TN_TRY(const auto v, var_value(node, vars));
            return ComplexValue{v, 0.0};
        }
        case ExprKind::Sum: return eval_sum(node, vars);
        case ExprKind::Product: return eval_product(node, vars);
        case ExprKind::Power: return eval_power(node, vars);
        case ExprKind::Func: return eval_func(node, vars);
    }
    throw Panic("expr_eval: invalid ExprKind");
}

// The value with its bound

template <class Vars>
BoundedResult bounded(const ExprNode& node, const Vars& vars);

BoundedValue stored(ComplexValue v) {
    // A constant or variable is assumed to be off by up to one eps of its size, even when it is
    // exact: 2 gets the bound 4.4e-16. A stored 0 gets the bound 0.
    return {v.re, v.im, complex_abs(v) * eps};
}

template <class Vars>
BoundedResult bounded_sum(const ExprNode& node, const Vars& vars) {
    BoundedValue total{0.0, 0.0, 0.0};
    double magnitudes = 0.0;
    for (const ExprNode& term : node.terms()) {
        const auto t = bounded(term, vars);
        if (!t) return t;
        total.re += t->re;
        total.im += t->im;
        total.bound += t->bound;
        magnitudes += std::hypot(t->re, t->im);
    }
    // The rounding of the additions is scaled by the sum of the term sizes, not by the result, so
    // cancellation stays visible. For 1e16 + 1 - 1e16 the computed sum is 0, but the terms' own
    // bounds and this line each add about 4.4, which covers the true value 1.
    total.bound += eps * magnitudes;
    return total;
}

// Relative errors add over the non-zero factors; a factor that is zero (or
// NaN) contributes its own bound times the other factors' magnitudes.
template <class Vars>
BoundedResult bounded_product(const ExprNode& node, const Vars& vars) {
    const std::size_t n = node.factors().size();
    constexpr std::size_t inline_factors = 16;
    // The buffer is left uninitialised; the loop below writes entry i of both halves before
    // anything reads them. Up to 16 factors avoid a heap allocation.
    std::array<double, 2 * inline_factors> inline_buffer;
    std::vector<double> heap_buffer;
    double* magnitude = inline_buffer.data();
    if (n > inline_factors) {
        heap_buffer.resize(2 * n);
        magnitude = heap_buffer.data();
    }
    // One block holds two arrays of n entries, the magnitudes first and the bounds after them,
    // which is why both buffers have room for twice the factor count.
    double* bound = magnitude + n;

    ComplexValue total{1.0, 0.0};
    double relative = eps;
    bool has_zero_factor = false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto f = bounded(node.factors()[i], vars);
        if (!f) return f;
        const ComplexValue value{f->re, f->im};
        total = multiply(total, value);
        magnitude[i] = complex_abs(value);
        bound[i] = f->bound;
        // A relative error needs a non-zero divisor. For 2 * 3 the bounds 2 eps and 3 eps each add
        // one eps to the starting eps, and 3 eps times the product 6 gives 18 eps, about 4e-15.
        if (magnitude[i] > 0.0)
            relative += f->bound / magnitude[i];
        else
            has_zero_factor = true;
    }
    double absolute = 0.0;
    // The second pass waits until all magnitudes are known. A computed 0 with bound 1e-16 times 5
    // contributes 5e-16, which a relative error alone would lose because the product is 0.
    for (std::size_t i = 0; has_zero_factor && i < n; ++i) {
        if (magnitude[i] > 0.0) continue;
        double others = 1.0;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i) others *= magnitude[j];
        absolute += bound[i] * others;
    }
    return BoundedValue{total.re, total.im, absolute + relative * complex_abs(total)};
}

// First-order error of z^w: the base's relative error is scaled by |w|, the exponent's error by
// |ln|z||. For 2^3 with bounds 2 eps and 3 eps this gives 8 eps + 8 * (3 eps + 3 eps * 0.693),
// about 48.6 eps or 1.1e-14.
double power_bound(const BoundedValue& z, const BoundedValue& w, ComplexValue p) {
    const double mz = std::hypot(z.re, z.im);
    if (w.re < 0.0 && mz <= z.bound) return infinity;  // a negative power of what may be zero
    const double mp = complex_abs(p);
    double bound = mp * eps;
    if (mz > 0.0)
        bound += mp * (z.bound * std::hypot(w.re, w.im) / mz + w.bound * std::fabs(std::log(mz)));
    else if (z.bound > 0.0)
        bound += std::pow(z.bound, std::fmax(w.re, 0.0));
    return bound;
}

// No cube-root rule here: the bound is stated for the principal power.
template <class Vars>
BoundedResult bounded_power(const ExprNode& node, const Vars& vars) {
    const auto z = bounded(node.base(), vars);
    if (!z) return z;
    const auto w = bounded(node.exponent(), vars);
    if (!w) return w;
    const ComplexValue p = complex_pow({z->re, z->im}, {w->re, w->im});
    return BoundedValue{p.re, p.im, power_bound(*z, *w, p)};
}

// How much an error of the argument grows through the function, times that
// error; the square-root clamps hold where the derivative is unbounded.
double propagated_error(FuncKind kind, const BoundedValue& arg, ComplexValue v) {
    const double x = arg.re;
    const double b0 = arg.bound;
    const double mv = complex_abs(v);
    switch (kind) {
        case FuncKind::Sin:
        case FuncKind::Cos:
        case FuncKind::Abs:
        case FuncKind::Tanh: return b0;
        case FuncKind::Tan: return b0 * (mv * mv + 1.0);
        case FuncKind::Asin:
        case FuncKind::Acos: {
            // The derivative 1/sqrt(1 - x^2) blows up at x = 1 and -1. There the clamp takes over:
            // with b0 = 2.2e-16 at x = 1 the spread is astronomically large, while sqrt(2 * b0) is
            // about 2.1e-8. At x = 0.6 the spread is the smaller one, 1.25 * b0.
            const double spread = b0 * (1.0 / std::fmax(std::sqrt(std::fabs(1.0 - x * x)), tiny));
            const double clamp = std::sqrt(2.0 * b0);
            return clamp < spread ? clamp : spread;
        }
        case FuncKind::Atan: return b0 * (1.0 / (x * x + 1.0));
        case FuncKind::Exp: return b0 * mv;
        case FuncKind::Expm1: return b0 * std::fmax(mv + 1.0, std::exp(x));  // fmax skips a NaN e^x
        case FuncKind::Log: return b0 * (1.0 / std::hypot(arg.re, arg.im));
        case FuncKind::Log1p: return b0 * (1.0 / std::fmax(std::fabs(x + 1.0), tiny));
        case FuncKind::Sinh:
        case FuncKind::Cosh: return b0 * std::cosh(x);
        case FuncKind::LambertW:
        case FuncKind::LambertWLower: {
            // This is the derivative of w*e^w, so the inverse function grows an error by its
            // reciprocal. It vanishes at w = -1, where the two real branches meet.
            const double slope = std::fabs((v.re + 1.0) * std::exp(v.re));
            const double spread = b0 * (1.0 / std::fmax(slope, tiny));
            // Near w = -1, w*e^w is about -1/e + (w + 1)^2 / (2e), so an argument error b0 moves w
            // by at most about sqrt(2e * b0): 1e-16 gives 2.3e-8.
            const double clamp = std::sqrt(two_e * b0);
            return clamp < spread ? clamp : spread;
        }
    }
    throw Panic("propagated_error: invalid FuncKind");
}

template <class Vars>
BoundedResult bounded_func(const ExprNode& node, const Vars& vars) {
    if (node.args().empty()) return tn::unexpected(std::string(expr_missing_argument_message));
    const auto arg = bounded(node.args().front(), vars);
    if (!arg) return arg;
    // The value comes from the whole node, not from the argument's computed value, so log of a
    // power keeps its overflow-free form. This evaluates the argument's subtree a second time.
    TN_TRY(const auto v, eval(node, vars));
    const double bound = propagated_error(node.func_kind(), *arg, v) + two_eps * complex_abs(v);
    return BoundedValue{v.re, v.im, bound};
}

template <class Vars>
BoundedResult bounded(const ExprNode& node, const Vars& vars) {
    switch (node.kind()) {
        case ExprKind::Num: return stored({node.num_value(), 0.0});
        case ExprKind::Ratio: return stored({node.numerator() / node.denominator(), 0.0});
        case ExprKind::Complex: return stored({node.re(), node.im()});
        case ExprKind::Var: {
            TN_TRY(const auto v, var_value(node, vars));
            return stored({v, 0.0});
        }
        case ExprKind::Sum: return bounded_sum(node, vars);
        case ExprKind::Product: return bounded_product(node, vars);
        case ExprKind::Power: return bounded_power(node, vars);
        case ExprKind::Func: return bounded_func(node, vars);
    }
    throw Panic("expr_eval_bounded: invalid ExprKind");
}

}  // namespace

Result<ComplexValue, std::string> expr_eval(const ExprNode& node, const VarMap& vars) {
    return eval(node, vars);
}

Result<BoundedValue, std::string> expr_eval_bounded(const ExprNode& node, const VarMap& vars) {
    return bounded(node, vars);
}

// Passing the override down instead of a modified map lets one variable be varied repeatedly over
// the same map, which stays untouched.
Result<BoundedValue, std::string> expr_eval_bounded(const ExprNode& node, const VarOverride& vars) {
    return bounded(node, vars);
}

}  // namespace tn
