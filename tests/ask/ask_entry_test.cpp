// The ask entry end to end: its limits and early answers, questions read from
// documented forms of a small pack, and every documented question of the
// built-in pack with its checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ask_test_pack.hpp"
#include "ee/subject.hpp"
#include "ee_test_support.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "search/number_scanners.hpp"
#include "textbook_questions.hpp"
#include "tn/engine.hpp"

namespace tn {
namespace {

JsonValue ask(const SubjectModel& model, std::string_view question) {
    auto doc = json_read(ask_json(model, question));
    if (!doc) ADD_FAILURE() << "not JSON for: " << question;
    return doc ? std::move(*doc) : JsonValue::null();
}

std::string text_of(const JsonValue& doc, std::string_view member) {
    const JsonValue* v = doc.find(member);
    return v == nullptr ? "<absent>" : json_write(*v);
}

std::vector<std::string> member_names(const JsonValue& doc) {
    std::vector<std::string> names;
    for (const JsonMember& m : doc.members()) names.push_back(m.key);
    return names;
}

std::string repeated(std::string_view piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

const std::vector<std::string> unread_members = {"outcome", "capability", "inputs", "target", "message"};

struct EarlyAnswer {
    std::string name;
    std::string question;
    std::string outcome;
    std::string message;
};

TEST(AskEntry, LimitsAndEarlyAnswers) {
    const std::string no_match =
        "No capability of this model matches these words. Search the capabilities or use one of the "
        "documented "
        "examples.";
    const std::string type_one = "Type a question, e.g. one of the documented examples.";
    const std::vector<EarlyAnswer> cases = {
        {"2001 characters", repeated("a", 2001), "INVALID_INPUT",
         "The question is longer than 2000 characters."},
        {"2001 two-byte characters", repeated("\xc3\xa9", 2001), "INVALID_INPUT",
         "The question is longer than 2000 characters."},
        // 2000 characters are read: one word the model does not know.
        {"2000 two-byte characters", repeated("\xc3\xa9", 2000), "UNRECOGNIZED_FORMAT", no_match},
        {"400 tokens", repeated("zq ", 400), "INVALID_INPUT", "The question is too long to read."},
        {"399 tokens", repeated("zq ", 399), "UNRECOGNIZED_FORMAT", no_match},
        {"empty", "", "UNRECOGNIZED_FORMAT", type_one},
        {"blanks", " \t\n  ", "UNRECOGNIZED_FORMAT", type_one},
        {"stop words only", "what is the of and", "UNRECOGNIZED_FORMAT", no_match},
        {"unknown words", "zebra quokka", "UNRECOGNIZED_FORMAT", no_match},
    };
    for (const EarlyAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue doc = ask(ee::subject_model(), c.question);
        EXPECT_EQ(member_names(doc), unread_members);
        EXPECT_EQ(text_of(doc, "outcome"), json_write(JsonValue::string(c.outcome)));
        EXPECT_EQ(text_of(doc, "message"), json_write(JsonValue::string(c.message)));
        EXPECT_EQ(text_of(doc, "capability"), "null");
    }
}

TEST(AskEntry, BadBytesAreReadAsReplacementCharacters) {
    const JsonValue doc = ask(ee::subject_model(), "\xff\xfe voltage \xc3");
    EXPECT_TRUE(doc.is_object());
    EXPECT_NE(doc.find("outcome"), nullptr);
}

struct FormCase {
    std::string question;
    std::string outcome;
    std::string capability;  // "" for an answer without a reading
    std::string inputs;      // as written
    std::string target;      // as written
    double value;            // NaN: no answer member
    std::vector<std::string> members;
    std::string alternatives;  // as written; "<absent>" when not written
};

const std::vector<std::string> solved_members = {"capability", "name",    "kind",    "inputs",  "target",
                                                 "request",    "reading", "outcome", "message", "answer"};
const std::vector<std::string> not_answered_members = {"outcome", "capability", "inputs",
                                                       "target",  "message",    "reading"};
const std::vector<std::string> ambiguous_members = {"outcome", "capability",   "inputs", "target",
                                                    "message", "alternatives", "reading"};
constexpr double no_value = std::numeric_limits<double>::quiet_NaN();

TEST(AskEntry, QuestionsReadFromDocumentedForms) {
    // Values: python3, 1.2 / 5 * 2**8 and 2 / 4 * 2**10.
    const std::vector<FormCase> cases = {
        {"Find the ADC output code for Vin = 1.2 V, Vref = 5 V, bits = 8.", "SOLVED", "adc_conversion",
         R"({"Vin":1.2,"Vref":5.0,"bits":8})", R"("code")", 61.44, solved_members, "<absent>"},
        {"Find the ADC output code for Vin = 2 V, Vref = 4 V, bits = 10.", "SOLVED", "adc_conversion",
         R"({"Vin":2.0,"Vref":4.0,"bits":10})", R"("code")", 512.0, solved_members, "<absent>"},
        {"Find the ADC output code for Vin = 1.2 V, Vref = 5 V.", "NEEDS_INPUT", "", "{}", "null", no_value,
         not_answered_members, "<absent>"},
        {"Find the ADC output code for a negative reference.", "INVALID_INPUT", "", "{}", "null", no_value,
         not_answered_members, "<absent>"},
        // Two keyless forms documenting different outcomes.
        {"Find the ADC output code for a missing reference.", "AMBIGUOUS", "", "{}", "null", no_value,
         ambiguous_members, "[]"},
        // One wording documented for two capabilities.
        {"Find the divider output for Vin = 6 V.", "AMBIGUOUS", "", "{}", "null", no_value, ambiguous_members,
         R"([{"capability":"current_divider","name":"Current divider"},)"
         R"({"capability":"voltage_divider","name":"Voltage divider"}])"},
        // One capability, two readings of its values.
        {"Find the divider output for a 6 V source.", "AMBIGUOUS", "", "{}", "null", no_value,
         ambiguous_members, R"([{"capability":"voltage_divider","name":"Voltage divider"}])"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.question);
        const JsonValue doc = ask(test::ask_model(), c.question);
        EXPECT_EQ(member_names(doc), c.members);
        EXPECT_EQ(text_of(doc, "outcome"), json_write(JsonValue::string(c.outcome)));
        EXPECT_EQ(text_of(doc, "capability"),
                  c.capability.empty() ? "null" : json_write(JsonValue::string(c.capability)));
        EXPECT_EQ(text_of(doc, "inputs"), c.inputs);
        EXPECT_EQ(text_of(doc, "target"), c.target);
        EXPECT_EQ(text_of(doc, "alternatives"), c.alternatives);
        if (doc.find("reading") != nullptr) {
            EXPECT_EQ(text_of(doc, "reading"), R"("form")");
        }
        if (std::isnan(c.value)) continue;
        const JsonValue* answer = doc.find("answer");
        ASSERT_NE(answer, nullptr);
        const std::optional<double> value = json_finite_number(answer->find("value"));
        ASSERT_TRUE(value.has_value());
        EXPECT_NEAR(*value, c.value, 1e-9 * c.value);
        EXPECT_EQ(text_of(doc, "message"), R"("Analog-to-digital conversion: output code and resolution.")");
        EXPECT_EQ(text_of(doc, "request"),
                  R"({"key":"adc_conversion","inputs":)" + c.inputs + R"(,"target":null})");
    }
}

// The SI value of a number read with its unit ("2.2 kohm"), through the unit scanner and the unit's scale.
std::optional<double> read_si_number(const JsonValue& read) {
    if (!read.is_string()) return json_finite_number(&read);
    const std::vector<QuestionToken> tokens = tokenize_question(read.as_string());
    if (tokens.empty() || tokens[0].kind != TokenKind::Number) return std::nullopt;
    const std::optional<UnitReading> unit = read_unit_tokens(tokens, 0);
    if (!unit || unit->token_count + 1 != tokens.size()) return std::nullopt;
    return tokens[0].number * unit->unit.scale + unit->unit.offset;
}

// Documented and read values agree within 1e-6 of the larger magnitude; other values as written.
bool values_agree(const JsonValue& documented, const JsonValue& read) {
    const std::optional<double> a = json_finite_number(&documented);
    const std::optional<double> b = read_si_number(read);
    if (a && b) return numbers_agree(*a, *b, 1e-6);
    if (documented.is_array() && read.is_array()) {
        if (documented.items().size() != read.items().size()) return false;
        for (std::size_t i = 0; i < documented.items().size(); ++i)
            if (!values_agree(documented.items()[i], read.items()[i])) return false;
        return true;
    }
    return json_write(documented) == json_write(read);
}

void expect_documented_inputs(const JsonValue& doc, const JsonValue& key, const JsonValue& documented) {
    EXPECT_EQ(text_of(doc, "capability"), json_write(key));
    const JsonValue* read = doc.find("inputs");
    ASSERT_TRUE(read != nullptr && read->is_object());
    EXPECT_EQ(read->members().size(), documented.members().size()) << json_write(*read);
    for (const JsonMember& m : documented.members()) {
        const JsonValue* got = read->find(m.key);
        EXPECT_TRUE(got != nullptr && values_agree(m.value, *got))
            << m.key << ": documented " << json_write(m.value) << ", read " << json_write(*read);
    }
}

void expect_documented_answer(const JsonValue& form) {
    const std::string& q = form.find("q")->as_string();
    SCOPED_TRACE(q);
    const JsonValue doc = ask(ee::subject_model(), q);
    EXPECT_EQ(text_of(doc, "outcome"), text_of(form, "outcome"));
    if (const JsonValue* key = form.find("key")) expect_documented_inputs(doc, *key, *form.find("inputs"));
}

// Checks the reader does not read to their values yet; each must still be left to the user, never
// answered otherwise, and leaves this list once it reads.
const std::vector<std::string> pending_checks = {};

// A check is the form's question with other values: it reads to those values, with the form's
// outcome, as a user would expect of the question typed with them.
void expect_check_read(const JsonValue& form, const JsonValue& check) {
    const std::string& q = check.find("q")->as_string();
    SCOPED_TRACE(q);
    const JsonValue doc = ask(ee::subject_model(), q);
    const std::string outcome = text_of(doc, "outcome");
    if (std::ranges::find(pending_checks, q) != pending_checks.end()) {
        EXPECT_EQ(outcome, R"("NEEDS_INPUT")") << "reads now: take it off the pending checks";
        return;
    }
    const JsonValue* key = form.find("key");
    // A check whose values the capability itself refuses (a minterm past the variables, a power factor
    // above 1) is read right when its values are the documented ones and solving them is refused too.
    if (outcome == R"("INVALID_INPUT")" && key != nullptr && outcome != text_of(form, "outcome")) {
        const JsonValue direct = ee_test::solve_answer(key->as_string(), json_write(*check.find("inputs")));
        EXPECT_EQ(ee_test::answer_text(direct, "outcome"), "INVALID_INPUT");
        expect_documented_inputs(doc, *key, *check.find("inputs"));
        return;
    }
    EXPECT_EQ(outcome, text_of(form, "outcome")) << text_of(doc, "message");
    if (key != nullptr) expect_documented_inputs(doc, *key, *check.find("inputs"));
}

// Every documented question and every reworded check of the built-in pack, so
// that each capability added to the pack is walked by its data alone.
TEST(AskEntry, EveryDocumentedQuestionOfTheBuiltInPack) {
    const Pack& pack = *ee::subject_model().pack;
    ASSERT_FALSE(pack.forms.empty());
    for (const JsonValue& form : pack.forms) {
        if (form.find("q") == nullptr) continue;
        expect_documented_answer(form);
        if (const JsonValue* checks = form.find("checks"); checks != nullptr && checks->is_array())
            for (const JsonValue& check : checks->items()) expect_check_read(form, check);
    }
}

// The storage a question's reading leaves for the next on its thread: each answer is the one a thread
// that asked nothing before gives, whatever was asked before it, a long question or a short one.
TEST(AskEntry, AnAnswerDoesNotDependOnTheQuestionBefore) {
    std::string setting;
    for (int i = 0; i < 20; ++i) setting += "The supply is a bench unit that holds its output steady. ";
    const std::vector<std::string> questions = {
        setting +
            "Find the output voltage of the voltage divider with Vin = 12 V, R1 = 1 kohm and R2 = 2 kohm.",
        "What is the equivalent resistance of 4 ohm and 12 ohm in parallel?",
        "Find the current",
        "What's the zorblax of the quux-probe?",
        "",
    };
    const SubjectModel& model = ee::subject_model();
    std::vector<std::string> first(questions.size());
    for (std::size_t i = 0; i < questions.size(); ++i)
        std::thread([&] { first[i] = ask_json(model, questions[i]); }).join();
    for (std::size_t before = 0; before < questions.size(); ++before)
        for (std::size_t i = 0; i < questions.size(); ++i) {
            SCOPED_TRACE(questions[before] + " | " + questions[i]);
            std::string answer;
            std::thread([&] {
                (void)ask_json(model, questions[before]);
                answer = ask_json(model, questions[i]);
            }).join();
            EXPECT_EQ(answer, first[i]);
        }
}

// Transfer functions and polynomials written in s are multiplied out into coefficient lists, highest
// power first; the lists were multiplied out by hand and with python3. A fraction that is no
// polynomial in s, or a power past what anyone types, leaves the inputs to the user.
TEST(AskEntry, ExpressionsInSAreMultipliedOut) {
    struct Case {
        std::string question;
        std::string inputs;  // the read inputs, as JSON; empty when none is read
    };
    const std::vector<Case> cases = {
        {"Find the closed-loop poles of G(s) = 4/(s(s+1)(s+5)).", R"({"num":[4.0],"den":[1.0,6.0,5.0,0.0]})"},
        {"Find the closed-loop poles of G(s) = 4/s(s+1)(s+5).", R"({"num":[4.0],"den":[1.0,6.0,5.0,0.0]})"},
        {"Find the closed-loop poles of G(s) = 2/(s+1)^3.", R"({"num":[2.0],"den":[1.0,3.0,3.0,1.0]})"},
        {"Find the closed-loop poles of G(s) = (s+3)/((2s+1)(s+4)).",
         R"({"num":[1.0,3.0],"den":[2.0,9.0,4.0]})"},
        {"Find the closed-loop poles of G(s) = 5(s+1)/(s^2(s+3)).",
         R"({"num":[5.0,5.0],"den":[1.0,3.0,0.0,0.0]})"},
        {"Find the closed-loop poles of G(s) = (s + 1)/(s\u00b2 + 2s).",
         R"({"num":[1.0,1.0],"den":[1.0,2.0,0.0]})"},
        {"Apply the Routh test to (s+2)(s-2)(s+3).", R"({"coefficients":[1.0,3.0,-4.0,-12.0]})"},
        {"Apply the Routh test to s^3 - 4s + 2 = 0.", R"({"coefficients":[1.0,0.0,-4.0,2.0]})"},
        {"Apply the Routh test to s^3 + 2s^2 - s^3 + 1.", R"({"coefficients":[2.0,0.0,1.0]})"},
        {"Apply the Routh test to (s+1)^99.", ""},
        {"Find the closed-loop poles of G(s) = 4/(s(s+1).", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const JsonValue doc = ask(ee::subject_model(), c.question);
        const JsonValue* read = doc.find("inputs");
        if (c.inputs.empty()) {
            ASSERT_NE(read, nullptr);
            for (const char* list : {"num", "den", "coefficients"}) EXPECT_EQ(read->find(list), nullptr);
            continue;
        }
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(json_write(*read), c.inputs);
    }
}

// A question that names an operation ("equivalent to", "in series", "to polar form") is read by a
// capability of that operation's family, even where another family shares one of its words; a
// question naming no operation of theirs still reaches the other family.
TEST(AskEntry, NamedOperationsKeepTheirFamily) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Is (A + B)' equivalent to A'\u00b7B'?", "boolean_equivalence"},
        {"Three resistors of 100 ohm, 220 ohm and 330 ohm are connected in series.", "series_resistance"},
        {"Find the equivalent resistance of 11 + (20 || 30) ohm.", "resistor_network"},
        {"Convert 3 + j4 to polar form.", "rectangular_to_polar"},
        {"Convert 1011 to Gray code.", "gray_code"},
        {"Find the Norton equivalent between nodes 2 and 0 of the circuit: V1 1 0 12; R1 1 2 4; R2 2 0 12.",
         "norton_equivalent"},
        {"A balanced delta-connected load with R = 8 ohm and X = 6 ohm per phase is connected to a 400 V "
         "supply. Find the line current.",
         "three_phase_load"},
    };
    for (const auto& [question, capability] : cases) {
        SCOPED_TRACE(question);
        const JsonValue doc = ask(ee::subject_model(), question);
        EXPECT_EQ(text_of(doc, "outcome"), R"("SOLVED")") << text_of(doc, "message");
        EXPECT_EQ(text_of(doc, "capability"), json_write(JsonValue::string(capability)));
    }
}

TEST(AskEntry, TheIssueQuestionSolvesToEightVolts) {
    const JsonValue doc =
        ask(ee::subject_model(),
            "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm.");
    EXPECT_EQ(text_of(doc, "outcome"), R"("SOLVED")");
    EXPECT_EQ(text_of(doc, "message"), R"("Voltage divider.")");
    const JsonValue* answer = doc.find("answer");
    ASSERT_NE(answer, nullptr);
    // 12 * 2000 / (1000 + 2000)
    EXPECT_EQ(text_of(*answer, "value"), "8.0");
    EXPECT_EQ(text_of(doc, "target"), R"("Vout")");
}

}  // namespace
}  // namespace tn

