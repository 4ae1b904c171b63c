// The typed-command layer's words, numbers and units: the tokens of a
// sentence, numbers in digits and words, the text a computed number is
// written back as (python3's round-trip checked below), spoken units and
// their scales, stems, and the naming of an input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "intent/named_input.hpp"
#include "intent/numbers.hpp"
#include "intent/tokens.hpp"
#include "intent/units.hpp"
#include "intent/words.hpp"

namespace {

using namespace torven;

// Prepares a sentence for the tests below in a fixed order: trim the ends, normalise the
// characters, then cut into tokens. The expected tokens hold for this whole chain, so calling
// sentence_tokens on raw text may give others.
Tokens words(std::string_view sentence) {
    return sentence_tokens(normalise_sentence(trim_sentence(sentence)));
}

// Shows each token as it was typed, not its lower-case form, in brackets so that the place of each
// cut can be seen.
std::string typed_forms(const Tokens& tokens) {
    std::string out;
    for (const Token& t : tokens) out += "[" + t.typed + "]";
    return out;
}

// A number is cut from the unit stuck to it, so 120ohm becomes two tokens, but a word that begins
// with a letter stays whole, as R1 does. 3.3.3V is no number with a unit and is left in one piece.
TEST(IntentTokens, CutPiecesAsTheDispatcherDoes) {
    struct Case {
        std::string_view sentence, tokens;
    };
    // A comma is dropped only between groups of three digits: 1,000 becomes 1000, while 1,00 stays
    // as 1, a comma and 00. The multiplication sign becomes x, a dash between words parts them,
    // curly double quotes become straight ones, single quotes vanish, and so does a full stop that
    // ends a number or stands alone. A question mark stays as a token.
    const Case cases[] = {
        {"set R1 to 1,000 ohm", "[set][R1][to][1000][ohm]"},
        {"set R1 to 1,000,000 ohm", "[set][R1][to][1000000][ohm]"},
        {"set R1 to 1,00 ohm", "[set][R1][to][1][,][00][ohm]"},
        {"800x600", "[800][x][600]"},
        {"800×600", "[800][x][600]"},
        {"120ohm 10% 4.7kΩ 1e3Hz", "[120][ohm][10][%][4.7][kΩ][1e3][Hz]"},
        {"5. 1e3 R1 3.3.3V", "[5][1e3][R1][3.3.3V]"},
        {"what is it?", "[what][is][it][?]"},
        {"R1=5k", "[R1][=][5][k]"},
        {"‘quoted’ and “curly”", "[quoted][and][\"curly\"]"},
        {"a–b", "[a][b]"},
        {"take . a 'shot'.", "[take][a][shot]"},
        {",5", "[,][5]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(typed_forms(words(c.sentence)), c.tokens);
    }
    // Token 1 is the unit, after the 4.7. Lower-casing covers Greek letters too, not only ASCII.
    EXPECT_EQ(words("4.7kΩ")[1].lower, "kω");
    // Trimming takes off the ideographic space and the no-break space as well as ordinary blanks,
    // and keeps the word between them.
    EXPECT_EQ(trim_sentence("\u3000 open \u00a0"), "open");
}

TEST(IntentNumbers, ReadDigitsAndWords) {
    // Here at is the index of the token to start from, and used counts the tokens taken, including
    // those of the unit. "5 kohm" uses 2, and "half an amp" uses 3.
    struct Case {
        std::string_view sentence;
        std::size_t at;
        std::optional<double> value;
        std::string_view text, unit;
        std::size_t used;
    };
    // Words build up by multiplying and adding: "two thousand five hundred" is 2 x 1000 + 5 x 100
    // = 2500. Reading stops before a word that cannot continue the number, so "one hundred and
    // twenty" gives 100 after 2 words and "three point" gives 3 after 1. "A" counts as one only
    // before a multiplier, as in "a thousand" but not "a volt". A value too large for a double,
    // such as 1e999, is no number.
    const Case cases[] = {
        {"5 kohm", 0, 5, "5", "kohm", 2},
        {"+5", 0, 5, "5", "", 1},
        {"1E3", 0, 1000, "1E3", "", 1},
        {"one hundred twenty", 0, 120, "120", "", 3},
        {"two thousand five hundred", 0, 2500, "2500", "", 4},
        {"twelve hundred", 0, 1200, "1200", "", 2},
        {"a thousand", 0, 1000, "1000", "", 2},
        {"one point five", 0, 1.5, "1.5", "", 3},
        {"three point", 0, 3, "3", "", 1},
        {"one half", 0, 0.5, "0.5", "", 2},
        {"half an amp", 0, 0.5, "0.5", "A", 3},
        {"one hundred and twenty", 0, 100, "100", "", 2},
        {"zero", 0, 0, "0", "", 1},
        {"hundred", 0, std::nullopt, "", "", 0},
        {"point five", 0, std::nullopt, "", "", 0},
        {"a volt", 0, std::nullopt, "", "", 0},
        {"5", 1, std::nullopt, "", "", 0},
        {"1e999", 0, std::nullopt, "", "", 0},
        {"inf nan", 0, std::nullopt, "", "", 0},
        {"2 kilo ohm", 0, 2, "2", "kohm", 3},
        {"2 kilo volt", 0, 2, "2", "k", 2},
        {"10 per cent", 0, 10, "10", "%", 3},
        {"10 per second", 0, 10, "10", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const Tokens tokens = words(c.sentence);
        const auto reading = read_number(tokens, c.at);
        // Both must be present or both absent. Once that holds, an absent reading is a pass, and
        // the loop moves on before the reading is used.
        ASSERT_EQ(reading.has_value(), c.value.has_value());
        if (!reading) continue;
        EXPECT_EQ(reading->value, *c.value);
        EXPECT_EQ(reading->text, c.text);
        EXPECT_EQ(reading->unit.value_or(""), c.unit);
        EXPECT_EQ(reading->words_used, c.used);
    }
    // This takes one lower-case word with a value of its own. "hundred" only multiplies and "a"
    // only counts beside another word, so neither has one; "Ten" fails for its capital, and digits
    // are not words.
    EXPECT_FALSE(number_word_value("hundred"));
    EXPECT_FALSE(number_word_value("a"));
    EXPECT_FALSE(number_word_value("Ten"));
    EXPECT_FALSE(number_word_value("10"));
    EXPECT_EQ(number_word_value("seventy"), 70);
    EXPECT_EQ(number_word_value("seventeen"), 17);
    EXPECT_FALSE(quantity_follows(words("set 5"), 1));
}

// The whole text must be a finite decimal number. A leading point is allowed but a trailing one is
// not, and infinity, hexadecimal and anything that overflows a double are refused.
TEST(IntentNumbers, PlainNumberTexts) {
    for (std::string_view yes : {"12", "-3.5", ".5", "+7", "1e3", "4.7E-6"})
        EXPECT_TRUE(is_number_text(yes)) << yes;
    for (std::string_view no : {"5.", "1e", "inf", "nan", "-", "1.2.3", "", "+-5", "1e999", "0x10"})
        EXPECT_FALSE(is_number_text(no)) << no;
}

TEST(IntentNumbers, FormatNumberAsSixSignificantDigits) {
    // python3: f"{x:.{min(max(5 - floor(log10(abs(x))), 0), 12)}f}" with zeros stripped, else "%.5e"
    // reshaped.
    struct Case {
        double x;
        std::string_view text;
    };
    // For 1234.5678, log10 rounds down to 3, which leaves 5 - 3 = 2 decimals and gives 1234.57.
    // For 123456789.4 the count would be negative and is held at 0, so all nine whole digits stay.
    // Very large and very small values take the exponent form, as 1e9 and 1e-5 do, while 0.0001 is
    // still written out. Minus zero loses its sign, and 1e308 * 10 is infinity, which is written
    // as "0".
    const Case cases[] = {
        {120, "120"},
        {1234.5678, "1234.57"},
        {0.0001, "0.0001"},
        {123456789.4, "123456789"},
        {1.5e-5, "1.5e-5"},
        {2.5e9, "2.5e9"},
        {1e9, "1e9"},
        {-3e-7, "-3e-7"},
        {-0.25, "-0.25"},
        {0.00001, "1e-5"},
        {0.0, "0"},
        {-0.0, "0"},
        {4.4, "4.4"},
        {13.2, "13.2"},
        {1e308 * 10, "0"},
        {-1e-300, "-1e-300"},
        {999999.9999, "1000000"},
        {-0.00012345678, "-0.000123457"},
        {1.23456789e20, "1.23457e20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_number(c.x), c.text);
    }
    // NaN is written as "0", like infinity, so the result is a number text for any input.
    EXPECT_EQ(format_number(std::numeric_limits<double>::quiet_NaN()), "0");
}

TEST(IntentNumbers, QuestionTest) {
    struct Case {
        std::string_view sentence;
        bool question;
    };
    // A question mark or a question word is not enough: "is it on ?" and "what is the figure" are
    // both refused. On the other hand, "current through 10 ohm at 5 V" counts with neither of
    // them.
    const Case cases[] = {
        {"what is the current through a 10 ohm resistor", true},
        {"scroll the page", false},
        {"is it on ?", false},
        {"R1 = 5 in a divider", true},
        {"current through 10 ohm at 5 V", true},
        {"how do I halve it", true},
        {"what is the figure", false},
        {"raise it by 10 %", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(looks_like_question(words(c.sentence)), c.question);
    }
}

TEST(IntentUnits, ReadSpokenUnits) {
    struct Case {
        std::string_view word;
        std::optional<std::string_view> unit;
        std::size_t used = 1;
    };
    // Case decides where it changes the unit: H and A are read but h and a are not, and mF is read
    // but MF is not. MA is still taken as mA. The two micro rows look alike but begin with
    // different characters, and only the first is read, so copy them rather than retype them. A
    // lone M or k joins a following ohm and then uses 2 tokens.
    const Case cases[] = {
        {"kohms", "kohm"},
        {"kilohm", "kohm"},
        {"milliamps", "mA"},
        {"millivolts", "mV"},
        {"MΩ", "Mohm"},
        {"mΩ", std::nullopt},
        {"MF", std::nullopt},
        {"mF", "mF"},
        {"MA", "mA"},
        {"µF", "uF"},
        {"μF", std::nullopt},
        {"A", "A"},
        {"a", std::nullopt},
        {"M", "M"},
        {"M ohms", "Mohm", 2},
        {"M Ω", "Mohm", 2},
        {"m", "m"},
        {"k", "k"},
        {"k ohm", "kohm", 2},
        {"rpm", "rpm"},
        {"°C", "°C"},
        {"Mohm", "Mohm"},
        {"mohm", "mohm"},
        {"per", std::nullopt},
        {"ω", "ohm"},
        {"microseconds", "us"},
        {"nA", "nA"},
        {"NA", std::nullopt},
        {"Hz", "Hz"},
        {"h", std::nullopt},
        {"H", "H"},
        {"volt", "V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto unit = read_unit(words(c.word), 0);
        ASSERT_EQ(unit.has_value(), c.unit.has_value());
        if (!unit) continue;
        EXPECT_EQ(unit->unit, *c.unit);
        EXPECT_EQ(unit->words_used, c.used);
    }
    // Index 1 lies just past the only token, and the result is an absent unit.
    EXPECT_FALSE(read_unit(words("5"), 1));
    // A scale is a factor and a base unit: 1 kohm is 1000 ohm. The lookup is by exact case, so
    // KOHM is unknown. rpm has no scale, although read_unit accepts it as a unit.
    EXPECT_EQ(unit_scale("kohm")->factor, 1000);
    EXPECT_EQ(unit_scale("kohm")->base, "ohm");
    EXPECT_EQ(unit_scale("uF")->factor, 1e-6);
    EXPECT_EQ(unit_scale("MHz")->base, "Hz");
    EXPECT_FALSE(unit_scale("KOHM"));
    EXPECT_FALSE(unit_scale("rpm"));
}

PageInput input(std::string symbol, std::string meaning, std::string unit, std::string type = "number",
                std::vector<std::string> choices = {}) {
    // This must be worked out before the return, which moves from unit. Asking unit.empty() in the
    // last place of the list would look at a string already moved from.
    const bool has_unit = !unit.empty();
    return PageInput{std::move(symbol), std::move(meaning), "1",     std::move(unit),
                     std::move(type),   std::move(choices), has_unit};
}

// Turns the three possible outcomes into one text: no number read, a message that refuses the
// unit, or the value with its unit. An input that takes no unit shows "(none)".
std::string for_input(const PageInput& in, std::string_view said) {
    const Tokens tokens = words(said);
    const auto reading = read_number(tokens, 0);
    if (!reading) return "(no number)";
    auto value = unit_for_input(in, *reading);
    if (!value) return "message: " + value.error();
    return value->value + " " + value->unit.value_or("(none)");
}

TEST(IntentUnits, UnitForInput) {
    const PageInput ohms = input("R1", "load resistance", "ohm");
    const PageInput volts = input("V", "voltage", "V");
    const PageInput speed = input("n", "speed", "rpm");
    const PageInput hertz = input("f", "frequency", "Hz");
    const PageInput amps = input("I", "current", "A");
    const PageInput count = input("N", "turns", "");
    struct Case {
        // The case holds a reference, so the inputs above are named variables that live as long as
        // the table.
        const PageInput& in;
        std::string_view said, result;
    };
    // A bare prefix is put in front of the input's own unit: 5 k becomes 5 kohm for R1 and 5 kV
    // for V. It is refused when the result is no unit, as with MA, or when the unit takes no
    // prefix, as with rpm. A full unit must be of the same quantity, and an input without a unit
    // accepts only a bare number.
    const Case cases[] = {
        {ohms, "5 k", "5 kohm"},
        {volts, "5 k", "5 kV"},
        {speed, "5 k", "message: n has no unit to put \"k\" in front of"},
        {hertz, "5 M", "5 MHz"},
        {amps, "5 M", "message: MA is not a unit"},
        {ohms, "5 mA", "message: R1 (load resistance) is in ohm; 5 mA is another quantity"},
        {hertz, "5 rpm", "5 rpm"},
        {volts, "5", "5 V"},
        {count, "5", "5 (none)"},
        {count, "5 V", "message: N is a pure number: it takes no unit (V)"},
        {ohms, "10 %", "message: R1 takes a value, not a percentage (say \"increase R1 by 10%\")"},
        {ohms, "two kilo ohm", "2 kohm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_EQ(for_input(c.in, c.said), c.result);
    }
    const Tokens kohm = words("2 kohm"), milliamps = words("5 mA");
    // Unlike unit_for_input, which keeps 2 and kohm, this converts to the unit of the input: 2 x
    // 1000 = 2000 ohm.
    EXPECT_EQ(*value_in_input_unit(ohms, *read_number(kohm, 0)), 2000);
    EXPECT_EQ(value_in_input_unit(volts, *read_number(milliamps, 0)).error(),
              "V is in V; mA is another quantity");
    EXPECT_EQ(value_in_input_unit(speed, *read_number(kohm, 0)).error(),
              "n has no unit to compare kohm with");
}

// Stems let different forms of a word meet: both "Resistors," and "resistance" give "resist".
// Punctuation at the ends and a plural s go, but "class" and "gas" keep theirs.
TEST(IntentWords, StemsAndPhrases) {
    EXPECT_EQ(word_stem("Resistors,"), "resist");
    EXPECT_EQ(word_stem("class"), "class");
    EXPECT_EQ(word_stem("gas"), "gas");
    EXPECT_EQ(word_stem("R1"), "r1");
    EXPECT_EQ(word_stem("(VCC)"), "vcc");
    EXPECT_EQ(word_stem("..."), "");
    EXPECT_EQ(word_stem("ΩMEGAS"), "ωmega");
    EXPECT_EQ(word_stems("Load resistance (R_L)"), (std::vector<std::string>{"load", "resist", "r", "l"}));
    EXPECT_EQ(key_stems(words("the cut-off frequency")), (std::vector<std::string>{"cut", "off", "freque"}));
    // Hyphens split a word, and empty pieces are dropped, so "--x" gives only x and "---" gives
    // nothing.
    EXPECT_EQ(hyphen_stem_step({"low-pass", "filter", "--x", "---"}),
              (std::vector<std::string>{"low", "pass", "filter", "x"}));
    EXPECT_FALSE(find_phrase(words("page down"), "go to page"));
    // 0 is a real position, the first token, so a caller must test whether there is a result and
    // not whether it is zero.
    EXPECT_EQ(find_phrase(words("page down please"), "page down"), 0u);
    EXPECT_EQ(typed_forms(skip_question_fillers(words("the current now ?"))), "[the][current]");
    EXPECT_EQ(typed_forms(unlisted_word_step(words("the rc filter page"),
                                             {"capability", "calculator", "page", "one", "model", "tool",
                                              "app", "screen", "please", "section", "topic"})),
              "[the][rc][filter]");
}

TEST(IntentWords, SymbolsAndShownValues) {
    for (std::string_view yes : {"R1", "VCC", "x_2", "Q3b"})
        EXPECT_TRUE(symbol_like_word(make_token(std::string(yes)))) << yes;
    for (std::string_view no : {"R", "Vcc", "mV", "kHz", "resistor", "MHz", "1R"})
        EXPECT_FALSE(symbol_like_word(make_token(std::string(no)))) << no;
    // Unlike symbol_like_word, which looks at one token, this takes a whole phrase, so two symbols
    // such as R1 R2 are refused.
    for (std::string_view yes : {"R1", "VCC", "RL"}) EXPECT_TRUE(is_symbol_word(words(yes))) << yes;
    for (std::string_view no : {"R", "Vout", "resistor", "resist7x", "R1 R2"})
        EXPECT_FALSE(is_symbol_word(words(no))) << no;
    // The first letter of the meaning is made a capital, Greek letters included, but a symbol that
    // opens the sentence keeps its case, as n does. An empty unit leaves no blank before the full
    // stop.
    EXPECT_EQ(describe_answer_value({"I", "current", "0.5", "A"}), "Current I is 0.5 A.");
    EXPECT_EQ(describe_answer_value({"n", "", "3", ""}), "n is 3.");
    EXPECT_EQ(describe_answer_value({"wo", "ωo frequency", "2", "rad/s"}), "Ωo frequency wo is 2 rad/s.");
    EXPECT_EQ(describe_answer_value({"x", "2nd value", "4", ""}), "2nd value x is 4.");
    EXPECT_EQ(division_by_zero(), "dividing by zero is not a value");
}

TEST(IntentWords, FindNamedInput) {
    const std::vector<PageInput> resistors = {input("R1", "load resistance", "ohm"),
                                              input("R2", "source resistance", "ohm"),
                                              input("C", "capacitance", "F")};
    const std::vector<PageInput> voltages = {input("V", "voltage", "V"), input("VS", "supply voltage", "V")};
    struct Case {
        const std::vector<PageInput>& inputs;
        std::string_view said, result;
    };
    // "resistance" fits R1 and R2 alike and gives a message, but "voltage" picks V, whose whole
    // meaning it is, over VS, which has a further word. A one-letter symbol must match in case, so
    // c is not C, while vs still finds VS. Filler words are ignored, but a word that does not fit
    // spoils the match, as in "R1 voltage".
    const Case cases[] = {
        {resistors, "the load resistance", "R1"},
        {resistors, "resistance",
         "message: \"resistance\" fits more than one input: R1 (load resistance), R2 (source resistance); name it "
         "by its symbol"},
        {voltages, "voltage", "V"},
        {resistors, "R1 voltage", "(none)"},
        {resistors, "the R1 value please", "R1"},
        {resistors, "C", "C"},
        {resistors, "c", "(none)"},
        {resistors, "the of , .", "(none)"},
        {voltages, "vs", "VS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const NamedInput named = find_named_input(c.inputs, words(c.said));
        const std::string got = named.message ? "message: " + *named.message
                                : named.input ? named.input->symbol
                                              : "(none)";
        EXPECT_EQ(got, c.result);
    }
}

TEST(IntentWords, ChoicesSaidInWords) {
    // The shorter choice is listed first on purpose: "low pass shelf" contains both, and the
    // longer one must win whatever the order.
    const PageInput shelf = input("mode", "mode", "", "choice", {"low pass", "low pass shelf"});
    const PageInput flag = input("on", "switch", "", "boolean");
    const PageInput common = input("x", "x", "", "choice", {"on"});
    const auto said = [](const PageInput& in, std::string_view text) {
        return choice_from_words(in, words(text)).value_or("(none)");
    };
    EXPECT_EQ(said(shelf, "low pass shelf"), "low pass shelf");
    EXPECT_EQ(said(shelf, "lowpass"), "low pass");
    EXPECT_EQ(said(flag, "turn it on"), "true");
    EXPECT_EQ(said(flag, "no"), "false");
    EXPECT_EQ(said(flag, "yes and no"), "true");
    EXPECT_EQ(said(flag, "maybe"), "(none)");
    EXPECT_EQ(said(common, "common"), "on");
    // Both inputs offer "fast", so the word alone cannot tell which is meant, and the result is
    // NotMine rather than the first that fits.
    const std::vector<PageInput> both = {input("a", "a", "", "choice", {"fast"}),
                                         input("b", "b", "", "choice", {"fast"})};
    EXPECT_TRUE(std::holds_alternative<NotMine>(set_choice_by_word(true, both, words("fast"), 0)));
    EXPECT_TRUE(std::holds_alternative<NotMine>(set_choice_by_word(false, {shelf}, words("lowpass"), 0)));
}

}  // namespace
