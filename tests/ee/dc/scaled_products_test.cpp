// Products and quotients whose steps leave the double range although their
// results do not, against the doubles nearest the exact results (python3's
// fractions over the inputs' doubles).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "dc/scaled_products.hpp"
#include "dc/scaled_solve.hpp"

namespace {

// The scaled form rounds at each of its two steps, so it may miss the nearest double by a unit or so;
// zeros and infinities it must meet exactly.
void expect_within_two_roundings(double got, double expected) {
    if (expected == 0.0 || !std::isfinite(expected)) {
        EXPECT_EQ(got, expected);
        return;
    }
    EXPECT_LE(std::fabs(got - expected), 2 * DBL_EPSILON * std::fabs(expected)) << got;
}

TEST(ScaledProducts, ProductOverKeepsTheRange) {
    struct Case {
        const char* name;
        double x, y, z, expected;
    };
    const Case cases[] = {
        {"plain order", 3.0, 7.0, 2.0, 10.5},
        {"product past the largest double", 1e300, 1e300, 1e300, 1e300},
        {"product below every double", 1e-200, 1e-200, 1e-300, 9.999999999999999e-101},
        {"product below the normal doubles", 1e-200, 3e-200, 7e-300, 4.285714285714285e-101},
        {"result past the range", 1e300, 1e300, 1e-300, INFINITY},
        {"a zero factor", 0.0, 1e300, 1e-300, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_within_two_roundings(ee::product_over(c.x, c.y, c.z), c.expected);
    }
    // Three sides of 1e308 ohm add up past the largest double.
    expect_within_two_roundings(ee::product_over(1e308, 1e308, ee::positive_sum({1e308, 1e308, 1e308})),
                                3.333333333333333e+307);
    EXPECT_TRUE(std::isnan(ee::product_over(NAN, 2.0, 3.0)));
}

TEST(ScaledProducts, DifferencesOfProducts) {
    // (1 + 2**-30)**2 - (1 + 2**-29) is 2**-60 exactly; the rounded products agree in every bit.
    const double e = std::ldexp(1.0, -30);
    EXPECT_EQ(ee::unscaled(ee::difference_of_products(1 + e, 1 + e, 1.0, 1 + 2 * e)), std::ldexp(1.0, -60));
    EXPECT_EQ(ee::unscaled(ee::difference_of_products(1e300, 1e300, 1e300, 1e300)), 0.0);
    EXPECT_EQ(ee::unscaled(ee::difference_of_products(0.0, 5.0, 1e200, 1e200)), -INFINITY);
    struct Case {
        const char* name;
        double a, b, c, d, expected;
    };
    const Case apart[] = {
        {"equal past the range", 1e300, 1e300, 1e300, 1e300, 0.0},
        {"both zero", 0.0, 1.0, 2.0, 0.0, 0.0},
        {"half below every double", 1e-200, 1e-200, 2e-200, 1e-200, 0.5},
        {"the last bits past the range", 3e200, 7e200, 2e200, 1.05e201, 6.474825055290113e-17},
    };
    for (const auto& c : apart) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ee::products_apart(c.a, c.b, c.c, c.d), c.expected, 1e-30);
    }
}

// Unknowns below and past the doubles keep their digits: each against the exact solution (python3's
// fractions on the same doubles) as fraction * 2**exponent.
TEST(ScaledSolve, UnknownsBeyondTheDoubles) {
    struct Part {
        double fraction;
        int exponent;
    };
    struct SystemCase {
        const char* name;
        std::vector<double> a, b;
        std::vector<Part> exact;
    };
    const SystemCase cases[] = {
        {"5e-331 beside 2e-30",
         {1e30, -0.25, -0.25, 1e300},
         {2, 0},
         {{0.6338253001141146, -98}, {0.8489365806558661, -1097}}},
        {"a coupling of 1e-300 beside 1e30",
         {0.5, -0.25, 1e-300, 1e30},
         {2, 0},
         {{1.0, 2}, {-0.8489365806558662, -1094}}},
        {"a row of 1e-300 under a row of 1e30",
         {1e30, -0.25, 1e-300, 1e-300},
         {2, 0},
         {{0.6338253001141146, -98}, {-0.6338253001141146, -98}}},
        {"both below",
         {1e300, -0.25, -0.25, 0.75},
         {1e-300, 0},
         {{0.8969771056830114, -1993}, {0.5979847371220075, -1994}}},
        {"one past the largest", {1e-300, 0, 0, 1}, {1e300, 1}, {{0.5574278282379019, 1994}, {0.5, 1}}},
        {"rows exchanged", {0, 1, 1, 0}, {2, 3}, {{0.75, 2}, {0.5, 2}}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const auto x = ee::solve_scaled(t.a, t.b, t.exact.size());
        ASSERT_TRUE(x);
        for (std::size_t k = 0; k < t.exact.size(); ++k) {
            const double fraction = std::ldexp((*x)[k].fraction, (*x)[k].exponent - t.exact[k].exponent);
            EXPECT_NEAR(fraction, t.exact[k].fraction, 1e-15) << k;
        }
    }
    EXPECT_FALSE(ee::solve_scaled(std::vector<double>{1, 2, 2, 4}, std::vector<double>{1, 1}, 2));
    EXPECT_FALSE(ee::solve_scaled(std::vector<double>{1, 2, 3}, std::vector<double>{1, 1}, 2));
    EXPECT_FALSE(ee::solve_scaled(std::vector<double>{1, 0, 0, INFINITY}, std::vector<double>{1, 1}, 2));
}

}  // namespace
