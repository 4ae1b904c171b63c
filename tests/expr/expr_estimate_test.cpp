// What the estimates say of a formula tree where its value cannot: the log magnitude and sign where
// the value overflows, whether value and magnitude can be trusted given their rounding bounds, and
// the sums of terms at a trial value.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "expr/expr_estimate.hpp"
#include "expr_test_trees.hpp"

namespace tn {
namespace {

// The gap between 1 and the next double, 2^-52. The expected bound sum below is written as
// multiples of it and compared exactly.
constexpr double eps = 2.220446049250313e-16;

using test::tree;

// Trees shared by several tables
constexpr std::string_view exp_1000 = R"({"f": "exp", "a": [{"n": 1000}]})";
// The product, 1e400, is past the largest double (about 1.8e308), but the factors' logarithms
// simply add: 200 + 200 = 400.
constexpr std::string_view square_1e200 = R"({"*": [{"n": 1e200}, {"n": 1e200}]})";
// The exponent scales the base's log magnitude: 3 * 200 = 600.
constexpr std::string_view cube_1e200 = R"({"^": [{"n": 1e200}, {"n": 3}]})";
constexpr std::string_view huge_plus_one = R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"n": 1}]})";
// Evaluated, this is inf - inf, a NaN. The terms have equal magnitude and opposite signs, so
// neither one settles the size or the sign of the sum.
constexpr std::string_view huge_minus_huge =
    R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": -1e300}, {"n": 1e300}]}]})";
constexpr std::string_view minus_huge_plus_one = R"({"+": [{"*": [{"n": -1e300}, {"n": 1e300}]}, {"n": 1}]})";
// x - x is 0, but its bound is not: at x = 1 the terms bring 1 and 3 eps and the addition 2 more,
// 6 eps in all. A literal 0 has bound 0, so the two zeros are judged differently.
constexpr std::string_view zero_within_bound = R"({"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "x"}]}]})";

struct MagnitudeCase {
    std::string_view json;
    // Empty when the evaluated value overflows, is zero or cannot be computed; a complex value
    // counts by its modulus, so 3 + 4i gives log10(5).
    std::optional<double> log10_value;
    // Equals log10_value in the rows that have one; the other rows show what the structure alone
    // can still tell.
    std::optional<double> log_magnitude;
};

// exp(1000) gives 1000 / ln(10) = 434.29. In an overflowing sum the largest term stands for the
// whole only if the others are negligible: 1e580 lies 20 decades below 1e600 and is ignored, while
// 1e590 lies only 10 below and leaves no estimate.
TEST(ExprLogMagnitude, FromTheStructureWhereTheValueOverflows) {
    const MagnitudeCase cases[] = {
        {exp_1000, std::nullopt, 434.2944819032518},
        {square_1e200, std::nullopt, 400},
        {cube_1e200, std::nullopt, 600},
        {huge_plus_one, std::nullopt, 600},
        {huge_minus_huge, std::nullopt, std::nullopt},
        {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": 1e290}, {"n": 1e290}]}]})", std::nullopt,
         600},
        {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"*": [{"n": 1e295}, {"n": 1e295}]}]})", std::nullopt,
         std::nullopt},  // within 17 decades
        {R"({"+": [{"*": [{"n": 1e300}, {"n": 1e300}]}, {"n": 0}]})", std::nullopt,
         std::nullopt},  // 0 has no estimate
        {R"({"+": [{"n": 1}, {"n": 2}]})", 0.47712125471966244, 0.47712125471966244},
        {R"({"c": [3, 4]})", 0.6989700043360189, 0.6989700043360189},
        {R"({"n": 5e-324})", -323.3062153431158, -323.3062153431158},
        {R"({"n": 0})", std::nullopt, std::nullopt},
        {R"({"s": "y"})", std::nullopt, std::nullopt},
        {R"({"*": []})", 0, 0},
        {R"({"+": []})", std::nullopt, std::nullopt},
        {R"({"^": [{"n": 1e200}, {"c": [3, 1]}]})", std::nullopt, std::nullopt},  // complex exponent
        {R"({"^": [{"n": 1e200}, {"s": "y"}]})", std::nullopt, std::nullopt},
        {R"({"f": "exp", "a": [{"c": [1000, 1]}]})", std::nullopt, std::nullopt},
        {R"({"f": "sinh", "a": [{"n": 1000}]})", std::nullopt, std::nullopt},  // only exp is estimated
    };
    for (const MagnitudeCase& c : cases) {
        SCOPED_TRACE(c.json);
        const ExprNode node = tree(c.json);
        // The variable map is empty, so a tree that needs y has no value here. The optionals
        // compare exactly, with no tolerance on the logarithms.
        EXPECT_EQ(expr_log10_value(node, {}), c.log10_value);
        EXPECT_EQ(expr_log_magnitude(node, {}), c.log_magnitude);
    }
}

