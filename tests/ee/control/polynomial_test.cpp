// The transfer-function inputs and the root finder, called directly. Roots are
// checked on polynomials built from known roots with integer coefficients,
// each within the accuracy its condition number allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "control/coefficient_roots.hpp"
#include "control/transfer_function.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace {

using tn::RuntimeValue;

RuntimeValue floats(std::vector<double> xs) {
    return tn::make_float_list(xs);
}

// Comparing the printed form pins the type of each item as well as its value: in the root tests a
// float zero prints as 0.0, while a root at 2 prints as (2+0j).
std::string text_of(const ee::Coefficients& list) {
    return tn::value_repr(tn::make_list(list));
}

std::string error_of(const tn::RuntimeError& e) {
    return e.debug_text();
}

TEST(TransferFunctionInputs, ReadCoefficients) {
    // Leading zeros are dropped, and -0.0 counts as one, but an all-zero list keeps a single 0.0,
    // so {0, 0} stays distinct from an empty list. Integers and numeric strings come out as
    // floats.
    const struct {
        RuntimeValue input;
        const char* expected;
    } cases[] = {
        {floats({0, 0, 1, 2}), "[1.0, 2.0]"},
        {floats({0, 0}), "[0.0]"},
        {floats({0, -0.0, 3}), "[3.0]"},
        {floats({}), "[]"},
        {tn::make_tuple({RuntimeValue::integer(1), RuntimeValue::integer(2)}), "[1.0, 2.0]"},
        {tn::make_list({tn::make_str("1"), tn::make_str("2.5")}), "[1.0, 2.5]"},
    };
    for (const auto& c : cases) {
        auto read = ee::coefficient_items(c.input);
        ASSERT_TRUE(read) << error_of(read.error());
        EXPECT_EQ(text_of(*read), c.expected);
    }
    auto text = ee::coefficient_items(tn::make_list({RuntimeValue::integer(1), tn::make_str("x")}));
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "could not convert string to float: 'x'");
    EXPECT_EQ(ee::coefficient_items(RuntimeValue::integer(5)).error().message, "object is not iterable");
    EXPECT_EQ(ee::coefficient_items(tn::make_list({RuntimeValue::complex(0, 2)})).error().kind,
              tn::ErrorKind::Type);
}

TEST(TransferFunctionInputs, RefusalsInTheirOrder) {
    const double nan = std::nan("");
    // Some rows break two rules at once and so fix which check wins. {0} over {0} reports the
    // denominator, and {1, nan, 0} over {1, 1} reports the degree (2 > 1) before the NaN. {nan}
    // over {1} has equal degrees, so it gets as far as the finiteness check.
    const struct {
        std::vector<double> num, den;
        const char* message;
    } cases[] = {
        {{1}, {0, 0}, "the denominator must not be zero"},
        {{0}, {0}, "the denominator must not be zero"},
        {{0}, {1, 1}, "the numerator must not be zero"},
        {{1, 2, 3}, {1, 1}, "the transfer function must be proper (numerator degree <= denominator degree)"},
        {{nan}, {1}, "coefficients must be finite"},
        {{1, nan, 0},
         {1, 1},
         "the transfer function must be proper (numerator degree <= denominator degree)"},
    };
    for (const auto& c : cases) {
        auto g = ee::check_transfer_function(floats(c.num), floats(c.den));
        ASSERT_FALSE(g);
        EXPECT_EQ(g.error().message, c.message);
    }
    // The degree is taken after leading zeros are dropped: {0, 1, 2} has three entries but degree
    // 1, which is proper over {1, 1}.
    auto proper = ee::check_transfer_function(floats({0, 1, 2}), floats({1, 1}));
    ASSERT_TRUE(proper);
    EXPECT_EQ(text_of(proper->num), "[1.0, 2.0]");
}

TEST(TransferFunctionInputs, EvaluationAndSums) {
    // s^2 + 4 at s = 2j, highest power first: the running value goes 1, then 2j, then 2j * 2j + 4
    // = 0, with no rounding.
    auto horner =
        ee::poly_eval({RuntimeValue::floating(1), RuntimeValue::floating(0), RuntimeValue::floating(4)},
                      RuntimeValue::complex(0, 2));
    ASSERT_TRUE(horner);
    EXPECT_EQ(tn::value_repr(*horner), "0j");
    EXPECT_EQ(tn::value_repr(*ee::poly_eval({}, RuntimeValue::floating(2))), "0.0");
    // The last argument is the frequency w, and the function is evaluated at s = jw: 10 / (s + 1)
    // at w = 1 is 10 / (1 + j) = 5 - 5j. Taking it as s itself would give 5.
    auto g = ee::eval_transfer_at({RuntimeValue::floating(10)},
                                  {RuntimeValue::floating(1), RuntimeValue::floating(1)},
                                  RuntimeValue::floating(1));
    EXPECT_EQ(tn::value_repr(*g), "(5-5j)");
    auto pole = ee::eval_transfer_at({RuntimeValue::floating(1)},
                                     {RuntimeValue::floating(1), RuntimeValue::floating(0)},
                                     RuntimeValue::floating(0));
    EXPECT_EQ(pole.error().message, "G(s) has a pole on the imaginary axis at this frequency");
    // The leading terms cancel, 1 + -1, and the resulting 0.0 stays in the sum: addition does not
    // trim leading zeros.
    auto sum = ee::add_coefficients({RuntimeValue::floating(1), RuntimeValue::floating(2)},
                                    {RuntimeValue::floating(-1), RuntimeValue::floating(0)});
    EXPECT_EQ(text_of(*sum), "[0.0, 2.0]");
}

