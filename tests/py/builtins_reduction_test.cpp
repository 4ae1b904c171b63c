// sum() and math.fsum(). Expected texts: python3 (sum of floats as Python 3.12
// computes it, with Neumaier's compensation; fsum as math.fsum, whose overflow of finite items gives inf
// here).
#include <gtest/gtest.h>

#include <cmath>

#include "op_cases.hpp"
#include "py/builtins.hpp"
#include "pympf/mpf.hpp"

namespace tn::test {
namespace {

// 0.1 has no exact binary form: adding ten of them to 0.0 one by one with a plain float + ends at
// 0.9999999999999999. The expected 1.0 in both tables therefore shows that the low bits lost in
// each step were kept and put back.
std::vector<RuntimeValue> tenths(int n) {
    return std::vector<RuntimeValue>(static_cast<std::size_t>(n), F(0.1));
}

// The total passes through stages as the kinds of the items change: integers add exactly, so 2**63
// - 1 and 1 give a BigInt, floats add with a compensation for lost bits, and other kinds, such as
// Fraction, str or list, go by plain +.
TEST(BuiltinSum, ExactThenCompensatedThenPlus) {
    struct Case {
        std::string_view text;
        RuntimeValue iterable;
        // Empty means a call without a start, which counts from Int 0; a given start comes back
        // untouched for an empty iterable, so sum([], True) stays a Bool.
        std::optional<RuntimeValue> start;
        std::string_view expected;
    };
    // 1e-16 is less than half the gap above 1.0, so adding it changes nothing; two of them kept
    // aside make 2e-16, enough to reach 1.0000000000000002. In the same way the 1.0 swallowed by
    // 1e100 comes back once -1e100 has cancelled it. A lone -0.0 gives 0.0 because 0 + -0.0 is
    // 0.0; only a start of -0.0 keeps the sign.
    const Case cases[] = {
        {"sum([1, 2, 3])", L({I(1), I(2), I(3)}), {}, "Int 6"},
        {"sum([2**63 - 1, 1])", L({Int64Max(), I(1)}), {}, "BigInt 9223372036854775808"},
        {"sum([1, 2**64, True])", L({I(1), Pow2(64), B(true)}), {}, "BigInt 18446744073709551618"},
        {"sum([0.1] * 10)", L(tenths(10)), {}, "Float 1.0"},
        {"sum([1, 2.5])", L({I(1), F(2.5)}), {}, "Float 3.5"},
        {"sum([], 5)", L({}), I(5), "Int 5"},
        {"sum([])", L({}), {}, "Int 0"},
        {"sum([], True)", L({}), B(true), "Bool True"},
        {"sum([1, 2], 0.0)", L({I(1), I(2)}), F(0.0), "Float 3.0"},
        {"sum([1, 2], True)", L({I(1), I(2)}), B(true), "Float 4.0"},
        {"sum([True, True])", L({B(true), B(true)}), {}, "Int 2"},
        {"sum([1, 1e-16, 1e-16])", L({I(1), F(1e-16), F(1e-16)}), {}, "Float 1.0000000000000002"},
        {"sum([1e100, 1.0, -1e100])", L({F(1e100), F(1.0), F(-1e100)}), {}, "Float 1.0"},
        {"sum([1e308, 1e308])", L({F(1e308), F(1e308)}), {}, "Float inf"},
        {"sum([inf, -inf])", L({F(inf), F(-inf)}), {}, "Float nan"},
        {"sum([-0.0])", L({F(-0.0)}), {}, "Float 0.0"},
        {"sum([-0.0], -0.0)", L({F(-0.0)}), F(-0.0), "Float -0.0"},
        {"sum([2**64, 0.5])", L({Pow2(64), F(0.5)}), {}, "Float 1.8446744073709552e+19"},
        {"sum([0.5, 2**1100])", L({F(0.5), Pow2(1100)}), {}, "Float inf"},
        {"sum([mpf(0.25), 1])", L({M(0.25), I(1)}), {}, "Float 1.25"},
        {"sum((0.5, 0.25))", T({F(0.5), F(0.25)}), {}, "Float 0.75"},
        {"sum({1: 'a', 2: 'b'})", make_dict({{I(1), S("a")}, {I(2), S("b")}}), {}, "Int 3"},
        {"sum([Fraction(1, 2), 1])", L({Q(1, 2), I(1)}), {}, "Fraction Fraction(3, 2)"},
        {"sum([1.5, Fraction(1, 2)])", L({F(1.5), Q(1, 2)}), {}, "Float 2.0"},
        {"sum([1j, 2])", L({C(0, 1), I(2)}), {}, "Complex (2+1j)"},
        {"sum(['a', 'b'], '')", L({S("a"), S("b")}), S(""), "Str 'ab'"},
        {"sum([[1], [2]], [])", L({L({I(1)}), L({I(2)})}), L({}), "List [1, 2]"},
        {"sum(['a'])", L({S("a")}), {}, R"(Type("unsupported operand for +"))"},
        {"sum([1, 'a'])", L({I(1), S("a")}), {}, R"(Type("unsupported operand for +"))"},
        {"sum(3)", I(3), {}, R"(Type("object is not iterable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The text names the kind as well as the value, so Int 3 in place of Float 3.0 fails.
        EXPECT_EQ(shown(builtin_sum(c.iterable, c.start)), c.expected);
    }
}

TEST(BuiltinSum, StartListIsNotChanged) {
    const RuntimeValue start = L({I(0)});
    EXPECT_EQ(shown(builtin_sum(L({L({I(1)})}), start)), "List [0, 1]");
    // Were the items appended to the start in place, the caller's list would now read [0, 1].
    EXPECT_EQ(value_repr(start), "[0]");
}

TEST(MathFsum, CorrectlyRoundedPartials) {
    struct Case {
        std::string_view text;
        RuntimeValue iterable;
        std::string_view expected;
    };
    // The exact total is rounded once, at the end: 0.1, 0.2 and 0.3 give 0.6, where adding left to
    // right gives 0.6000000000000001. 2**53 + 1 lies midway between two doubles and alone goes to
    // the even 9007199254740992; a further 2**-80 tips it up to 9007199254740994.
    const Case cases[] = {
        {"fsum([0.1] * 10)", L(tenths(10)), "Float 1.0"},
        {"fsum([1e100, 1.0, -1e100])", L({F(1e100), F(1.0), F(-1e100)}), "Float 1.0"},
        {"fsum([])", L({}), "Float 0.0"},
        {"fsum([0.1, 0.2, 0.3])", L({F(0.1), F(0.2), F(0.3)}), "Float 0.6"},
        {"fsum([1, 1e-16, 1e-16])", L({I(1), F(1e-16), F(1e-16)}), "Float 1.0000000000000002"},
        {"fsum([1e-16, 1, 1e16])", L({F(1e-16), I(1), F(1e16)}), "Float 1.0000000000000002e+16"},
        // Half-way cases: the partials below the rounding point decide the direction.
        {"fsum([2.0**53, 1.0, 2.0**-80])", L({F(9007199254740992.0), F(1.0), F(std::ldexp(1.0, -80))}),
         "Float 9007199254740994.0"},
        {"fsum([2.0**53, -1.0, -2.0**-80])", L({F(9007199254740992.0), F(-1.0), F(-std::ldexp(1.0, -80))}),
         "Float 9007199254740991.0"},
        {"fsum([2.0**53, 1.0])", L({F(9007199254740992.0), F(1.0)}), "Float 9007199254740992.0"},
        {"fsum([-0.0])", L({F(-0.0)}), "Float -0.0"},
        {"fsum([True, Fraction(1, 4), mpf(0.5)])", L({B(true), Q(1, 4), M(0.5)}), "Float 1.75"},
        // Non-finite items give their own sum, as in Python, where the partials would make inf - inf.
        {"fsum([inf, 1.0])", L({F(inf), F(1.0)}), "Float inf"},
        {"fsum([1.0, -inf, 1e308])", L({F(1.0), F(-inf), F(1e308)}), "Float -inf"},
        {"fsum([inf, inf])", L({F(inf), F(inf)}), "Float inf"},
        {"fsum([nan, 1.0])", L({F(std::nan("")), F(1.0)}), "Float nan"},
        {"fsum([inf, -inf])", L({F(inf), F(-inf)}),
         "Float nan"},  // Python raises Value; the sum is undefined
        {"fsum(['a'])", L({S("a")}), R"(Type("a number is required"))"},
        {"fsum([1j])", L({C(0, 1)}), R"(Type("a number is required"))"},
        {"fsum([2**1100])", L({Pow2(1100)}), "Overflow"},
        {"fsum(1.0)", F(1.0), R"(Type("object is not iterable"))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(math_fsum(c.iterable)), c.expected);
    }
}

// Many partials at once push the partials past their inline storage.
TEST(MathFsum, WideSpreadOfMagnitudes) {
    std::vector<RuntimeValue> items;
    // 101 powers of two, 20 bits apart. A double has 53 bits, so one partial can take in three
    // neighbours at most, and more than thirty partials build up.
    for (int e = -1000; e <= 1000; e += 20) items.push_back(F(std::ldexp(1.0, e)));
    // The negated powers cancel the first half exactly, leaving 0.1 alone; a partial lost or
    // damaged on the way would show in the result.
    for (int e = -1000; e <= 1000; e += 20) items.push_back(F(-std::ldexp(1.0, e)));
    items.push_back(F(0.1));
    EXPECT_EQ(shown(math_fsum(L(items))), "Float 0.1");
}

}  // namespace
}  // namespace tn::test
