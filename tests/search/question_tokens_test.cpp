// A question cut into tokens: the shapes of texts, number words only before a unit, numbers read as
// python3 floats, the full lower-case mapping, the bounds on tokens and characters, and invalid
// bytes as replacement characters.
#include "search/question_tokens.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "py/unicode_props.hpp"

namespace tn {
namespace {

// Kind letter and text per token; "~" marks a token glued to the one before it.
std::string shape(const std::vector<QuestionToken>& tokens) {
    std::string out;
    for (const QuestionToken& t : tokens) {
        if (!out.empty()) out += ' ';
        if (!t.space_before) out += '~';
        out += "WNLS"[static_cast<int>(t.kind)];
        out += ':' + t.text;
    }
    return out;
}

struct TokenCase {
    const char* text;
    const char* shape;
};
constexpr TokenCase token_cases[] = {
    {"", ""},
    {" \t\n ", ""},
    {"\u22125 V", "N:-5 W:V"},
    {"5 \u00d7 3", "N:5 S:* N:3"},
    {"\u2264 10", "S:< ~S:= N:10"},
    {"Vin = 12 V", "W:Vin S:= N:12 W:V"},
    {"(1, 2, 3)", "L:(1, 2, 3)"},
    {"( 1,2 ,3)", "L:(1, 2, 3)"},
    {"(5)", "S:( ~N:5 ~S:)"},
    {"(a, b)", "S:( ~W:a ~S:, W:b ~S:)"},
    {"((1,2))", "S:( ~L:(1, 2) ~S:)"},
    {"(1,,2)", "S:( ~N:1 ~S:, ~S:, ~N:2 ~S:)"},
    {"[[1, 2], [3, 4]]", "L:[[1, 2], [3, 4]]"},
    {"[1, 2", "S:[ ~N:1 ~S:, N:2"},
    {"1e3", "N:1e3"},
    {"1e3x", "N:1 ~W:e3x"},
    {"2.5e-3 V", "N:2.5e-3 W:V"},
    {".5", "N:.5"},
    {"5.", "N:5 ~S:."},
    {"a-5", "W:a ~S:- ~N:5"},
    {"(-5", "S:( ~N:-5"},
    {"x=-5", "W:x ~S:= ~N:-5"},
    {"3-4", "N:3 ~S:- ~N:4"},
    {"10kohm", "N:10 ~W:kohm"},
    {"R1=10", "W:R1 ~S:= ~N:10"},
    {"half-wave don't x-1", "W:half-wave W:don't W:x ~S:- ~N:1"},
    {"m\u00b2 and k\u03a9", "W:m\u00b2 W:and W:k\u03a9"},
    {"20 \u00b0C", "N:20 S:\u00b0 ~W:C"},
    {"\u201cquoted\u201d \u2018it\u2019s\u2019", "S:\" ~W:quoted ~S:\" S:' ~W:it's ~S:'"},
    {"a\u00a0b", "W:a W:b"},
    {"_x1 +5 +x", "W:_x1 N:+5 S:+ ~W:x"},
    // an accented Latin letter is its plain letter; one with no single plain letter stays as typed
    {"Th\u00e9venin \u00c9CART na\u00efve stra\u00dfe \u00e6",
     "W:Thevenin W:ECART W:naive W:stra\u00dfe W:\u00e6"},
};

template <std::size_t N>
void expect_shapes(const TokenCase (&cases)[N]) {
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shape(tokenize_question(c.text)), c.shape);
    }
}

TEST(QuestionTokens, ShapesOfTexts) {
    expect_shapes(token_cases);
}

