// The ASCII text helpers: three trims that each take only their own bytes, character tests that
// see nothing at or above 0x80, case changes held to C's toupper and tolower byte by byte, folded
// comparison and joining.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "tn/ascii_text.hpp"

namespace tn {
namespace {

using namespace std::string_view_literals;

static_assert(ascii_trim(" \tx\r\n") == "x");  // usable where a constant is needed
static_assert(ascii_is_digit(U'7') && !ascii_is_letter(U'7'));

struct TrimCase {
    std::string_view name, text, trimmed, json_trimmed, spaces_trimmed;
};
const TrimCase trim_cases[] = {
    {"empty", "", "", "", ""},
    {"all spaces", "    ", "", "", ""},
    {"all six", " \t\n\v\f\r", "", "\v\f", "\t\n\v\f\r"},
    {"inner kept", "  a \t b  ", "a \t b", "a \t b", "a \t b"},
    {"tabs", "\ta\t", "a", "a", "\ta\t"},
    {"CR LF", "\r\nline\r\n", "line", "line", "\r\nline\r\n"},
    {"VT FF", "\va\f", "a", "\va\f", "\va\f"},
    {"VT FF behind spaces", " \v a \f ", "a", "\v a \f", "\v a \f"},
    // Python counts U+001C..U+001F as white space; these trims do not.
    {"separators 1C-1F", "\x1c a \x1f", "\x1c a \x1f", "\x1c a \x1f", "\x1c a \x1f"},
    {"NUL", "\0a\0"sv, "\0a\0"sv, "\0a\0"sv, "\0a\0"sv},
    {"no-break space", "\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0", "\xc2\xa0x\xc2\xa0"},
    {"ideographic space", " \xe3\x80\x80x ", "\xe3\x80\x80x", "\xe3\x80\x80x", "\xe3\x80\x80x"},
    {"stray high bytes", "\t\x85\xa0 ", "\x85\xa0", "\x85\xa0", "\t\x85\xa0"},
};

TEST(AsciiText, TrimsTakeOnlyTheirBytesOffBothEnds) {
    for (const TrimCase& c : trim_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ascii_trim(c.text), c.trimmed);
        EXPECT_EQ(ascii_trim_json_space(c.text), c.json_trimmed);
        EXPECT_EQ(ascii_trim_spaces(c.text), c.spaces_trimmed);
    }
}

TEST(AsciiText, TrimsAViewIntoTheText) {
    const std::string_view text = "  ab  ";
    EXPECT_EQ(ascii_trim(text).data(), text.data() + 2);
}

struct CharCase {
    char32_t c;
    bool digit, letter, space;
};
const CharCase char_cases[] = {
    {U'0', true, false, false},     {U'9', true, false, false},   {U'/', false, false, false},
    {U':', false, false, false},    {U'A', false, true, false},   {U'Z', false, true, false},
    {U'a', false, true, false},     {U'z', false, true, false},   {U'@', false, false, false},
    {U'[', false, false, false},    {U'`', false, false, false},  {U'{', false, false, false},
    {U'_', false, false, false},    {U' ', false, false, true},   {U'\t', false, false, true},
    {U'\n', false, false, true},    {U'\v', false, false, true},  {U'\f', false, false, true},
    {U'\r', false, false, true},    {U'\b', false, false, false}, {0x0E, false, false, false},
    {0x1C, false, false, false},    {0x1F, false, false, false},  {0x00, false, false, false},
    {0x7F, false, false, false},    {0xA0, false, false, false},  {0x3000, false, false, false},
    {0x0660, false, false, false},   // Arabic-Indic zero: a Unicode digit, not an ASCII one
    {0xFF10, false, false, false},   // fullwidth zero
    {0x00E9, false, false, false},   // é
    {0x0141, false, false, false},   // Ł: 0x141 | 0x20 is no ASCII letter either
    {0x10041, false, false, false},  // 'A' beyond the first plane
};

TEST(AsciiText, CharacterTests) {
    for (const CharCase& c : char_cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(ascii_is_digit(c.c), c.digit);
        EXPECT_EQ(ascii_is_letter(c.c), c.letter);
        EXPECT_EQ(ascii_is_space(c.c), c.space);
    }
}

TEST(AsciiText, BytesAtOrAbove0x80AreNothing) {
    // A signed char holding a UTF-8 byte converts to a large code: no masking may
    // turn 0xB0 into '0' or 0xC1 into 'A'.
    for (int b = 0x80; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        const char c = static_cast<char>(b);
        EXPECT_FALSE(ascii_is_digit(c));
        EXPECT_FALSE(ascii_is_letter(c));
        EXPECT_FALSE(ascii_is_space(c));
    }
}

TEST(AsciiText, AsciiOnlyLooksAtEveryByte) {
    EXPECT_TRUE(ascii_only(""));
    EXPECT_TRUE(ascii_only("R1 1 2 4.7k\x7f"));
    EXPECT_FALSE(ascii_only("\xc2\xb5"));
    // One high byte at each place of a text longer than two words: the word-wise
    // part and the tail must both see it.
    const std::string plain(19, 'x');
    EXPECT_TRUE(ascii_only(plain));
    for (std::size_t at = 0; at < plain.size(); ++at) {
        SCOPED_TRACE(at);
        std::string text = plain;
        text[at] = '\x80';
        EXPECT_FALSE(ascii_only(text));
    }
}

// C's toupper and tolower in the "C" locale, which a program starts in, change
// ASCII letters only: a second definition to hold every byte to.
TEST(AsciiText, CaseChangesTouchAsciiLettersOnly) {
    for (int b = 0; b <= 0xFF; ++b) {
        SCOPED_TRACE(b);
        const char c = static_cast<char>(b);
        EXPECT_EQ(ascii_upper(c), b < 0x80 ? static_cast<char>(std::toupper(b)) : c);
        EXPECT_EQ(ascii_lower(c), b < 0x80 ? static_cast<char>(std::tolower(b)) : c);
    }
    // Code points whose low byte is a letter's stay as they are.
    for (const char32_t c : {U'\u00e9', U'\u0141', U'\u0161', char32_t{0x10041}, char32_t{0x10061}}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(ascii_upper(c), c);
        EXPECT_EQ(ascii_lower(c), c);
    }
    EXPECT_EQ(ascii_upper(U'q'), U'Q');
    EXPECT_EQ(ascii_lower(U'Q'), U'q');
    static_assert(ascii_upper('z') == 'Z' && ascii_lower(U'A') == U'a');
}

TEST(AsciiText, WholeTextsChangeCaseByteByByte) {
    EXPECT_EQ(ascii_upper("R1 = 4.7k\xce\xa9 ohm"), "R1 = 4.7K\xce\xa9 OHM");
    EXPECT_EQ(ascii_lower("TRUE \xc3\x89t\xc3\xa9"), "true \xc3\x89t\xc3\xa9");  // É stays: not ASCII
    EXPECT_EQ(ascii_upper(""), "");
    EXPECT_TRUE(ascii_equal_folded("Infinity", "iNFINITY"));
    EXPECT_TRUE(ascii_equal_folded("", ""));
    EXPECT_FALSE(ascii_equal_folded("inf", "infinity"));
    EXPECT_FALSE(ascii_equal_folded("nan", "na"));
    EXPECT_FALSE(ascii_equal_folded("\xc3\xa9", "\xc3\x89"));  // é and É differ beyond ASCII
    EXPECT_FALSE(ascii_equal_folded("@", "`"));                // 0x40 and 0x60 are no letters
}

struct JoinCase {
    std::vector<std::string> parts;
    std::string_view separator, joined;
};

TEST(AsciiText, JoinPutsTheSeparatorBetweenParts) {
    const JoinCase cases[] = {
        {{}, ", ", ""},
        {{"a"}, ", ", "a"},
        {{"", ""}, ", ", ", "},
        {{"a", "b", "c"}, "", "abc"},
        {{"a", "b", "c"}, "; ", "a; b; c"},
        {{"a, b", "c"}, ", ", "a, b, c"},
        {{"\xce\xa9", "\xc2\xb5"}, " ", "\xce\xa9 \xc2\xb5"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(text_join(c.parts, c.separator), c.joined);
    }
}

}  // namespace
}  // namespace tn
