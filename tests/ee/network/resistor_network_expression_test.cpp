// Series and parallel expressions of resistors (10 + 20 || 30): trees, counts and equivalents as
// python3 reads and sums them, random networks within a few units in the last place of the exact
// value, the reader's refusals and its bound on nesting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "network/resistor_network_expression.hpp"
#include "tn/format.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace resistor_network_expression_test {
namespace {

using tn::RuntimeValue;

struct ReadCase {
    const char* text;
    const char* tree;        // repr of the tree
    std::int64_t resistors;  // leaves
    double equivalent;       // python3: each group summed by math.fsum, parallel as 1/fsum(1/v)
};

// python3 with its own tokenising regex over the same grammar gives these trees and sums.
constexpr ReadCase read_cases[] = {
    {"10 + (20 || 30)", "('s', [10.0, ('p', [20.0, 30.0])])", 3, 22.0},
    {"10 + 20 || 30", "('s', [10.0, ('p', [20.0, 30.0])])", 3, 22.0},
    {"(100 || 100) + 50", "('s', [('p', [100.0, 100.0]), 50.0])", 3, 100.0},
    {"4 || (6 + 6)", "('p', [4.0, ('s', [6.0, 6.0])])", 3, 3.0},
    {"1 || 2 || 3", "('p', [1.0, 2.0, 3.0])", 3, 0.5454545454545455},
    {"1 + 2 + 3", "('s', [1.0, 2.0, 3.0])", 3, 6.0},
    {"((1 + 2) + 3)", "('s', [('s', [1.0, 2.0]), 3.0])", 3, 6.0},
    {"7 || (7 || (7 || 7))", "('p', [7.0, ('p', [7.0, ('p', [7.0, 7.0])])])", 4, 1.75},
    {".5 + 1.5E+3", "('s', [0.5, 1500.0])", 2, 1500.5},
    {"0.1 + 0.2", "('s', [0.1, 0.2])", 2, 0.30000000000000004},
    {"1.5e-3 + 2.7e-3 || 3.9e-3", "('s', [0.0015, ('p', [0.0027, 0.0039])])", 3, 0.0030954545454545453},
    {"3 || 7 || 11 || 13 + 0.1", "('s', [('p', [3.0, 7.0, 11.0, 13.0]), 0.1])", 5, 1.6527404343329888},
    {"1e-9 || 1e9", "('p', [1e-09, 1000000000.0])", 2, 1e-09},
    {"1e308 || 1e308", "('p', [1e+308, 1e+308])", 2, 5e+307},
    {"(5)", "5.0", 1, 5.0},
    {"\t10\n+\r20 ", "('s', [10.0, 20.0])", 2, 30.0},
    // no-break space and ideographic space separate like blanks
    {"10\u00a0+\u300020", "('s', [10.0, 20.0])", 2, 30.0},
};

TEST(ResistorNetworkExpression, ReadsCountsAndReduces) {
    for (const auto& c : read_cases) {
        SCOPED_TRACE(c.text);
        auto tree = ee::parse_network_expression(tn::make_str(c.text));
        ASSERT_TRUE(tree) << tree.error().message;
        EXPECT_EQ(tn::value_repr(*tree), c.tree);
        auto count = ee::network_resistor_count(*tree);
        ASSERT_TRUE(count);
        ASSERT_TRUE(count->is(tn::ValueKind::Int));
        EXPECT_EQ(count->int_value(), c.resistors);
        auto equivalent = ee::network_equivalent(*tree);
        ASSERT_TRUE(equivalent);
        ASSERT_TRUE(equivalent->is(tn::ValueKind::Float));
        EXPECT_EQ(equivalent->float_value(), c.equivalent);
    }
}

struct ExactCase {
    const char* text;
    std::int64_t resistors;
    double equivalent;  // python3, as above
    double exact;       // python3: float() of the Fraction reduced exactly from the decimal texts
};

// Random networks: the reduction rounds once per group, so it stays within a few units in the last place.
constexpr ExactCase exact_cases[] = {
    {"((31e-5 + (8e3 + 407)) + 74e-2) + ((730 + (74.946 || 32e-5 || 67.507) + 15.525) + 86e-5) + ((96 || "
     "39.663 || 85.356) || 63.61 || 254)",
     15, 9168.191300491962, 9168.191300491964},
    {"((181 || (0.150 + 17e5 + 974)) || ((650 + 452 + 105) || (49e-4 + 259) || 500) || 34e1) || 24", 12,
     17.598593081402615, 17.598593081402615},
    {"(((628 || 30e-3) + (34e-3 + 44.458) + 105) + ((50e6 || 23e0) + (412 || 16.29 || 83.150) + (3e-6 || "
     "13.540)) + (31e6 + (59e4 || 65e-4))) + 523 + (92.124 + ((99e-5 + 71.29) || (464 + 716 + 57.141)))",
     22, 31000868.244613625, 31000868.244613625},
    {"((60e-3 + (29e-4 || 442 || 366) + (43e2 || 303 || 996)) + ((19.550 || 36e-6 || 188) + (28.69 || "
     "54e-2) + 90.245) + 207) + 513",
     15, 1031.2525747637346, 1031.2525747637344},
    {"518 + (((90.747 + 356 + 641) || 48.892 || (471 || 46.985)) + 989 + (672 + 837 + (645 || 91.803 || "
     "37e5)))",
     13, 3118.694775202734, 3118.694775202734},
    {"((9.213 || (778 || 250 || 34e6)) || 95.892 || (7.511 + 67.645 + (662 || 54.727 || 75.502))) || (20e2 "
     "|| 92.718 || 17e-3) || ((67.967 || 76.2) || ((30.561 + 722 + 86.663) || 64e-6 || (50.203 || 757 || "
     "98.840)))",
     22, 6.37591274387841e-05, 6.37591274387841e-05},
};

TEST(ResistorNetworkExpression, StaysNearTheExactValue) {
    for (const auto& c : exact_cases) {
        SCOPED_TRACE(c.text);
        auto tree = ee::parse_network_expression(tn::make_str(c.text));
        ASSERT_TRUE(tree) << tree.error().message;
        auto count = ee::network_resistor_count(*tree);
        ASSERT_TRUE(count);
        EXPECT_EQ(count->int_value(), c.resistors);
        auto equivalent = ee::network_equivalent(*tree);
        ASSERT_TRUE(equivalent);
        EXPECT_EQ(equivalent->float_value(), c.equivalent);
        const double ulp = std::nextafter(c.exact, HUGE_VAL) - c.exact;
        EXPECT_LE(std::fabs(equivalent->float_value() - c.exact), 4 * ulp);
    }
}

struct RefusalCase {
    const char* text;
    const char* message;
};

// python3 with the reader's own regexes gives the same sentences.
constexpr RefusalCase refusal_cases[] = {
    {"10 + (20 || 0)", "every resistance must be positive"},
    {"1e400 + 1", "every resistance must be positive"},
    {"1e-400 + 1", "every resistance must be positive"},
    {"0 || 5", "every resistance must be positive"},
    {"10 + (20 || 30", "the network expression ends too early (unbalanced parentheses?)"},
    {"((1 || 2)", "the network expression ends too early (unbalanced parentheses?)"},
    {"10 + (20 || 30))", "unexpected ')' in the network expression"},
    {"10 + 5 )", "unexpected ')' in the network expression"},
    {"(20 || 30 10)", "unbalanced parentheses in the network expression"},
    {"10 + (5 5)", "unbalanced parentheses in the network expression"},
    {"5 5", "unexpected '5' in the network expression"},
    {"10 - 5", "unexpected '-' in the network expression"},
    {"10 ohm", "unexpected 'o' in the network expression"},
    {"10 | 20", "unexpected '|' in the network expression"},
    {"1..5 + 2", "unexpected '.' in the network expression"},
    {"5. + 1", "unexpected '.' in the network expression"},
    {"1e+ + 2", "unexpected 'e' in the network expression"},
    {"10 \u03a9", "unexpected '\u03a9' in the network expression"},
    {"-5 + 10", "expected a resistance value, found '-'"},
    {"10 + + 5", "expected a resistance value, found '+'"},
    {"10 ||| 20", "expected a resistance value, found '|'"},
    {"10 +", "expected a resistance value, found None"},
    {"()", "expected a resistance value, found ')'"},
    {"", "expected a resistance value, found None"},
    {"   ", "expected a resistance value, found None"},
    {"'", "expected a resistance value, found \"'\""},
    // only ASCII digits are digits
    {"10 + \u0663", "expected a resistance value, found '\u0663'"},
};

TEST(ResistorNetworkExpression, RefusesWithItsSentence) {
    for (const auto& c : refusal_cases) {
        SCOPED_TRACE(c.text);
        auto tree = ee::parse_network_expression(tn::make_str(c.text));
        ASSERT_FALSE(tree) << tn::value_repr(*tree);
        EXPECT_EQ(tree.error().kind, tn::ErrorKind::Value);
        EXPECT_EQ(tree.error().message, c.message);
    }
}

std::string nested(int depth, std::string_view inside) {
    return std::string(depth, '(') + std::string(inside) + std::string(depth, ')');
}

// Parentheses nest up to the limit; beyond it the reader refuses instead of recursing on.
TEST(ResistorNetworkExpression, NestingHasALimit) {
    const std::string deepest = nested(ee::network_nesting_limit, "1 + 1");
    auto tree = ee::parse_network_expression(tn::make_str(deepest));
    ASSERT_TRUE(tree) << tree.error().message;
    EXPECT_EQ(tn::value_repr(*tree), "('s', [1.0, 1.0])");
    const std::string too_deep_texts[] = {
        nested(ee::network_nesting_limit + 1, "1 + 1"),
        "2 || " + nested(ee::network_nesting_limit + 1, "1"),
        std::string(1'000'000, '('),
    };
    for (const std::string& text : too_deep_texts) {
        SCOPED_TRACE(text.substr(0, 40));
        auto refused = ee::parse_network_expression(tn::make_str(text));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message,
                  "the network expression nests parentheses too deeply (at most 100 levels)");
    }
}

TEST(ResistorNetworkExpression, TextMustBeAStr) {
    auto refused = ee::parse_network_expression(RuntimeValue::floating(5.0));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, tn::ErrorKind::Type);
}

}  // namespace
}  // namespace resistor_network_expression_test
