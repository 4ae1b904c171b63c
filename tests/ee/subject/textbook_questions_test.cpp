// Questions worded as textbooks and homework sheets word them, through ask_json as the ask
// box sends them. Each names the capability that answers it and the values it must give,
// computed by hand or with python3 from the circuit's formulas. A question the reader does
// not read yet may stay unsolved, but nothing is ever solved wrong: a SOLVED answer names the
// right capability with the right values. Questions that must not be answered (two
// resistances and no words to tell R1 from R2) come back NEEDS_INPUT or AMBIGUOUS.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "textbook_questions.hpp"
#include "tn/engine.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace textbook_questions_test {
namespace {

using textbook::Read;
using textbook::textbook_questions;
using textbook::TextbookQuestion;

const tn::JsonValue* member(const tn::JsonValue& object, std::string_view key) {
    return object.is_object() ? object.find(key) : nullptr;
}

std::string text_member(const tn::JsonValue& object, std::string_view key) {
    const tn::JsonValue* m = member(object, key);
    return m != nullptr && m->is_string() ? m->as_string() : std::string();
}

// The inputs the reader placed for a question; null where the answer has none.
tn::JsonValue asked_inputs(std::string_view question) {
    auto read = tn::json_read(tn::ask_json(ee::subject_model(), question));
    EXPECT_TRUE(read);
    if (!read) return tn::JsonValue::null();
    const tn::JsonValue* inputs = member(*read, "inputs");
    EXPECT_NE(inputs, nullptr) << tn::json_write(*read);
    return inputs != nullptr ? *inputs : tn::JsonValue::null();
}

// A number agrees to 1e-9 relative; a text or truth value by its text; a list item by item.
void expect_value(const tn::JsonValue& given, std::string_view expected) {
    if (given.is_array()) {
        const auto list = tn::json_read(expected);
        ASSERT_TRUE(list && list->is_array()) << expected;
        ASSERT_EQ(given.items().size(), list->items().size()) << tn::json_write(given);
        for (std::size_t i = 0; i < given.items().size(); ++i)
            expect_value(given.items()[i], tn::json_write(list->items()[i]));
        return;
    }
    if (given.is_number()) {
        double x = 0.0;
        std::from_chars(expected.data(), expected.data() + expected.size(), x);
        const double y = tn::json_number_to_double(given.number_text());
        EXPECT_LE(std::fabs(y - x), 1e-9 * std::max(std::fabs(x), 1e-12)) << y << " for " << expected;
    } else if (given.is_bool()) {
        EXPECT_EQ(given.as_bool() ? "true" : "false", expected);
    } else {
        ASSERT_TRUE(given.is_string()) << tn::json_write(given);
        EXPECT_EQ(given.as_string(), expected);
    }
}

void expect_values(const tn::JsonValue& answer, const TextbookQuestion& q) {
    const tn::JsonValue* values = member(answer, "values");
    ASSERT_NE(values, nullptr);
    for (const auto& [symbol, expected] : q.values) {
        SCOPED_TRACE(symbol);
        const tn::JsonValue* found = nullptr;
        for (const tn::JsonValue& entry : values->items())
            if (entry.items()[0].as_string() == symbol) found = &entry.items()[1];
        ASSERT_NE(found, nullptr);
        expect_value(*found, expected);
    }
}

struct AskedTarget {
    const char* question;
    const char* target;
};

void expect_solved_for(const char* question, std::string_view target) {
    SCOPED_TRACE(question);
    auto read = tn::json_read(tn::ask_json(ee::subject_model(), question));
    ASSERT_TRUE(read);
    EXPECT_EQ(text_member(*read, "outcome"), "SOLVED") << text_member(*read, "message");
    EXPECT_EQ(text_member(*read, "target"), target);
}

TEST(TextbookQuestions, AreAnsweredRightOrNotAtAll) {
    for (const TextbookQuestion& q : textbook_questions) {
        SCOPED_TRACE(q.question);
        auto read = tn::json_read(tn::ask_json(ee::subject_model(), q.question));
        ASSERT_TRUE(read);
        const std::string outcome = text_member(*read, "outcome");
        if (q.read == Read::refused) {
            EXPECT_TRUE(outcome == "NEEDS_INPUT" || outcome == "AMBIGUOUS") << tn::json_write(*read);
            continue;
        }
        if (q.read == Read::solved) {
            EXPECT_EQ(outcome, "SOLVED") << text_member(*read, "message");
        }
        if (outcome != "SOLVED") continue;
        EXPECT_EQ(text_member(*read, "capability"), q.key);
        const tn::JsonValue* answer = member(*read, "answer");
        ASSERT_NE(answer, nullptr);
        expect_values(*answer, q);
    }
}

// A question that states all its asked result needs, though not every input the capability
// declares required, is answered with the results the missing inputs do not reach, and with none of
// those inputs; values by python3 (the cutoffs 1/(2 pi R C) with mpmath at 50 digits).
TEST(TextbookQuestions, AResultThatNeedsNoMoreThanTheQuestionGivesIsAnswered) {
    struct Case {
        const char* question;
        const char* key;
        std::vector<std::pair<const char*, const char*>> shown;  // every output shown, with its value
        const char* missing;                                     // the input left out of the answer
    };
    const Case cases[] = {
        {"An RC low-pass filter has R = 1 kΩ and C = 100 nF. What is its cutoff frequency?",
         "rc_filter",
         {{"fc", "1591.5494309189535"}},
         "f"},
        {"Find the cutoff frequency of an RC low-pass filter with R = 10 kΩ and C = 10 nF.",
         "rc_filter",
         {{"fc", "1591.5494309189532"}},
         "f"},
        {"For a non-inverting amplifier with Rf = 100 kΩ and Rg = 10 kΩ, find the gain.",
         "noninverting_amplifier",
         {{"gain", "11.0"}},
         "Vin"},
        {"For an inverting op-amp with Rin = 1 kohm and Rf = 10 kohm, find the gain.",
         "inverting_amplifier",
         {{"gain", "-10.0"}},
         "Vin"},
        {"Find the secondary voltage of a transformer with Np = 500, Ns = 50 and Vp = 230 V.",
         "transformer",
         {{"Vs", "23.0"}, {"turns_ratio", "10.0"}},
         "RL"},
        {"A transformer with Np = 1000 and Ns = 100 has a primary voltage of Vp = 120 V. Find the secondary voltage.",
         "transformer",
         {{"Vs", "12.0"}, {"turns_ratio", "10.0"}},
         "RL"},
        {"An NMOS transistor with kn = 200 uA/V^2, WL = 10, VGS = 2 V and VTH = 0.7 V operates in saturation. Find "
         "the drain current.",
         "mosfet_saturation",
         {{"ID", "0.00169"}, {"ID_mA", "1.69"}, {"VOV", "1.3"}, {"gm", "0.0026"}},
         "VDS"},
        // Whether the bridge is balanced turns on the R4 it lacks, though three stand-ins all say no.
        {"Find the balance value of R4 in a Wheatstone bridge with R1 = 100 Ω, R2 = 200 Ω and R3 = 150 Ω when "
         "Vs = 5 V.",
         "wheatstone_bridge",
         {{"R4_balance", "300.0"}},
         "R4"},
        // A region asked is shown: it is the result the question wants.
        {"A series RLC circuit has R = 100 Ω, L = 0.5 H and C = 20 µF and a 50 V DC source is switched on at t = 0. "
         "Is the circuit overdamped, underdamped or critically damped?",
         "series_rlc_step",
         {{"alpha", "100.0"},
          {"omega0", "316.2277660168379"},
          {"zeta", "0.31622776601683794"},
          {"response", "underdamped"}},
         "t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        auto read = tn::json_read(tn::ask_json(ee::subject_model(), c.question));
        ASSERT_TRUE(read);
        ASSERT_EQ(text_member(*read, "outcome"), "SOLVED") << tn::json_write(*read);
        EXPECT_EQ(text_member(*read, "capability"), c.key);
        const tn::JsonValue* answer = member(*read, "answer");
        ASSERT_NE(answer, nullptr);
        const tn::JsonValue* values = member(*answer, "values");
        ASSERT_NE(values, nullptr);
        ASSERT_EQ(values->items().size(), c.shown.size()) << tn::json_write(*values);
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            SCOPED_TRACE(c.shown[i].first);
            EXPECT_EQ(values->items()[i].items()[0].as_string(), c.shown[i].first);
            expect_value(values->items()[i].items()[1], c.shown[i].second);
        }
        // The stand-ins that found those results are no input of the answer nor of the request.
        for (const tn::JsonValue& si : member(*answer, "si")->items())
            EXPECT_NE(si.items()[0].as_string(), c.missing);
        EXPECT_EQ(member(*member(*read, "request"), "inputs")->find(c.missing), nullptr);
    }
}

// A question that leaves out an input its asked result depends on is refused with that capability
// and exactly the inputs it lacks, never a stated one.
TEST(TextbookQuestions, ARefusalNamesTheInputsTheCapabilityStillLacks) {
    struct Case {
        const char* question;
        const char* key;
        std::vector<std::string> needs;
    };
    const Case cases[] = {
        {"An RC low-pass filter has R = 1 kΩ and C = 100 nF. Find the gain.", "rc_filter", {"f"}},
        {"For an inverting op-amp with Rin = 1 kohm and Rf = 10 kohm, find the output voltage.",
         "inverting_amplifier",
         {"Vin"}},
        {"Find the secondary current of a transformer with Np = 500, Ns = 50 and Vp = 230 V.",
         "transformer",
         {"RL"}},
        {"A MOSFET has Vgs = 3 V, Vth = 1 V and k = 2 mA/V^2. Find the drain current in saturation.",
         "mosfet_saturation",
         {"kn", "WL", "VDS"}},
        // "in series with" names the series combinations too, which cannot take the source's 5 V.
        {"A silicon diode in series with a 1 kohm resistor is connected to a 5 V supply. Find the diode current.",
         "diode_circuit",
         {"Is", "n", "VT"}},
        // "V s/rad" is the back emf constant's unit whole, no 0.1 V of supply; "no load" is no load torque.
        {"A DC motor has armature resistance 0.5 ohm and back emf constant 0.1 V s/rad. Find the speed when "
         "supplied with 12 V at no load.",
         "dc_motor",
         {"Kt", "b"}},
        // A transformer with no load has its secondary open: no load resistance of 0 ohm.
        {"A transformer with 500 primary turns and 100 secondary turns has 240 V on its primary and no load. "
         "Find the secondary current.",
         "transformer",
         {"RL"}},
        // The wye symbols are no delta's: the conversion asked is offered, not its inverse solved.
        {"Convert a delta network with Ra = 30 Ω, Rb = 60 Ω and Rc = 90 Ω into an equivalent wye network.",
         "delta_to_wye",
         {"Rab", "Rbc", "Rca"}},
        {"A DC motor has an armature resistance of 2 Ω and Kt = Ke = 0.1. It drives a load torque of 0.2 N·m "
         "with b = 0. Find the steady-state speed.",
         "dc_motor",
         {"V"}},
        {"Find the impedance of a parallel RLC circuit with R = 100 Ω, L = 10 mH and C = 1 µF.",
         "parallel_rlc_impedance",
         {"f"}},
        {"A voltage-divider biased BJT has VCC = 12 V, R1 = 10 kΩ, R2 = 2.2 kΩ, RC = 1 kΩ and RE = 220 Ω with "
         "VBE = 0.7 V. Find IC.",
         "bjt_divider_bias",
         {"beta"}},
        {"Find the drain current of an NMOS transistor with kn = 2 mA/V^2, VGS = 3 V, VTH = 1 V and VDS = 5 V.",
         "mosfet_saturation",
         {"WL"}},
        {"A difference amplifier has R1 = R2 = R3 = R4 = 10 kΩ and V1 = 2 V. Find the output voltage.",
         "difference_amplifier",
         {"V2"}},
        {"A diode with Is = 1e-14 A and n = 1 is in series with a 1 kΩ resistor across a 5 V source. Find the "
         "diode current.",
         "diode_circuit",
         {"VT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        auto read = tn::json_read(tn::ask_json(ee::subject_model(), c.question));
        ASSERT_TRUE(read);
        EXPECT_EQ(text_member(*read, "outcome"), "NEEDS_INPUT");
        EXPECT_EQ(text_member(*read, "capability"), c.key);
        const tn::JsonValue* needs = member(*read, "needs");
        ASSERT_NE(needs, nullptr) << tn::json_write(*read);
        std::vector<std::string> named;
        for (const tn::JsonValue& n : needs->items()) named.push_back(n.as_string());
        EXPECT_EQ(named, c.needs);
    }
}

// The words a message quotes, each between a blank and a quote that ends it before a blank, a comma,
// a semicolon, a colon or a bracket ("'don't' changes ..."); the message without them.
std::pair<std::vector<std::string>, std::string> quoted_words(const std::string& message) {
    std::vector<std::string> words;
    std::string rest;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] != '\'' || i == 0 || message[i - 1] != ' ') {
            rest += message[i];
            continue;
        }
        std::size_t end = i + 1;
        while (end < message.size() &&
               !(message[end] == '\'' && end + 1 < message.size() &&
                 std::string_view(" ,;:)").find(message[end + 1]) != std::string_view::npos))
            ++end;
        if (end == message.size()) {
            rest += message[i];
            continue;
        }
        words.push_back(message.substr(i + 1, end - i - 1));
        i = end;
    }
    return {words, rest};
}

