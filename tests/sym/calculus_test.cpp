// Derivatives and antiderivatives checked numerically at random points against
// central differences and Simpson's rule, and the real evaluation's answers,
// values and refusals, against the C library's functions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "../pysym/sym_builders.hpp"
#include "sym/sym_diff.hpp"
#include "sym/sym_integrate.hpp"

namespace tn::test {
namespace {

// The sampled tests build an expression, pass it to sym_diff or sym_antiderivative, and evaluate
// both the original and the answer through at, which binds x to the point and y to 0.75. Where
// evaluation is refused, at gives NaN, which close never accepts, so a refusal shows up as a
// failed comparison. The reference side comes from central_difference or simpson, which need
// nothing but values of the expression. The exact tests compare printed text instead, and the last
// test calls sym_eval_real directly to see which failure it reports.
double at(const SymExpr& e, double x, double y = 0.75) {
    auto v = sym_eval_real(e, [&](std::string_view name) -> std::optional<double> {
        if (name == "x") return x;
        if (name == "y") return y;
        return std::nullopt;
    });
    return v ? *v : std::numeric_limits<double>::quiet_NaN();
}

// The step grows with x once |x| passes 1, so it stays well above the spacing of doubles there.
// For x**3 at 1 the step is 1e-5 and the quotient is about 3 + 1e-10, far inside the tolerances
// used below. A NaN on either side carries through to the result.
double central_difference(const SymExpr& e, double x) {
    const double h = 1e-5 * std::max(1.0, std::fabs(x));
    return (at(e, x + h) - at(e, x - h)) / (2 * h);
}

// The tolerance is absolute while both numbers are below 1 in size and relative to the larger one
// above that. At 1e-5, 1000 and 1000.005 agree because 0.01 is allowed, while 0.001 and 0.002 do
// not. A NaN makes the comparison false.
bool close(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// Needs lo <= hi, as uniform_real_distribution demands. The central difference also steps slightly
// outside, so the ends must keep some distance from a pole or the edge of the real domain.
struct Interval {
    double lo, hi;
};

struct DerivativeCase {
    std::string_view what;
    std::function<SymExpr()> build;
    Interval domain;
};

// Each domain keeps its expression real and smooth. tan(2*x) stops at 0.7, short of its pole near
// 0.785, and the corner of Abs(x**3 - 2) near 1.26 lies outside -1 to 1.
TEST(SymDiff, MatchesCentralDifferencesAtRandomPoints) {
    const DerivativeCase cases[] = {
        {"polynomial", [] { return 3 * pw(x(), num(5)) - 2 * pw(x(), num(2)) + x() - 7; }, {-2, 2}},
        {"product of three", [] { return x() * f(SymFunc::Sin, x()) * f(SymFunc::Exp, x()); }, {-2, 2}},
        {"quotient", [] { return (x() + 1) / (pw(x(), num(2)) + 1); }, {-3, 3}},
        {"x**x", [] { return pw(x(), x()); }, {0.2, 3}},
        {"chain", [] { return f(SymFunc::Sin, pw(x(), num(2)) + y() * x()); }, {-2, 2}},
        {"tan", [] { return f(SymFunc::Tan, 2 * x()); }, {-0.7, 0.7}},
        {"sec", [] { return f(SymFunc::Sec, x()); }, {-1.2, 1.2}},
        {"csc", [] { return f(SymFunc::Csc, x()); }, {0.3, 2.8}},
        {"cot", [] { return f(SymFunc::Cot, x() + 1); }, {0.1, 2}},
        {"asin", [] { return f(SymFunc::Asin, x() / num(2)); }, {-1.8, 1.8}},
        {"acos", [] { return f(SymFunc::Acos, x()); }, {-0.9, 0.9}},
        {"atan", [] { return f(SymFunc::Atan, pw(x(), num(3))); }, {-2, 2}},
        {"hyperbolic",
         [] { return f(SymFunc::Sinh, x()) * f(SymFunc::Cosh, 2 * x()) + f(SymFunc::Tanh, x()); },
         {-1.5, 1.5}},
        {"log of a square", [] { return f(SymFunc::Log, pw(x(), num(2)) + 1); }, {-3, 3}},
        {"Abs", [] { return f(SymFunc::Abs, pw(x(), num(3)) - 2); }, {-1, 1}},
        {"root", [] { return sym_sqrt(x() + 2) * pw(x(), num(-3, 2)); }, {0.5, 4}},
        {"a constant to a power of x", [] { return pw(num(2), x() * y()) + pw(sym_e(), -x()); }, {-2, 2}},
        {"power of a function", [] { return pw(f(SymFunc::Cos, x()), f(SymFunc::Sin, x())); }, {-1.2, 1.2}},
    };
    // One generator serves the whole table, so adding or moving a row changes the points drawn for
    // the rows after it.
    std::mt19937 rng(11);
    for (const DerivativeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SymExpr e = c.build();
        const SymExpr d = sym_diff(e, "x");
        std::uniform_real_distribution<double> point(c.domain.lo, c.domain.hi);
        for (int i = 0; i < 25; ++i) {
            const double p = point(rng);
            SCOPED_TRACE(p);
            EXPECT_TRUE(close(at(d, p), central_difference(e, p), 1e-5)) << sym_to_text(d);
        }
    }
}

TEST(SymDiff, ExactResults) {
    // The result is computed while the table is being filled, before any row's trace is set.
    struct Case {
        std::string_view what;
        SymExpr result;
        std::string_view text;
    };
    // Comparing text also pins the simplified form and the order of factors: 2*x*cos(x**2) in
    // another order would fail, though equal in value.
    const Case cases[] = {
        {"a number", sym_diff(num(7), "x"), "0"},
        {"pi", sym_diff(pi(), "x"), "0"},
        {"another symbol", sym_diff(y(), "x"), "0"},
        {"zoo", sym_diff(sym_complex_infinity(), "x"), "nan"},
        {"x**3", sym_diff(pw(x(), num(3)), "x"), "3*x**2"},
        {"sin(x**2)", sym_diff(f(SymFunc::Sin, pw(x(), num(2))), "x"), "2*x*cos(x**2)"},
        {"exp(y) in x", sym_diff(f(SymFunc::Exp, y()), "x"), "0"},
        {"log(x)", sym_diff(f(SymFunc::Log, x()), "x"), "1/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sym_to_text(c.result), c.text);
    }
}

// Random trees of sums, products, small powers and functions that are smooth
// on the reals, so that a central difference is a fair second opinion.
SymExpr random_expression(std::mt19937& rng, int depth) {
    // At depth 0 only the three leaves can be picked, and each recursive call passes depth - 1, so
    // the recursion ends. Above that, sums and products have two of the ten numbers each.
    std::uniform_int_distribution<int> pick(0, depth <= 0 ? 2 : 9);
    std::uniform_int_distribution<std::int64_t> small(-3, 3);
    switch (pick(rng)) {
        case 0: return x();
        case 1: return y();
        // Halves from -3/2 to 3/2, zero included.
        case 2: return num(small(rng), 2);
        case 3:
        // Both operands draw from the same generator in an order C++ leaves open, so one seed may
        // give different trees under different compilers.
        case 4: return random_expression(rng, depth - 1) + random_expression(rng, depth - 1);
        case 5:
        case 6: return random_expression(rng, depth - 1) * random_expression(rng, depth - 1);
        // The exponent runs from 1 to 4 (a draw of -3 gives 4, 0 gives 1), so a base that reaches
        // zero makes no pole.
        case 7: return pw(random_expression(rng, depth - 1), num(std::abs(small(rng)) + 1));
        case 8: {
            const SymFunc smooth[] = {SymFunc::Sin, SymFunc::Cos, SymFunc::Atan, SymFunc::Tanh};
            return f(smooth[std::uniform_int_distribution<int>(0, 3)(rng)],
                     random_expression(rng, depth - 1));
        }
        default: {
            // u is drawn once and used twice; u**2 + 1 is at least 1, which keeps both the
            // logarithm and the root real.
            SymExpr u = random_expression(rng, depth - 1);
            return f(SymFunc::Log, pw(u, num(2)) + 1) + sym_sqrt(pw(u, num(2)) + 1);
        }
    }
}

TEST(SymDiff, RandomExpressionsMatchCentralDifferences) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> point(-1.5, 1.5);
    for (int round = 0; round < 300; ++round) {
        const SymExpr e = random_expression(rng, 4);
        const SymExpr d = sym_diff(e, "x");
        SCOPED_TRACE(sym_to_text(e));
        for (int i = 0; i < 5; ++i) {
            const double p = point(rng);
            const double numeric = central_difference(e, p);
            // Nested powers can grow so large that rounding swamps the difference quotient, so
            // such points are skipped. Only the numeric side is tested here: a derivative that
            // gives NaN at an ordinary point still fails.
            if (!std::isfinite(numeric) || std::fabs(numeric) > 1e6) continue;
            EXPECT_TRUE(close(at(d, p), numeric, 1e-4)) << p << ": " << sym_to_text(d);
        }
    }
}

// Simpson's rule needs an even n, giving weights 1, 4, 2, ..., 4, 1. When b < a the step is
// negative and so is the sign of the integral, which matches G(b) - G(a); the callers rely on this
// because they draw a and b in no order.
double simpson(const SymExpr& e, double a, double b) {
    constexpr int n = 2000;
    const double h = (b - a) / n;
    double sum = at(e, a) + at(e, b);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * at(e, a + i * h);
    return sum * h / 3;
}

TEST(SymIntegrate, AntiderivativesMatchNumericIntegration) {
    // These are continuous on the whole line, so any pair of points is a valid range.
    const std::function<SymExpr()> integrands[] = {
        [] { return 4 * pw(x(), num(3)) - x() / num(3) + 2; },
        [] { return pw(x() + 1, num(5)) * (x() - 2); },
        [] { return y() * pw(x(), num(2)) + y(); },
        [] { return f(SymFunc::Sin, 3 * x() + 1) + f(SymFunc::Cos, x() / num(2)); },
        [] { return 5 * f(SymFunc::Exp, 2 * x() - 1) - pw(sym_e(), -x()); },
        [] { return y() * f(SymFunc::Cos, y() * x()) + pw(x(), num(2)); },
        [] { return pi() * f(SymFunc::Sin, pi() * x()); },
        [] { return (x() + 1) * (x() + 2) * (x() + 3); },
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> point(-2, 2);
    for (const auto& build : integrands) {
        const SymExpr e = build();
        SCOPED_TRACE(sym_to_text(e));
        auto g = sym_antiderivative(e, "x");
        // Stops the test here, since g is dereferenced below.
        ASSERT_TRUE(g.has_value());
        for (int i = 0; i < 10; ++i) {
            const double a = point(rng);
            const double b = point(rng);
            // Taking the difference cancels the constant of integration.
            EXPECT_TRUE(close(at(*g, b) - at(*g, a), simpson(e, a, b), 1e-8)) << sym_to_text(*g);
            EXPECT_TRUE(close(central_difference(*g, a), at(e, a), 1e-5));
        }
    }
}

// Sums of polynomial terms in x (with y in the coefficients) and constant
// multiples of sin, cos and exp of random linear arguments.
SymExpr random_integrand(std::mt19937& rng) {
    std::uniform_int_distribution<std::int64_t> small(-3, 3);
    std::uniform_int_distribution<std::uint64_t> den(1, 3);
    // A drawn 0 becomes 2, so with denominator 3 it gives 2/3. This keeps every term present and
    // every slope of x different from zero.
    auto nonzero = [&] {
        const std::int64_t n = small(rng);
        return num(n == 0 ? 2 : n, den(rng));
    };
    std::vector<SymExpr> terms;
    // The low bit of the draw is 0 or 1 for negative numbers too (-3 gives 1, -2 gives 0), so y
    // appears to the power 0 or 1.
    for (int k = 0; k < 4; ++k) terms.push_back(nonzero() * pw(x(), num(k)) * pw(y(), num(small(rng) & 1)));
    const SymFunc special[] = {SymFunc::Sin, SymFunc::Cos, SymFunc::Exp};
    for (SymFunc fn : special) {
        SymExpr u = nonzero() * x() + num(small(rng), den(rng));
        terms.push_back(nonzero() * f(fn, std::move(u)));
    }
    // A symbolic slope: integrating it divides by y, which is 0.75 when evaluated.
    terms.push_back(f(SymFunc::Cos, y() * x() + 1));
    return sym_sum(std::move(terms));
}

TEST(SymIntegrate, RandomIntegrandsDifferentiateBack) {
    std::mt19937 rng(314);
    std::uniform_real_distribution<double> point(-1.5, 1.5);
    for (int round = 0; round < 40; ++round) {
        const SymExpr e = random_integrand(rng);
        SCOPED_TRACE(sym_to_text(e));
        auto g = sym_antiderivative(e, "x");
        ASSERT_TRUE(g.has_value());
        for (int i = 0; i < 4; ++i) {
            const double a = point(rng), b = point(rng);
            // Both sides are symbolic results evaluated directly, with no difference quotient,
            // hence the much tighter tolerance.
            EXPECT_TRUE(close(at(sym_diff(*g, "x"), a), at(e, a), 1e-12)) << sym_to_text(*g);
            // An independent check, in case sym_diff and sym_antiderivative share a mistake that
            // cancels out above.
            EXPECT_TRUE(close(at(*g, b) - at(*g, a), simpson(e, a, b), 1e-8));
        }
    }
}

TEST(SymIntegrate, DensePolynomialTermByTerm) {
    // (k + 1) x**k for k below 300 integrates exactly to the sum of x**(k + 1): a second
    // construction of the answer, compared as canonical trees.
    std::vector<SymExpr> integrand, expected;
    for (std::int64_t k = 0; k < 300; ++k) {
        // For k = 0 the pair is 1 and x; for k = 299 it is 300*x**299 and x**300.
        integrand.push_back(num(k + 1) * pw(x(), num(k)));
        expected.push_back(pw(x(), num(k + 1)));
    }
    auto g = sym_antiderivative(sym_sum(std::move(integrand)), "x");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(sym_to_text(*g), sym_to_text(sym_sum(std::move(expected))));
}

TEST(SymEvalReal, ValuesAndFailures) {
    using Failure = RealEvalFailure;
    struct Case {
        std::string_view what;
        SymExpr e;
        std::optional<double> value;
        // Read only for rows whose value is nullopt.
        Failure failure = Failure::NoValue;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // log(0) counts as a value, minus infinity, while 0**(-1) and csc(0) are poles. (-8)**(1/3) is
    // refused although -2 is a real cube root. In the last row the pole comes second, so NotReal
    // must be reported.
    const Case cases[] = {
        {"1/3", num(1, 3), 1.0 / 3.0},
        {"pi + E", sym_list_node(SymKind::Add, {pi(), sym_e()}), 3.141592653589793 + 2.718281828459045},
        {"sqrt(2)", sym_sqrt(num(2)), std::sqrt(2.0)},
        {"2**(1/3)", pw(num(2), num(1, 3)), std::pow(2.0, 1.0 / 3.0)},
        {"sin(1)*cos(2)", f(SymFunc::Sin, num(1)) * f(SymFunc::Cos, num(2)), std::sin(1.0) * std::cos(2.0)},
        {"sec(1)", f(SymFunc::Sec, num(1)), 1.0 / std::cos(1.0)},
        {"atan(3)", f(SymFunc::Atan, num(3)), std::atan(3.0)},
        {"log(0)", sym_func_node(SymFunc::Log, num(0)), -inf},
        {"(-2)**(1/2)", sym_pow_node(num(-2), num(1, 2)), std::nullopt, Failure::NotReal},
        {"(-8)**(1/3)", sym_pow_node(num(-8), num(1, 3)), std::nullopt, Failure::NotReal},
        {"0**(-1)", sym_pow_node(num(0), num(-1)), std::nullopt, Failure::Pole},
        {"asin(2)", sym_func_node(SymFunc::Asin, num(2)), std::nullopt, Failure::NotReal},
        {"acos(-3)", sym_func_node(SymFunc::Acos, num(-3)), std::nullopt, Failure::NotReal},
        {"csc(0)", sym_func_node(SymFunc::Csc, num(0)), std::nullopt, Failure::Pole},
        {"cot(0)", sym_func_node(SymFunc::Cot, num(0)), std::nullopt, Failure::Pole},
        {"log(-1)", sym_func_node(SymFunc::Log, num(-1)), std::nullopt, Failure::NotReal},
        {"a free symbol", x() + 1, std::nullopt, Failure::NoValue},
        {"zoo", sym_complex_infinity(), std::nullopt, Failure::NoValue},
        {"nan", sym_nan(), std::nullopt, Failure::NoValue},
        {"the first failure ends it",
         sym_list_node(SymKind::Mul, {sym_func_node(SymFunc::Asin, num(2)), sym_pow_node(num(0), num(-1))}),
         std::nullopt, Failure::NotReal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No symbol lookup is given, so x + 1 has no value.
        const auto v = sym_eval_real(c.e, nullptr);
        // Must stop on a mismatch, because the branches below read either the value or the error.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        // Values are compared exactly, without close, so an expected value must round just as the
        // evaluation does.
        if (c.value)
            EXPECT_EQ(*v, *c.value);
        else
            EXPECT_EQ(v.error(), c.failure);
    }
}

}  // namespace
}  // namespace tn::test