namespace tn {
namespace {

struct ReaderCase {
    std::string name;
    std::string question;
    std::string outcome;
    std::string capability;
    std::string inputs;
    std::string needs;  // "<absent>" for a complete reading
    std::string message;
};

const std::string divider_values = R"({"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"})";
std::string incomplete_divider(std::string_view clauses) {
    return fmt::format(
        R"("This looks like Voltage divider, but the question could not be read completely ({}). Check the inputs and )"
        R"(solve it from the form.")",
        clauses);
}
const std::string not_read = "the word '{}' changes the meaning in a way this reader does not read";

TEST(AskEntry, QuestionsReadByTheReader) {
    const std::vector<ReaderCase> cases = {
        {"solved", "Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm. What is the divider output voltage?", R"("SOLVED")",
         "voltage_divider", divider_values, "<absent>", R"("Voltage divider.")"},
        {"near-tied readings",
         "What is the unloaded output voltage of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 "
         "kohm?",
         R"("AMBIGUOUS")", "unloaded_divider", divider_values, "<absent>",
         R"("This question can be read by several capabilities (unloaded_divider, voltage_divider): choose one.")"},
        {"without",
         "Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm. What is the divider output voltage, without rounding?",
         R"("NEEDS_INPUT")", "voltage_divider", divider_values, "[]",
         incomplete_divider(fmt::format(fmt::runtime(not_read), "without"))},
        // Only the first negation word is named, as it is written.
        {"don't, not",
         "Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm. What is the divider output voltage? Don't round, not ever.",
         R"("NEEDS_INPUT")", "voltage_divider", divider_values, "[]",
         incomplete_divider(fmt::format(fmt::runtime(not_read), "don't"))},
        {"counter-clockwise",
         "Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm. What is the divider output voltage, counter-clockwise?",
         R"("NEEDS_INPUT")", "voltage_divider", divider_values, "[]",
         incomplete_divider(fmt::format(fmt::runtime(not_read), "clockwise"))},
        // The ohm with its capital, and a capital K for kilo, as questions write them.
        {"kOhm and K\u03A9", "Vin = 12 V, R1 = 1 kOhm, R2 = 2 K\u03A9. What is the divider output voltage?",
         R"("SOLVED")", "voltage_divider", "{\"Vin\":\"12 V\",\"R1\":\"1 kohm\",\"R2\":\"2 k\u03A9\"}",
         "<absent>", R"("Voltage divider.")"},
        // Nothing tells 1 kohm from 2 kohm: neither is placed.
        {"two resistances alike", "What is the divider output voltage for 1 kohm and 2 kohm with Vin = 12 V?",
         R"("NEEDS_INPUT")", "voltage_divider", R"({"Vin":"12 V"})", R"(["R1","R2"])",
         incomplete_divider("it needs: R1, R2; 2 stated value(s) could not be placed")},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonValue doc = ask(test::ask_model(), c.question);
        EXPECT_EQ(text_of(doc, "outcome"), c.outcome);
        EXPECT_EQ(text_of(doc, "capability"), json_write(JsonValue::string(c.capability)));
        EXPECT_EQ(text_of(doc, "inputs"), c.inputs);
        EXPECT_EQ(text_of(doc, "needs"), c.needs);
        EXPECT_EQ(text_of(doc, "message"), c.message);
        EXPECT_EQ(text_of(doc, "reading"), R"("reader")");
    }
    // python3: Fraction(12) * 2000 / 3000
    const JsonValue solved = ask(test::ask_model(), cases[0].question);
    EXPECT_EQ(text_of(*solved.find("answer"), "value"), "8.0");
}

