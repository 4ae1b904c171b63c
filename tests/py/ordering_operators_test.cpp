// < and <=. Expected results: python3 on the same operands.
#include <gtest/gtest.h>

#include "op_cases.hpp"
#include "pympf/mpf.hpp"

namespace tn::test {
namespace {

// Tables of operand pairs run through value_lt and value_le, and the result is compared as text,
// so an error is checked by its diagnostic as strictly as a Bool. The tests cover plain numbers,
// integers against floats at the edge of double precision, mpf values and sets. Several pairs
// appear under both operators because the two do not always fail alike.
constexpr double two_53 = 9007199254740992.0;
// From 2**53 up to 2**54 doubles are 2 apart, so 2**53 + 1 has no double and rounds to 2**53 when
// converted.
constexpr std::int64_t int_two_53 = std::int64_t{1} << 53;

// A nan makes the answer False against an Int or a Float, but against a BigInt the expected
// outcome is an error. Infinity compares normally with a BigInt.
TEST(ValueLt, Numbers) {
    expect_cases({
        {"1 < 2.5", value_lt, I(1), F(2.5), "Bool True"},
        {"2.5 < 3", value_lt, F(2.5), I(3), "Bool True"},
        {"nan < 1.0", value_lt, F(nan), F(1.0), "Bool False"},
        {"1.0 < nan", value_lt, F(1.0), F(nan), "Bool False"},
        {"1 < nan", value_lt, I(1), F(nan), "Bool False"},
        {"True < 1.5", value_lt, B(true), F(1.5), "Bool True"},
        {"1 < 2", value_lt, I(1), I(2), "Bool True"},
        {"(2**64) < 1.5", value_lt, Pow2(64), F(1.5), "Bool False"},
        {"2**70 < inf", value_lt, Pow2(70), F(inf), "Bool True"},
        {"Fraction(1, 3) < 0.5", value_lt, Q(1, 3), F(0.5), "Bool True"},
        {"'a' < 'b'", value_lt, S("a"), S("b"), "Bool True"},
        {"[1, 2] < [1, 3]", value_lt, L({I(1), I(2)}), L({I(1), I(3)}), "Bool True"},
        {"'a' < 1", value_lt, S("a"), I(1), R"(Type("'<' not supported"))"},
        {"nan < 2**70", value_lt, F(nan), Pow2(70), "Unsupported(\"nan\")"},
    });
}

// Past 2**53 an integer and a float are compared exactly, not through doubles.
TEST(ValueLtLe, IntegerAgainstFloatIsExact) {
    // Conversion to double would turn 2**53 + 1 <= 2.0**53 into an equality and answer True. In
    // the same way Int64Max would round up to 2**63 and no longer be less than it. Int64Min is
    // exactly -2**63, so there < is False and <= is True.
    expect_cases({
        {"2**53 + 1 < 2.0**53 + 2", value_lt, I(int_two_53 + 1), F(two_53 + 2), "Bool True"},
        {"2.0**53 < 2**53 + 1", value_lt, F(two_53), I(int_two_53 + 1), "Bool True"},
        {"2**53 + 1 < 2.0**53", value_lt, I(int_two_53 + 1), F(two_53), "Bool False"},
        {"2**53 + 1 <= 2.0**53", value_le, I(int_two_53 + 1), F(two_53), "Bool False"},
        {"2.0**53 <= 2**53 - 1", value_le, F(two_53), I(int_two_53 - 1), "Bool False"},
        {"9223372036854775807 < 9223372036854775808.0", value_lt, Int64Max(), F(9223372036854775808.0),
         "Bool True"},
        {"9223372036854775807 <= 9.223372036854776e18", value_le, Int64Max(), F(9.223372036854776e18),
         "Bool True"},
        {"-9223372036854775808 < -9223372036854775808.0", value_lt, Int64Min(), F(-9223372036854775808.0),
         "Bool False"},
        {"-9223372036854775808 <= -9223372036854775808.0", value_le, Int64Min(), F(-9223372036854775808.0),
         "Bool True"},
    });
}

// Since nan <= nan is False, <= cannot be had by negating the swapped <, which would give True.
// For None the diagnostic names '<' under <= as well.
TEST(ValueLe, Numbers) {
    expect_cases({
        {"1 <= 1.0", value_le, I(1), F(1.0), "Bool True"},
        {"1.0 <= 1", value_le, F(1.0), I(1), "Bool True"},
        {"nan <= nan", value_le, F(nan), F(nan), "Bool False"},
        {"2 <= 1", value_le, I(2), I(1), "Bool False"},
        {"2**64 <= 2**64", value_le, Pow2(64), Pow2(64), "Bool True"},
        {"'b' <= 'a'", value_le, S("b"), S("a"), "Bool False"},
        {"None <= None", value_le, RuntimeValue::none(), RuntimeValue::none(),
         R"(Type("'<' not supported"))"},
        {"Fraction(1, 2) <= 0.5", value_le, Q(1, 2), F(0.5), "Bool True"},
    });
}

// The operators part ways on a text operand: < answers False while <= reports an error. 1.5 is
// exact in binary, so equality with the Float holds.
TEST(ValueLtLe, Mpf) {
    const RuntimeValue m = make_mpf(*value_to_mpf(F(1.5)));
    expect_cases({
        {"mpf(1.5) < 2", value_lt, m, I(2), "Bool True"},
        {"2 < mpf(1.5)", value_lt, I(2), m, "Bool False"},
        {"mpf(1.5) < 'a'", value_lt, m, S("a"), "Bool False"},
        {"mpf(1.5) < nan", value_lt, m, F(nan), "Bool False"},
        {"mpf(1.5) <= 1.5", value_le, m, F(1.5), "Bool True"},
        {"mpf(1.5) <= mpf(1.5)", value_le, m, m, "Bool True"},
        {"mpf(1.5) <= 'a'", value_le, m, S("a"), R"(Unsupported("nan or not a number"))"},
    });
}

// On sets < means proper subset and <= subset, with elements matched by value, so {1.0} lies
// within {1, 2}. Both sides must be sets; a list is an error here although | and & accept one.
TEST(ValueLtLe, Sets) {
    const RuntimeValue one = make_set({I(1)});
    const RuntimeValue one_two = make_set({I(1), I(2)});
    // Filled in the other order, to show that insertion order has no say in equality.
    const RuntimeValue two_one = make_set({I(2), I(1)});
    expect_cases({
        {"{1} < {1, 2}", value_lt, one, one_two, "Bool True"},
        {"{1, 2} < {2, 1}", value_lt, one_two, two_one, "Bool False"},
        {"{1, 2} <= {2, 1}", value_le, one_two, two_one, "Bool True"},
        {"{1, 2} <= {1}", value_le, one_two, one, "Bool False"},
        {"set() <= {1}", value_le, make_set({}), one, "Bool True"},
        {"{1.0} < {1, 2}", value_lt, make_set({F(1.0)}), one_two, "Bool True"},
        {"{1} < [1, 2]", value_lt, one, L({I(1), I(2)}), R"(Type("unsupported operand for <"))"},
        {"[1] < {1, 2}", value_lt, L({I(1)}), one_two, R"(Type("unsupported operand for <"))"},
        {"1 <= {1}", value_le, I(1), one, R"(Type("unsupported operand for <="))"},
    });
}

}  // namespace
}  // namespace tn::test
