// Integers formatted, small and big, against python3's format(), the rules of this program
// where Python differs, the refusals with Python's messages, the formats handed on to the float
// formatter, and the 4300-digit limit of decimal text.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pyfmt/format.hpp"
#include "pyfrac/bigint.hpp"

namespace tn {
namespace {

constexpr std::string_view msg_char_range = "%c arg not in range(0x110000)";
constexpr std::string_view msg_precision = "Precision not allowed in integer format specifier";
constexpr std::string_view msg_digit_limit =
    "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to "
    "increase the limit";

// The expected text is the formatted number in the tests that succeed and the error message in the
// test of refusals, as format_int returns both in the same field.
struct IntCase {
    std::int64_t n;
    std::string_view spec;
    std::string_view want;
};

TEST(FormatInt, FollowsPython) {
    // Grouping depends on the base: ',' and '_' split decimal digits by three, while '_' splits
    // hexadecimal and binary digits by four. Zero fill goes between prefix and digits, so '#010x'
    // on 255 gives 0x, six zeros and ff, ten characters in all. INT64_MIN is here because its
    // magnitude, 2**63, does not fit in an int64_t and a plain negation would overflow.
    const IntCase cases[] = {
        // python3: format(n, spec)
        {255, "#x", "0xff"},
        {255, "#X", "0XFF"},
        {255, "#010x", "0x000000ff"},
        {-255, "#x", "-0xff"},
        {5, "#b", "0b101"},
        {8, "#o", "0o10"},
        {0, "#o", "0o0"},
        {0, "", "0"},
        {1234567, ",", "1,234,567"},
        {1234567, "_", "1_234_567"},
        {-1234, "_", "-1_234"},
        {4294967295, "_x", "ffff_ffff"},
        {255, "#_b", "0b1111_1111"},
        {INT64_MAX, "_b", "111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111_1111"},
        {INT64_MIN, "x", "-8000000000000000"},
        {INT64_MIN, "", "-9223372036854775808"},
        {1234, "n", "1234"},
        {65, "c", "A"},
        {0x1F600, "c", "\U0001F600"},
        {233, "^3c", " \u00e9 "},
        {42, "+d", "+42"},
        {-5, "+d", "-5"},
        {42, " d", " 42"},
        {-42, "08d", "-0000042"},
        {42, "*^8", "***42***"},
        {42, "^7", "  42   "},
        {5, "=+5", "+   5"},
        {-5, "=5", "-   5"},
        {255, ">#8x", "    0xff"},
        {255, "<#8x", "0xff    "},
        {255, "^#9x", "  0xff   "},
        {255, "=#8x", "0x    ff"},
        {-255, "=#9x", "-0x    ff"},
        {255, "#>8x", "######ff"},  // '#' before an alignment is the fill
        {255, "\u00e9>8", "\u00e9\u00e9\u00e9\u00e9\u00e9255"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.spec);
        SCOPED_TRACE(c.n);
        const IntFormatOutcome out = format_int(c.n, c.spec);
        // A non-fatal check, so that a wrong status still lets the text be compared and the
        // remaining cases run.
        EXPECT_EQ(out.status, IntFormatStatus::Text);
        EXPECT_EQ(out.text, c.want);
    }
}

TEST(FormatInt, OwnRulesWherePythonDiffers) {
    // In the '010,' case the grouped digits '1,234' take five columns and five plain zeros fill
    // the rest. Python would group the zeros as well and give '00,001,234'.
    const IntCase cases[] = {
        {65, "5c", "A    "},           // 'c' aligns left by default
        {65, "+#,.3c", "A"},           // sign, '#', grouping and precision mean nothing to 'c'
        {5, "<05", "5    "},           // an explicit alignment keeps the space fill
        {5, "z", "5"},                 // 'z' is read and ignored
        {1234, "010,", "000001,234"},  // zeros added as fill are not grouped
        {255, "#", "255"},             // no prefix without a type
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.spec);
        const IntFormatOutcome out = format_int(c.n, c.spec);
        EXPECT_EQ(out.status, IntFormatStatus::Text);
        EXPECT_EQ(out.text, c.want);
    }
}

TEST(FormatInt, RefusesWithTheMessage) {
    // The values for 'c' sit on the edges of what is refused: -1, the first number past the last
    // code point 0x10FFFF, and both ends of the surrogate range 0xD800 to 0xDFFF. A precision is
    // refused for being there, whatever its value, so '.0' fails like '.2'. The width is one more
    // than the largest accepted, 1048576.
    const IntCase cases[] = {
        {5, ",x", "Cannot specify ',' with 'x'."},
        {5, ",b", "Cannot specify ',' with 'b'."},
        {5, ",X", "Cannot specify ',' with 'X'."},
        {5, ".2", msg_precision},
        {5, ".2d", msg_precision},
        {5, "_.0x", msg_precision},
        {-1, "c", msg_char_range},
        {0x110000, "c", msg_char_range},
        {0xD800, "c", msg_char_range},
        {0xDFFF, "c", msg_char_range},
        {5, "1048577", "width too big"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.spec);
        SCOPED_TRACE(c.n);
        const IntFormatOutcome out = format_int(c.n, c.spec);
        EXPECT_EQ(out.status, IntFormatStatus::Refused);
        EXPECT_EQ(out.text, c.want);
    }
}

TEST(FormatInt, HandsOverWhatItDoesNotRead) {
    // The list mixes float types, types unknown to integers, and specs that cannot be read, such
    // as a point without digits or a type of two letters. They share one status, and the caller
    // decides what to do with the number.
    const std::string_view specs[] = {"s", "f", "e", "E", "G", "%", "\u00e9", ".", "ff", ".2ff"};
    for (const std::string_view spec : specs) {
        SCOPED_TRACE(spec);
        EXPECT_EQ(format_int(5, spec).status, IntFormatStatus::HandOver);
        // 2**70 does not fit in 64 bits, so this checks that big integers hand over the same specs
        // as small ones.
        EXPECT_EQ(format_int(bigint_shl(BigInt(1), 70), spec).status, IntFormatStatus::HandOver);
    }
}

TEST(FormatInt, PadsToTheLargestWidth) {
    const IntFormatOutcome out = format_int(7, "1048576");
    ASSERT_EQ(out.status, IntFormatStatus::Text);
    EXPECT_EQ(out.text, std::string(1048575, ' ') + "7");
}

// The number is given as decimal text because most of the values are too large for an integer
// literal.
struct BigCase {
    std::string_view decimal;
    std::string_view spec;
    std::string_view want;
};

TEST(FormatInt, BigIntegersFollowPython) {
    // Two cases pin the width arithmetic. With '>70,' the 51 digits and 16 commas take 67 columns,
    // leaving three spaces. With '=+40_' the sign, digits and separators already fill the 40
    // columns, so nothing is added, and the '+' option does not replace the minus.
    const BigCase cases[] = {
        // python3: format(n, spec)
        {"1267650600228229401496703205376", "#x", "0x10000000000000000000000000"},
        {"-1267650600228229401496703205376", "_X", "-10_0000_0000_0000_0000_0000_0000"},
        {"1267650600228229401496703205376", ",", "1,267,650,600,228,229,401,496,703,205,376"},
        {"1267650600228229401496703205376", "o", "2000000000000000000000000000000000"},
        {"-1180591620717411303424", "+,", "-1,180,591,620,717,411,303,424"},
        {"18446744073709551616", "n", "18446744073709551616"},
        {"-18446744073709551616", "#b",
         "-0b10000000000000000000000000000000000000000000000000000000000000000"},
        {"100000000000000000000000000000000000000000000000000", ">70,",
         "   100,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000"},
        {"-1000000000000000000000000000000", "=+40_", "-1_000_000_000_000_000_000_000_000_000_000"},
        {"-9223372036854775808", "x", "-8000000000000000"},  // a BigInt that fits takes the 64-bit path
    };
    for (const BigCase& c : cases) {
        SCOPED_TRACE(c.spec);
        SCOPED_TRACE(c.decimal);
        // The parse result is dereferenced unchecked, so the decimal field of a case must be a
        // valid integer.
        const IntFormatOutcome out = format_int(*bigint_from_decimal(c.decimal), c.spec);
        EXPECT_EQ(out.status, IntFormatStatus::Text);
        EXPECT_EQ(out.text, c.want);
    }
}

TEST(FormatInt, BigIntegerRefusals) {
    // Past 64 bits a number of either sign is out of range for 'c', and both signs must give the
    // same message as a small integer does.
    const BigInt big = bigint_shl(BigInt(1), 70);
    EXPECT_EQ(format_int(big, "c").text, msg_char_range);
    EXPECT_EQ(format_int(bigint_neg(big), "c").text, msg_char_range);
    EXPECT_EQ(format_int(big, ".1").text, msg_precision);
    EXPECT_EQ(format_int(big, ",o").text, "Cannot specify ',' with 'o'.");
}

// Gives 10**digits - 1, the largest number with that many digits, so adding 1 gives the smallest
// number with one digit more.
BigInt nines(std::size_t digits) {
    return *bigint_from_decimal(std::string(digits, '9'));
}

TEST(FormatInt, DecimalDigitLimit) {
    // The first two numbers have the same bit length but lie on either side of the limit, so bits
    // alone cannot tell them apart and the digits have to be counted. At 14289 bits even the
    // smallest number, 2**14288, has 4302 digits, so the refusal needs no conversion.
    const BigInt limit = nines(4300);                  // 14285 bits: counted
    const BigInt past = bigint_add(limit, BigInt(1));  // 4301 digits, also 14285 bits
    const BigInt huge = bigint_shl(BigInt(1), 14288);  // 14289 bits: refused from the bit length
    const struct {
        const char* name;
        // A reference to one of the three locals above, which avoids copying numbers of thousands
        // of digits; the table must not outlive them.
        const BigInt& n;
        std::string_view spec;
        bool refused;
    } cases[] = {
        {"4300 digits, d", limit, "d", false},
        {"4300 digits, >5000", limit, ">5000", false},
        {"4300 digits, ,", limit, ",", false},
        {"4301 digits, d", past, "d", true},
        {"4301 digits, no type", past, "", true},
        {"4301 digits, n", past, "n", true},
        {"14289 bits", huge, "d", true},
        {"14289 bits in hexadecimal", huge, "x", false},
        {"14289 bits in binary", huge, "b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntFormatOutcome out = format_int(c.n, c.spec);
        if (c.refused) {
            EXPECT_EQ(out.status, IntFormatStatus::Refused);
            EXPECT_EQ(out.text, msg_digit_limit);
        } else {
            // Only the status is checked for accepted cases here; three long texts are compared
            // after the loop.
            EXPECT_EQ(out.status, IntFormatStatus::Text);
        }
    }
    EXPECT_EQ(format_int(limit, ">5000").text, std::string(700, ' ') + std::string(4300, '9'));
    EXPECT_EQ(format_int(bigint_neg(limit), "d").text,
              "-" + std::string(4300, '9'));  // the sign is not counted
    // A hexadecimal digit holds 4 bits and 14288 / 4 = 3572, so the text is a 1 followed by 3572
    // zeros.
    EXPECT_EQ(format_int(huge, "x").text, "1" + std::string(3572, '0'));
}

}  // namespace
}  // namespace tn