// The node is built directly because the JSON reader refuses an empty argument list, and tree()
// would throw. Both estimates must cope with the missing argument instead of reading it.
TEST(ExprLogMagnitude, AFunctionWithoutArgumentsHasNone) {
    const ExprNode node = ExprNode::func(FuncKind::Exp, {});
    EXPECT_EQ(expr_log_magnitude(node, {}), std::nullopt);
    EXPECT_FALSE(expr_magnitude_accurate(node, {}));
}

struct SignCase {
    std::string_view json;
    // Empty for a zero, a complex value or a sign that the structure leaves open.
    std::optional<double> sign;
};

// Signs multiply through a product, and an odd or even whole exponent keeps or drops the minus of
// a negative base: (-1e200)^3 is -1 although the value overflows. With 2.5 as the exponent there
// is no real sign to give. exp(y) and 2^y are positive even though y has no value.
TEST(ExprSign, FromStructureAndNotFromAnOverflowedValue) {
    const SignCase cases[] = {
        {exp_1000, 1.0},
        {R"({"f": "exp", "a": [{"s": "y"}]})", 1.0},
        {huge_plus_one, 1.0},
        {minus_huge_plus_one, -1.0},
        {huge_minus_huge, std::nullopt},
        {R"({"n": -3})", -1.0},
        {R"({"n": 0})", std::nullopt},
        {R"({"c": [1, 1]})", std::nullopt},
        {R"({"*": [{"n": -2}, {"n": 3}]})", -1.0},
        {R"({"*": [{"n": -2}, {"n": 0}]})", std::nullopt},
        {R"({"*": []})", 1.0},
        {R"({"^": [{"n": -2}, {"n": 3}]})", -1.0},
        {R"({"^": [{"n": -1e200}, {"n": 3}]})", -1.0},
        {R"({"^": [{"n": -2}, {"n": 2}]})", 1.0},
        {R"({"^": [{"n": -1e200}, {"n": 2.5}]})", std::nullopt},
        {R"({"^": [{"n": -2}, {"c": [2, 1]}]})", std::nullopt},
        {R"({"^": [{"n": 2}, {"s": "y"}]})", 1.0},  // a positive base needs no exponent
        {R"({"^": [{"n": 0}, {"n": 2}]})", std::nullopt},
    };
    for (const SignCase& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(expr_sign(tree(c.json), {}), c.sign);
    }
}

struct TrustCase {
    std::string_view json;
    double x;
    // Whether the value stands clear of its own rounding bound; an overflowed value never does in
    // this table.
    bool reliable;
    bool accurate;
};

