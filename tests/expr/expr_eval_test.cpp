// Formula trees evaluated to the bit: each rule (real cube roots, powers, logs, products that stay
// real), the first error left to right, the value with its rounding bound for each variant, and the
// Lambert W function on both branches, near the branch point and where it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "expr/expr_eval.hpp"
#include "expr_test_trees.hpp"

namespace tn {
// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace expr_eval_test {
namespace {

// Expected where a value overflows or divides by zero: infinity is a result of the evaluation, not
// an error.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The gap between 1 and the next double, 2^-52; expected bounds and tolerances are multiples of
// it.
constexpr double eps = 2.220446049250313e-16;

using test::tree;

// Equal as doubles, NaN matching NaN.
void expect_same(double actual, double expected) {
    // NaN compares unequal to itself, so EXPECT_EQ could never pass on it. The other branch treats
    // 0.0 and -0.0 as equal, so a test that cares about the sign of a zero has to check signbit
    // itself.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else
        EXPECT_EQ(actual, expected);
}

// x is bound in each row, also where the tree does not use it.
struct ValueCase {
    std::string_view json;
    double x;
    double re, im;
};

// Results are compared exactly, so a change in the order of operations can fail a row even when it
// is mathematically equal. (-8)^0.5 keeps the 1.7e-16 that the rounded angle pi/2 leaves in its
// real part, while 1000^(1/3) is exactly 10 through the cube root and 9.999999999999998 as a
// general power. The log of 10^400 is 400 * ln(10) = 921.03, although the power overflows. In the
// three-factor product, complex arithmetic would multiply inf by a zero imaginary part and turn
// the result's 0 into NaN.
TEST(ExprEval, FollowsEachRuleToTheBit) {
    const ValueCase cases[] = {
        // real cube roots, and the principal value for a negative base
        {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 8, 2, 0},
        {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 0, 0, 0},
        {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 1000, 10, 0},
        {R"({"^": [{"s": "x"}, {"q": [-1, 3]}]})", 8, 0.5, 0},
        {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", -8, 1, 1.732050807568877},
        {R"({"^": [{"s": "x"}, {"q": [2, 6]}]})", 1000, 9.999999999999998, 0},  // only 1/3 and -1/3 are roots
        // powers
        {R"({"^": [{"n": -2}, {"n": 3}]})", 0, -8, 0},
        {R"({"^": [{"n": -8}, {"n": 0.5}]})", 0, 1.7319121124709863e-16, 2.82842712474619},
        {R"({"^": [{"n": 0}, {"n": -0.5}]})", 0, inf, 0},
        {R"({"^": [{"n": 0}, {"n": 0}]})", 0, 1, 0},
        {R"({"^": [{"n": 0}, {"c": [2, 1]}]})", 0, 0, 0},
        {R"({"^": [{"n": 0}, {"c": [-1, 1]}]})", 0, nan, 0},
        {R"({"^": [{"c": [0, 1]}, {"n": 2}]})", 0, -1, 1.2246467991473532e-16},
        // log of a power is formed without the power
        {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})", 0, 921.0340371976183, 0},
        {R"({"f": "log", "a": [{"^": [{"n": -1}, {"n": 0.5}]}]})", 0, 0, 1.5707963267948966},
        {R"({"f": "log", "a": [{"n": -1}]})", 0, 0, 3.141592653589793},
        // products stay real while both sides are real
        {R"({"*": [{"n": 1e308}, {"n": 1e308}, {"n": 2}]})", 0, inf, 0},
        {R"({"*": [{"c": [0, 1]}, {"c": [0, 1]}]})", 0, -1, 0},
        {R"({"*": []})", 0, 1, 0},
        {R"({"+": []})", 0, 0, 0},
        {R"({"+": [{"s": "x"}, {"c": [1, 2]}]})", 3, 4, 2},
        {R"({"q": [1, 0]})", 0, inf, 0},
        // functions
        {R"({"f": "sinh", "a": [{"c": [0, 1]}]})", 0, 0, 0},
        {R"({"f": "cosh", "a": [{"c": [0, 1]}]})", 0, 1, 0},
        {R"({"f": "tan", "a": [{"s": "x"}]})", 0.5, 0.5463024898437905, 0},
        {R"({"f": "sin", "a": [{"c": [1, 1]}]})", 0, 1.2984575814159773, 0.6349639147847361},
        {R"({"f": "cos", "a": [{"c": [1, 1]}]})", 0, 0.8337300251311491, -0.9888977057628651},
        {R"({"f": "exp", "a": [{"c": [0, 3.141592653589793]}]})", 0, -1, 1.2246467991473532e-16},
        {R"({"f": "expm1", "a": [{"c": [0, 3.141592653589793]}]})", 0, -2, 1.2246467991473532e-16},
        {R"({"f": "expm1", "a": [{"s": "x"}]})", 1e-20, 1e-20, 0},
        {R"({"f": "log1p", "a": [{"s": "x"}]})", 1e-20, 1e-20, 0},
        {R"({"f": "log1p", "a": [{"n": -2}]})", 0, 0, 3.141592653589793},
        {R"({"f": "Abs", "a": [{"c": [3, 4]}]})", 0, 5, 0},
        {R"({"f": "asin", "a": [{"s": "x"}]})", 0.5, 0.5235987755982989, 0},
        {R"({"f": "acos", "a": [{"s": "x"}]})", 0.5, 1.0471975511965979, 0},
        {R"({"f": "atan", "a": [{"s": "x"}]})", 1, 0.7853981633974483, 0},
        {R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})", 0, 0.5671432904097838, 0},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})", -0.1, -3.577152063957297, 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = expr_eval(tree(c.json), VarMap{{"x", c.x}});
        // Stops before the value is read and prints the evaluator's message; a later row is then
        // not run.
        ASSERT_TRUE(v.has_value()) << v.error();
        expect_same(v->re, c.re);
        expect_same(v->im, c.im);
    }
}

// asin and acos off [-1, 1] go through log(iz + sqrt(1 - z^2)).
TEST(ExprEval, InverseSinesOffTheRealSegment) {
    // Here 1 - z^2 = -3, so the logarithm is taken of 2i + 1.732i = 3.732i, which gives 1.317 +
    // i*pi/2. Multiplied by -i that is pi/2 - 1.317i, so the sign of the imaginary part shows
    // which side of the cut was chosen.
    const auto asin2 = expr_eval(tree(R"({"f": "asin", "a": [{"n": 2}]})"), {});
    ASSERT_TRUE(asin2.has_value());
    EXPECT_NEAR(asin2->re, 1.5707963267948966, 1e-15);
    EXPECT_NEAR(asin2->im, -1.3169578969248166, 1e-15);
    // acos is pi/2 - asin: the real parts cancel to 0 and the imaginary part changes sign.
    const auto acos2 = expr_eval(tree(R"({"f": "acos", "a": [{"n": 2}]})"), {});
    ASSERT_TRUE(acos2.has_value());
    EXPECT_NEAR(acos2->re, 0, 1e-15);
    EXPECT_NEAR(acos2->im, 1.3169578969248166, 1e-15);
}

// Far from the real axis the textbook formulas lose the value: iz + sqrt(1 - z^2)
// cancels for asin and acos, and sin/cos overflow to inf/inf for tan. Expected
// values from python3's cmath at the same points.
TEST(ExprEval, InverseSinesAndTangentFarFromTheRealAxis) {
    struct Case {
        std::string_view json;
        double re, im;
    };
    // The expected values can be checked by hand for large |z|: for asin(300000 - 400000i) the
    // modulus is 500000, so the imaginary part is close to -ln(2 * 500000) = -13.8155 and the real
    // part close to atan(3/4) = 0.6435. Far from the axis tan settles at i or -i, by the sign of
    // the imaginary part. The last row is an ordinary point, where tan must still be right.
    const Case cases[] = {
        {R"({"f": "asin", "a": [{"c": [-294.1682833540233, 834.677194842353]}]})", -0.3388409842176068,
         7.478732519734327},
        {R"({"f": "acos", "a": [{"c": [-210.07319199851213, 601.8175419704567]}]})", 1.9066371906759279,
         -7.150589784939995},
        {R"({"f": "acos", "a": [{"c": [410.68144878492194, 32.498256311807154]}]})", 0.0789681907450122,
         -6.714084791287117},
        {R"({"f": "asin", "a": [{"c": [300000, -400000]}]})", 0.6435011087923244, -13.815510557964554},
        {R"({"f": "acos", "a": [{"c": [-10000000, 2500000]}]})", 2.896613990462928, -16.84155514242648},
        {R"({"f": "tan", "a": [{"c": [-955.6350620183803, -878.8463927084053]}]})", 0, -1},
        {R"({"f": "tan", "a": [{"c": [2, 1000000]}]})", 0, 1},
        {R"({"f": "tan", "a": [{"c": [0.5, 0.5]}]})", 0.40389645531602586, 0.5640831412674986},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = expr_eval(tree(c.json), {});
        ASSERT_TRUE(v.has_value());
        // The tolerance scales with the modulus of the whole result, not with each part, because a
        // small part next to a large one carries the error of the large one. The floor of 1 keeps
        // it from vanishing for small results.
        const double size = std::fmax(1.0, std::hypot(c.re, c.im));
        EXPECT_NEAR(v->re, c.re, 4 * eps * size);
        EXPECT_NEAR(v->im, c.im, 4 * eps * size);
    }
}

// tan of a real number is real with an imaginary part of +0.0, so that a root of
// a negative tangent is the principal one, as for any other negative base.
// Expected from python3: complex(math.tan(a), 0.0) ** 0.5.
TEST(ExprEval, ARootOfANegativeTangentIsPrincipal) {
    struct Case {
        std::string_view json;
        double im;
    };
    // Both angles lie in the second quadrant, where the tangent is negative: tan(3) is about
    // -0.1425, and its principal root is 0.3776i.
    const Case cases[] = {
        {R"({"^": [{"f": "tan", "a": [{"n": 3}]}, {"n": 0.5}]})", 0.3775533645384157},
        {R"({"^": [{"f": "tan", "a": [{"n": 2}]}, {"n": 0.5}]})", 1.478188033797297},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = expr_eval(tree(c.json), {});
        ASSERT_TRUE(v.has_value());
        // The real part is only near 0, since the cosine of the rounded pi/2 is not exactly 0.
        EXPECT_NEAR(v->re, 0.0, 4 * eps);
        EXPECT_NEAR(v->im, c.im, 4 * eps * c.im);
    }
    const auto t = expr_eval(tree(R"({"f": "tan", "a": [{"n": 3}]})"), {});
    ASSERT_TRUE(t.has_value());
    // A plain comparison would accept -0.0. With that sign the angle of a negative number becomes
    // -pi instead of pi, and its square root lands on the negative imaginary axis.
    EXPECT_FALSE(std::signbit(t->im));
}

struct ErrorCase {
    std::string_view json;
    // Compared in full, so the wording is part of what is tested.
    std::string_view message;
};

// Operands are evaluated in order and the first failure is returned: with a and b both unbound the
// message names a, and a power reports its base before its exponent. The log of a power skips
// forming the power but must still report a missing base.
TEST(ExprEval, ReportsTheFirstErrorLeftToRight) {
    const ErrorCase cases[] = {
        {R"({"s": "y"})", "no value for y"},
        {R"({"+": [{"n": 1}, {"s": "a"}, {"s": "b"}]})", "no value for a"},
        {R"({"*": [{"f": "atan", "a": [{"c": [0, 1]}]}, {"s": "b"}]})", "complex atan"},
        {R"({"^": [{"s": "b"}, {"s": "e"}]})", "no value for b"},
        {R"({"^": [{"n": 2}, {"s": "e"}]})", "no value for e"},
        {R"({"f": "log", "a": [{"^": [{"s": "b"}, {"n": 2}]}]})", "no value for b"},
        {R"({"f": "atan", "a": [{"c": [0, 1]}]})", "complex atan"},
        {R"({"f": "LambertW", "a": [{"c": [1, 1]}]})", "LambertW of a complex number"},
        {R"({"f": "LambertW", "a": [{"n": -0.5}]})", "LambertW below -1/e has no real value"},
        {R"({"f": "LambertW", "a": [{"n": 0.1}, {"n": -1}]})",
         "the lower branch of LambertW is real only for -1/e <= x < 0"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.json);
        const ExprNode node = tree(c.json);
        const auto v = expr_eval(node, {});
        ASSERT_FALSE(v.has_value());
        EXPECT_EQ(v.error(), c.message);
        // The bounded evaluator must fail on the same trees with the same text, so a caller can
        // switch between the two without changing how errors read.
        const auto b = expr_eval_bounded(node, {});
        ASSERT_FALSE(b.has_value());
        EXPECT_EQ(b.error(), c.message);
    }
}

// Built directly, because the JSON reader already refuses an empty argument list. Both evaluators
// must check for it themselves before they read the first argument.
TEST(ExprEval, RefusesAFunctionWithoutArguments) {
    const ExprNode node = ExprNode::func(FuncKind::Exp, {});
    EXPECT_EQ(expr_eval(node, {}).error(), expr_missing_argument_message);
    EXPECT_EQ(expr_eval_bounded(node, {}).error(), expr_missing_argument_message);
}

// JSON has no way to write NaN, so the node is made by hand.
TEST(ExprEval, LambertWOfNaNIsAnError) {
    const ExprNode node = ExprNode::func(FuncKind::LambertW, {ExprNode::num(nan)});
    EXPECT_EQ(expr_eval(node, {}).error(), "LambertW of NaN");
}

struct BoundCase {
    std::string_view json;
    double x;
    double re;
    // An absolute bound on the error, not a relative one; it is infinite when the value is.
    double bound;
};

TEST(ExprEvalBounded, BoundsEachVariant) {
    const BoundCase cases[] = {
        {R"({"n": -2})", 0, -2, 2 * eps},
        {R"({"s": "x"})", 3, 3, 3 * eps},
        {R"({"c": [3, 4]})", 0, 3, 5 * eps},
        {R"({"q": [1, 4]})", 0, 0.25, 0.25 * eps},
        {R"({"+": []})", 0, 0, 0},
        {R"({"*": []})", 0, 1, eps},
        {R"({"+": [{"s": "x"}, {"n": 1}]})", 3, 4, 8 * eps},
        {R"({"*": [{"s": "x"}, {"n": 3}]})", 2, 6, 18 * eps},
        // a zero factor carries its own bound times the other magnitudes
        {R"({"*": [{"n": 2}, {"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "x"}]}]}]})", 1, 0, 2 * 6 * eps},
        {R"({"*": [{"n": 2}, {"n": 0}]})", 0, 0, 0},
        {R"({"^": [{"n": 2}, {"n": 3}]})", 0, 8, 1.079925756229698e-14},
        {R"({"^": [{"s": "x"}, {"n": -1}]})", 0, inf, inf},
        {R"({"^": [{"+": [{"s": "x"}, {"n": -1}]}, {"n": 2}]})", 1, 0, 7.888609052210118e-31},
        {R"({"^": [{"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "x"}]}]}, {"n": 2}]})", 1, 0,
         1.7749370367472766e-30},
        // no cube-root rule in the bounded value
        {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", 1000, 9.999999999999998, 8.073360705135043e-15},
        {R"({"f": "sin", "a": [{"s": "x"}]})", 0.5, 0.479425538604203, 3.2393001108319686e-16},
        {R"({"f": "exp", "a": [{"s": "x"}]})", 1, 2.718281828459045, 1.8107394440252413e-15},
        {R"({"f": "asin", "a": [{"s": "x"}]})", 1, 1.5707963267948966, 2.1073424953020716e-08},
        {R"({"f": "log", "a": [{"s": "x"}]})", 2, 0.6931471805599453, 5.298637886496961e-16},
        {R"({"f": "atan", "a": [{"s": "x"}]})", 3, 1.2490457723982544, 6.213011316084113e-16},
        {R"({"f": "tan", "a": [{"s": "x"}]})", 0.5, 0.5463024898437905, 3.8676355116170477e-16},
        {R"({"f": "cosh", "a": [{"s": "x"}]})", 1, 1.5430806348152437, 1.027898189775052e-15},
        {R"({"f": "sinh", "a": [{"s": "x"}]})", 1, 1.1752011936438014, 8.645268994251435e-16},
        {R"({"f": "tanh", "a": [{"s": "x"}]})", 2, 0.9640275800758169, 8.722034561596001e-16},
        {R"({"f": "expm1", "a": [{"s": "x"}]})", -1, -0.6321205588285577, 6.431214841752626e-16},
        {R"({"f": "log1p", "a": [{"s": "x"}]})", 1, 0.6931471805599453, 4.1884148618718044e-16},
        {R"({"f": "LambertW", "a": [{"s": "x"}]})", 1, 0.5671432904097838, 3.3221932703818724e-16},
    };
    // The function rows can be traced too: atan at 3 has slope 1/10, so 3 eps of argument error
    // become 0.3 eps, and two eps of the value add 2.498, giving 2.798 eps or 6.213e-16. For asin
    // at 1 the slope is infinite, and the bound rests on sqrt(2 * eps), about 2.1e-8.
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto v = expr_eval_bounded(tree(c.json), VarMap{{"x", c.x}});
        ASSERT_TRUE(v.has_value()) << v.error();
        expect_same(v->re, c.re);
        expect_same(v->bound, c.bound);
    }
}

