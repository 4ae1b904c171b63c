// The ratio reader of dimension texts and the exact exponent arithmetic,
// including results that do or do not fit in 64 bits after reduction.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "unit_test_support.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

using unit_test::dim_of;
using unit_test::dim_text;
using enum BaseDim;

// Runs tables of inputs through parse_ratio, dim_pow, dim_mul and dim_div and compares each answer
// with the row's expected optional, where nullopt stands for a refusal. The tests first assert
// that both sides agree on having a value and read the values after that. Dimensions are compared
// as the text dim_text gives, so a failure prints readable exponents. The rows are independent
// constants, so their order carries no meaning.
struct RatioCase {
    std::string_view text;
    std::optional<Ratio> ratio;
};

constexpr std::int64_t i64_max = INT64_MAX;
constexpr std::int64_t i64_min = INT64_MIN;

// Expected ratios are in lowest terms with a positive denominator: 2/-4 is -1/2 and 0/-5 is 0/1. A
// decimal is digits over a power of ten, and those digits must fit in 64 bits before reduction:
// 922337203685477580.7 gives i64_max over 10, while 922337203685477580.8 is refused although a
// factor of 2 would cancel.
constexpr RatioCase ratio_cases[] = {
    {"2", Ratio{2, 1}},
    {"-3", Ratio{-3, 1}},
    {"+3", Ratio{3, 1}},
    {"0", Ratio{0, 1}},
    {"-0", Ratio{0, 1}},
    {"1/2", Ratio{1, 2}},
    {"6/4", Ratio{3, 2}},
    {"2/-4", Ratio{-1, 2}},
    {"-2/-4", Ratio{1, 2}},
    {"0/-5", Ratio{0, 1}},
    {" 1 / 2 ", Ratio{1, 2}},
    {"\u00A0-1\u3000/\t3\u2028", Ratio{-1, 3}},
    {"1.5", Ratio{3, 2}},
    {"-0.25", Ratio{-1, 4}},
    {"2.", Ratio{2, 1}},
    {".5", Ratio{1, 2}},
    {"-.5", Ratio{-1, 2}},
    {"-0.0", Ratio{0, 1}},
    {"--1.5", Ratio{-3, 2}},  // the leading signs go; the first one decides
    {"+-1.5", Ratio{3, 2}},
    {"0.000000000000000001", Ratio{1, 1000000000000000000}},
    {"9223372036854775807", Ratio{i64_max, 1}},
    {"-9223372036854775808", Ratio{i64_min, 1}},
    {"-9223372036854775808/2", Ratio{-4611686018427387904, 1}},
    {"-9223372036854775808/-2", Ratio{4611686018427387904, 1}},
    {"922337203685477580.7", Ratio{i64_max, 10}},
    {"", std::nullopt},
    {" \t", std::nullopt},
    {"1/0", std::nullopt},
    {"0/0", std::nullopt},
    {"x", std::nullopt},
    {"1/", std::nullopt},
    {"/2", std::nullopt},
    {"1/2/3", std::nullopt},
    {"1.5/2", std::nullopt},
    {"1.2.3", std::nullopt},
    {".", std::nullopt},
    {"1e3", std::nullopt},
    {"1 2", std::nullopt},
    {"0x10", std::nullopt},
    {"--1", std::nullopt},
    {"+-1", std::nullopt},
    {"++1/2", std::nullopt},
    {"9223372036854775808", std::nullopt},
    {"-9223372036854775809", std::nullopt},
    {"-9223372036854775808/-1", std::nullopt},
    {"922337203685477580.8", std::nullopt},
    {"0.0000000000000000001", std::nullopt},  // 19 fraction digits
};

TEST(UnitExponents, ParseRatio) {
    for (const RatioCase& c : ratio_cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Ratio> r = parse_ratio(c.text);
        ASSERT_EQ(r.has_value(), c.ratio.has_value());
        if (r) {
            // Comparing the parts separately also checks the reduction: an answer of 6/4 would
            // fail against 3/2.
            EXPECT_EQ(r->num, c.ratio->num);
            EXPECT_EQ(r->den, c.ratio->den);
        }
    }
}

