// The helpers the bodies and checks share: rel_diff against python3's formula, a max that keeps
// NaN, the first input that is not positive, the debug text of runtime errors, and the plain
// decimal text of a residual.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "py/value_text.hpp"
#include "support/procedure_support.hpp"

namespace {

using ee::rel_diff;
using tn::RuntimeValue;

// Runs small tables of values through the shared helpers and compares mostly by text. Results that
// are numbers go through value_repr, which pins their digits, tells an integer from a float and
// lets NaN be compared like the rest, though NaN equals nothing. Failures are compared as error
// values or by their kind. The tests share only these constants and the builders f, i and named,
// and can run in any order.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

RuntimeValue f(double x) {
    return RuntimeValue::floating(x);
}
RuntimeValue i(std::int64_t n) {
    return RuntimeValue::integer(n);
}

struct RelDiffCase {
    const char* name;
    RuntimeValue a, b;
    const char* repr;  // python3: abs(a-b)/max(1e-300, abs(a), abs(b)), 0.0 for 0, 0
};
// The floor of 1e-300 in the divisor avoids 0/0 for two zeros and shrinks differences between tiny
// values: 1e-310 against 0 gives about 1e-10, not 1. The digits 9.999999999999969e-11 come from
// 1e-310 being subnormal and so held with fewer bits. With opposite signs the result can pass 1:
// -3 and 1 give 4/3.
TEST(RelDiff, MatchesItsFormula) {
    const RelDiffCase cases[] = {
        {"both zero", i(0), i(0), "0.0"},
        {"one and zero", i(1), i(0), "1.0"},
        {"below the floor", f(1e-310), i(0), "9.999999999999969e-11"},
        {"two and one", f(2.0), f(1.0), "0.5"},
        {"negative", f(-3.0), f(1.0), "1.3333333333333333"},
        {"equal", f(8.0), f(8.0), "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = rel_diff(c.a, c.b);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(tn::value_repr(*r), c.repr);
    }
}

// The error comes back to the caller with its kind unchanged, so a check handed text fails instead
// of yielding a number that might pass.
TEST(RelDiff, TextOperandFailsAtTheSubtraction) {
    auto r = rel_diff(f(1.0), tn::make_str("x"));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, tn::ErrorKind::Type);
}

// Comparisons with NaN are false, so a max built on one comparison drops NaN in one of the two
// places. A check that combines residuals that way could lose the NaN and look as if it had
// passed.
TEST(MaxKeepingNan, NanWinsInEitherPlace) {
    struct Case {
        const char* name;
        RuntimeValue a, b;
        const char* repr;
    };
    const Case cases[] = {
        {"nan first", f(nan), f(1.0), "nan"}, {"nan second", f(1.0), f(nan), "nan"},
        {"plain", f(0.5), f(2.0), "2.0"},     {"ints", i(3), i(2), "3"},
        {"inf", f(inf), f(1.0), "inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = ee::max_keeping_nan(c.a, c.b);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(tn::value_repr(*r), c.repr);
    }
}

// The dict keeps the order in which the items are written, and the "first of two" row depends on
// it: R1 = -1 and R2 = 0 both fail, and R1 is the one to be named.
RuntimeValue named(std::initializer_list<std::pair<const char*, RuntimeValue>> items) {
    std::vector<tn::DictItem> pairs;
    for (const auto& [name, value] : items) pairs.emplace_back(tn::make_str(name), value);
    return tn::make_dict(std::move(pairs));
}

// Positive here means above zero and finite: infinity is refused with the same message as zero,
// and so is NaN. There is no lower limit beyond zero, so 1e-300 passes, and an empty dict passes
// because nothing in it fails.
TEST(RequirePositive, RefusesTheFirstFailingItem) {
    struct Case {
        const char* name;
        RuntimeValue dict;
        const char* refusal;  // empty: passes
    };
    const Case cases[] = {
        {"R2 zero", named({{"R1", i(1000)}, {"R2", i(0)}}), "R2 must be positive"},
        {"first of two", named({{"R1", i(-1)}, {"R2", i(0)}}), "R1 must be positive"},
        {"nan", named({{"R", f(nan)}}), "R must be positive"},
        {"inf", named({{"R", f(inf)}}), "R must be positive"},
        {"minus inf", named({{"R", f(-inf)}}), "R must be positive"},
        {"tiny and int", named({{"a", f(1e-300)}, {"b", i(5)}}), ""},
        {"empty", named({}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = ee::require_positive(c.dict);
        if (std::string(c.refusal).empty()) {
            EXPECT_TRUE(r);
        } else {
            // Stops the test here on an unexpected success, because error() may be read only from
            // a result that holds an error.
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error(), tn::RuntimeError::value(c.refusal));
        }
    }
}

// "1k" is neither read as 1000 nor refused as "R must be positive": the comparison fails on text
// and its Type error is passed on.
TEST(RequirePositive, NonNumberGivesTheTestsOwnError) {
    auto r = ee::require_positive(named({{"R", tn::make_str("1k")}}));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, tn::ErrorKind::Type);
}

TEST(RuntimeErrorDebug, KindAndQuotedMessage) {
    struct Case {
        tn::RuntimeError error;
        const char* text;
    };
    const Case cases[] = {
        {tn::RuntimeError::value("R2 must be positive"), R"(Value("R2 must be positive"))"},
        {tn::RuntimeError::zero_division(), "ZeroDivision"},
        {tn::RuntimeError::overflow(), "Overflow"},
        {tn::RuntimeError::index(), "Index"},
        {tn::RuntimeError::type("a number is required"), R"(Type("a number is required"))"},
        {tn::RuntimeError::key("'Vout'"), R"(Key("'Vout'"))"},
        {tn::RuntimeError::unsupported("work limit"), R"(Unsupported("work limit"))"},
        {tn::RuntimeError::other("say \"hi\"\\\n\t\x01"), R"(Other("say \"hi\"\\\n\t\u{1}"))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ee::runtime_error_debug(c.error), c.text);
    }
}

// The digits are the shortest that read back as the same double, padded with zeros where needed:
// 1e21 becomes a 1 with 21 zeros. A whole number has no ".0", unlike the text from value_repr.
TEST(ResidualText, PlainDecimalWithoutExponent) {
    struct Case {
        double residual;
        const char* text;
    };
    const Case cases[] = {
        {2e-6, "0.000002"},
        {1.0, "1"},
        {0.0, "0"},
        {nan, "NaN"},
        {inf, "inf"},
        {1.5, "1.5"},
        {1e21, "1000000000000000000000"},
        {1.0000000000000003e-9, "0.0000000010000000000000003"},
        {123.25, "123.25"},
        {-0.5, "-0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ee::residual_text(c.residual), c.text);
    }
}

}  // namespace
