// The Unicode wrapper: the fixed White_Space set, the derived properties,
// full case mappings (python3 gives the expected texts) and the UTF-8 helpers.
#include <gtest/gtest.h>

#include <string>

#include "py/unicode_props.hpp"

namespace tn::test {
namespace {

TEST(UnicodeProps, WhiteSpaceIsTheFixedSet) {
    const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                              0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                              0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // The sweep over every code point from 0 to 0x10FFFF counts how many have the property, each
    // true adding 1, and the loop below checks that the 25 listed ones are among them. Equal
    // counts plus membership prove the two sets identical; either check alone would miss an extra
    // or a swapped character.
    std::size_t count = 0;
    for (char32_t c = 0; c < 0x110000; ++c) count += uni_is_white_space(c);
    EXPECT_EQ(count, std::size(white));
    for (char32_t c : white) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_TRUE(uni_is_white_space(c));
    }
    // 0x1C to 0x1F count as spaces for Python's str.isspace but lack the White_Space property, so
    // the two notions must not be merged. The sweep already excludes these six; naming them makes
    // a failure point at the character.
    for (char32_t c : {0x1C, 0x1D, 0x1E, 0x1F, 0x200B, 0xFEFF})
        EXPECT_FALSE(uni_is_white_space(c)) << static_cast<int>(c);
}

TEST(UnicodeProps, DerivedProperties) {
    struct Case {
        char32_t c;
        bool alphabetic, upper, lower, decimal;
        // Holds -1 when the character is not a decimal digit, so 0 stays free for a real zero.
        int digit;
    };
    // The rows separate the derived properties from the general category. U+0345 and U+0300 are
    // both combining marks, yet only the first is alphabetic and lowercase. U+24B6 is a symbol
    // that still counts as an uppercase letter. U+2160 has a numeric value but is no decimal
    // digit, so its digit is -1.
    constexpr Case cases[] = {
        {'a', true, false, true, false, -1},
        {'Z', true, true, false, false, -1},
        {'7', false, false, false, true, 7},
        {0x0663, false, false, false, true, 3},  // Arabic-Indic three
        {0x0345, true, false, true, false, -1},
        {0x2160, true, true, false, false, -1},  // Roman numeral one
        {0x24B6, true, true, false, false, -1},
        {0x0300, false, false, false, false, -1},
        {0x4E2D, true, false, false, false, -1},
        {0x00DF, true, false, true, false, -1},
        {0x00AA, true, false, true, false, -1},
        {'_', false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(uni_is_alphabetic(c.c), c.alphabetic);
        EXPECT_EQ(uni_is_upper(c.c), c.upper);
        EXPECT_EQ(uni_is_lower(c.c), c.lower);
        EXPECT_EQ(uni_is_decimal_digit(c.c), c.decimal);
        EXPECT_EQ(uni_digit_value(c.c), c.digit);
    }
}

TEST(UnicodeProps, FullCaseMappings) {
    struct Case {
        std::string_view text, upper, lower, folded;
    };
    // Mappings may change the length: U+0390 takes two bytes, while its uppercase is three code
    // points in six bytes. Sigma depends on its neighbours when lowercased: it becomes ς at the
    // end of a word, but σ when a letter follows (aΣb) or when it stands alone. Case folding
    // ignores position and gives σ throughout.
    constexpr Case cases[] = {
        // python3: s.upper(), s.lower(), s.casefold()
        {"straße", "STRASSE", "straße", "strasse"},
        {"ǆ", "Ǆ", "ǆ", "ǆ"},
        {"\u0390", "\u0399\u0308\u0301", "\u0390", "\u03b9\u0308\u0301"},
        {"ﬁ", "FI", "ﬁ", "fi"},
        {"İ", "İ", "i̇", "i̇"},
        {"ΑΣ ΟΔΟΣ Σ", "ΑΣ ΟΔΟΣ Σ", "ας οδος σ", "ασ οδοσ σ"},
        {"aΣb", "AΣB", "aσb", "aσb"},
        {"Hello, World", "HELLO, WORLD", "hello, world", "hello, world"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(uni_upper(c.text), c.upper);
        EXPECT_EQ(uni_lower(c.text), c.lower);
        EXPECT_EQ(uni_casefold(c.text), c.folded);
    }
}

TEST(UnicodeProps, Utf8) {
    const std::string_view text = "aé中😀";
    EXPECT_EQ(utf8_length(text), 4u);
    EXPECT_EQ(utf8_decode(text), U"aé中😀");
    // The characters take 1, 2, 3 and 4 bytes, so they start at 0, 1, 3 and 6. Index 4 is the end
    // of the text, and index 5 lies beyond it and is clamped to the same 10.
    const std::size_t offsets[] = {0, 1, 3, 6, 10, 10};
    for (std::size_t i = 0; i < std::size(offsets); ++i)
        EXPECT_EQ(utf8_offset_of_char(text, i), offsets[i]) << i;
    std::string out;
    // Iterating over the literal also visits its terminating zero; without the test below, a NUL
    // byte would be appended and the texts would differ.
    for (char32_t c : U"aé中😀")
        if (c) utf8_append(out, c);
    EXPECT_EQ(out, text);
}

// Bad bytes count one code point each and decode as U+FFFD, so lengths,
// offsets and decoding always agree, and case mapping never fails.
TEST(UnicodeProps, NumericIsAnyNumericType) {
    // python3: str.isnumeric() of each character
    constexpr std::pair<char32_t, bool> cases[] = {
        {'7', true},    {0x00BD, true}, {0x2160, true}, {0x4E09, true},  {'a', false},
        {0x00B2, true}, {0x0663, true}, {'_', false},   {0x00AA, false}, {0x2070, true},
    };
    // Numeric is wider than decimal: U+2160 is refused by uni_is_decimal_digit above but accepted
    // here, as are the fraction U+00BD and the ideograph U+4E09.
    for (const auto& [c, numeric] : cases) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(uni_is_numeric(c), numeric);
    }
}

// Lengths of texts long enough to be counted eight ASCII bytes at a time agree with decoding, whatever
// byte a sequence (valid, truncated or bad) starts at and wherever the text ends.
TEST(UnicodeProps, LengthOfLongTextsAgreesWithDecoding) {
    const std::string_view inserts[] = {"\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80",
                                        "\xff",     "\xe4\xb8",     "\xc0\x80"};
    // Prefixes of 0 to 17 bytes place the insert at each offset within an eight-byte block, over
    // more than two blocks. With 7 bytes before it, a three-byte sequence covers bytes 7 to 9 and
    // straddles the boundary.
    for (const std::string_view insert : inserts)
        for (std::size_t before = 0; before <= 17; ++before)
            for (std::size_t after : {0, 1, 7, 8, 9}) {
                const std::string text =
                    std::string(before, 'a') + std::string(insert) + std::string(after, 'b');
                SCOPED_TRACE(text);
                EXPECT_EQ(utf8_length(text), utf8_decode(text).size());
                EXPECT_EQ(utf8_length(std::string(before + after, 'c')), before + after);
            }
}

TEST(UnicodeProps, InvalidUtf8) {
    struct Case {
        std::string_view bytes;
        std::u32string_view decoded;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: "\xffa"
    // would be read as one oversized escape.
    const Case cases[] = {
        {"\xff"
         "a",
         U"\uFFFDa"},
        {"\xc3", U"\uFFFD"},  // truncated
        {"\xe4\xb8"
         "a",
         U"\uFFFD\uFFFDa"},                       // truncated three-byte sequence
        {"\xc0\x80", U"\uFFFD\uFFFD"},            // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(utf8_decode(c.bytes), c.decoded);
        EXPECT_EQ(utf8_length(c.bytes), c.decoded.size());
        EXPECT_EQ(utf8_offset_of_char(c.bytes, c.decoded.size()), c.bytes.size());
        // Repair writes U+FFFD for each bad byte, so the text may grow (the single byte 0xFF
        // becomes three) while the decoded form stays equal. U+FFFD is itself valid, hence a
        // second repair changes nothing.
        const std::string repaired = utf8_replace_invalid(c.bytes);
        EXPECT_EQ(utf8_decode(repaired), c.decoded);
        EXPECT_EQ(utf8_replace_invalid(repaired), repaired);
    }
    EXPECT_EQ(uni_upper("\xff"
                        "é"),
              "\uFFFD"
              "É");
}

}  // namespace
}  // namespace tn::test