std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A doubt quotes a word as the user wrote it, or as a capability's name writes it, never in the form
// the reader compares words in ("sery" of "series", "dont" of "don't", "pole" of "poles").
TEST(TextbookQuestions, ADoubtQuotesWordsAsTheyAreWritten) {
    std::vector<std::string> questions = {
        "Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm. What is the divider output voltage? Don't round.",
        "Find the number of right-half-plane poles of the characteristic equation s^3 + s^2 + 2s + 8 = 0.",
    };
    for (const TextbookQuestion& q : textbook_questions) questions.emplace_back(q.question);
    for (const std::string& question : questions) {
        SCOPED_TRACE(question);
        auto read = tn::json_read(tn::ask_json(ee::subject_model(), question));
        ASSERT_TRUE(read);
        const auto [words, rest] = quoted_words(text_member(*read, "message"));
        for (const std::string& word : words) {
            SCOPED_TRACE(word);
            const std::string w = lower_ascii(word);
            EXPECT_TRUE(lower_ascii(question).find(w) != std::string::npos ||
                        lower_ascii(rest).find(w) != std::string::npos)
                << text_member(*read, "message");
        }
    }
}

// The clause of a doubt that says which word or input it is about.
TEST(TextbookQuestions, ADoubtNamesWhatTheQuestionSays) {
    struct Case {
        const char* question;
        const char* clause;
    };
    constexpr Case cases[] = {
        {"What is the impedance of a 10 mH inductor at 1 kHz?",
         "the question does not say 'series', which tells this capability from Impedance of a parallel RLC "
         "circuit"},
        {"Find the equivalent of two resistances of 1 kohm and 2 kohm.",
         "the question does not say 'Thevenin'"},
        {"Find the number of right-half-plane poles of the characteristic equation s^3 + s^2 + 2s + 8 = 0.",
         "the question asks about 'poles', which this capability does not mention"},
        // The secondary turns share "turns" with the primary's: the words name the secondary's most.
        {"A 230 V to 12 V transformer has 1150 primary turns. How many secondary turns are needed?",
         "the asked quantity is the input Ns"},
        {"Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm. What is the divider output voltage? Don't round.",
         "the word 'don't' changes the meaning"},
        {"Find R4 of a Wheatstone bridge with R1 = 1 kΩ, R2 = 2 kΩ and R3 = 3 kΩ and an output of 2 V from a "
         "12 V supply.",
         "the asked quantity is written as the symbol 'R4'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        auto read = tn::json_read(tn::ask_json(ee::subject_model(), c.question));
        ASSERT_TRUE(read);
        EXPECT_NE(text_member(*read, "message").find(c.clause), std::string::npos)
            << text_member(*read, "message");
    }
}

// One unit after a bracketed list is every value's: the list reaches the capability in SI units, or
// as written with the unit beside it where the capability takes the list's unit; a unit of another
// kind drops the list and says why, rather than take its numbers for ohms.
TEST(TextbookQuestions, ABracketedListTakesTheUnitWrittenAfterIt) {
    struct Case {
        const char* question;
        const char* inputs;  // the reading's inputs, or none where the message says what went wrong
        const char* clause;
    };
    constexpr Case cases[] = {
        {"Find the equivalent resistance of R = [1, 2.2] kohm in series.", R"({"R":[1000.0,2200.0]})",
         nullptr},
        {"A summing amplifier has V = [100, 200] mV and R = [10000, 10000] with Rf = 10 kohm. Find the output "
         "voltage.",
         R"({"V":[0.1,0.2],"R":[10000,10000],"Rf":"10 kohm"})", nullptr},
        {"Find the equivalent inductance of L = [10, 20] mH in series.", R"({"L":[10,20],"unit":"mH"})",
         nullptr},
        {"Find the equivalent resistance of R = [10, 20] V in series.", nullptr,
         "the unit V after a list is not one of its values' kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        auto read = tn::json_read(tn::ask_json(ee::subject_model(), c.question));
        ASSERT_TRUE(read);
        if (c.inputs != nullptr) {
            const tn::JsonValue* inputs = member(*read, "inputs");
            ASSERT_NE(inputs, nullptr);
            EXPECT_EQ(tn::json_write(*inputs), c.inputs);
            EXPECT_EQ(text_member(*read, "outcome"), "SOLVED");
        } else {
            EXPECT_EQ(text_member(*read, "outcome"), "NEEDS_INPUT");
            EXPECT_NE(text_member(*read, "message").find(c.clause), std::string::npos)
                << text_member(*read, "message");
        }
    }
}

// A value counted for several components ("three 30 Ω resistors", "two 6 uF capacitors", "10 uF
// each") stands in the list once for each of them, beside the values stated once.
TEST(TextbookQuestions, ACountedValueStandsOnceForEachComponent) {
    struct Case {
        const char* question;
        const char* inputs;
    };
    constexpr Case cases[] = {
        {"Determine the equivalent resistance of three 30 Ω resistors connected in parallel.",
         R"({"R":[30.0,30.0,30.0]})"},
        {"Two 10 kΩ resistors and a 5 kΩ resistor are connected in series. Find the total resistance.",
         R"({"R":[10000.0,10000.0,5000.0]})"},
        {"A 4 uF capacitor and two 6 uF capacitors are connected in parallel. Find the total capacitance.",
         R"({"C":[4.0,6.0,6.0],"unit":"uF"})"},
        {"Four capacitors of 10 uF each are connected in parallel. Find the total capacitance.",
         R"({"C":[10.0,10.0,10.0,10.0],"unit":"uF"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(tn::json_write(asked_inputs(c.question)), c.inputs);
    }
}

// A time constant stated by its components is their product or quotient as written, not of two
// roundings: 4.7 kohm × 22 nF is 0.0001034 s, where 4700.0 * 2.2e-08 is 0.00010339999999999999. A
// quotient without an end in decimal digits is the double nearest it: 0.1 H / 7 ohm is 1/70, where
// 0.1 / 7 is 0.014285714285714287. python3: Fraction products and quotients.
TEST(TextbookQuestions, ATimeConstantIsTheProductOfTheValuesAsWritten) {
    struct Case {
        const char* question;
        const char* tau;
    };
    constexpr Case cases[] = {
        {"In an RC circuit with R = 1 kohm and C = 10 uF, the capacitor charges from 0 V toward 5 V. Find the "
         "voltage at t = 5 ms.",
         "0.01 s"},
        {"In an RC circuit with R = 4.7 kohm and C = 22 nF, the capacitor charges from 0 V toward 5 V. Find the "
         "voltage at t = 0.1 ms.",
         "0.0001034 s"},
        {"In an RC circuit with R = 2 Mohm and C = 0.5 uF, the capacitor charges from 0 V toward 5 V. Find the "
         "voltage at t = 1 s.",
         "1.0 s"},
        {"In an RL circuit with R = 20 ohm and L = 100 mH, the resistor voltage rises from 0 V to 12 V. Find the "
         "voltage after 5 ms.",
         "0.005 s"},
        {"In an RL circuit with R = 3 ohm and L = 50 mH, the resistor voltage rises from 0 V to 12 V. Find the "
         "voltage after 5 ms.",
         "0.016666666666666666 s"},
        {"In an RL circuit with R = 7 ohm and L = 0.1 H, the resistor voltage rises from 0 V to 12 V. Find the "
         "voltage after 5 ms.",
         "0.014285714285714285 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(text_member(asked_inputs(c.question), "tau"), c.tau);
    }
}

// The component a request names ("the current through R2") tells which of the results worded alike
// it asks for.
TEST(TextbookQuestions, TheComponentNamedTellsTheResultAsked) {
    constexpr AskedTarget cases[] = {
        {"A current of 3 A divides between R1 = 10 ohms and R2 = 15 ohms in parallel. Find the current through R2.",
         "I2"},
        {"A current of 3 A divides between R1 = 10 ohms and R2 = 15 ohms in parallel. Find the current through R1.",
         "I1"},
        {"Determine the current through R2 when I = 3 A is divided between R1 = 10 ohms and R2 = 15 ohms in "
         "parallel.",
         "I2"},
    };
    for (const AskedTarget& c : cases) expect_solved_for(c.question, c.target);
}

// The words around the asked quantity tell which result it is: the unit after "in", the form a
// value is converted to, the verb of minimising, the symbol that closes a question of yes or no,
// and power said without its kind.
TEST(TextbookQuestions, TheWordsAroundTheAskTellTheResult) {
    constexpr AskedTarget cases[] = {
        {"Find the magnitude in dB of G(s) = 100/(s+10) at 10 rad/s.", "magnitude_db"},
        {"Find the magnitude of G(s) = 100/(s+10) at 10 rad/s.", "magnitude"},
        {"What is the gain in dB of an RC low-pass filter with R = 1 kΩ and C = 100 nF at 2 kHz?", "gain_db"},
        {"Find the gain margin in dB of G(s) = 1/(s(s+1)(s+2)).", "gain_margin_db"},
        {"What is the binary number 101101 in decimal?", "decimal"},
        {"Determine the rms voltage of a triangle wave with a peak value of 9 V.", "rms"},
        {"What is the value of A + B·C when A = 0, B = 1, C = 1?", "value"},
        {"What is the gain crossover frequency of G(s) = 10/(s(s+1))?", "gain_crossover"},
        // The verb that asks for a written form asks for the pattern, and a reading that needs the asked
        // result as its input gives way to the one that gives it.
        {"Write -5 in 8-bit two's complement.", "pattern"},
        {"Find the minterms of the Boolean function F = A + B'C.", "minterms"},
        {"Find the canonical SOP of F = A + B'.", "canonical_sop"},
        {"What is the decimal equivalent of 0x1F?", "decimal"},
        {"Simplify the Boolean expression A'B + AB.", "minimal_sop"},
        {"Is the system with characteristic equation s^3 + 6s^2 + 11s + 6 = 0 stable?", "stable"},
        {"Determine whether the system with A = [[-1, 0], [0, -2]], B = [1, 0], C = [1, 1] is controllable.",
         "controllable"},
        {"A balanced wye load with R = 8 Ω and X = 6 Ω per phase is fed from a 400 V line. Find the total power.",
         "P"},
        {"A series RLC circuit with R = 20 ohms, L = 0.1 H and C = 100 uF is connected to a 10 V step. Find the "
         "current at t = 10 ms.",
         "i"},
        {"Find the minimal sum of products for the minterms m(1, 3, 5, 7) of three variables A, B, C.",
         "minimal_sop"},
        {"Using a Karnaugh map, minimise F(A,B,C) = Σm(0, 2, 4, 6).", "minimal_sop"},
        {"Using Boolean algebra, simplify F = A'B + AB + A'B'.", "minimal_sop"},
        // The form converted to, asked by name, is the converted result.
        {"What is the Gray code for binary 1011?", "result"},
        {"What is the binary equivalent of the Gray code 1000?", "result"},
        {"Write 127 in binary.", "binary"},
        // "at 1 kHz" is where the gain is taken; "drawn" ends the asked words.
        {"An RC low-pass filter has R = 1 kΩ and C = 1 µF. What is its gain in dB at 1 kHz?", "gain_db"},
        {"What is the line current drawn by a balanced star-connected load with R = 20 Ω and X = 15 Ω per phase "
         "from a 415 V supply?",
         "line_current"},
        {"Obtain the Gray code equivalent of the binary number 10110.", "result"},
        {"Find the binary representation of 25.", "binary"},
        // An ADC's resolution is its step, the LSB; the verb after the asked noun ends it.
        {"What is the resolution of a 12-bit ADC with Vref = 5 V when the input is 1 V?", "lsb"},
        {"An 8-bit ADC has a reference voltage of 2.56 V. What digital output corresponds to an input of 1 V?",
         "code"},
        // The Boolean expression of given minterms is their minimal sum of products; the truth table "with"
        // them is what they are given for.
        {"Find the Boolean expression for the truth table with minterms m(0, 2, 4, 6) in three variables.",
         "minimal_sop"},
        // A documented question's operation says its result as the reader's does: "to hexadecimal".
        {"Convert 255 to hexadecimal.", "hexadecimal"},
        {"Convert the octal number 777 to decimal.", "decimal"},
        {"Convert 0x1F to binary.", "binary"},
        // "Encode" opens a request as "Represent" does: the two's complement asked is the pattern.
        {"Encode -1 as an 8-bit two's complement number.", "pattern"},
        {"What is the phase angle of an RC low-pass filter with R = 1 kΩ and C = 1 µF at 1 kHz?",
         "phase_deg"},
    };
    for (const AskedTarget& c : cases) expect_solved_for(c.question, c.target);
}

// A netlist is handed on as typed: a value the engine's netlist reader refuses is quoted as the user
// wrote it, not as the question reader read it ("1k", never "1kohm"), and the sentence's full stop
// stays out of it.
TEST(TextbookQuestions, ANetlistIsHandedOnAsTyped) {
    struct Case {
        const char* question;
        const char* netlist;
    };
    constexpr Case cases[] = {
        {"Find the node voltages of the circuit: V1 1 0 12; R1 1 2 1k; R2 2 0 2000.",
         "V1 1 0 12; R1 1 2 1k; R2 2 0 2000"},
        {"Find the node voltages of the circuit: V1 1 0 12; R1 1 2 4k7; R2 2 0 2000?",
         "V1 1 0 12; R1 1 2 4k7; R2 2 0 2000"},
        {"Find the node voltages of the circuit V1 1 0 12; R1 1 2 1,000; R2 2 0 2000.",
         "V1 1 0 12; R1 1 2 1,000; R2 2 0 2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(text_member(asked_inputs(c.question), "netlist"), c.netlist);
    }
    auto read = tn::json_read(tn::ask_json(ee::subject_model(), cases[0].question));
    ASSERT_TRUE(read);
    EXPECT_EQ(
        text_member(*read, "message"),
        "Node voltages of a DC resistive circuit from its netlist: element 'R1': '1k' is not a number.");
}

}  // namespace
}  // namespace textbook_questions_test
