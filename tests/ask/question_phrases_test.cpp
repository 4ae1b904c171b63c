// Where the request sits, the noun phrases read from it, and the output a
// question asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/question_phrases.hpp"
#include "pack/pack.hpp"
#include "pack/procedure.hpp"
#include "search/reading_index.hpp"

namespace tn {
namespace {

using Words = std::vector<std::string>;

// One noun phrase to read: the words expected before "of" or "for" as its head, and those after as
// its complement, in lower case and without apostrophes.
struct PhraseCase {
    std::string question;
    // Counted in tokens, not characters: 1 steps over "Find" or "What". It may lie past the last
    // token, as the 5 for the single word "speed" does, and then both parts are empty.
    std::size_t start;
    Words head;
    Words complement;
};

TEST(QuestionPhrases, NounPhrases) {
    // The single-letter rows pin the limits: the head stops at eight words, so "j" is dropped and
    // "of k" adds no complement, and the complement stops at six, so "h" is dropped. The article
    // "a" counts in neither. Loose signs and numbers before the first word are stepped over, but a
    // list there ends the phrase with nothing read. A "for" with no head before it is a head word
    // and opens no complement.
    const std::vector<PhraseCase> cases = {
        {"Find the ADC output code for Vin = 1.2 V, Vref = 5 V, bits = 8.",
         1,
         {"adc", "output", "code"},
         {"vin"}},
        {"What is the total resistance of 1 kohm and 2 kohm in parallel?", 1, {"resistance"}, {}},
        {"What decimal value does the 8-bit two's complement number 1111 represent?",
         1,
         {"decimal", "value"},
         {}},
        {"a b c d e f g h i j of k", 0, {"b", "c", "d", "e", "f", "g", "h", "i"}, {}},
        {"x of the a b c d e f g h", 0, {"x"}, {"b", "c", "d", "e", "f", "g"}},
        {"% 5 ' speed", 0, {"speed"}, {}},
        {"[1, 2] speed", 0, {}, {}},
        {"two's thing", 0, {"twos", "thing"}, {}},
        {"for speed", 0, {"for", "speed"}, {}},
        {"speed", 5, {}, {}},
    };
    for (const PhraseCase& c : cases) {
        SCOPED_TRACE(c.question);
        const auto tokens = tokenize_question(c.question);
        // The end is the whole token list, so it is the question's own words and signs that stop
        // the phrase, not the bound.
        const NounPhrase phrase = read_noun_phrase(tokens, c.start, tokens.size());
        EXPECT_EQ(phrase.head, c.head);
        EXPECT_EQ(phrase.complement, c.complement);
    }
}

// A whole question and the words taken as what it asks for; an empty list means that it names no
// quantity.
struct AskedCase {
    std::string question;
    Words asked;
};

TEST(QuestionPhrases, AskedWords) {
    // A request may stand after other sentences, as in "What is this? Find the gain.", which gives
    // "gain". Verbs differ: "Find" and "Calculate" are left out of the asked words, while
    // "Simplify" and "Convert" stay in. A trailing "How" with nothing after it leaves the result
    // empty, although a full request stands before it.
    const std::vector<AskedCase> cases = {
        {"A voltage divider has Vin = 5 V, R1 = 10 kohm and R2 = 10 kohm. What is the output voltage?",
         {"output", "voltage"}},
        {"Simplify the function with minterms 1, 3, 5.", {"simplify", "the", "function"}},
        {"Convert 255 to hexadecimal.", {"convert"}},
        {"Use nodal analysis on the circuit: I1 0 1 0.01; R1 1 0 100.", {}},
        {"Is A + B equivalent to A XOR B?", {}},
        {"5 V across it", {}},
        {"What is this? Find the gain. ", {"gain"}},
        // a phase shift is the phase; a participle after the asked words ends them
        {"Find the phase shift of an RC filter.", {"phase"}},
        {"Find the Thevenin equivalent seen from nodes 2 and 0.", {"thevenin", "equivalent"}},
        {"Find the maximum power transferred to a load.", {"maximum", "power"}},
        {"Calculate the impedance of a series RLC circuit having R = 100 ohm.", {"impedance"}},
        {"Find the current. How", {}},
        {"", {}},
    };
    for (const AskedCase& c : cases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(asked_words(tokenize_question(c.question)), c.asked);
    }
}

TEST(QuestionPhrases, RequestSpanAndTokenWords) {
    const auto tokens = tokenize_question("A divider has Vin = 5 V. What is the output voltage?");
    // Both are places in the token list: the request's first word and the mark that closes it, not
    // one past that mark.
    const auto [q, e] = request_span(tokens);
    EXPECT_EQ(tokens[q].text, "What");
    EXPECT_EQ(tokens[e].text, "?");
    // With no tokens the span is empty, so a caller must not look up a token at either place.
    EXPECT_EQ(request_span({}), (std::pair<std::size_t, std::size_t>{0, 0}));
    const auto words = tokenize_question("Don't turn counter-clockwise, two's --x");
    // An apostrophe joins its word and a hyphen splits it, and the leading hyphens of "--x" leave
    // no empty word behind.
    EXPECT_EQ(token_words(words, words.size()), (Words{"dont", "turn", "counter", "clockwise", "twos", "x"}));
}

// Builds an output with an empty kind, so that a case rests on the symbol and the meaning alone;
// the cases that need a kind use of_kind below.
OutputSpec output(std::string symbol, std::string meaning) {
    return OutputSpec{std::move(symbol), "", std::move(meaning), std::nullopt};
}

// Shared by both target tests. The primary may be a symbol that no output has, such as "X", which
// takes the primary out of play. An empty target means that the question settles on no output.
struct TargetCase {
    std::string name;
    std::string question;
    std::vector<OutputSpec> outputs;
    std::string primary;
    std::string procedure_name;
    std::optional<std::string> target;
};

// Builds a procedure without inputs; its name matters because a question may ask for the thing
// itself instead of one of its outputs.
Procedure procedure_of(const TargetCase& c) {
    Procedure procedure;
    procedure.key = "p";
    procedure.name = c.procedure_name;
    procedure.primary = c.primary;
    procedure.outputs = c.outputs;
    return procedure;
}

TEST(QuestionPhrases, InferTarget) {
    // IC and IC_mA share the words "collector current", so the extra words of the second decide
    // for IC, in either order of declaration. The "mA" after the underscore is what lets a
    // question pick IC_mA.
    const std::vector<OutputSpec> transistor = {
        output("IC", "collector current"), output("IC_mA", "collector current in milliamperes"),
        output("IB", "base current"), output("IE", "emitter current")};
    const std::vector<OutputSpec> divider = {output("Vout", "output voltage across R2 (unloaded)"),
                                             output("I", "current through the divider")};
    // The name fallback needs the asked word to be the name's own noun: "potentiometer" gives the
    // primary, or the sole output when the primary is unknown. Meanings come first, so "divider"
    // gives I, whose meaning holds that word, and not the primary Vout. A tie is left open at this
    // stage even where one of the tied outputs is the primary.
    const std::vector<TargetCase> cases = {
        {"fewest extra words", "Find the collector current.", transistor, "IC", "Transistor", "IC"},
        {"reversed declaration",
         "Find the collector current.",
         {transistor[3], transistor[2], transistor[1], transistor[0]},
         "IC",
         "Transistor",
         "IC"},
        {"symbol piece", "Find the mA value of the current.", transistor, "IC", "Transistor", "IC_mA"},
        {"single rating", "What is the output voltage?", divider, "Vout", "Voltage divider", "Vout"},
        {"the other output", "What is the current through it?", divider, "Vout", "Voltage divider", "I"},
        {"a word of one meaning", "What is the divider?", divider, "Vout", "Voltage divider", "I"},
        {"name fallback", "What is the potentiometer?", divider, "Vout", "Linear potentiometer", "Vout"},
        {"name fallback, no primary", "What is the potentiometer?", divider, "X", "Linear potentiometer",
         std::nullopt},
        {"name fallback, one output",
         "What is the potentiometer?",
         {divider[1]},
         "X",
         "Linear potentiometer",
         "I"},
        {"name head differs", "What is the gizmo?", divider, "Vout", "Voltage divider", std::nullopt},
        {"overlap method", "Given the divider, the current through the divider?", divider, "Vout",
         "Voltage divider", "I"},
        {"overlap finds nothing", "Given a thing.", divider, "Vout", "Voltage divider", std::nullopt},
        {"two one-letter terms",
         "What is x y?",
         {output("x", "x value"), output("y", "y value")},
         "x",
         "P",
         std::nullopt},
        {"one one-letter term",
         "What is y?",
         {output("x", "x value"), output("y", "y value")},
         "x",
         "P",
         "y"},
        {"tied with extra words",
         "Find the current.",
         {output("IB", "base current"), output("IE", "emitter current")},
         "IB",
         "P",
         std::nullopt},
        {"no outputs", "Find the current.", {}, "IB", "P", std::nullopt},
        // "series" reads as "sery", no generic noun: it is the asked word.
        {"series is a word",
         "What is the series?",
         {output("s", "series sum"), output("t", "series")},
         "s",
         "P",
         "t"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Procedure procedure = procedure_of(c);
        const std::vector<QuestionToken> tokens = tokenize_question(c.question);
        EXPECT_EQ(infer_target(tokens, procedure), c.target);
        // In one step with the further reading where this one finds none.
        const ProcedureTexts texts = procedure_texts(ReadingIndex{}, Pack{}, procedure);
        // The expected value starts from the table, which the check above has just compared with
        // infer_target. What the further reading finds is not pinned here, just that both routes
        // agree on it.
        const std::optional<std::string> two_steps =
            c.target ? c.target : infer_target_further(question_request(tokens), procedure, texts);
        EXPECT_EQ(infer_target_or_further(question_request(tokens), procedure, texts), two_steps);
    }
}

// Where infer_target finds none, a reading still tells the output that the asked word names by its
// symbol, the primary among outputs fitted alike, or the one output of the asked quantity.
TEST(QuestionPhrases, InferTargetFurther) {
    // Sets the kind as well, for outputs whose meanings never say the asked quantity.
    const auto of_kind = [](std::string symbol, std::string kind, std::string meaning) {
        return OutputSpec{std::move(symbol), std::move(kind), std::move(meaning), std::nullopt};
    };
    // The word "gain" stands in the meaning of gain_db but not in that of gain, so the symbol has
    // to outweigh the meaning.
    const std::vector<OutputSpec> filter = {output("fc", "cutoff frequency"),
                                            output("gain", "|Vout/Vin| at f"),
                                            output("gain_db", "gain in decibels")};
    const std::vector<OutputSpec> correction = {output("C", "correction capacitance"),
                                                output("C_uF", "correction capacitance in microfarads")};
    // Neither meaning says "voltage"; the kind of v is the link to the question.
    const std::vector<OutputSpec> transient = {of_kind("v", "voltage", "value at time t"),
                                               of_kind("fraction", "number", "fraction of the change")};
    const std::vector<OutputSpec> timing = {output("t", "time to reach v"),
                                            output("time_constants", "the same time in time constants")};
    // The primary settles a tie between outputs matched by their words, as C_uF shows, but not
    // between two outputs matched by their kind, where v1 is the primary and still no target is
    // given. In the component cases I1 is the primary both times: "through R2" overrides it, while
    // "R2 = 3 ohm" merely states a value and leaves it standing.
    const std::vector<TargetCase> cases = {
        {"named by its symbol", "What is the gain at 1 kHz?", filter, "fc", "Filter", "gain"},
        {"the primary among the tied", "What capacitance is needed?", correction, "C_uF", "Correction",
         "C_uF"},
        {"no primary among the tied", "What capacitance is needed?", correction, "X", "Correction",
         std::nullopt},
        {"tied, neither named",
         "Find the current.",
         {output("IB", "base current"), output("IE", "emitter current")},
         "X",
         "P",
         std::nullopt},
        {"the one output of the quantity", "Find the voltage at t = 1 s.", transient, "v", "Transient", "v"},
        {"two outputs of the quantity",
         "Find the voltage.",
         {of_kind("v1", "voltage", "value at one end"), of_kind("v2", "voltage", "value at the other end")},
         "v1",
         "P",
         std::nullopt},
        {"how long asks for a time", "How long does it take to reach 5 V?", timing, "t", "Timing", "t"},
        // the component the request names before any value tells outputs worded alike apart
        {"the component named",
         "Find the current through R2 when I = 3 A.",
         {output("I1", "current through R1"), output("I2", "current through R2")},
         "I1",
         "Divider",
         "I2"},
        {"a component named only among the values",
         "Find the current when R2 = 3 ohm.",
         {output("I1", "current through R1"), output("I2", "current through R2")},
         "I1",
         "Divider",
         "I1"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Procedure procedure = procedure_of(c);
        const std::vector<QuestionToken> tokens = tokenize_question(c.question);
        const ProcedureTexts texts = procedure_texts(ReadingIndex{}, Pack{}, procedure);
        std::optional<std::string> target = infer_target(tokens, procedure);
        // Runs only when the first step found nothing, so a target found there is never replaced.
        if (!target) target = infer_target_further(question_request(tokens), procedure, texts);
        EXPECT_EQ(target, c.target);
        // The two steps in one, the outputs rated once, tell the same output.
        EXPECT_EQ(infer_target_or_further(question_request(tokens), procedure, texts), c.target);
    }
}

}  // namespace
}  // namespace tn