TEST(CoefficientRoots, EdgeCases) {
    // Constants and all-zero lists have no roots. Each trailing zero coefficient gives one root at
    // the origin, returned as the float 0.0, whereas the root at 2 comes back complex. Leading
    // zeros do not change the result.
    const struct {
        std::vector<double> coefficients;
        const char* expected;
    } cases[] = {
        {{}, "[]"},
        {{5}, "[]"},
        {{0, 0}, "[]"},
        {{2, 0}, "[0.0]"},
        {{1, 0, 0}, "[0.0, 0.0]"},
        {{1, -2}, "[(2+0j)]"},
        {{0, 0, 1, -2}, "[(2+0j)]"},
    };
    for (const auto& c : cases) {
        auto roots = ee::coefficient_roots(floats(c.coefficients));
        ASSERT_TRUE(roots);
        EXPECT_EQ(text_of(*roots), c.expected);
    }
    // s^3 - 3s^2 + 2s = s(s - 1)(s - 2): the root at the origin must come after the others.
    auto roots = ee::coefficient_roots(floats({1, -3, 2, 0}));
    ASSERT_EQ(roots->size(), 3u);
    EXPECT_EQ(tn::value_repr(roots->back()), "0.0");
}

// (s - 1)^8 in doubles: its roots form a cluster of radius about 1e-16^(1/8) = 0.01 that no iteration
// resolves further. The steps stall near 1e-3, and the iteration ends within a few windows of sweeps with
// every root in the cluster, where running all the sweeps let the iterates wander to 0.6 from 1.
TEST(CoefficientRoots, AClusterThatDoublesDoNotResolveEndsTheSweepsEarly) {
    std::vector<double> c{1.0};
    for (int k = 0; k < 8; ++k) {
        // Multiplies c by (s - 1): next[i] takes the product with s and next[i + 1] the product
        // with -1, so {1, -1} becomes {1, -2, 1}. The coefficients stay small integers, so the
        // input itself carries no rounding error.
        std::vector<double> next(c.size() + 1, 0.0);
        for (std::size_t i = 0; i < c.size(); ++i) {
            next[i] += c[i];
            next[i + 1] -= c[i];
        }
        c = next;
    }
    auto roots = ee::coefficient_roots(floats(c));
    ASSERT_TRUE(roots);
    ASSERT_EQ(roots->size(), 8u);
    // The count takes no argument and belongs to the call above, so read it before calling the
    // root finder again.
    EXPECT_LE(ee::last_root_sweeps(), 100);
    for (const RuntimeValue& root : *roots) {
        const auto z = tn::value_as_complex(root);
        ASSERT_TRUE(z);
        EXPECT_LT(std::abs(std::complex<double>(z->re, z->im) - 1.0), 0.05) << tn::value_repr(root);
    }
}

// Groups of roots so far apart that no one scaling of s evaluates the polynomial at all of them: each
// root to 1e-15 of its own size. The cubic is (s + 1e200)(s + 1)(s + 1e-200), whose coefficients round
// to 1, 1e200, 1e200, 1; the quadratic's roots are -3e300 and -1e-300 / 3 to double precision.
TEST(CoefficientRoots, GroupsOutOfOneScalingsReach) {
    // Roots are listed by falling magnitude and compared index by index below, so this table also
    // fixes the order in which they are returned.
    const struct {
        std::vector<double> coefficients;
        std::vector<double> roots;
    } cases[] = {
        {{1e-300, 3, 1e-300}, {-3e300, -3.3333333333333334e-301}},
        {{1, 1e200, 1e200, 1}, {-1e200, -1, -1e-200}},
    };
    for (const auto& c : cases) {
        auto found = ee::coefficient_roots(floats(c.coefficients));
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), c.roots.size()) << text_of(*found);
        for (std::size_t k = 0; k < c.roots.size(); ++k) {
            const auto z = tn::value_as_complex((*found)[k]);
            ASSERT_TRUE(z);
            // The bound scales with the root. A fixed tolerance such as 1e-15 would accept 0 in
            // place of -1e-200.
            EXPECT_NEAR(z->re, c.roots[k], 1e-15 * std::abs(c.roots[k])) << text_of(*found);
            EXPECT_LE(std::abs(z->im), 1e-15 * std::abs(c.roots[k])) << text_of(*found);
        }
    }
}

