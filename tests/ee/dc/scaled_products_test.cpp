// Products and quotients whose steps leave the double range although their
// results do not, against the doubles nearest the exact results (python3's
// fractions over the inputs' doubles).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "dc/scaled_products.hpp"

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

}  // namespace