// Number words become one number token only before a unit or "variables"; "and" joins a number's rest only
// when a number word follows it, else it joins the values of a list.
constexpr TokenCase number_word_cases[] = {
    {"twelve volts", "N:12 W:volts"},
    {"twenty-four V", "N:24 W:V"},
    {"one point five kilohms", "N:1.5 W:kilohms"},
    {"zero point zero four seven uF", "N:0.047 W:uF"},
    {"two hundred and twenty ohms", "N:220 W:ohms"},
    {"three hundred thirty ohm", "N:330 W:ohm"},
    {"one hundred ohms and two hundred ohms", "N:100 W:ohms W:and N:200 W:ohms"},
    {"one thousand five hundred ohms", "N:1500 W:ohms"},
    {"two thousand and fifty ohms", "N:2050 W:ohms"},
    {"nine hundred and ninety-nine thousand nine hundred and ninety-nine ohm", "N:999999 W:ohm"},
    {"four point seven five kohm", "N:4.75 W:kohm"},
    // the variables a function is of are counted as a number
    {"of three variables", "W:of N:3 W:variables"},
    {"four variables", "N:4 W:variables"},
    // no unit after them: words stay words
    {"three resistors", "W:three W:resistors"},
    {"three variable", "W:three W:variable"},
    {"two hundred and 220 ohm", "W:two W:hundred W:and N:220 W:ohm"},
    {"one point volts", "W:one W:point W:volts"},
    // no number word has a hundred of a hundred, nor a zero hundred
    {"twenty hundred ohms", "W:twenty W:hundred W:ohms"},
    {"zero hundred ohms", "W:zero W:hundred W:ohms"},
    {"zero thousand ohms", "W:zero W:thousand W:ohms"},
};

TEST(QuestionTokens, NumberWordsBeforeAUnit) {
    expect_shapes(number_word_cases);
}

// Numbers as textbooks write them: thousands grouped by commas, a power of ten written out, and a
// resistance as schematics write it, "1 k". A form that is not quite one stays as it was.
constexpr TokenCase number_form_cases[] = {
    {"1,000 ohms", "N:1000 W:ohms"},
    {"2,200,000 ohm", "N:2200000 W:ohm"},
    {"-1,500 V", "N:-1500 W:V"},
    {"1,000.5", "N:1000.5"},
    {"1, 000", "N:1 ~S:, N:000"},
    {"0,5", "N:0 ~S:, ~N:5"},
    {"1,000,5", "N:1 ~S:, ~N:000 ~S:, ~N:5"},
    {"1,0000", "N:1 ~S:, ~N:0000"},
    {"1000,000", "N:1000 ~S:, ~N:000"},
    {"4.7 x 10^3 ohm", "N:4.7e3 W:ohm"},
    {"2.2 \u00d7 10\u207b\u2076 F", "N:2.2e-6 W:F"},
    {"1.5*10^-3 s", "N:1.5e-3 W:s"},
    {"3 x 10\u00b3", "N:3e3"},
    {"2 x 10 ohm", "N:2 W:x N:10 W:ohm"},
    {"2 x 10^a", "N:2 W:x N:10 ~S:^ ~W:a"},
    {"R1 = 1 k and R2 = 2.2 M.", "W:R1 S:= N:1 W:kohm W:and W:R2 S:= N:2.2 W:Mohm ~S:."},
    {"1 k = 5", "N:1 W:k S:= N:5"},
    {"300 K", "N:300 W:K"},
    {"10 k ohm", "N:10 W:k W:ohm"},
    {"2 k/V", "N:2 W:k ~S:/ ~W:V"},
    // The prefix typed against the number belongs to the unit written apart after it.
    {"Rf = 68k ohms", "W:Rf S:= N:68 ~W:kohm"},
    {"2.2k Ω and 1M ohm", "N:2.2 ~W:kohm W:and N:1 ~W:Mohm"},
    {"68k volts", "N:68 ~W:k W:volts"},
    {"5k mohm", "N:5 ~W:k W:mohm"},
    // The power of ten as sheets print it, the sign typed against the ten with no "^".
    {"4.7x10-6 F", "N:4.7e-6 W:F"},
    {"4.7 x 10-6 F", "N:4.7e-6 W:F"},
    {"1.5 \u00d7 10-3 s", "N:1.5e-3 W:s"},
    {"5 x 10 - 3 ohm", "N:5 W:x N:10 S:- N:3 W:ohm"},
    {"5 x10 ohm", "N:5 W:x10 W:ohm"},
    // A capacitor's or an inductor's value as a parts list writes it.
    {"a 470n capacitor", "W:a N:470 ~W:nF W:capacitor"},
    {"a 4n7 capacitor", "W:a N:4.7 ~W:nF W:capacitor"},
    {"100p capacitors", "N:100 ~W:pF W:capacitors"},
    {"a 10u inductor", "W:a N:10 ~W:uH W:inductor"},
    {"a 470n resistor", "W:a N:470 ~W:n W:resistor"},
    {"a 10m capacitor", "W:a N:10 ~W:m W:capacitor"},
    {"a 4.7n7 capacitor", "W:a N:4.7 ~W:n7 W:capacitor"},
    // A capital K after the values of resistors is a kilohm; a temperature otherwise.
    {"2.2K resistors", "N:2.2 ~W:kohm W:resistors"},
    {"4.7K, 10K and 2.2K resistors", "N:4.7 ~W:kohm ~S:, N:10 ~W:kohm W:and N:2.2 ~W:kohm W:resistors"},
    {"2.2K", "N:2.2 ~W:K"},
    {"2.2K at 300 K resistors", "N:2.2 ~W:K W:at N:300 W:K W:resistors"},
};