using Complex = std::complex<double>;

// Coefficients of a0 * prod(s - r), highest power first, for roots closed under conjugation.
std::vector<Complex> expand(const std::vector<Complex>& roots, double a0) {
    std::vector<Complex> c{a0};
    for (const Complex& r : roots) {
        c.push_back(0);
        // Runs from the end down so that c[k - 1] still holds its value from before this factor.
        // With a0 = 1 and roots 2 and 3, {1} becomes {1, -2} and then {1, -5, 6}.
        for (std::size_t k = c.size() - 1; k > 0; --k) c[k] -= r * c[k - 1];
    }
    return c;
}

TEST(CoefficientRoots, FindsKnownRootsWithinTheirConditioning) {
    // The fixed seed repeats the same trials on every run with a given standard library; the
    // distributions' output may differ between libraries.
    std::mt19937 random(104);
    std::uniform_int_distribution<int> part(-6, 6);
    std::uniform_int_distribution<int> degree(1, 12);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Complex> roots;
        const int n = degree(random);
        while (static_cast<int>(roots.size()) < n) {
            const double re = part(random);
            const double im = part(random);
            // A complex root goes in only together with its conjugate, which keeps the
            // coefficients real. If just one place is left, the imaginary part is discarded and a
            // real root fills it.
            if (im != 0 && static_cast<int>(roots.size()) + 2 <= n) {
                roots.push_back({re, std::abs(im)});
                roots.push_back({re, -std::abs(im)});
            } else {
                roots.push_back({re, 0});
            }
        }
        const double a0 = 1 + trial % 3;
        const std::vector<Complex> c = expand(roots, a0);
        std::vector<double> coefficients;
        // Conjugate pairs cancel the imaginary parts, so dropping them loses nothing. The
        // coefficients are integers below 3 * (1 + 6 * sqrt(2))^12, about 1.6e12, which doubles
        // hold exactly.
        for (const Complex& x : c) coefficients.push_back(std::round(x.real()));
        auto found = ee::coefficient_roots(floats(coefficients));
        ASSERT_TRUE(found);
        ASSERT_EQ(found->size(), roots.size());
        // Found roots not yet matched. Each one is used up by a single expected root, so one good
        // value cannot stand in for both copies of a double root.
        std::vector<Complex> left;
        for (const RuntimeValue& z : *found) {
            const auto parts = tn::value_as_complex(z);
            left.push_back({parts->re, parts->im});
        }
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const Complex r = roots[i];
            // Distinct roots: the perturbation of r from relative coefficient errors of 1e-15 is about
            // 1e-15 * sum |c_k| |r|^k / |p'(r)|; a repeated root moves by the m-th root of that.
            double spread = 0;
            for (std::size_t k = 0; k < c.size(); ++k)
                spread +=
                    std::abs(coefficients[k]) * std::pow(std::abs(r), static_cast<double>(c.size() - 1 - k));
            // Becomes a0 times the product of (r - other roots), leaving out copies of r. That is
            // p'(r) for a simple root and the m-th derivative over m! for one of multiplicity m.
            // Exact comparison is enough because the roots have integer parts.
            Complex derivative = a0;
            int multiplicity = 1;
            for (std::size_t j = 0; j < roots.size(); ++j) {
                if (j == i) continue;
                if (roots[j] == r) {
                    ++multiplicity;
                    continue;
                }
                derivative *= r - roots[j];
            }
            // For (s - 1)^2 the spread is 1 + 2 + 1 = 4 and the derivative 1, so the tolerance is
            // sqrt(4e-14) = 2e-7. The added 1e-12 keeps it above zero for a root at the origin,
            // where the spread is 0.
            const double tolerance =
                std::pow(1e-14 * spread / std::abs(derivative), 1.0 / multiplicity) + 1e-12;
            // The sizes were asserted equal and one entry is erased per pass, so left is not empty
            // here and the iterator can be dereferenced.
            const auto nearest =
                std::ranges::min_element(left, {}, [&](const Complex& z) { return std::abs(z - r); });
            EXPECT_LE(std::abs(*nearest - r), tolerance * 10)
                << "trial " << trial << " root " << r.real() << " " << r.imag();
            left.erase(nearest);
        }
    }
}

}  // namespace
