// The text forms of runtime values against python3's repr and str: floats, complex numbers, texts,
// containers, the 4300-digit limit of integers, the output bound of built texts, and cycles printed
// as an ellipsis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "py/value_text.hpp"
#include "test_values.hpp"

namespace tn {
namespace {
using namespace tn::test;

TEST(ValueText, FloatReprMatchesPython) {
    struct Case {
        double x;
        const char* repr;  // python3: repr(x)
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {-2.5, "-2.5"},
        {5e-324, "5e-324"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123.456, "123.456"},
        {0.001234, "0.001234"},
        {5.0, "5.0"},
        {1e22, "1e+22"},
        {1.5e-7, "1.5e-07"},
        {1.0 / 3.0, "0.3333333333333333"},
        {12345678901234567.0, "1.2345678901234568e+16"},
        {9007199254740992.0, "9007199254740992.0"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repr);
        EXPECT_EQ(float_repr(c.x), c.repr);
        EXPECT_EQ(value_repr(F(c.x)), c.repr);
    }
}

TEST(ValueText, ComplexReprMatchesPython) {
    struct Case {
        double re, im;
        const char* repr;  // python3: repr(complex(re, im))
    };
    const Case cases[] = {
        {1, 2, "(1+2j)"},          {0, 1, "1j"},       {-0.0, 1, "(-0+1j)"},
        {1.5, -0.5, "(1.5-0.5j)"}, {0, nan, "nanj"},   {nan, HUGE_VAL, "(nan+infj)"},
        {1e16, 1, "(1e+16+1j)"},   {0.0, -0.0, "-0j"}, {-0.0, -0.0, "(-0-0j)"},
        {2, -0.0, "(2-0j)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repr);
        EXPECT_EQ(value_repr(C(c.re, c.im)), c.repr);
    }
}

TEST(ValueText, StrReprMatchesPython) {
    struct Case {
        const char* text;
        const char* repr;  // python3: repr(text)
    };
    const Case cases[] = {
        {"it's", "\"it's\""},
        {"a'b\"c", "'a\\'b\"c'"},
        {"a\tb", "'a\\tb'"},
        {"\x01", "'\\x01'"},
        {"\x0b", "'\\x0b'"},
        {"\x7f", "'\\x7f'"},
        {"\xc3\xa9", "'\xc3\xa9'"},
        {"back\\slash", "'back\\\\slash'"},
        {"\"", "'\"'"},
        {"line\nfeed\r", "'line\\nfeed\\r'"},
        {"", "''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(str_repr(c.text), c.repr);
        EXPECT_EQ(value_str(S(c.text)), c.text);
    }
}

TEST(ValueText, ContainersAndScalars) {
    struct Case {
        RuntimeValue v;
        const char* repr;
    };
    const Case cases[] = {
        {RuntimeValue(), "None"},
        {B(false), "False"},
        {I(INT64_MIN), "-9223372036854775808"},
        {Pow2(64), "18446744073709551616"},
        {T({I(1)}), "(1,)"},
        {T({}), "()"},
        {T({I(1), S("a")}), "(1, 'a')"},
        {make_set({}), "set()"},
        {make_set({I(2), I(1)}), "{2, 1}"},
        {make_dict({}), "{}"},
        {make_dict({{S("a"), L({I(1), I(2)})}}), "{'a': [1, 2]}"},
        {Q(1, 3), "Fraction(1, 3)"},
        {Q(-4, 2), "Fraction(-2, 1)"},
        {make_function([](std::span<const RuntimeValue>) -> ValueResult { return RuntimeValue(); }),
         "<function>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repr);
        EXPECT_EQ(value_repr(c.v), c.repr);
    }
    EXPECT_EQ(value_str(Q(3, 1)), "3");
    EXPECT_EQ(value_str(Q(1, 3)), "1/3");
    EXPECT_EQ(value_str(Q(-1, 3)), "-1/3");
    EXPECT_EQ(value_str(L({S("a")})), "['a']");
}

TEST(ValueText, IntegerDigitLimit) {
    const BigInt ten_4299 = int_pow(BigInt(10), 4299);  // 4300 digits, 14281 bits
    EXPECT_EQ(value_repr(make_bigint_value(ten_4299)).size(), 4300u);
    const BigInt ten_4300 = int_pow(BigInt(10), 4300);  // 4301 digits, 14285 bits: counted, refused
    EXPECT_EQ(ten_4300.bit_length(), 14285u);
    EXPECT_EQ(value_repr(make_bigint_value(ten_4300)), "<int of 14285 bits>");
    EXPECT_EQ(value_repr(make_bigint_value(bigint_neg(ten_4300))), "<int of 14285 bits>");
    EXPECT_EQ(
        bigint_repr(ten_4300).error().message,
        "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() "
        "to increase the limit");
    const BigInt two_14284 = bigint_shl(BigInt(1), 14284);  // 4300 digits, 14285 bits: counted, allowed
    EXPECT_EQ(value_repr(make_bigint_value(two_14284)).size(), 4300u);
    EXPECT_EQ(value_repr(make_bigint_value(bigint_shl(BigInt(1), 20000))), "<int of 20001 bits>");
    // A Fraction's parts are printed without the limit.
    EXPECT_EQ(value_str(make_fraction(rational_from_bigint(ten_4300))).size(), 4301u);
}

// A program's text of a container is bounded like every text it builds: refused with Overflow,
// where a message's text (value_repr) is only ever small.
TEST(ValueText, CheckedTextsStopAtTheOutputBound) {
    const RuntimeValue mebibyte = S(std::string(std::size_t{1} << 20, 'x'));
    const RuntimeValue gibibyte_list = L(std::vector<RuntimeValue>(1024, mebibyte));  // repr about 1 GiB
    const auto nest = [](RuntimeValue v, int levels) {
        for (int k = 0; k < levels; ++k) v = L({v});
        return v;
    };
    const struct {
        const char* name;
        RuntimeValue v;
    } too_long[] = {
        // seen from the lengths alone, before anything is built
        {"list", gibibyte_list},
        {"dict", D({{I(1), gibibyte_list}})},
        {"tuple of lists", T(std::vector<RuntimeValue>(4, L(std::vector<RuntimeValue>(100, mebibyte))))},
        // escapes make 64 MiB of control characters four times as long
        {"escapes", L({S(std::string(std::size_t{1} << 26, '\x01'))})},
        // deeper than the lengths are looked at: stopped while it is built
        {"nested", nest(L(std::vector<RuntimeValue>(300, mebibyte)), 4)},
    };
    for (const auto& c : too_long) {
        SCOPED_TRACE(c.name);
        const ValueResult formatted = format_value(c.v, "");
        ASSERT_FALSE(formatted);
        EXPECT_EQ(formatted.error(), RuntimeError::overflow());
    }
    EXPECT_EQ(value_repr_checked(gibibyte_list).error(), RuntimeError::overflow());
    EXPECT_EQ(value_str_checked(gibibyte_list).error(), RuntimeError::overflow());
    // Under the bound the checked texts are the unchecked ones; an int past the digit limit inside a
    // container keeps its "<int of {} bits>" text, and a later check on the thread starts afresh.
    const RuntimeValue small[] = {
        L({I(1), S("a'b"), T({F(0.5)})}),
        D({{S("k"), Set({I(2)})}}),
        L({make_int(int_pow(BigInt(10), 4300))}),
        nest(S("deep"), 6),
        S("plain"),
    };
    for (const RuntimeValue& v : small) {
        EXPECT_EQ(*value_repr_checked(v), value_repr(v));
        EXPECT_EQ(*value_str_checked(v), value_str(v));
    }
    EXPECT_EQ(str_view(*format_value(small[2], "")), "[<int of 14285 bits>]");
}

TEST(ValueText, SelfContainingContainersPrintAnEllipsis) {
    const RuntimeValue list = L({I(1)});
    const RuntimeValue dict = make_dict({});
    {
        ListBox& box = value_list(list);
        ExclusiveBorrow write(box.borrow);
        box.items.push_back(list);
        box.items.push_back(T({list}));
    }
    {
        DictBox& box = value_dict(dict);
        ExclusiveBorrow write(box.borrow);
        box.items.emplace_back(S("me"), dict);
    }
    EXPECT_EQ(value_repr(list), "[1, [...], ([...],)]");  // python3: a = [1]; a.append(a); a.append((a,))
    EXPECT_EQ(value_repr(dict), "{'me': {...}}");
    // Break the cycles so that the boxes are freed.
    value_list(list).items.clear();
    value_dict(dict).items.clear();
}

}  // namespace
}  // namespace tn
