// The small text helpers of figures: ellipsizing by characters with the spaces before the dots
// dropped, capitalizing with the full case mappings, the text before a parenthesis, and containment.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tn/figure_kit.hpp"

namespace {

// Shared by the tests whose helper takes a single text. The tests of ellipsize need a limit as
// well and use their own type.
struct TextCase {
    std::string_view input;
    std::string_view expected;
};

// The limit includes the three dots. A text that fits is returned unchanged; otherwise limit - 3
// characters are kept, and the spaces at their end are dropped before the dots are added.
TEST(KitTexts, Ellipsize) {
    struct EllipsizeCase {
        std::string_view text;
        std::size_t n;
        std::string_view expected;
    };
    // With 9 characters and a limit of 8, five are kept, "ab" and three spaces, which leaves
    // "ab...". The ideographic space and the tab count as spaces too. At a limit of 3 nothing is
    // kept but the dots.
    constexpr EllipsizeCase cases[] = {
        {"abcdef", 6, "abcdef"},
        {"abcdef", 4, "a..."},
        {"abcdef", 5, "ab..."},
        {"ab   cdef", 8, "ab..."},  // the cut ends in spaces: they go before the dots
        {"ab \u3000\tcdef", 8, "ab..."},
        {"", 3, ""},
        {"abcd", 3, "..."},
        // Characters, not bytes: five two-byte letters fit in five.
        {"\u00e4\u00f6\u00fc\u00e4\u00f6", 5, "\u00e4\u00f6\u00fc\u00e4\u00f6"},
        {"\u00e4\u00f6\u00fc\u00e4\u00f6\u00fc", 5, "\u00e4\u00f6..."},
        {"R1 = 4.7 k\u03A9 and more", 13, "R1 = 4.7 k..."},
    };
    for (const EllipsizeCase& c : cases)
        EXPECT_EQ(tn::ellipsize(c.text, c.n), c.expected) << c.text << " " << c.n;
}

TEST(KitTexts, EllipsizeOfFortyCharactersToTwentyEight) {
    const std::string text = "abcdefghij klmnopqrstuv   0123456789abcd";
    // The expected cut depends on this length, so the test stops here if the literal is ever
    // changed.
    ASSERT_EQ(text.size(), 40u);
    // 28 - 3 = 25 characters are kept, the last two of them spaces, so the result has 26
    // characters and is shorter than the limit.
    EXPECT_EQ(tn::ellipsize(text, 28), "abcdefghij klmnopqrstuv...");
    EXPECT_EQ(tn::ellipsize(std::string(70, 'x'), 62), std::string(59, 'x') + "...");
}

TEST(KitTexts, CapitalizeFirst) {
    // The sharp s grows into two letters, and U+01C6 becomes the full capital U+01C4, not the
    // title-case form U+01C5. Later letters stay as they are.
    constexpr TextCase cases[] = {{"output voltage", "Output voltage"},
                                  {"", ""},
                                  {"\u00dfig", "SSig"},
                                  {"\u01c6x", "\u01c4x"},
                                  {"1st", "1st"},
                                  {"\u00e9t\u00e9", "\u00c9t\u00e9"},
                                  {"Already", "Already"},
                                  {" lead", " lead"}};
    for (const TextCase& c : cases) EXPECT_EQ(tn::capitalize_first(c.input), c.expected) << c.input;
}

TEST(KitTexts, DecapitalizeFirstAndLowercaseFirstWord) {
    // The words that change are a capital followed by lowercase letters alone. Acronyms, single
    // letters and words with a digit or hyphen stay, which protects symbols such as Vout2.
    constexpr TextCase cases[] = {
        {"Output voltage", "output voltage"},
        {"LSB size", "LSB size"},
        {"A value", "A value"},
        {"RMS value", "RMS value"},
        {"V out", "V out"},
        {"Vout2 level", "Vout2 level"},
        {"Gain-bandwidth", "Gain-bandwidth"},
        {"output", "output"},
        {"", ""},
        {" Output", " Output"},
        {"Output", "output"},
        {"\u00c9nergie totale", "\u00e9nergie totale"},
        {"\u03a3uma", "\u03c3uma"},
        {"Ab\u3000Cd", "ab\u3000Cd"},
    };
    // Both helpers must agree on every case, so they share one table.
    for (const TextCase& c : cases) {
        EXPECT_EQ(tn::decapitalize_first(c.input), c.expected) << c.input;
        EXPECT_EQ(tn::lowercase_first_word(c.input), c.expected) << c.input;
    }
}

TEST(KitTexts, LowercaseFirst) {
    EXPECT_EQ(tn::lowercase_first(U'A', "mplitude"), "amplitude");
    EXPECT_EQ(tn::lowercase_first(U'\u0130', "x"), "i\u0307x");  // the full mapping: two characters
    EXPECT_EQ(tn::lowercase_first(U'7', ""), "7");
}

TEST(KitTexts, BeforeParenthesis) {
    // The text is cut at the last space followed by an opening parenthesis, and only if it ends in
    // a closing one. Thus "a (b) (c)" loses only "(c)", while "(V)" has no space before it and
    // stays whole.
    constexpr TextCase cases[] = {
        {"input voltage (0 to Vref)", "input voltage"},
        {"f(x) (approx.)", "f(x)"},
        {"gain (dB) of the stage", "gain (dB) of the stage"},
        {"Output voltage (V)", "Output voltage"},
        {" (V)", ""},
        {"(V)", "(V)"},
        {"a (b) (c)", "a (b)"},
        {"", ""},
        {"no parenthesis)", "no parenthesis)"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(tn::before_parenthesis(c.input), c.expected) << c.input;
}

TEST(KitTexts, StrContains) {
    EXPECT_TRUE(tn::str_contains("Output 0.5 V.", "0.5"));
    EXPECT_TRUE(tn::str_contains("mentions R1", "1"));
    // An empty part is found in every text, even an empty one.
    EXPECT_TRUE(tn::str_contains("anything", ""));
    EXPECT_TRUE(tn::str_contains("", ""));
    EXPECT_FALSE(tn::str_contains("Vout", "vout"));
    EXPECT_FALSE(tn::str_contains("", "a"));
}

}  // namespace
