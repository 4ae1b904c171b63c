// The JSON writer: only quote, backslash and controls escaped, at every place of the eight-byte
// scan, compact and pretty layouts, and doubles as the shortest text that reads back, checked
// against the runtime's own digits over random bit patterns.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"
#include "num/float_digits.hpp"

using namespace std::literals;

namespace {

// The content is the raw bytes, written is the JSON text with its quotes.
struct StringText {
    std::string_view content;
    std::string_view written;
};

constexpr StringText string_texts[] = {
    {"plain", R"("plain")"},
    {"", R"("")"},
    {"say \"hi\" \\ bye", R"("say \"hi\" \\ bye")"},
    {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
    {"\0"sv, R"("\u0000")"},
    {"\x01\x0B\x1F", R"("\u0001\u000b\u001f")"},
    // Written as they are: the solidus, DEL and non-ASCII.
    {"a/b\x7F\xC3\xA9\xF0\x9F\x98\x80", "\"a/b\x7F\xC3\xA9\xF0\x9F\x98\x80\""},
};

TEST(JsonWrite, EscapesOnlyQuoteBackslashAndControls) {
    for (const auto& c : string_texts) {
        SCOPED_TRACE(c.written);
        // The x shows that the function appends and leaves the earlier text alone.
        std::string out = "x";
        tn::json_append_string(out, c.content);
        EXPECT_EQ(out, "x"s.append(c.written));
    }
}

// The sample gathers what a rewrite could lose: the last zero of 2.50, a number beyond the range
// of double, empty containers and the repeated key "a" with both its values. It is spaced as the
// writer spaces it, so input and output can be compared directly.
constexpr std::string_view sample =
    R"({"name":"R1","values":[1,2.50,{"k":null}],"list":[],"map":{},"on":true,"a":-1e999,"a":false})";

TEST(JsonWrite, CompactRepeatsTheSampleExactly) {
    const auto doc = tn::json_read(sample);
    ASSERT_TRUE(doc);
    EXPECT_EQ(tn::json_write(*doc), sample);
}

// Empty containers stay closed on their line, number spellings are kept, and the text ends without
// a line feed.
TEST(JsonWrite, PrettyIndentsByTwoSpaces) {
    const auto doc = tn::json_read(sample);
    ASSERT_TRUE(doc);
    EXPECT_EQ(tn::json_write_pretty(*doc),
              "{\n"
              "  \"name\": \"R1\",\n"
              "  \"values\": [\n"
              "    1,\n"
              "    2.50,\n"
              "    {\n"
              "      \"k\": null\n"
              "    }\n"
              "  ],\n"
              "  \"list\": [],\n"
              "  \"map\": {},\n"
              "  \"on\": true,\n"
              "  \"a\": -1e999,\n"
              "  \"a\": false\n"
              "}");
}

TEST(JsonWrite, PrettyLeavesScalarsAndEmptiesOnOneLine) {
    for (std::string_view text : {"\"a\""sv, "-0"sv, "null"sv, "[]"sv, "{}"sv}) {
        SCOPED_TRACE(text);
        const auto doc = tn::json_read(text);
        ASSERT_TRUE(doc);
        EXPECT_EQ(tn::json_write_pretty(*doc), text);
    }
}

struct DoubleText {
    double x;
    std::string_view text;
};

// Rows sit on both sides of each change of notation: 0.00001 and 1e15 are written in full, 1e-6
// and 1e16 with an exponent. Whole numbers in full notation end in .0. The largest, the smallest
// normal and the smallest subnormal double mark the ends of the range.
const DoubleText double_texts[] = {
    {12.34, "12.34"},
    {8.0, "8.0"},
    {-2.5, "-2.5"},
    {0.1, "0.1"},
    {1.0 / 3.0, "0.3333333333333333"},
    {0.000123, "0.000123"},
    {0.00001, "0.00001"},
    {-0.00001, "-0.00001"},
    {1e15, "1000000000000000.0"},
    {9007199254740992.0, "9007199254740992.0"},
    {1e-6, "1e-6"},
    {-1e-7, "-1e-7"},
    {1.5e-7, "1.5e-7"},
    {1e16, "1e+16"},
    {123456789012345680.0, "1.2345678901234568e+17"},
    {1e100, "1e+100"},
    {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
    {std::numeric_limits<double>::denorm_min(), "5e-324"},
    {0.0, "0.0"},
    {-0.0, "-0.0"},
};

TEST(JsonNumberFromDouble, WritesShortestTextThatReadsBack) {
    for (const auto& c : double_texts) {
        SCOPED_TRACE(c.text);
        const std::optional<std::string> text = tn::json_number_from_double(c.x);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.text);
        EXPECT_TRUE(tn::json_is_number_text(*text));
        // The bits are compared because == holds between 0.0 and -0.0 and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(tn::json_number_to_double(*text)),
                  std::bit_cast<std::uint64_t>(c.x));
    }
}

TEST(JsonNumberFromDouble, RefusesNanAndInfinities) {
    for (double x :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(x);
        // JSON has no spelling for these values, so the direct conversion gives no text, while
        // number_or_null turns them into null.
        EXPECT_FALSE(tn::json_number_from_double(x));
        EXPECT_TRUE(tn::JsonValue::number_or_null(x).is_null());
    }
}

TEST(JsonAppendNumber, AppendsTheSameTextAndNothingForNonFinite) {
    for (const auto& c : double_texts) {
        SCOPED_TRACE(c.text);
        std::string out = "x";
        EXPECT_TRUE(tn::json_append_number(out, c.x));
        EXPECT_EQ(out, "x"s.append(c.text));
    }
    // On a refusal the string must stay as it was, with no half-written number.
    for (double x : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        std::string out = "x";
        EXPECT_FALSE(tn::json_append_number(out, x));
        EXPECT_EQ(out, "x");
    }
}

// Against the runtime's own digit step laid out by the same rule, over bit
// patterns of every magnitude and decimal values near the notation borders.
std::string number_by_digits(double x) {
    const tn::FloatDigits d = tn::float_shortest_digits(x);
    // Negative zero is not less than zero and would get no sign here, so the caller leaves zeros
    // out.
    std::string out = x < 0 ? "-" : "";
    if (d.exponent >= -5 && d.exponent <= 15) return out + tn::float_digits_fixed(d);
    // The exponent belongs to the first digit: digits 15 with exponent -7 give 1.5e-7. A single
    // digit gets no point, as in 1e+16.
    out += d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    return out + (d.exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(d.exponent));
}

TEST(JsonNumberFromDouble, AgreesWithTheDigitStep) {
    // A fixed start makes a failure repeatable. It must not be zero, since the shifts and XORs
    // below would then give zero for ever.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::vector<double> values;
    for (int k = 0; k < 20000; ++k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        values.push_back(std::bit_cast<double>(state));
    }
    // The powers run past both borders of the notation, -5 and 15. The factors shift the exponent
    // as well: 123.456 raises it by two and 0.30000000000000004 lowers it by one, while
    // 9.999999999999999 lies just under the next power.
    for (int e = -8; e <= 18; ++e)
        for (double m : {1.0, 9.999999999999999, 1.5, 123.456, 6.666666666666667, 0.30000000000000004})
            values.push_back(m * std::pow(10.0, e));
    for (double x : values) {
        // Random bits can also form NaN or an infinity, for which there are no digits to compare.
        if (!std::isfinite(x) || x == 0.0) continue;
        SCOPED_TRACE(number_by_digits(x));
        for (double v : {x, -x})
            EXPECT_EQ(tn::json_number_from_double(v).value_or("null"), number_by_digits(v));
    }
}

// Strings are written eight bytes at a time: every byte that needs an
// escape is found at every place in a word; other bytes stay as they are.
TEST(JsonWrite, EscapesEveryByteWhereverItSits) {
    // This is the plain reference: it takes one byte at a time, so it can't share a mistake with a
    // scan by words.
    const auto escaped_bytewise = [](std::string_view text) {
        std::string out = "\"";
        for (char ch : text) {
            // Where char is signed, bytes from 0x80 up would be negative, fall below 0x20 and be
            // escaped by mistake.
            const auto c = static_cast<unsigned char>(ch);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += ch;
            } else if (c >= 0x20) {
                out += ch;
            } else {
                // An empty name means that the control has no short escape and needs the hex form.
                const std::string_view named = c == '\b'   ? "\\b"
                                               : c == '\t' ? "\\t"
                                               : c == '\n' ? "\\n"
                                               : c == '\f' ? "\\f"
                                               : c == '\r' ? "\\r"
                                                           : "";
                constexpr char hex[] = "0123456789abcdef";
                out += named.empty() ? std::string("\\u00") + hex[c >> 4] + hex[c & 0xF] : std::string(named);
            }
        }
        return out + "\"";
    };
    // Texts with escapes packed close, as a figure's SVG has its quotes, and
    // escapes of every kind side by side after a plain start.
    const std::string dense[] = {
        R"(<svg class="tnp" viewBox="0 0 520 340"><path d="M 1,2 L 3,4"/></svg>)",
        "\"\"\\\"",
        std::string("plain text first, then \x01\"\n\\\x1f\t\"") + '\0' + "\x7f\u00e9\"",
        "\"" + std::string(40, 'x') + "\"\r\b\f",
    };
    for (const std::string& text : dense) {
        std::string out = "kept ";
        tn::json_append_string(out, text);
        EXPECT_EQ(out, "kept " + escaped_bytewise(text)) << text;
    }
    // Texts of every length to 40 drawn from plain bytes and escaped ones mixed.
    constexpr std::string_view mix = "ab\"\\\n\x01\x1f \x7f\xc3\xa9<=";
    // The fixed seed gives the same texts in each run, so a reported length and case number can be
    // found again.
    std::uint32_t state = 7;
    for (std::size_t length = 0; length <= 40; ++length)
        for (int k = 0; k < 20; ++k) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i) {
                // The state wraps at 32 bits. The draw uses the upper half, because the low bits
                // of such a generator repeat after few steps.
                state = state * 1664525u + 1013904223u;
                // Bytes are drawn singly, so c3 and a9 can come apart. The writer must pass such
                // invalid UTF-8 through unchanged.
                text += mix[(state >> 16) % mix.size()];
            }
            std::string out;
            tn::json_append_string(out, text);
            // ASSERT stops at the first difference, which spares thousands of similar messages.
            ASSERT_EQ(out, escaped_bytewise(text)) << length << " bytes, case " << k;
        }
    // Each byte value is put at 17 places in a text of 17 bytes, two whole words and one byte
    // over. That covers the offsets in both words as well as the leftover end.
    for (int byte = 0; byte < 256; ++byte)
        for (std::size_t before = 0; before < 17; ++before) {
            const std::string text =
                std::string(before, 'a') + static_cast<char>(byte) + std::string(16 - before, 'b');
            std::string out;
            tn::json_append_string(out, text);
            ASSERT_EQ(out, escaped_bytewise(text)) << byte << " at " << before;
        }
}

}  // namespace