// The two verdicts are independent: exp(1000) has no usable value but an accurate magnitude. In
// the rows with x - x, the bound is about 6 * x * eps: x = 1e15 gives an exponent uncertain by
// 1.3, or some 266 decades of 1e200^y, and x = 1e17 gives about 133 in the argument of exp, or 58
// decades.
TEST(ExprTrust, ValueReliableAndMagnitudeAccurate) {
    const TrustCase cases[] = {
        {R"({"n": 1})", 0, true, true},
        {R"({"n": 0})", 0, true, true},  // an exact zero with bound 0
        {zero_within_bound, 1, false, false},
        {R"({"+": [{"n": 281474976710656}, {"n": -281474976710655}]})", 0, true, true},  // bound about 1/4
        // bound about 1; the sum's log magnitude (0) rests on exact terms, so it is still accurate
        {R"({"+": [{"n": 1125899906842624}, {"n": -1125899906842623}]})", 0, false, true},
        {exp_1000, 0, false, true},
        {square_1e200, 0, false, true},
        {cube_1e200, 0, false, true},
        {huge_plus_one, 0, false, true},
        {huge_minus_huge, 0, false, false},
        // an exponent uncertain by about 1.3 moves 1e200^y by far more than half a decade
        {R"({"^": [{"n": 1e200}, {"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "x"}]}, {"n": 3}]}]})", 1e15,
         false, false},
        {R"({"f": "exp", "a": [{"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "x"}]}, {"n": 1000}]}]})", 1e17,
         false, false},
        {R"({"f": "exp", "a": [{"c": [1000, 1]}]})", 0, false, false},
        {R"({"s": "y"})", 0, false, false},
    };
    for (const TrustCase& c : cases) {
        SCOPED_TRACE(c.json);
        const ExprNode node = tree(c.json);
        const VarMap vars{{"x", c.x}};
        EXPECT_EQ(expr_value_reliable(node, vars), c.reliable);
        EXPECT_EQ(expr_magnitude_accurate(node, vars), c.accurate);
    }
}

// The search must descend into power operands, sum terms, factors and function arguments. It looks
// for the function itself: log(1 + x) does not count, nor does a symbol that happens to be called
// log1p.
TEST(ExprHasLog1p, SearchesEveryChild) {
    const struct {
        std::string_view json;
        bool has;
    } cases[] = {
        {R"({"f": "log1p", "a": [{"s": "x"}]})", true},
        {R"({"^": [{"n": 2}, {"+": [{"n": 1}, {"f": "log1p", "a": [{"s": "x"}]}]}]})", true},
        {R"({"f": "exp", "a": [{"*": [{"f": "log1p", "a": [{"s": "x"}]}]}]})", true},
        {R"({"f": "log", "a": [{"+": [{"n": 1}, {"s": "x"}]}]})", false},
        {R"({"s": "log1p"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(expr_has_log1p(tree(c.json)), c.has);
    }
}

// The trial value 3 replaces the 100 in the map: x + 2x gives 3 + 6 = 9. The bounds are 3 eps for
// x and 18 eps for the product, which is 6 eps for each factor's error and 6 for its own rounding.
TEST(EvalTermsAt, SumsValuesAndBoundsAtTheTrialValue) {
    const std::vector<ExprNode> terms = {tree(R"({"s": "x"})"), tree(R"({"*": [{"n": 2}, {"s": "x"}]})")};
    const VarMap vars{{"x", 100.0}};
    const auto sums = eval_terms_at(terms, vars, "x", 3.0);
    ASSERT_TRUE(sums.has_value());
    EXPECT_EQ(sums->value_sum, 9.0);
    EXPECT_EQ(sums->bound_sum, 3 * eps + 18 * eps);
    // The trial value must not leak into the caller's map.
    EXPECT_EQ(vars.at("x"), 100.0);

    // No terms is a valid sum of zero, not a failure.
    const auto empty = eval_terms_at({}, vars, "x", 3.0);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->value_sum, 0.0);
    EXPECT_EQ(empty->bound_sum, 0.0);
}

// One bad term voids the whole sum, even after a good one. An imaginary part of 1e-30 is enough,
// and 3 * 1e308 is refused because it overflows at the trial value, though 1e308 itself is finite.
TEST(EvalTermsAt, NoneForAComplexFailingOrInfiniteTerm) {
    const std::string_view refused[] = {
        R"({"c": [1, 1e-30]})",
        R"({"s": "y"})",
        R"({"*": [{"s": "x"}, {"n": 1e308}]})",
    };
    for (const std::string_view json : refused) {
        SCOPED_TRACE(json);
        const std::vector<ExprNode> terms = {tree(R"({"s": "x"})"), tree(json)};
        EXPECT_EQ(eval_terms_at(terms, {}, "x", 3.0).has_value(), false);
    }
}

}  // namespace
}  // namespace tn
