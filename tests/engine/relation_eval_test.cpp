// A relation solved for one symbol: its forms' values filtered by sign rules, rounding and the
// residual, several roots, values beyond a double's range, a value within its own rounding error
// taken as zero, and Newton steps that mend only values already close.
#include "engine/relation_eval.hpp"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "relation_fixtures.hpp"

namespace tn {
namespace {

using namespace tn::testing;

// Exercises solve_relation and relation_residual on relations built in memory, with inputs passed
// as plain doubles in a VarMap. A successful solve yields a value and a bound on its error; a
// failed one yields an error whose kind says why, with the symbol, values, sign or log10 magnitude
// that go with it. The tests assert has_value() before reading either side. Most cases vary the
// forms, the sign rule or the residual terms of a small fixture, so that one filter decides the
// result. The last test covers the list helpers names_except and bind_names.
const double nan = std::numeric_limits<double>::quiet_NaN();

// x = one constant form per entry, residual x - c0 against the first.
Relation constant_relation(std::vector<ExprNode> forms, std::string sign, double residual_constant) {
    Relation r;
    r.key = "constant";
    r.symbols = {symbol_of("x", "voltage", std::move(sign))};
    // Forms keep the order of the entries, and the failure cases below compare the reported values
    // in that same order.
    for (ExprNode& f : forms) r.forms["x"].push_back(form_of(std::move(f)));
    // The terms must sum to zero at a solution, hence the negated constant: for 5.0 they are x and
    // -5, which cancel at x = 5.
    r.residual_terms = {var("x"), num(-residual_constant)};
    r.dimensions_consistent = true;
    return r;
}

TEST(SolveRelation, OhmsLawForEachSymbol) {
    const Relation r = ohm_relation();
    struct Case {
        const char* target;
        VarMap given;
        double value;
    };
    const Case cases[] = {
        {"V", {{"I", 2.0}, {"R", 3.0}}, 6.0},
        {"I", {{"V", 6.0}, {"R", 3.0}}, 2.0},
        {"R", {{"V", 6.0}, {"I", 2.0}}, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const auto v = solve_relation(r, c.target, c.given);
        ASSERT_TRUE(v.has_value());
        EXPECT_DOUBLE_EQ(v->value, c.value);
        // The bound is an absolute error estimate; for values this small, plain double rounding
        // stays far below 1e-12.
        EXPECT_LT(v->bound, 1e-12);
    }
}

TEST(SolveRelation, NoFormForTheTarget) {
    Relation r = ohm_relation();
    r.forms["I"].clear();
    for (const char* target : {"I", "Q"}) {
        SCOPED_TRACE(target);
        const auto v = solve_relation(r, target, {{"V", 1.0}, {"R", 1.0}});
        ASSERT_FALSE(v.has_value());
        EXPECT_EQ(v.error().kind, DomainFailureKind::NoRealValue);
        EXPECT_EQ(v.error().symbol, target);
    }
}

TEST(SolveRelation, GivenInputBreaksItsSignRule) {
    Relation r = ohm_relation();
    r.symbols[1].sign = SignRule::Nonnegative;
    // The form would give V = -6, which V's own rule allows, so the failure can come only from the
    // check on the input I.
    const auto v = solve_relation(r, "V", {{"I", -2.0}, {"R", 3.0}});
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().kind, DomainFailureKind::InputViolates);
    EXPECT_EQ(v.error().symbol, "I");
    EXPECT_EQ(v.error().values, std::vector<double>{-2.0});
    // -0.0 and NaN pass a "nonnegative" rule
    EXPECT_TRUE(solve_relation(r, "V", {{"I", -0.0}, {"R", 3.0}}).has_value());
    // NaN gets past the sign check, so the solve goes on and fails later, when the form yields no
    // real number; the kind therefore differs from that of -2.
    const auto with_nan = solve_relation(r, "V", {{"I", nan}, {"R", 3.0}});
    ASSERT_FALSE(with_nan.has_value());
    EXPECT_EQ(with_nan.error().kind, DomainFailureKind::NoRealValue);
    // R is positive: 0 breaks it
    const auto zero = solve_relation(r, "V", {{"I", 1.0}, {"R", 0.0}});
    ASSERT_FALSE(zero.has_value());
    EXPECT_EQ(zero.error().kind, DomainFailureKind::InputViolates);
    EXPECT_EQ(zero.error().symbol, "R");
}

TEST(SolveRelation, TwoRootsWithAndWithoutASignRule) {
    // With a = 9 the forms give 3 and -3, and both satisfy x**2 - 9 = 0. Neither may be picked
    // silently, so both are returned in the order of the forms.
    const auto both = solve_relation(square_relation("any"), "x", {{"a", 9.0}});
    ASSERT_FALSE(both.has_value());
    EXPECT_EQ(both.error().kind, DomainFailureKind::SeveralValues);
    EXPECT_EQ(both.error().values, (std::vector<double>{3.0, -3.0}));

    // The sign rule drops -3 before the roots are counted, which leaves a single value and no
    // ambiguity.
    const auto positive = solve_relation(square_relation("positive"), "x", {{"a", 9.0}});
    ASSERT_TRUE(positive.has_value());
    EXPECT_EQ(positive->value, 3.0);
    EXPECT_LT(positive->bound, 1e-12);
}

// Which of the forms' values count: the sign rule, values that agree to rounding,
// imaginary parts of rounding size, and the residual check.
TEST(SolveRelation, WhichValuesOfTheFormsCount) {
    struct Case {
        const char* what;
        std::vector<ExprNode> forms;
        const char* sign;
        double residual_constant;
        std::optional<double> value;  // none: the solve fails
        // Rows that expect a failure and name no kind rely on this default; rows with a value
        // never read it.
        DomainFailureKind failure = DomainFailureKind::NoRealValue;
        std::vector<double> failure_values{};
    };
    // In the first row -5 would also fail the residual against -3, yet it is reported, so values
    // against the sign rule are collected whether or not they solve the relation. In the second
    // row the values differ by 5e-11 of their size and the first one is returned. In the last row
    // 7 - 5 leaves 2, far from zero next to terms of 7 and 5.
    const Case cases[] = {
        {"only values against the sign rule",
         {num(-3.0), num(-5.0)},
         "positive",
         -3.0,
         std::nullopt,
         DomainFailureKind::ResultViolates,
         {-3.0, -5.0}},
        {"nearly equal values count once", {num(2.0), num(2.0000000001)}, "any", 2.0, 2.0},
        {"a small imaginary part is rounding", {ExprNode::complex(5.0, 1e-12)}, "any", 5.0, 5.0},
        {"a larger one is no real value", {ExprNode::complex(5.0, 1e-3)}, "any", 5.0, std::nullopt},
        {"a value failing the residual is skipped", {num(7.0)}, "any", 5.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto v = solve_relation(constant_relation(c.forms, c.sign, c.residual_constant), "x", {});
        // Stops the test on a mismatch, since the branches below dereference c.value or read
        // v.error().
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            EXPECT_EQ(v->value, *c.value);
        } else {
            EXPECT_EQ(v.error().kind, c.failure);
            EXPECT_EQ(v.error().values, c.failure_values);
        }
    }
}

TEST(SolveRelation, BeyondTheDoubleRange) {
    // 1e-320 is a nonzero subnormal double, which has lost most of its digits; it is refused as
    // out of range rather than returned with poor precision.
    const auto tiny = solve_relation(constant_relation({num(1e-320)}, "any", 1e-320), "x", {});
    ASSERT_FALSE(tiny.has_value());
    EXPECT_EQ(tiny.error().kind, DomainFailureKind::OutOfRange);
    EXPECT_NEAR(tiny.error().log10_magnitude, -320.0, 0.01);

    const ExprNode huge = ExprNode::func(FuncKind::Exp, {var("k")});
    // exp(1000) equals 10 to the power 1000 / ln 10, about 434.29, past the largest double near
    // 1.8e308. The failure must therefore carry the logarithm instead of the value.
    const double l = 1000.0 / std::log(10.0);
    const auto large = solve_relation(constant_relation({huge}, "any", 0.0), "x", {{"k", 1000.0}});
    ASSERT_FALSE(large.has_value());
    EXPECT_EQ(large.error().kind, DomainFailureKind::OutOfRange);
    EXPECT_NEAR(large.error().log10_magnitude, l, 1e-6);

    // The value is too large for a double and also has the wrong sign. The broken sign rule
    // decides the kind, and the sign is reported apart from the magnitude because no finite double
    // could hold both.
    const auto impossible =
        solve_relation(constant_relation({neg(huge)}, "positive", 0.0), "x", {{"k", 1000.0}});
    ASSERT_FALSE(impossible.has_value());
    EXPECT_EQ(impossible.error().kind, DomainFailureKind::ImpossibleMagnitude);
    EXPECT_EQ(impossible.error().sign, -1.0);
    EXPECT_NEAR(impossible.error().log10_magnitude, l, 1e-6);
}

// x = (a + b) - a with a = 1e16: below the rounding error of the sum, x cannot be told from zero.
TEST(SolveRelation, ValueWithinItsRoundingErrorIsZero) {
    Relation r;
    r.key = "lost";
    r.symbols = {symbol_of("x", "voltage"), symbol_of("a", "voltage"), symbol_of("b", "voltage")};
    // The inner sum is a node of its own so that a + b is rounded before a is taken away; that
    // rounding is what the test needs.
    r.forms["x"].push_back(form_of(ExprNode::sum({ExprNode::sum({var("a"), var("b")}), neg(var("a"))})));
    r.residual_terms = {var("x"), var("a"), neg(var("a")), neg(var("b"))};
    r.dimensions_consistent = true;
    // Doubles near 1e16 are 2 apart, so 1e16 + 3 rounds to 1e16 + 4 and the form yields 4 instead
    // of 3. The bound is at least as large as that, so the value becomes 0.
    const auto lost = solve_relation(r, "x", {{"a", 1e16}, {"b", 3.0}});
    ASSERT_TRUE(lost.has_value());
    EXPECT_EQ(lost->value, 0.0);
    EXPECT_GE(lost->bound, 4.0);
    // 1e16 + 50 is a double, so the difference is exactly 50 and stands above its bound.
    const auto kept = solve_relation(r, "x", {{"a", 1e16}, {"b", 50.0}});
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->value, 50.0);
    EXPECT_LT(kept->bound, 50.0);
    // Zero replaces the computed 4 before the sign rule is applied: the failure lists 0.0, and
    // zero is not positive.
    r.symbols[0].sign = SignRule::Positive;
    const auto positive = solve_relation(r, "x", {{"a", 1e16}, {"b", 3.0}});
    ASSERT_FALSE(positive.has_value());
    EXPECT_EQ(positive.error().kind, DomainFailureKind::ResultViolates);
    EXPECT_EQ(positive.error().values, std::vector<double>{0.0});
}

// x**2 = 4 from an approximate form: Newton steps mend a small error but
// never take a step longer than 0.1 %, so a far start stays far and fails the residual.
TEST(SolveRelation, NewtonStepsRefineOnlyCloseValues) {
    struct Case {
        double start;
        bool accepted;
    };
    // From 2.1 a full Newton step would be 0.41 / 4.2, about 0.098 or 4.6 % of the value, far over
    // the limit. From 2.0000001 the step is about 5e-8 of the value.
    constexpr Case cases[] = {{2.0000001, true}, {2.1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        Relation r = constant_relation({num(c.start)}, "any", 0.0);
        // Replaces the linear residual that constant_relation built, so its last argument has no
        // effect here.
        r.residual_terms = {pow(var("x"), 2.0), num(-4.0)};
        const auto v = solve_relation(r, "x", {});
        ASSERT_EQ(v.has_value(), c.accepted);
        if (c.accepted) {
            // The start is off by 1e-7, so this tolerance holds only if a step was taken; one step
            // leaves about 1e-14 / 4.
            EXPECT_NEAR(v->value, 2.0, 1e-14);
            EXPECT_LT(v->bound, 1e-12);
        }
    }
}

TEST(RelationResidual, RelativeToTheTermSizes) {
    const Relation r = ohm_relation();
    const auto exact = relation_residual(r, {{"V", 6.0}, {"I", 2.0}, {"R", 3.0}});
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(exact->residual, 0.0);
    const auto off = relation_residual(r, {{"V", 7.0}, {"I", 2.0}, {"R", 3.0}});
    ASSERT_TRUE(off.has_value());
    // The terms are 7 and -6: their sum 1 is divided by the sum of their sizes, 13.
    EXPECT_DOUBLE_EQ(off->residual, 1.0 / 13.0);
    EXPECT_FALSE(relation_residual(r, {{"V", 6.0}, {"I", 2.0}}).has_value());  // R unbound
    // Both terms are zero, so the sum of sizes is zero too; the result must be 0 and not the NaN
    // of 0 / 0.
    const auto zero = relation_residual(r, {{"V", 0.0}, {"I", 0.0}, {"R", 3.0}});
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(zero->residual, 0.0);
    EXPECT_EQ(zero->bound, 0.0);
}

TEST(RelationLists, NamesExceptAndBindNames) {
    const std::vector<std::string> names{"V", "I", "R", "I"};
    EXPECT_EQ(names_except(names, std::string("I")), (std::vector<std::string>{"V", "R"}));
    EXPECT_EQ(names_except(names, std::nullopt), names);
    // The result follows the list of names, R before V, although the values are given the other
    // way round.
    const std::vector<SiValue> si = bind_names({"R", "V"}, {{"V", 1.5}, {"R", 2.0}});
    ASSERT_EQ(si.size(), 2u);
    EXPECT_EQ(si[0].symbol, "R");
    EXPECT_EQ(si[0].value, 2.0);
    EXPECT_EQ(si[1].symbol, "V");
    EXPECT_EQ(si[1].value, 1.5);
}

}  // namespace
}  // namespace tn