TEST(QuestionTokens, NumberForms) {
    expect_shapes(number_form_cases);
}

// What the tokenizer rewrote is kept as typed, for the readers that quote the user's text.
TEST(QuestionTokens, RewrittenNumbersKeepWhatWasTyped) {
    struct TypedCase {
        const char* text;
        const char* typed;  // each token's typed text, "" where it reads as typed, "()" for none
    };
    constexpr TypedCase cases[] = {
        {"R1 1 2 4k7;", "|||4k7|()|"},
        {"1,000 ohm", "1,000|"},
        {"4.7 x 10^3 ohm", "4.7 x 10^3|"},
        {"R1 = 1 k", "|||k"},
        {"12 V", "|"},
        {"68k ohms", "|k ohms"},
        {"4.7x10-6 F", "4.7x10-6|"},
        {"a 4n7 capacitor", "|4n7|()|"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string typed;
        const std::vector<QuestionToken> tokens = tokenize_question(c.text);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (i != 0) typed += '|';
            typed += tokens[i].implied ? "()" : tokens[i].typed;
        }
        EXPECT_EQ(typed, c.typed);
    }
}

struct NumberCase {
    const char* text;
    double value;  // python3: float(text), with "x 10^" written "e" and the commas left out
};
constexpr NumberCase number_cases[] = {
    {"1e3", 1000.0},
    {"2.5e-3", 0.0025},
    {".5", 0.5},
    {"-0.1", -0.1},
    {"+7", 7.0},
    {"1E3", 1000.0},
    {"123456789012345678901234567890", 1.2345678901234568e+29},
    {"4.7 x 10^3", 4700.0},
    {"2.2 x 10^-6", 2.2e-06},
    {"2.2x10-6", 2.2e-06},
    {"3.3 x 10+3", 3300.0},
    {"1,234,567.5", 1234567.5},
};

TEST(QuestionTokens, NumbersReadAsPythonFloats) {
    for (const NumberCase& c : number_cases) {
        SCOPED_TRACE(c.text);
        const auto tokens = tokenize_question(c.text);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].kind, TokenKind::Number);
        EXPECT_EQ(tokens[0].number, c.value);
    }
    const auto huge = tokenize_question("1e999");
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_TRUE(std::isinf(huge[0].number));
    EXPECT_EQ(tokenize_question("1E3")[0].lower, "1e3");
    EXPECT_EQ(tokenize_question("(1E3, 2)")[0].lower, "(1E3, 2)");
    EXPECT_TRUE(std::isnan(tokenize_question("word")[0].number));
}

