// Magnitude, sign and trust of a formula's value, built from the tree where
// the evaluated double would overflow, underflow or cancel.
#include "expr/expr_estimate.hpp"

#include <cmath>
#include <limits>

#include "expr/complex_functions.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// Describes values by the base-10 logarithm of their magnitude and by a separate sign, so that a
// result outside the range of a double can still be compared. expr_log_magnitude, expr_sign and
// expr_magnitude_accurate each switch on the node kind and hand sums, products, powers and exp to
// helpers, which call back into them for the children; other nodes are evaluated numerically. An
// empty optional means that no estimate or sign could be derived. An estimate carries no error
// information, so its trust has to be asked for separately through expr_magnitude_accurate.
constexpr double ln_10 = 2.302585092994046;
// A double holds about 16 decimal digits, so a term 17 decades smaller does not show in the larger
// one.
constexpr double dominance_decades = 17.0;  // one term must exceed every other by this much
// Used in two ways: as decades of error in the power and exp checks, and as a plain factor of the
// value in expr_value_reliable.
constexpr double half_decade = 0.5;
// Overtakes half_decade once an estimate passes 5e8 decades; at 1e12 decades it allows an error of
// 1000.
constexpr double large_estimate_slack = 1e-9;

bool is_exp_node(const ExprNode& node) {
    return node.kind() == ExprKind::Func && node.func_kind() == FuncKind::Exp;
}

// The real part of a node that evaluates to a finite real number.
std::optional<double> finite_real(const ExprNode& node, const VarMap& vars) {
    const auto v = expr_eval(node, vars);
    if (!v || !std::isfinite(v->re) || v->im != 0.0) return std::nullopt;
    return v->re;
}

// A sum is estimated only when one term dominates all others.
std::optional<double> sum_log_magnitude(const ExprNode& node, const VarMap& vars) {
    // A finite nonzero sum is answered directly, even after cancellation. The terms are compared
    // only when that value overflows, is zero or cannot be evaluated.
    if (const auto direct = expr_log10_value(node, vars)) return direct;
    if (node.terms().empty()) return std::nullopt;
    // NaN marks that no term has been taken yet. With second at -infinity, a sole term passes the
    // dominance test.
    double largest = std::numeric_limits<double>::quiet_NaN();
    double second = -std::numeric_limits<double>::infinity();
    int largest_count = 0;
    for (const ExprNode& term : node.terms()) {
        const auto estimate = expr_log_magnitude(term, vars);
        // A term without an estimate, such as a literal zero, fails the sum.
        if (!estimate) return std::nullopt;
        const double l = *estimate;
        // A NaN estimate is passed over. If every term is NaN, largest_count stays 0 and no
        // estimate is returned.
        if (std::isnan(l)) continue;
        if (std::isnan(largest) || l > largest) {
            if (!std::isnan(largest)) second = largest;
            largest = l;
            largest_count = 1;
        } else if (l == largest) {
            // Terms of equal size may double or cancel, so a tie for the largest is counted and
            // refused below.
            ++largest_count;
        } else if (l > second) {
            second = l;
        }
    }
    // Estimates of 400 and 380 give 400; 400 and 385 are only 15 decades apart and give nothing.
    if (largest_count == 1 && largest - second > dominance_decades) return largest;
    return std::nullopt;
}

std::optional<double> product_log_magnitude(const ExprNode& node, const VarMap& vars) {
    // Negative zero is the start value that leaves every addend unchanged, including a -0.0;
    // starting from +0.0 would turn that into +0.0.
    double total = -0.0;
    for (const ExprNode& factor : node.factors()) {
        const auto estimate = expr_log_magnitude(factor, vars);
        if (!estimate) return std::nullopt;
        total += *estimate;
    }
    return total;
}

std::optional<double> power_log_magnitude(const ExprNode& node, const VarMap& vars) {
    // The rule log|b^x| = x * log|b| needs a real exponent, as a complex one would bring in the
    // base's angle. For (1e200)^3 the result is 600, although the value itself overflows.
    const auto x = finite_real(node.exponent(), vars);
    if (!x) return std::nullopt;
    const auto base = expr_log_magnitude(node.base(), vars);
    if (!base) return std::nullopt;
    return *base * *x;
}

std::optional<double> exp_log_magnitude(const ExprNode& node, const VarMap& vars) {
    if (node.args().empty()) return std::nullopt;
    const auto x = finite_real(node.args().front(), vars);
    if (!x) return std::nullopt;
    // The argument is already the natural logarithm of the result, so exp(1000) gives about 434.3
    // without computing the exponential.
    return *x / ln_10;
}

