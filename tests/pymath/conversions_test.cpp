// int(), float(), complex(), Fraction() and abs() against python3's repr of the same calls: texts
// and literals in every base, the 4300-digit limit, the signs of zeros, and exact fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pympf/mpf.hpp"
#include "sym_values.hpp"
#include "test_values.hpp"
#include "tn/builtins.hpp"

namespace tn {
namespace {
using namespace tn::test;

// Runs Python's number conversions and abs over tables of arguments and compares the printed
// result or error with the wanted text. One-argument calls share a row type and a loop that takes
// the function under test as a parameter; calls with a second argument bring their own row type.
// Small helpers build the longer error messages, so the rows state just what varies. Many rows sit
// on either side of a limit: 64 bits, 4300 digits, or the largest double.
struct OneArgCase {
    const char* trace;
    RuntimeValue x;
    std::string want;  // python3: repr of the result, or the error
};

// The span's type doesn't depend on Fn, so a plain array of rows converts to it while Fn is
// deduced. Fn can be a function or a lambda; the one-argument complex needs the lambda because
// builtin_complex also takes two arguments.
template <class Fn>
void expect_each(std::span<const OneArgCase> cases, Fn fn) {
    for (const OneArgCase& c : cases) {
        SCOPED_TRACE(c.trace);
        EXPECT_EQ(outcome(fn(c.x)), c.want);
    }
}

// The caller supplies the quotes along with the text, since the message repeats the argument as
// given, surrounding spaces included: ' 1x ' is not trimmed.
std::string invalid_base_10(std::string_view quoted) {
    return "Value(\"invalid literal for int() with base 10: " + std::string(quoted) + "\")";
}

TEST(BuiltinInt, OfNumbersAndOtherKinds) {
    // Conversion truncates toward zero for each kind of number, so -7/2 gives -3 as a fraction and
    // as an expression. 9.2e18 still fits a signed 64-bit integer, whose maximum is about
    // 9.223e18, while -9.3e18 and 1e20 need a big integer. NaN and infinity fail with different
    // errors, and a free symbol fails because it has no numeric value.
    const OneArgCase cases[] = {
        {"True", B(true), "1"},
        {"big int", Pow10(30), "1000000000000000000000000000000"},
        {"2.9", F(2.9), "2"},
        {"-2.9", F(-2.9), "-2"},
        {"-0.0", F(-0.0), "0"},
        {"1e20", F(1e20), "100000000000000000000"},
        {"9.2e18", F(9.2e18), "9200000000000000000"},
        {"-9.3e18", F(-9.3e18), "-9300000000000000000"},
        {"nan", F(nan), "Value(\"cannot convert float NaN to integer\")"},
        {"inf", F(-inf), "Overflow"},
        {"Fraction(-7, 2)", Q(-7, 2), "-3"},
        {"Fraction(7, 2)", Q(7, 2), "3"},
        {"Expr -7/2", E(sym_number(rational_new(-7, 2))), "-3"},
        {"Expr pi", E(sym_pi()), "3"},
        {"Expr x", E(sym_symbol("x")), "Type(\"Cannot convert expression to float\")"},
        {"mpf -2.5", M(-2.5), "-2"},
        {"None", RuntimeValue::none(), "Type(\"unsupported operand for int\")"},
        {"1j", C(0, 1), "Type(\"unsupported operand for int\")"},
    };
    expect_each(cases, builtin_int);
}

TEST(BuiltinInt, OfText) {
    // Surrounding whitespace is dropped, Unicode spaces included, and a single underscore may
    // stand between two digits but not at an end or doubled. The rows around 2**63 cross the
    // 64-bit edge: -2**63 still fits, while 2**63 and -2**63 - 1 don't. A prefix such as 0x is not
    // accepted without an explicit base.
    const OneArgCase cases[] = {
        {"' -1_000 '", S(" -1_000 "), "-1000"},
        {"'  12  '", S("  12  "), "12"},
        {"em space", S("\u2003 7\u3000"), "7"},
        {"'007'", S("007"), "7"},
        {"'-0'", S("-0"), "0"},
        {"'+5'", S("+5"), "5"},
        {"2**63", S("9223372036854775808"), "9223372036854775808"},
        {"-2**63", S("-9223372036854775808"), "-9223372036854775808"},
        {"-2**63 - 1", S("-9223372036854775809"), "-9223372036854775809"},
        {"2**64", S("18446744073709551616"), "18446744073709551616"},
        {"28 digits with _", S("1_000_000_000_000_000_000_000_000_000"), "1000000000000000000000000000"},
        {"'1__0'", S("1__0"), invalid_base_10("'1__0'")},
        {"'_1'", S("_1"), invalid_base_10("'_1'")},
        {"'1_'", S("1_"), invalid_base_10("'1_'")},
        {"'+'", S("+"), invalid_base_10("'+'")},
        {"''", S(""), invalid_base_10("''")},
        {"'  '", S("  "), invalid_base_10("'  '")},
        {"'+-1'", S("+-1"), invalid_base_10("'+-1'")},
        {"'1 2'", S("1 2"), invalid_base_10("'1 2'")},
        {"'1.5'", S("1.5"), invalid_base_10("'1.5'")},
        {"'0x10'", S("0x10"), invalid_base_10("'0x10'")},
        {"' 1x '", S(" 1x "), invalid_base_10("' 1x '")},
        {"arabic-indic three", S("\u0663"), invalid_base_10("'\u0663'")},
    };
    expect_each(cases, builtin_int);
}

// The count passed in is that of digits alone, so a sign, spaces or underscores in the text don't
// add to it.
std::string digit_limit_error(std::size_t digits) {
    return "Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has " +
           std::to_string(digits) + " digits; use sys.set_int_max_str_digits() to increase the limit\")";
}

TEST(BuiltinInt, DecimalDigitLimit) {
    const std::string d4300 = "9" + std::string(4299, '0');
    const std::string d4301 = d4300 + "1";
    // Builds 10**4299 with an underscore before each zero: 4300 digits in 8599 characters, so a
    // limit applied to the text's length would wrongly refuse it.
    std::string spaced = "1";
    for (int i = 0; i < 4299; ++i) spaced += "_0";
    // For the longest accepted text the wanted value comes from bigint_from_decimal, so
    // builtin_int isn't checked against itself. Leading zeros do count, which is why 4301 zeros
    // are refused although the value is 0.
    const OneArgCase cases[] = {
        {"4300 digits", S(d4300), value_repr(make_int(*bigint_from_decimal(d4300)))},
        {"4301 digits", S(d4301), digit_limit_error(4301)},
        {"4301 with sign and spaces", S(" -" + d4301 + " "), digit_limit_error(4301)},
        {"leading zeros count", S(std::string(4301, '0')), digit_limit_error(4301)},
        {"underscores do not count", S(spaced), value_repr(Pow10(4299))},
        {"underscores do not count, 4301", S(spaced + "_0"), digit_limit_error(4301)},
        // The literal is checked before its digits are counted.
        {"4301 digits and a letter", S(d4301 + "x"), invalid_base_10("'" + d4301 + "x'")},
    };
    expect_each(cases, builtin_int);
    // Base 0 reads this text as decimal, so it meets the same limit as base 10. Base 16 is exempt,
    // and the same digits are valid there.
    EXPECT_EQ(outcome(builtin_int_base(S(d4301), I(0))), digit_limit_error(4301));
    EXPECT_EQ(outcome(builtin_int_base(S(d4301), I(10))), digit_limit_error(4301));
    EXPECT_TRUE(builtin_int_base(S(d4301), I(16)).has_value());
}

TEST(BuiltinIntBase, FollowsPythonLiterals) {
    struct Case {
        std::string text;
        // A full runtime value rather than an int, so that rows can pass a bool, a float or a big
        // integer as the base.
        RuntimeValue base;
        std::string want;  // python3: repr(int(text, base)), or the error
    };
    // The message names the base as it was passed: '010' in base 0 reports base 0, not 10.
    auto invalid = [](int base, std::string_view quoted) {
        return "Value(\"invalid literal for int() with base " + std::to_string(base) + ": " +
               std::string(quoted) + "\")";
    };
    // A prefix counts as one just where it matches the base or the base is 0: in base 16 the b of
    // 0b1 is a digit, giving 11 * 16 + 1 = 177. One underscore may follow a prefix. Base 0 refuses
    // a leading zero before other digits, as in 010, but accepts zeros alone, as in 00. The letter
    // z stands for 35, so it is valid in base 36 and not in base 35. A bool base counts as 0 or 1,
    // which makes False legal and True out of range.
    const Case cases[] = {
        {"0x1F", I(16), "31"},
        {"0X1f", I(0), "31"},
        {"0x_1f", I(0), "31"},
        {"0b1", I(16), "177"},
        {"0b_1", I(16), "177"},
        {"0o17", I(0), "15"},
        {"0O17", I(8), "15"},
        {"-0b101", I(0), "-5"},
        {"+0x10", I(0), "16"},
        {" 0x10 ", I(0), "16"},
        {"0o_7", I(0), "7"},
        {"00", I(0), "0"},
        {"0_0", I(0), "0"},
        {"0", I(0), "0"},
        {"1_0", I(0), "10"},
        {"z", I(36), "35"},
        {"Z", I(36), "35"},
        {"777", I(8), "511"},
        {"-9223372036854775808", I(10), "-9223372036854775808"},
        {"ffffffffffffffffffff", I(16), "1208925819614629174706175"},
        {"-8000000000000000", I(16), "-9223372036854775808"},
        {"1", B(true), "Value(\"int() base must be >= 2 and <= 36, or 0\")"},
        {"11", B(false), "11"},
        {"010", I(0), invalid(0, "'010'")},
        {"0_1", I(0), invalid(0, "'0_1'")},
        {"0x", I(16), invalid(16, "'0x'")},
        {"0x_", I(0), invalid(0, "'0x_'")},
        {"0x__1f", I(0), invalid(0, "'0x__1f'")},
        {"0b", I(2), invalid(2, "'0b'")},
        {"0b2", I(2), invalid(2, "'0b2'")},
        {"_1", I(16), invalid(16, "'_1'")},
        {"1_", I(16), invalid(16, "'1_'")},
        {"0x1g", I(16), invalid(16, "'0x1g'")},
        {"0x10", I(10), invalid(10, "'0x10'")},
        {"8", I(8), invalid(8, "'8'")},
        {"zz", I(35), invalid(35, "'zz'")},
        {"  ", I(10), invalid(10, "'  '")},
        {"-", I(0), invalid(0, "'-'")},
        {"12", I(37), "Value(\"int() base must be >= 2 and <= 36, or 0\")"},
        {"12", I(-1), "Value(\"int() base must be >= 2 and <= 36, or 0\")"},
        {"12", F(2.0), "Type(\"an integer is required\")"},
        {"12", Pow10(20), "Unsupported(\"an integer beyond 64 bits\")"},
    };
    for (const Case& c : cases) {
        // The base belongs in the trace because some texts, such as 0x10 and 12, appear under
        // several bases.
        SCOPED_TRACE(c.text + " base " + value_repr(c.base));
        EXPECT_EQ(outcome(builtin_int_base(S(c.text), c.base)), c.want);
    }
}

TEST(BuiltinIntBase, RefusesNonStringsAndHugeResults) {
    EXPECT_EQ(outcome(builtin_int_base(I(12), I(10))),
              "Type(\"int() can't convert non-string with explicit base\")");
    // The base is read first.
    EXPECT_EQ(outcome(builtin_int_base(I(12), F(10.0))), "Type(\"an integer is required\")");
    // With an out-of-range base the complaint is still about the non-string, so the order is: read
    // the base as an integer, check the kind of the first argument, then check the base's range.
    EXPECT_EQ(outcome(builtin_int_base(I(12), I(37))),
              "Type(\"int() can't convert non-string with explicit base\")");
    // A 1 and 4194303 zeros in base 2 make a number of 4194304 bits, or 2**22, the longest
    // accepted; one more zero is refused.
    const std::string bits_at_bound = "1" + std::string(4194303, '0');
    const auto at_bound = builtin_int_base(S(bits_at_bound), I(2));
    // Stops the test on an error, since the next line dereferences the result.
    ASSERT_TRUE(at_bound.has_value());
    EXPECT_EQ(value_bigint(*at_bound).bit_length(), 4194304u);
    EXPECT_EQ(outcome(builtin_int_base(S(bits_at_bound + "0"), I(2))),
              "Unsupported(\"an integer beyond 64 bits\")");
    // Each base-36 digit carries about 5.17 bits, so these 3000001 digits come to roughly 15.5
    // million bits, well past the bound.
    EXPECT_EQ(outcome(builtin_int_base(S("z" + std::string(3000000, 'z')), I(36))),
              "Unsupported(\"an integer beyond 64 bits\")");
}

TEST(BuiltinFloat, OfTextAndNumbers) {
    // The text "-0" keeps its sign here, unlike in int(). The error repeats the text with its
    // spaces, although they are ignored in parsing. 2**1024 is the first power of two beyond a
    // double and gives Overflow, not infinity.
    const OneArgCase cases[] = {
        {"' 1e3 '", S(" 1e3 "), "1000.0"},
        {"'1_000.5'", S("1_000.5"), "1000.5"},
        {"'-0'", S("-0"), "-0.0"},
        {"'-iNfinity'", S("-iNfinity"), "-inf"},
        {"'abc'", S("abc"), "Value(\"could not convert string to float: 'abc'\")"},
        {"' 1e '", S(" 1e "), "Value(\"could not convert string to float: ' 1e '\")"},
        {"True", B(true), "1.0"},
        {"7", I(7), "7.0"},
        {"Fraction(1, 3)", Q(1, 3), "0.3333333333333333"},
        {"2**1024", Pow2(1024), "Overflow"},
        {"1+2j", C(1, 2), "Type(\"a number is required\")"},
        {"None", RuntimeValue::none(), "Type(\"a number is required\")"},
    };
    expect_each(cases, builtin_float);
}

TEST(BuiltinComplex, KeepsTheSignsOfZeros) {
    struct Case {
        const char* trace;
        RuntimeValue a, b;
        std::string_view want;  // python3: repr(complex(a, b))
    };
    // The result is a + b*1j: for two complex arguments the real part is a.real - b.imag and the
    // imaginary part a.imag + b.real, so complex(1j, 1j) is 0 - 1 and 1 + 0. A real argument has
    // no imaginary part to add: for complex(-0.0, -0.0), adding 0.0 to -0.0 would give 0.0 and
    // lose the sign.
    const Case cases[] = {
        {"complex(1, 2)", I(1), I(2), "(1+2j)"},
        {"complex(1j, 1j)", C(0, 1), C(0, 1), "(-1+1j)"},
        {"complex(-0.0, -0.0)", F(-0.0), F(-0.0), "(-0-0j)"},
        {"complex(0.0, 1j)", F(0.0), C(0, 1), "(-1+0j)"},
        {"complex(1j, -0.0)", C(0, 1), F(-0.0), "1j"},
        {"complex(complex(-0.0, 2), 0)", C(-0.0, 2), I(0), "(-0+2j)"},
        {"complex(Fraction(1, 2), True)", Q(1, 2), B(true), "(0.5+1j)"},
        {"complex('1', 2)", S("1"), I(2), "Type(\"unsupported operand for complex\")"},
        {"complex(1, None)", I(1), RuntimeValue::none(), "Type(\"unsupported operand for complex\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        EXPECT_EQ(outcome(builtin_complex(c.a, c.b)), c.want);
    }
    // With one argument nothing may be added for the absent second: -0.0 + 0 is 0.0, which would
    // turn 1-0j into 1+0j.
    const OneArgCase one[] = {
        {"complex(complex(1, -0.0))", C(1, -0.0), "(1-0j)"},
        {"complex(True)", B(true), "(1+0j)"},
        {"complex('1')", S("1"), "Type(\"unsupported operand for complex\")"},
    };
    expect_each(one, [](const RuntimeValue& x) { return builtin_complex(x); });
}

TEST(BuiltinFraction, ExactValues) {
    // A float gives its exact binary value, so 0.1 becomes 3602879701896397 over 2**55 rather than
    // 1/10, while a decimal text is taken at face value and reduced. '3/0' is well formed, so it
    // fails as a division by zero and not as an invalid literal.
    const OneArgCase cases[] = {
        {"0.1", F(0.1), "Fraction(3602879701896397, 36028797018963968)"},
        {"-2.0", F(-2.0), "Fraction(-2, 1)"},
        {"'1.5'", S("1.5"), "Fraction(3, 2)"},
        {"' -6/8 '", S(" -6/8 "), "Fraction(-3, 4)"},
        {"'3/0'", S("3/0"), "ZeroDivision"},
        {"'x'", S("x"), "Value(\"Invalid literal for Fraction: 'x'\")"},
        {"-3", I(-3), "Fraction(-3, 1)"},
        {"True", B(true), "Fraction(1, 1)"},
        {"2**64", Pow2(64), "Fraction(18446744073709551616, 1)"},
        {"Fraction(2, 6)", Q(2, 6), "Fraction(1, 3)"},
        {"nan", F(nan), "Value(\"cannot convert NaN to integer ratio\")"},
        {"inf", F(inf), "Overflow"},
        {"1+2j", C(1, 2), "Type(\"argument should be a string or a Rational instance\")"},
        {"None", RuntimeValue::none(), "Type(\"argument should be a string or a Rational instance\")"},
    };
    expect_each(cases, builtin_fraction);
}

TEST(BuiltinFraction, CopiesIntoANewBox) {
    const RuntimeValue q = Q(1, 3);
    const auto copy = builtin_fraction(q);
    ASSERT_TRUE(copy.has_value());
    // Even when the argument is already a Fraction the result must be a separate object, not a
    // second handle to the same box.
    EXPECT_FALSE(copy->same_box(q));
}

TEST(BuiltinAbs, MagnitudesByKind) {
    // The magnitude of -2**63 is one past the signed 64-bit maximum, so the result must widen to a
    // big integer. For complex numbers an infinite part wins over a NaN in the other. The squares
    // of 1e308 overflow although the modulus 1.41e308 fits, so the modulus can't be a plain root
    // of a sum of squares; with 1.5e308 it is about 2.12e308 and does overflow.
    const OneArgCase cases[] = {
        {"-2**63", I(std::numeric_limits<std::int64_t>::min()), "9223372036854775808"},
        {"-5", I(-5), "5"},
        {"True", B(true), "1"},
        {"-(10**30)", Pow10(30, true), "1000000000000000000000000000000"},
        {"-0.0", F(-0.0), "0.0"},
        {"-nan", F(-nan), "nan"},
        {"3+4j", C(3, 4), "5.0"},
        {"complex(-0.0, 0)", C(-0.0, 0), "0.0"},
        {"complex(inf, nan)", C(inf, nan), "inf"},
        {"complex(nan, -inf)", C(nan, -inf), "inf"},
        {"complex(nan, 1)", C(nan, 1), "nan"},
        {"complex(1e308, 1e308)", C(1e308, 1e308), "1.4142135623730951e+308"},
        {"complex(1.5e308, 1.5e308)", C(1.5e308, 1.5e308), "Overflow"},
        {"Fraction(-1, 3)", Q(-1, 3), "Fraction(1, 3)"},
        {"mpf -2.5", M(-2.5), "2.5"},
        {"mpf -inf", M(-inf), "inf"},
        {"'x'", S("x"), "Type(\"unsupported operand for abs\")"},
        {"None", RuntimeValue::none(), "Type(\"unsupported operand for abs\")"},
    };
    expect_each(cases, builtin_abs);
    // This NaN is checked by value instead of by printed text; a NaN is unequal even to itself, so
    // isnan takes the place of an equality check.
    const auto mpf_nan = builtin_abs(M(nan));
    ASSERT_TRUE(mpf_nan.has_value());
    EXPECT_TRUE(std::isnan(mpf_nan->float_value()));
}

}  // namespace
}  // namespace tn
