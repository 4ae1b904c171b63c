// The number readers against python3: float literals as float() reads them, NaN read without its
// sign, decimal texts as Fraction() reads them with their exponent bounds, and the trim of Unicode
// white space only.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pymath/number_readers.hpp"
#include "test_values.hpp"
#include "tn/json_value.hpp"

namespace tn {
namespace {
using namespace tn::test;

// Feeds texts to parse_float_text, fraction_from_decimal and text_trim_white_space and compares
// what comes back with a wanted text. The two number readers refuse in different ways: the float
// reader returns an empty optional with no reason, shown here as "none", while the fraction reader
// returns an error that is shown by its debug text. They also accept different texts, since an
// underscore between digits passes the first and is refused by the second. Bounds too large to
// print and the sign of a NaN, which repr hides, have tests that look at the values directly.
std::string float_text_outcome(std::string_view text) {
    const std::optional<double> x = parse_float_text(text);
    return x ? float_repr(*x) : "none";
}

// An underscore must stand between two digits, so 1_000.25 passes and 1__0, 1_.5 and 1e_5 do not.
// Leaving the range is no refusal: 1e400 reads as inf and -1e-400 as -0.0. Half of the smallest
// double 5e-324 lies between the two 2.47...e-324 rows, so the last digit decides between 5e-324
// and 0.0.
TEST(ParseFloatText, FollowsPythonFloatLiterals) {
    struct Case {
        // Owns its text because some rows are joined at run time. A string_view would point into a
        // temporary that is gone before the loop runs.
        std::string text;
        std::string_view want;  // python3: repr(float(text)); none where float() refuses
    };
    // In the long rows the digits outweigh the exponent: 400 zeros after the point and then a 1
    // make 10**-401, and e400 brings that to 0.1, so giving inf at the sight of e400 would be
    // wrong. The literal "\x1c" is split from "1" because a hex escape would otherwise swallow the
    // digit.
    const Case cases[] = {
        {" 1.5 ", "1.5"},
        {"1_000.25", "1000.25"},
        {"1e1_0", "10000000000.0"},
        {"1_2e1_0", "120000000000.0"},
        {"12_3.4_5e-1_0", "1.2345e-08"},
        {"5.", "5.0"},
        {".5", "0.5"},
        {"+.5", "0.5"},
        {"-.5e-3", "-0.0005"},
        {"1.e5", "100000.0"},
        {"1e+5", "100000.0"},
        {"1E-5", "1e-05"},
        {"0001.5000", "1.5"},
        {"-0", "-0.0"},
        {"1e400", "inf"},
        {"-1e400", "-inf"},
        {"1e999999999", "inf"},
        {"1e-400", "0.0"},
        {"-1e-400", "-0.0"},
        {"2.4703282292062328e-324", "5e-324"},
        {"2.4703282292062327e-324", "0.0"},
        // The exponent alone does not say which side of the range a value is on.
        {"1" + std::string(400, '0') + "e-390", "10000000000.0"},
        {"1" + std::string(400, '0') + "e-10", "inf"},
        {"0." + std::string(400, '0') + "1e400", "0.1"},
        {"0." + std::string(400, '0') + "1e10", "0.0"},
        {"-INFINITY", "-inf"},
        {"infinity", "inf"},
        {"iNf", "inf"},
        {"+nan", "nan"},
        {"\t\n\v\f\r1\r\n", "1.0"},
        {"\u20031.25\u3000", "1.25"},
        {"\u00851", "1.0"},
        {"1__0", "none"},
        {"_1", "none"},
        {"1_", "none"},
        {"1_.5", "none"},
        {"1._5", "none"},
        {"1e_5", "none"},
        {"1e5_", "none"},
        {"+-1", "none"},
        {"--1", "none"},
        {"e5", "none"},
        {".", "none"},
        {".e5", "none"},
        {"1e", "none"},
        {"1e+", "none"},
        {"1.2.3", "none"},
        {"1e5.5", "none"},
        {"1+2", "none"},
        {"0x10", "none"},
        {"1d5", "none"},
        {"infinit", "none"},
        {"in f", "none"},
        {"1 000", "none"},
        {"", "none"},
        {"   ", "none"},
        {"+", "none"},
        {"\x1c"
         "1",
         "none"},                  // not White_Space
        {"\u0661\u0662", "none"},  // only ASCII digits count
        {"1\x80", "none"},         // a stray continuation byte stays
        {"\xff 1", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str_repr(c.text));
        EXPECT_EQ(float_text_outcome(c.text), c.want);
    }
}

// A repr of NaN shows no sign, so the table above cannot catch a negative one and the sign bit is
// read here.
TEST(ParseFloatText, NanIsPlainWhateverTheSign) {
    const std::optional<double> x = parse_float_text("-nan");
    // Stops the test on a refusal, since reading an empty optional below would be undefined.
    ASSERT_TRUE(x.has_value());
    EXPECT_TRUE(std::isnan(*x));
    EXPECT_FALSE(std::signbit(*x));
}

// Going through make_fraction and repr shows the reduced form, so -6/8 must read as Fraction(-3,
// 4).
std::string fraction_outcome(std::string_view text) {
    const auto q = fraction_from_decimal(text);
    if (!q) return q.error().debug_text();
    return value_repr(make_fraction(*q));
}

// The bound applies to the exponent after the decimals are counted in: 0.5e-100000 is 5 *
// 10**-100001 and is refused. It holds for zero digits too, as 0e100001 shows. An exponent beyond
// 100000 is Unsupported as long as it fits a signed 64-bit integer; one step past that, at
// 9223372036854775808, the text becomes an invalid literal. The error quotes the text before
// trimming, so ' 1.5x ' keeps its spaces.
TEST(FractionFromDecimal, FollowsFractionLiterals) {
    struct Case {
        std::string_view text;
        std::string_view want;  // python3: repr(Fraction(text)), but "_" is refused here
    };
    const Case cases[] = {
        {"3/4", "Fraction(3, 4)"},
        {"-6/8", "Fraction(-3, 4)"},
        {"+3/4", "Fraction(3, 4)"},
        {" -6/8 ", "Fraction(-3, 4)"},
        {"123456789012345678901234567890/10", "Fraction(12345678901234567890123456789, 1)"},
        {"0.25", "Fraction(1, 4)"},
        {"-.5", "Fraction(-1, 2)"},
        {"5.", "Fraction(5, 1)"},
        {"1e-3", "Fraction(1, 1000)"},
        {"2.5E+2", "Fraction(250, 1)"},
        {"1.5e3", "Fraction(1500, 1)"},
        {"12e-2", "Fraction(3, 25)"},
        {"1.5e-5", "Fraction(3, 200000)"},
        {"+.5e+1", "Fraction(5, 1)"},
        {"1E+00", "Fraction(1, 1)"},
        {"0e5", "Fraction(0, 1)"},
        {"-0", "Fraction(0, 1)"},
        {"00012.3400", "Fraction(617, 50)"},
        {"  1.5  ", "Fraction(3, 2)"},
        {"3/0", "ZeroDivision"},
        {"3/000", "ZeroDivision"},
        {"1e100001", "Unsupported(\"a decimal exponent beyond 100000\")"},
        {"0e100001", "Unsupported(\"a decimal exponent beyond 100000\")"},
        {"1e-100001", "Unsupported(\"a decimal exponent beyond 100000\")"},
        {"0.5e-100000", "Unsupported(\"a decimal exponent beyond 100000\")"},
        {"1e9223372036854775807", "Unsupported(\"a decimal exponent beyond 100000\")"},
        {"1.5e-9223372036854775808", "Unsupported(\"a decimal exponent beyond 100000\")"},
        {"1e9223372036854775808", "Value(\"Invalid literal for Fraction: '1e9223372036854775808'\")"},
        {"1e-9223372036854775809", "Value(\"Invalid literal for Fraction: '1e-9223372036854775809'\")"},
        {"1.5/2", "Value(\"Invalid literal for Fraction: '1.5/2'\")"},
        {"3/-4", "Value(\"Invalid literal for Fraction: '3/-4'\")"},
        {"/4", "Value(\"Invalid literal for Fraction: '/4'\")"},
        {"3/", "Value(\"Invalid literal for Fraction: '3/'\")"},
        {"1/2/3", "Value(\"Invalid literal for Fraction: '1/2/3'\")"},
        {"3 /4", "Value(\"Invalid literal for Fraction: '3 /4'\")"},
        {"1_000", "Value(\"Invalid literal for Fraction: '1_000'\")"},
        {"inf", "Value(\"Invalid literal for Fraction: 'inf'\")"},
        {"0x1", "Value(\"Invalid literal for Fraction: '0x1'\")"},
        {"e5", "Value(\"Invalid literal for Fraction: 'e5'\")"},
        {".e1", "Value(\"Invalid literal for Fraction: '.e1'\")"},
        {".", "Value(\"Invalid literal for Fraction: '.'\")"},
        {"1e", "Value(\"Invalid literal for Fraction: '1e'\")"},
        {"1e+", "Value(\"Invalid literal for Fraction: '1e+'\")"},
        {"1e-", "Value(\"Invalid literal for Fraction: '1e-'\")"},
        {"1e+-5", "Value(\"Invalid literal for Fraction: '1e+-5'\")"},
        {"1.2.3", "Value(\"Invalid literal for Fraction: '1.2.3'\")"},
        {"--1", "Value(\"Invalid literal for Fraction: '--1'\")"},
        {"", "Value(\"Invalid literal for Fraction: ''\")"},
        {" ", "Value(\"Invalid literal for Fraction: ' '\")"},
        {" 1.5x ", "Value(\"Invalid literal for Fraction: ' 1.5x '\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str_repr(c.text));
        EXPECT_EQ(fraction_outcome(c.text), c.want);
    }
}

// Compares Rational values, since a repr would run to some 100000 digits. p is 10**100000, the
// largest power of ten allowed, and its reciprocal is the smallest.
TEST(FractionFromDecimal, ExponentBoundsAreInclusive) {
    const Rational p = rational_from_bigint(int_pow(BigInt(10), 100000));
    EXPECT_EQ(*fraction_from_decimal("1e100000"), p);
    // One decimal takes the exponent from 100001 down to the bound: 1.5e100001 is 15 * 10**100000.
    EXPECT_EQ(*fraction_from_decimal("1.5e100001"), rational_mul(p, rational_new(15, 1)));
    EXPECT_EQ(*fraction_from_decimal("-1e-100000"), rational_neg(rational_reciprocal(p)));
    // The same shift the other way: 0.1e-99999 is 1 * 10**-100000, which just reaches the lower
    // bound.
    EXPECT_EQ(*fraction_from_decimal("0.1e-99999"), rational_reciprocal(p));
}

// White space may take several bytes, so trimming has to match whole UTF-8 sequences. U+3000 is e3
// 80 80 and goes, while a lone e3 80 must stay. Spaces inside the text are kept.
TEST(TextTrimWhiteSpace, RemovesUnicodeWhiteSpaceOnly) {
    struct Case {
        std::string_view text, want;
    };
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"\u00a0\u2028x\u205f\u3000", "x"},
        {"\u200bx", "\u200bx"},  // zero width space is no White_Space
        {"x\u00e9", "x\u00e9"},
        {"\u3000", ""},
        {"\xe3\x80", "\xe3\x80"},  // a truncated sequence is not a space
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str_repr(c.text));
        EXPECT_EQ(text_trim_white_space(c.text), c.want);
    }
}

}  // namespace
}  // namespace tn