// A traced question has every reading read, none left out as hopeless: the answers are the same, for
// the questions of the textbook table and for pieces of them, which other readings take.
TEST(AskEntry, ReadingsLeftOutChangeNoAnswer) {
    const SubjectModel& model = ee::subject_model();
    // A negation doubts the readings of the capabilities that take in what it rules out, or all of them.
    std::vector<std::string> questions = {
        "The meter draws almost no current. Find the output voltage of the voltage divider with Vin = 12 V, "
        "R1 = 1 kohm and R2 = 2 kohm.",
        "Neglecting the load, find the output voltage of a voltage divider with Vin = 9 V, R1 = 10 kohm and "
        "R2 = 4.7 kohm.",
        "Find the output voltage of a voltage divider with Vin = 9 V, R1 = 10 kohm and R2 = 4.7 kohm, not "
        "the current.",
        "Two inductors of 2 mH and 3 mH are in series with no mutual inductance. Find the total inductance.",
    };
    for (const textbook::TextbookQuestion& q : textbook::textbook_questions) {
        const std::string text = q.question;
        const std::size_t cut = std::min(text.find(' ', text.size() / 2), text.size());
        questions.push_back(text);
        questions.push_back(text.substr(0, cut));
        questions.push_back(text.substr(cut));
    }
    std::vector<std::string> answers;
    for (const std::string& question : questions) answers.push_back(ask_json(model, question));
    ::setenv("TN_ASK_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    std::vector<std::string> traced;
    for (const std::string& question : questions) traced.push_back(ask_json(model, question));
    (void)testing::internal::GetCapturedStderr();
    ::unsetenv("TN_ASK_DEBUG");
    for (std::size_t i = 0; i < questions.size(); ++i) EXPECT_EQ(answers[i], traced[i]) << questions[i];
}

TEST(AskEntry, DebugTraceOnlyForOne) {
    const std::string question = "Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm. What is the divider output voltage?";
    for (const char* value : {"1", "true", ""}) {
        SCOPED_TRACE(value);
        ::setenv("TN_ASK_DEBUG", value, 1);
        testing::internal::CaptureStderr();
        (void)ask_json(test::ask_model(), question);
        const std::string trace = testing::internal::GetCapturedStderr();
        ::unsetenv("TN_ASK_DEBUG");
        if (std::string_view(value) != "1") {
            EXPECT_EQ(trace, "");
            continue;
        }
        const std::string first = trace.substr(0, trace.find('\n'));
        // The key padded to 40 characters, the score in 7 with 3 decimals.
        EXPECT_TRUE(first.starts_with("voltage_divider                          score  "));
        EXPECT_EQ(first.substr(first.find(" complete ")),
                  R"( complete true needs [] unread 0 doubt [] target Some("Vout"))");
        const auto lines = std::ranges::count(trace, '\n');
        EXPECT_GE(lines, 2);
        EXPECT_LE(lines, 8);
    }
}

}  // namespace
}  // namespace tn