// The words that write a whole number: every word of the tables and the tens joined to a unit by
// "-", and nothing that merely opens or ends like one.
TEST(QuestionTokens, NumberWords) {
    const std::vector<std::string> ones = {"zero",    "one",     "two",       "three",    "four",
                                           "five",    "six",     "seven",     "eight",    "nine",
                                           "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                           "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    const std::vector<std::string> tens = {"twenty", "thirty",  "forty",  "fifty",
                                           "sixty",  "seventy", "eighty", "ninety"};
    std::vector<std::string> numbers = ones;
    numbers.insert(numbers.end(), tens.begin(), tens.end());
    for (const std::string& t : tens)
        for (std::size_t u = 1; u <= 9; ++u) numbers.push_back(t + "-" + ones[u]);
    numbers.push_back("hundred");
    numbers.push_back("thousand");
    for (const std::string& n : numbers) EXPECT_TRUE(is_number_word(n)) << n;
    for (const std::string_view w : {"", "on", "the", "fort", "sixth", "tens", "twenty-", "twenty-zero",
                                     "twenty-ten", "Twelve", "ninety-nine-one", "eighth", "z", "thousands"})
        EXPECT_FALSE(is_number_word(w)) << w;
}

TEST(QuestionTokens, LowerCaseIsTheFullMapping) {
    const auto tokens = tokenize_question("STRASSE \u0130stanbul [AB]");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].lower, "strasse");
    EXPECT_EQ(tokens[1].lower, "i\u0307stanbul");  // python3: 'İstanbul'.lower()
    EXPECT_EQ(tokens[2].lower, "[ab]");
    // Every token but a written pair list is lowered as uni_lower lowers its text, ASCII or not.
    for (const std::string_view text : {"Find VCC, R1 and the \u03a9-Meter's \u00c9CART of 12 k\u03a9",
                                        "MiXeD-Case words [A, b] @#$ 1E3", "\u00c0B cD \u0130\u0130 ZZ"}) {
        SCOPED_TRACE(text);
        for (const QuestionToken& t : tokenize_question(text)) {
            if (t.kind == TokenKind::List && t.text.starts_with('(')) continue;
            EXPECT_EQ(t.lower, uni_lower(t.text)) << t.text;
        }
    }
}

TEST(QuestionTokens, Limits) {
    std::string words;
    for (int i = 0; i < 500; ++i) words += "a ";
    EXPECT_EQ(tokenize_question(words).size(), question_tokens_max);
    // A resistor code is two tokens: one that opens at the last place still stops at the limit.
    std::string coded;
    for (std::size_t i = 0; i + 1 < question_tokens_max; ++i) coded += "a ";
    EXPECT_EQ(tokenize_question(coded + "4k7 resistor").size(), question_tokens_max);

    // 1999 spaces, then the 2000th character; what follows is not read.
    const std::string cut = std::string(1999, ' ') + "x" + "yz";
    const auto tokens = tokenize_question(cut);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].text, "x");
    // "≤" counts as one character although it becomes two.
    const std::string wide = std::string(1998, ' ') + "\u2264" + "9";
    EXPECT_EQ(shape(tokenize_question(wide)), "S:< ~S:= ~N:9");
}

// Storage given back serves the next question with none of the tokens read into it before: the
// table's shapes again after a long list whose tokens were rewritten ("4k7", "1,000") was recycled.
TEST(QuestionTokens, RecycledStorageReadsAsNew) {
    std::string long_text;
    for (int i = 0; i < 150; ++i) long_text += "R1 = 4k7 and 1,000 ohm ";
    for (const TokenCase& c : token_cases) {
        SCOPED_TRACE(c.text);
        std::vector<QuestionToken> before = tokenize_question(long_text);
        ASSERT_FALSE(before.empty());
        recycle_tokens(std::move(before));
        const std::vector<QuestionToken> tokens = tokenize_question(c.text);
        EXPECT_EQ(shape(tokens), c.shape);
        for (const QuestionToken& t : tokens) EXPECT_TRUE(t.typed.empty() && !t.implied) << t.text;
    }
}

TEST(QuestionTokens, InvalidBytesAreReplacementCharacters) {
    const auto tokens = tokenize_question(
        "ab\xff\xfe"
        "cd");
    // U+FFFD is neither a letter nor a number: two symbols between two words.
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[1].text, "\ufffd");
    EXPECT_EQ(tokens[3].text, "cd");
}

}  // namespace
}  // namespace tn