struct PowCase {
    std::string_view name;
    Dimension base;
    std::int64_t p, q;
    std::optional<Dimension> result;
};

// Two thirds times 3/2 is 6/6, stored as 1. Doubling i64_max/2 passes through a numerator too
// large for 64 bits but reduces to i64_max, so it must succeed. Negating i64_min gives 2^63, which
// has no signed 64-bit form, and 3037000500 * 3037000501 lies just above i64_max with nothing to
// cancel against the numerator 1.
const PowCase pow_cases[] = {
    {"three halves", dim_of({{Kg, 1}, {M, 2, 3}}), 3, 2, dim_of({{Kg, 3, 2}, {M, 1}})},
    {"zero", dim_of({{Kg, 1}, {S, -3}}), 0, 1, Dimension{}},
    {"negative q", dim_of({{Kg, 1}, {M, 2, 3}}), 1, -2, dim_of({{Kg, -1, 2}, {M, -1, 3}})},
    {"zero q", dim_of({{M, 1}}), 1, 0, std::nullopt},
    {"reduces before narrowing", dim_of({{M, i64_max, 2}}), 2, 1, dim_of({{M, i64_max}})},
    {"numerator overflow", dim_of({{M, i64_min}}), -1, 1, std::nullopt},
    {"denominator overflow", dim_of({{M, 1, 3037000500}}), 1, 3037000501, std::nullopt},
};

TEST(UnitExponents, DimPow) {
    for (const PowCase& c : pow_cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Dimension> d = dim_pow(c.base, c.p, c.q);
        ASSERT_EQ(d.has_value(), c.result.has_value());
        if (d) {
            EXPECT_EQ(dim_text(*d), dim_text(*c.result));
        }
    }
}

struct CombineCase {
    std::string_view name;
    Dimension a, b;
    // Product and quotient are separate optionals because one can overflow alone: i64_max + 1 does
    // not fit, i64_max - 1 does.
    std::optional<Dimension> product, quotient;
};

// Multiplying adds exponents and dividing subtracts them: 1/3 and 1/6 give 1/2 and 1/6. With
// i64_max/2 and 1/2 the raw sum i64_max + 1 is too large, yet halved it is 2^62 and fits.
const CombineCase combine_cases[] = {
    {"halves", dim_of({{M, 1, 2}}), dim_of({{M, 1, 2}}), dim_of({{M, 1}}), Dimension{}},
    {"thirds and sixths", dim_of({{S, 1, 3}, {A, 1}}), dim_of({{S, 1, 6}, {K, -1}}),
     dim_of({{S, 1, 2}, {A, 1}, {K, -1}}), dim_of({{S, 1, 6}, {A, 1}, {K, 1}})},
    {"coprime denominators", dim_of({{M, 1, 3037000500}}), dim_of({{M, 1, 3037000501}}), std::nullopt,
     std::nullopt},
    {"numerator overflow", dim_of({{M, i64_max}}), dim_of({{M, 1}}), std::nullopt,
     dim_of({{M, i64_max - 1}})},
    {"common denominator fits", dim_of({{M, i64_max, 2}}), dim_of({{M, 1, 2}}),
     dim_of({{M, INT64_C(1) << 62}}), dim_of({{M, (i64_max - 1) / 2}})},
};

TEST(UnitExponents, DimMulAndDiv) {
    for (const CombineCase& c : combine_cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Dimension> product = dim_mul(c.a, c.b);
        const std::optional<Dimension> quotient = dim_div(c.a, c.b);
        ASSERT_EQ(product.has_value(), c.product.has_value());
        ASSERT_EQ(quotient.has_value(), c.quotient.has_value());
        if (product) {
            EXPECT_EQ(dim_text(*product), dim_text(*c.product));
        }
        if (quotient) {
            EXPECT_EQ(dim_text(*quotient), dim_text(*c.quotient));
        }
    }
}

}  // namespace
}  // namespace tn