// At -1/e the slope of W is infinite, so slope times argument error would give no finite bound.
// Near that point W moves like a square root, which caps the effect of the error.
TEST(ExprEvalBounded, LambertWAtTheBranchPointIsClamped) {
    const double x = -0.36787944117144233;
    const auto v = expr_eval_bounded(tree(R"({"f": "LambertW", "a": [{"s": "x"}]})"), VarMap{{"x", x}});
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_NEAR(v->re, -1.0, 1e-7);
    // The first factor is 2e and -x * eps is the argument's own bound, so the root is about sqrt(2
    // * eps) = 2.1e-8. The second part is the rounding of the result.
    EXPECT_LE(v->bound, std::sqrt(5.43656365691809 * -x * eps) + 2 * eps * std::fabs(v->re));
    EXPECT_GT(v->bound, 0.0);
}

// The override wins over a binding in the map (10 + 2 = 12) and also supplies a name that the map
// lacks (1 + 5 = 6). It covers that one name only: with an empty map, y is still missing.
TEST(ExprEvalBounded, OverrideRebindsOneName) {
    const ExprNode node = tree(R"({"+": [{"s": "x"}, {"s": "y"}]})");
    const VarMap vars{{"x", 1.0}, {"y", 2.0}};
    const auto v = expr_eval_bounded(node, VarOverride{vars, "x", 10.0});
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->re, 12.0);
    // The temporary map lives until the end of the full expression, so it is still there during
    // the evaluation, even if the override merely refers to it.
    const auto added = expr_eval_bounded(node, VarOverride{VarMap{{"x", 1.0}}, "y", 5.0});
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->re, 6.0);
    EXPECT_EQ(expr_eval_bounded(node, VarOverride{VarMap{}, "x", 1.0}).error(), "no value for y");
}