std::optional<double> numeric_sign(const ExprNode& node, const VarMap& vars) {
    const auto v = expr_eval(node, vars);
    // Zero has no sign here, so a zero factor also leaves product_sign without an answer.
    if (!v || v->im != 0.0 || !std::isfinite(v->re) || v->re == 0.0) return std::nullopt;
    return v->re > 0.0 ? 1.0 : -1.0;
}

// The sign of the term whose estimate is the sum's.
std::optional<double> sum_sign(const ExprNode& node, const VarMap& vars) {
    if (const auto sign = numeric_sign(node, vars)) return sign;
    const auto total = expr_log_magnitude(node, vars);
    if (!total) return std::nullopt;
    for (const ExprNode& term : node.terms()) {
        const auto estimate = expr_log_magnitude(term, vars);
        // Exact comparison works for a dominated sum, because sum_log_magnitude returned that
        // term's own estimate and computing it again gives the same double.
        if (estimate && *estimate == *total) return expr_sign(term, vars);
    }
    return std::nullopt;
}

std::optional<double> product_sign(const ExprNode& node, const VarMap& vars) {
    double sign = 1.0;
    for (const ExprNode& factor : node.factors()) {
        const auto s = expr_sign(factor, vars);
        if (!s) return std::nullopt;
        sign *= *s;
    }
    return sign;
}

// From the base's sign and the exponent's parity, never from the value:
// (-1e200)^3 overflows but is still negative.
std::optional<double> power_sign(const ExprNode& node, const VarMap& vars) {
    const auto base = expr_sign(node.base(), vars);
    if (!base) return std::nullopt;
    if (*base > 0.0) return 1.0;
    const auto x = expr_eval(node.exponent(), vars);
    // A negative base has a real power only for an integer exponent.
    if (!x || x->im != 0.0 || x->re != std::trunc(x->re)) return std::nullopt;
    // fmod keeps the sign of the exponent, so -3 gives -1; comparing with 0 handles negative odd
    // exponents too.
    return std::fmod(x->re, 2.0) == 0.0 ? 1.0 : -1.0;
}

// An empty list counts as accurate.
bool all_accurate(const std::vector<ExprNode>& nodes, const VarMap& vars) {
    for (const ExprNode& node : nodes)
        if (!expr_magnitude_accurate(node, vars)) return false;
    return true;
}

bool sum_magnitude_accurate(const ExprNode& node, const VarMap& vars) {
    if (expr_value_reliable(node, vars)) return true;
    if (!expr_log_magnitude(node, vars)) return false;
    // Every term is checked, not only the largest, because an error in a small term's estimate
    // could hide that it is the dominant one.
    return all_accurate(node.terms(), vars);
}

// The exponent's error times the base's log magnitude must stay within half
// a decade, or within a relative 1e-9 of a large estimate.
bool power_magnitude_accurate(const ExprNode& node, const VarMap& vars) {
    const auto x = expr_eval_bounded(node.exponent(), vars);
    if (!x || x->im != 0.0 || !std::isfinite(x->re) || !std::isfinite(x->bound)) return false;
    if (!expr_magnitude_accurate(node.base(), vars)) return false;
    const double lb = expr_log_magnitude(node.base(), vars).value_or(0.0);
    // With exponent 300 and a base log of 2, an exponent bound of 0.001 means an error of 0.002
    // decades and passes; a bound of 1 means 2 decades and fails.
    return std::fmax(large_estimate_slack * std::fabs(x->re * lb), half_decade) >= x->bound * std::fabs(lb);
}

bool exp_magnitude_accurate(const ExprNode& node, const VarMap& vars) {
    if (node.args().empty()) return false;
    const auto arg = expr_eval_bounded(node.args().front(), vars);
    if (!arg || arg->im != 0.0 || !std::isfinite(arg->re) || !std::isfinite(arg->bound)) return false;
    const double x = arg->re / ln_10;
    // An absolute error in the argument becomes an error in decades: a bound of 1.15 is about
    // 0.499 and passes, while 1.2 is about 0.521 and fails unless the estimate is huge.
    const double u = arg->bound / ln_10;
    return std::fmax(large_estimate_slack * std::fabs(x), half_decade) >= u;
}

}  // namespace

