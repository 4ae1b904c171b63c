// format() on runtime values against python3's: numbers of each kind, this program's own rules where
// Python differs, Fractions in fixed point rounded exactly, the errors with their messages, and the
// empty format that gives a text back as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "py/boxes.hpp"
#include "pyfmt/format.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"
#include "test_values.hpp"

namespace tn {
namespace {

using namespace tn::test;

// The exact value of the double nearest to 1e300, which is not 10**300 itself: the digits after
// the first seventeen or so are real digits of the double, not noise to be cut off. A double this
// large is a whole number, hence the single 0 after the point.
const std::string digits_1e300 =
    "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713750804478640437"
    "04443"
    "83288387817694252323536043057564479218478670698284838720092657580373783023379478809005936895323497079994"
    "50811"
    "19038967640880074652742780142494579258788820056842838115669472196386865459400540160.0";

struct ValueCase {
    const char* name;
    RuntimeValue v;
    std::string_view spec;
    std::string want;
};

// A failed ASSERT returns from this helper, not from the test that called it, so the cases after
// it still run. The kind is checked before str_view reads the result as a str.
void expect_text(const ValueCase& c) {
    SCOPED_TRACE(std::string(c.name) + " with '" + std::string(c.spec) + "'");
    const ValueResult r = format_value(c.v, c.spec);
    ASSERT_TRUE(r.has_value()) << r.error().debug_text();
    ASSERT_TRUE(r->is(ValueKind::Str));
    EXPECT_EQ(str_view(*r), c.want);
}

TEST(FormatValue, NumbersFollowPython) {
    // 2**53 + 1 lies halfway between two doubles and goes to the even one, 9007199254740992, which
    // shows that 'f' on an int works on the rounded float. A complex number has parentheses with
    // the empty spec but none once a spec is given, and its imaginary part is written with a sign
    // even when it is nan.
    const ValueCase cases[] = {
        // python3: format(v, spec)
        {"True", B(true), "", "True"},
        {"False", B(false), "", "False"},
        {"True", B(true), "d", "1"},
        {"False", B(false), ">3", "  0"},
        {"5", I(5), "", "5"},
        {"-5", I(-5), "", "-5"},
        {"5", I(5), "f", "5.000000"},
        {"5", I(5), ".1%", "500.0%"},
        {"255", I(255), "#x", "0xff"},
        {"2**53 + 1 as the nearest float", I((std::int64_t{1} << 53) + 1), "f", "9007199254740992.000000"},
        {"INT64_MAX", I(INT64_MAX), "e", "9.223372e+18"},
        {"2**70", Pow2(70), "", "1180591620717411303424"},
        {"2**70", Pow2(70), "d", "1180591620717411303424"},
        {"2**70", Pow2(70), ",", "1,180,591,620,717,411,303,424"},
        {"2**70", Pow2(70), ",d", "1,180,591,620,717,411,303,424"},
        {"2**70", Pow2(70), "#x", "0x400000000000000000"},
        {"2**70", Pow2(70), "f", "1180591620717411303424.000000"},
        {"2**70", Pow2(70), ".3e", "1.181e+21"},
        {"1.5", F(1.5), "", "1.5"},
        {"1.5", F(1.5), ".6g", "1.5"},
        {"1e300", F(1e300), ".1f", digits_1e300},
        {"1+2j", C(1, 2), "", "(1+2j)"},
        {"1j", C(0, 1), "", "1j"},
        {"1+2j", C(1, 2), ".1f", "1.0+2.0j"},
        {"1-2j", C(1, -2), ".1f", "1.0-2.0j"},
        {"1+2j", C(1, 2), "g", "1+2j"},
        {"1.5-0j", C(1.5, -0.0), ".1f", "1.5-0.0j"},
        {"1+nanj", C(1, nan), "f", "1.000000+nanj"},
    };
    for (const ValueCase& c : cases) expect_text(c);
}

TEST(FormatValue, OwnRulesWherePythonDiffers) {
    // With 's' the integer formatter hands over, and the float formatter, not knowing the type
    // either, writes the repr 5.0. For the complex cases the joining '+' goes before the padding
    // of the second part, and when the spec already asks for a sign no second one is added.
    const ValueCase cases[] = {
        {"True", B(true), ".1f", "1.0"},              // a bool is the int 1
        {"5", I(5), "s", "5.0"},                      // a hand-over formats the float
        {"1+2j", C(1, 2), "6.1f", "   1.0+   2.0j"},  // each part takes the whole format spec
        {"1+2j", C(1, 2), "+.1f", "+1.0+2.0j"},       // python3: the '+' option gives one sign per part
        {"1/3", Q(1, 3), "", "1/3"},
        {"3", Q(3, 1), "", "3"},
        {"'abc'", make_str("abc"), "", "abc"},
        {"None", RuntimeValue::none(), "", "None"},
        {"[1, 2]", make_list({I(1), I(2)}), "", "[1, 2]"},
    };
    for (const ValueCase& c : cases) expect_text(c);
}

// '.{n}f' rounds the fraction itself, half to even; every other format spec goes through the float.
TEST(FormatValue, FractionsInFixedPointExactly) {
    // Rounding works on the exact quotient: 1/8 to two places is 12.5 hundredths, a tie that goes
    // to the even 12, and 3/200 is 1.5 hundredths, which goes to 2. The fraction 1/200 is an exact
    // tie as well and gives 0.00, while the double 0.005 lies slightly above it. The '.20F' case
    // shows the digits of the double nearest to 1/3, since the exact path takes just the
    // lower-case 'f'.
    const ValueCase cases[] = {
        {"1/8", Q(1, 8), ".2f", "0.12"},
        {"3/8", Q(3, 8), ".2f", "0.38"},
        {"-1/1000", Q(-1, 1000), ".2f", "-0.00"},
        {"5/2", Q(5, 2), ".0f", "2"},
        {"7/2", Q(7, 2), ".0f", "4"},
        {"-5/2", Q(-5, 2), ".0f", "-2"},
        {"-7/2", Q(-7, 2), ".0f", "-4"},
        {"1/200, where the float 0.005 gives 0.01", Q(1, 200), ".2f", "0.00"},
        {"3/200", Q(3, 200), ".2f", "0.02"},
        {"1/3", Q(1, 3), ".20f", "0.33333333333333333333"},
        {"12345", Q(12345, 1), ".3f", "12345.000"},
        {"-12345/100", Q(-12345, 100), ".1f", "-123.4"},
        {"1/8", Q(1, 8), ".+2f", "0.12"},
        {"1/8 with a sign, through the float", Q(1, 8), "+.2f", "+0.12"},
        {"1/3 through the float", Q(1, 3), ".3e", "3.333e-01"},
        {"2/3 through the float", Q(2, 3), "10.2f", "      0.67"},
        {"1/3 with 'F', through the float", Q(1, 3), ".20F", "0.33333333333333331483"},
    };
    for (const ValueCase& c : cases) expect_text(c);
}

const std::string digit_limit_message =
    "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to "
    "increase the limit";

// The expected error is a whole RuntimeError, so a case can ask for an unsupported, value or
// overflow error and not just for a message.
struct ErrorCase {
    const char* name;
    RuntimeValue v;
    std::string_view spec;
    RuntimeError want;
};

TEST(FormatValue, Errors) {
    // 10**400 is beyond the largest double, about 1.8e308, so it overflows in the float formats
    // and also with 's', which is handed over to them. 10**4300 has 4301 digits, one too many for
    // decimal text even with the empty spec. The width bound holds for bools, integers, floats,
    // complex numbers and fractions alike, and 1048577 is the first width refused.
    const ErrorCase cases[] = {
        {"'abc'", make_str("abc"), ">5", RuntimeError::unsupported("format spec >5 for this value")},
        {"None", RuntimeValue::none(), "d", RuntimeError::unsupported("format spec d for this value")},
        {"[1]", make_list({I(1)}), ".2f", RuntimeError::unsupported("format spec .2f for this value")},
        {"5", I(5), ",x", RuntimeError::value("Cannot specify ',' with 'x'.")},
        {"5", I(5), ".2d", RuntimeError::value("Precision not allowed in integer format specifier")},
        {"True", B(true), ".2", RuntimeError::value("Precision not allowed in integer format specifier")},
        {"-1", I(-1), "c", RuntimeError::value("%c arg not in range(0x110000)")},
        {"10**400", Pow10(400), "f", RuntimeError::overflow()},
        {"10**400", Pow10(400), "e", RuntimeError::overflow()},
        {"10**400", Pow10(400), "s", RuntimeError::overflow()},
        {"10**4300", Pow10(4300), "", RuntimeError::value(digit_limit_message)},
        {"10**4300", Pow10(4300), ",", RuntimeError::value(digit_limit_message)},
        {"10**4300", Pow10(4300), ">5", RuntimeError::value(digit_limit_message)},
        {"1.5", F(1.5), ".65536f", RuntimeError::value("precision too big")},
        {"1+2j", C(1, 2), ".65537g", RuntimeError::value("precision too big")},
        {"1/8", Q(1, 8), ".65536f", RuntimeError::value("precision too big")},
        {"5", I(5), ".65536e", RuntimeError::value("precision too big")},
        {"1", I(1), "1000000000", RuntimeError::value("width too big")},
        {"1", I(1), "1048577", RuntimeError::value("width too big")},
        {"1", I(1), "*<1048577x", RuntimeError::value("width too big")},
        {"True", B(true), "99999999999999999999", RuntimeError::value("width too big")},  // beyond 64 bits
        {"2**70", Pow2(70), "1048577", RuntimeError::value("width too big")},
        {"1.5", F(1.5), "1048577.2f", RuntimeError::value("width too big")},
        {"1.5", F(1.5), "+01048577", RuntimeError::value("width too big")},
        {"1+2j", C(1, 2), "1048577", RuntimeError::value("width too big")},
        {"1/8", Q(1, 8), "1048577.3f", RuntimeError::value("width too big")},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with '" + std::string(c.spec) + "'");
        const ValueResult r = format_value(c.v, c.spec);
        // This ASSERT sits in the test body, so a case that wrongly succeeds ends the test and the
        // later cases do not run. It must come before error() is read.
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), c.want);
    }
}

TEST(FormatValue, BigIntegerDigits) {
    // The same number overflows with 'f' in the test above; the empty spec writes the integer
    // digits without going through a float.
    EXPECT_EQ(str_view(*format_value(Pow10(400), "")), "1" + std::string(400, '0'));
    // 10**4300 has 14285 bits, and at 4 bits to a digit that makes 3572 hexadecimal digits,
    // rounded up.
    EXPECT_EQ(str_view(*format_value(Pow10(4300), "x")).size(), 3572u);  // the digit limit is decimal only
}

TEST(FormatValue, EmptySpecOfAStrIsTheSameValue) {
    const RuntimeValue text = make_str("abc");
    const ValueResult r = format_value(text, "");
    ASSERT_TRUE(r.has_value());
    // Compares identity, not contents: a new str that also held 'abc' would fail here.
    EXPECT_TRUE(r->same_box(text));
}

}  // namespace
}  // namespace tn