struct LambertCase {
    double x;
    // Chooses the branch with W <= -1, which is real only for -1/e <= x < 0; false means the
    // principal branch, with W >= -1.
    bool lower;
    double expected;
};

// W(x) solves w * e^w = x, so W(e) is 1. Between -1/e and 0 there are two solutions, which is why
// -0.1 appears twice with different results; at -1/e they coincide at -1. The rows at 1e300 and
// -1e-300 test the iteration far from any easy starting point.
TEST(LambertW, KnownValues) {
    const LambertCase cases[] = {
        {0, false, 0},
        {inf, false, inf},
        {-0.36787944117144233, false, -1},
        {-0.36787944117144233, true, -1},
        {1, false, 0.5671432904097838},
        {2.718281828459045, false, 1},
        {-0.1, true, -3.577152063957297},
        {-0.1, false, -0.11183255915896297},
        {10, false, 1.7455280027406994},
        {1e300, false, 684.2472086297608},
        {-1e-300, true, -697.3227762954601},
        {-0.2, true, -2.5426413577735265},
    };
    for (const LambertCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << (c.lower ? " lower" : " principal"));
        const auto w = lambert_w(c.x, c.lower);
        ASSERT_TRUE(w.has_value()) << w.error();
        // The relative tolerance does not work for these two: at 0 it shrinks to nothing, and the
        // difference of two infinities is NaN.
        if (std::isinf(c.expected) || c.expected == 0)
            EXPECT_EQ(*w, c.expected);
        else
            EXPECT_NEAR(*w, c.expected, 4 * eps * std::fabs(c.expected));
    }
}