std::optional<double> expr_log10_value(const ExprNode& node, const VarMap& vars) {
    const auto v = expr_eval(node, vars);
    if (!v || !std::isfinite(v->re) || !std::isfinite(v->im)) return std::nullopt;
    const double m = complex_abs(*v);
    // Zero is turned away here, since its logarithm would be -infinity.
    if (!(m > 0.0)) return std::nullopt;
    return std::log10(m);
}

std::optional<double> expr_log_magnitude(const ExprNode& node, const VarMap& vars) {
    switch (node.kind()) {
        case ExprKind::Sum: return sum_log_magnitude(node, vars);
        case ExprKind::Product: return product_log_magnitude(node, vars);
        case ExprKind::Power: return power_log_magnitude(node, vars);
        case ExprKind::Func:
            // Exp is worked out from its argument because its value overflows early; other
            // functions have to be evaluated.
            if (is_exp_node(node)) return exp_log_magnitude(node, vars);
            return expr_log10_value(node, vars);
        case ExprKind::Num:
        case ExprKind::Ratio:
        case ExprKind::Complex:
        case ExprKind::Var: return expr_log10_value(node, vars);
    }
    throw Panic("expr_log_magnitude: invalid ExprKind");
}

std::optional<double> expr_sign(const ExprNode& node, const VarMap& vars) {
    switch (node.kind()) {
        case ExprKind::Sum: return sum_sign(node, vars);
        case ExprKind::Product: return product_sign(node, vars);
        case ExprKind::Power: return power_sign(node, vars);
        case ExprKind::Func:
            // The exponential of a real argument is positive even where its double overflows or
            // underflows to 0, so nothing is evaluated.
            if (is_exp_node(node)) return 1.0;
            return numeric_sign(node, vars);
        case ExprKind::Num:
        case ExprKind::Ratio:
        case ExprKind::Complex:
        case ExprKind::Var: return numeric_sign(node, vars);
    }
    throw Panic("expr_sign: invalid ExprKind");
}

bool expr_value_reliable(const ExprNode& node, const VarMap& vars) {
    const auto v = expr_eval_bounded(node, vars);
    if (!v || !std::isfinite(v->re) || !std::isfinite(v->im) || !std::isfinite(v->bound)) return false;
    const double m = std::hypot(v->re, v->im);
    // The bound may be at most half the magnitude: 10 with a bound of 5 passes, with 6 it fails.
    if (half_decade * m >= v->bound) return true;
    return m == 0.0 && v->bound == 0.0;
}

bool expr_magnitude_accurate(const ExprNode& node, const VarMap& vars) {
    switch (node.kind()) {
        case ExprKind::Sum: return sum_magnitude_accurate(node, vars);
        case ExprKind::Product: return all_accurate(node.factors(), vars);
        case ExprKind::Power: return power_magnitude_accurate(node, vars);
        case ExprKind::Func:
            if (is_exp_node(node)) return exp_magnitude_accurate(node, vars);
            return expr_value_reliable(node, vars);
        case ExprKind::Num:
        case ExprKind::Ratio:
        case ExprKind::Complex:
        case ExprKind::Var: return expr_value_reliable(node, vars);
    }
    throw Panic("expr_magnitude_accurate: invalid ExprKind");
}

bool expr_has_log1p(const ExprNode& node) {
    switch (node.kind()) {
        case ExprKind::Func:
            if (node.func_kind() == FuncKind::Log1p) return true;
            // Falls through so that the arguments of other functions are searched too.
            [[fallthrough]];
        case ExprKind::Sum:
        case ExprKind::Product:
        case ExprKind::Power:
            for (const ExprNode& child : node.children())
                if (expr_has_log1p(child)) return true;
            return false;
        case ExprKind::Num:
        case ExprKind::Ratio:
        case ExprKind::Complex:
        case ExprKind::Var: return false;
    }
    throw Panic("expr_has_log1p: invalid ExprKind");
}

std::optional<TermSums> eval_terms_at(const std::vector<ExprNode>& terms, const VarMap& vars,
                                      std::string_view name, double value) {
    // Rebinds one name for this evaluation only; the caller's vars stay unchanged.
    const VarOverride rebound{vars, name, value};
    TermSums sums;
    for (const ExprNode& term : terms) {
        const auto t = expr_eval_bounded(term, rebound);
        // One term that fails, is complex or is not finite discards both sums. The bound is not
        // tested, so bound_sum can come back infinite and the caller has to allow for that.
        if (!t || t->im != 0.0 || !std::isfinite(t->re)) return std::nullopt;
        sums.value_sum += t->re;
        sums.bound_sum += t->bound;
    }
    return sums;
}

}  // namespace tn