// Within 2^-50 of the branch point the series is the answer; both branches meet at -1.
TEST(LambertW, NearTheBranchPoint) {
    // A step of 1e-9 moves W by about sqrt(2e * 1e-9) = 7.4e-5 to either side of -1, enough to
    // tell the branches apart.
    const double x = -0.36787944117144233 + 1e-9;
    const auto upper = lambert_w(x, false);
    const auto lower = lambert_w(x, true);
    ASSERT_TRUE(upper.has_value());
    ASSERT_TRUE(lower.has_value());
    EXPECT_GT(*upper, -1.0);
    EXPECT_LT(*lower, -1.0);
    // The result is put back into w * e^w instead of being compared with a stored value. That
    // curve is nearly flat here, with a slope of about 2.7e-5, so a residual of 1e-15 still allows
    // an error of some 4e-11 in W.
    EXPECT_NEAR(*upper * std::exp(*upper), x, 1e-15);
    EXPECT_NEAR(*lower * std::exp(*lower), x, 1e-15);
}

// An argument below -1/e gets the same message on both branches, so that check takes precedence
// over the lower branch's own range. 0 is refused on the lower branch, where W falls to minus
// infinity, while the principal branch returns 0 for it.
TEST(LambertW, Refusals) {
    const struct {
        double x;
        bool lower;
        std::string_view message;
    } cases[] = {
        {nan, false, "LambertW of NaN"},
        {-0.5, false, "LambertW below -1/e has no real value"},
        {-0.5, true, "LambertW below -1/e has no real value"},
        {-inf, false, "LambertW below -1/e has no real value"},
        {0.1, true, "the lower branch of LambertW is real only for -1/e <= x < 0"},
        {0, true, "the lower branch of LambertW is real only for -1/e <= x < 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto w = lambert_w(c.x, c.lower);
        ASSERT_FALSE(w.has_value());
        EXPECT_EQ(w.error(), c.message);
    }
}

}  // namespace
}  // namespace expr_eval_test
}  // namespace tn
