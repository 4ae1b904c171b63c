// A typed question read for the window: by the real reader (the divider read and computed, a
// question that needs values, one that nothing reads), then on canned answers of the reader and the
// ranking, member by member, with the alternatives and the closest matches.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "bridge/question_reading.hpp"
#include "data/model_index.hpp"
#include "on_worker.hpp"

namespace {

using torven::QuestionNotRead;
using torven::QuestionRead;
using torven::QuestionReading;
using torven::ReadInput;
using torven_test::on_worker;

// The reader's and the ranking's answers for the cases below; the entries are
// plain function pointers, so they read these.
std::string canned_result;
// An empty ranking, the same as read_canned() sets when a case gives none.
std::string canned_ranking = "[]";
// Counts the calls of canned_ask(). read_canned() does not reset it, so a test that checks it must
// set it to 0 first.
int ask_calls = 0;

std::string canned_ask(std::string_view /*question*/) {
    ++ask_calls;
    return canned_result;
}

// Returns the whole canned text whatever the limit, so a list that has to be short must be cut by
// the code under test.
std::string canned_rank(std::string_view /*text*/, std::size_t /*limit*/) {
    return canned_ranking;
}

// Sets both answers before the call, because the entries take no state of their own. The default
// ranking also clears what an earlier case left behind. Since the answers are shared globals, two
// of these calls must not run at the same time.
QuestionReading read_canned(std::string_view question, std::string result, std::string ranking = "[]") {
    canned_result = std::move(result);
    canned_ranking = std::move(ranking);
    return torven::read_question_with(question, canned_ask, canned_rank);
}

// Keeps order and repeats, so comparing two key lists also checks the sorting and the dropping of
// duplicates.
std::vector<std::string> keys_of(const std::vector<torven::SearchItem>& items) {
    std::vector<std::string> keys;
    for (const auto& item : items) keys.push_back(item.key);
    return keys;
}

TEST(ReadQuestion, VoltageDividerQuestionIsReadAndSolvedOnAWorker) {
    const std::string question =
        "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm.";
    // The blanks and the line break around the question must not matter: below, its score is
    // compared with that of the bare question.
    const QuestionReading reading = on_worker([&] { return torven::read_question("  " + question + "\n"); });
    const auto* read = std::get_if<QuestionRead>(&reading);
    // The message is built only when the check fails, and then the variant holds the other form,
    // so std::get does not throw.
    ASSERT_NE(read, nullptr) << std::get<QuestionNotRead>(reading).message;
    EXPECT_EQ(read->capability.key, "voltage_divider");
    EXPECT_EQ(read->capability.model_id, "electrical_engineering");
    EXPECT_EQ(read->capability.name, "Voltage divider");
    // The score the search gives the trimmed question.
    const auto ranked = torven::search_capabilities(question, 20);
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(ranked[0].key, "voltage_divider");
    EXPECT_GT(read->capability.score, 0.0F);
    // Equal to the last bit, since both should be the same search's number, with nothing computed
    // from it in between.
    EXPECT_EQ(read->capability.score, ranked[0].score);
    EXPECT_EQ(read->outcome, "SOLVED");
    EXPECT_EQ(read->message, "Voltage divider.");
    EXPECT_TRUE(read->has_answer);
    EXPECT_TRUE(read->needs.empty());
    EXPECT_FALSE(read->target);  // the request's target is null
    // The reader sends SI numbers, which show without a unit.
    const std::vector<ReadInput> inputs = {{"Vin", "12.0", ""}, {"R1", "1000.0", ""}, {"R2", "2000.0", ""}};
    EXPECT_EQ(read->inputs, inputs);
    for (const auto& alt : read->alternatives) EXPECT_NE(alt.key, "voltage_divider");

    // The values read, put in the capability's form and computed as the window
    // does: 12 V * 2 kohm / 3 kohm = 8 V.
    auto record = torven::load_capability(read->capability.key);
    // The record is an optional and is dereferenced below, so the test cannot go on without it.
    ASSERT_TRUE(record);
    // Fields are matched by symbol, and value and unit are replaced together: a unit left over
    // from the catalogue's value would change what "1000.0" means. Fields that the question did
    // not mention keep what they had.
    for (const ReadInput& in : read->inputs) {
        for (auto& field : record->inputs) {
            if (field.symbol != in.symbol) continue;
            field.value = in.value;
            field.value_unit = in.unit;
        }
    }
    // The row of the model goes in with the record; the first row is used here.
    const auto r = on_worker([&] { return torven::compute_capability(torven::model_rows()[0], *record); });
    ASSERT_TRUE(r.solved) << r.outcome << ": " << r.message;
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(r.rows[0].symbol, "Vout");
    EXPECT_EQ(r.rows[0].raw, "8.0");
    EXPECT_EQ(r.rows[0].unit, "V");
}

// A question that names a capability but gives no values still counts as read. The outcome and the
// list of missing symbols tell what to ask for, and there is no answer yet.
TEST(ReadQuestion, QuestionWithoutValuesListsWhatItNeeds) {
    const QuestionReading reading = on_worker([] { return torven::read_question("energy"); });
    const auto* read = std::get_if<QuestionRead>(&reading);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->capability.key, "inductor_energy");
    EXPECT_EQ(read->outcome, "NEEDS_INPUT");
    EXPECT_EQ(read->needs, (std::vector<std::string>{"L", "I"}));
    EXPECT_TRUE(read->inputs.empty());
    EXPECT_FALSE(read->has_answer);
    EXPECT_FALSE(read->target);  // the request's target is null
}

TEST(ReadQuestion, BlankQuestionsAreNotSentToTheReader) {
    // Besides ASCII blanks these include the no-break space, the ideographic space and the em
    // space, so the test for blankness has to know Unicode and not just isspace.
    for (std::string_view text : {"", " ", "\t\n\r ", "\u00a0\u3000", " \u2003 "}) {
        // PrintToString shows the blanks as quoted, escaped text; printed raw, the cases could not
        // be told apart in a failure.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        ask_calls = 0;
        // The canned answer names a capability, so a blank question that did reach the reader
        // would come back as read and fail the next check.
        const QuestionReading reading = read_canned(text, R"({"capability":"ohms_law"})");
        const auto* not_read = std::get_if<QuestionNotRead>(&reading);
        ASSERT_NE(not_read, nullptr);
        EXPECT_EQ(not_read->message, "Type a question, e.g. one of the worked examples.");
        EXPECT_TRUE(not_read->closest.empty());
        EXPECT_EQ(ask_calls, 0);
    }
}

TEST(ReadQuestion, UnrecognisedQuestionOffersTheSearchsBestMatches) {
    // The reader places no capability here; the search still matches the incomplete word.
    const std::string text = "weather resis";
    const QuestionReading reading = on_worker([&] { return torven::read_question(text); });
    const auto* not_read = std::get_if<QuestionNotRead>(&reading);
    ASSERT_NE(not_read, nullptr) << std::get<QuestionRead>(reading).capability.key;
    EXPECT_EQ(not_read->message,
              "No model reads this question. Try other words, use a worked example's wording, or search on "
              "the left.");
    EXPECT_LE(not_read->closest.size(), 6U);
    // Without this check the comparison below would also pass with two empty lists.
    EXPECT_FALSE(not_read->closest.empty());
    EXPECT_EQ(keys_of(not_read->closest), keys_of(torven::search_capabilities(text, 6)));
}

// Members that compete are given different values to show which one counts. The catalogue's name
// beats the reader's, the request's inputs beat the top-level X, and the 3 among the needs is
// dropped because it is no string. The score comes from the entry with the capability's own key:
// 0.5, not the higher 0.9 of ohms_law nor the repeated entry's 0.25.
TEST(ReadQuestion, ReadFormTakesTheReadersMembers) {
    const QuestionReading reading = read_canned(
        "divide 12 V",
        R"({"capability":"voltage_divider","name":"ignored when catalogued",)"
        R"("request":{"key":"voltage_divider","inputs":{"Vin":"12 V","R1":1000,"R2":"2 kohm"},"target":"Vout"},)"
        R"("inputs":{"X":"1"},"outcome":"SOLVED","message":"done","needs":["a",3,"b"],"answer":{"outputs":{}}})",
        R"([{"key":"ohms_law","score":0.9},{"key":"voltage_divider","score":0.5},)"
        R"({"key":"voltage_divider","score":0.25}])");
    const auto* read = std::get_if<QuestionRead>(&reading);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->capability.name, "Voltage divider");
    EXPECT_EQ(read->capability.score, 0.5F);
    // "12 V" is split into value and unit, while the bare number 1000 becomes the text "1000" with
    // an empty unit.
    const std::vector<ReadInput> inputs = {{"Vin", "12", "V"}, {"R1", "1000", ""}, {"R2", "2", "kohm"}};
    EXPECT_EQ(read->inputs, inputs);
    EXPECT_EQ(read->target, "Vout");
    EXPECT_EQ(read->outcome, "SOLVED");
    EXPECT_EQ(read->message, "done");
    EXPECT_EQ(read->needs, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(read->has_answer);
}

// A reader's result with some members missing or of the wrong type, and what must still come out
// of it.
struct ReadCase {
    const char* name;
    const char* result;
    const char* ranking;
    std::vector<ReadInput> inputs;
    bool has_answer;
    bool has_target;
    float score;
};

TEST(ReadQuestion, ReadFormFallsBackMemberByMember) {
    // Any answer other than null counts, even 0 or false; null or no member means none. A
    // request's inputs are used if they are an object, even an empty one, while the array [1]
    // falls back to the top level. A target of 7 is no target, and a score that is text, or a
    // ranking that is not JSON, gives 0.
    const ReadCase cases[] = {
        {"answer null, no request: top-level inputs",
         R"({"capability":"ohms_law","inputs":{"V":"5 V","I":"2"},"answer":null})",
         "[]",
         {{"V", "5", "V"}, {"I", "2", ""}},
         false,
         false,
         0.0F},
        {"request without inputs object: top-level inputs",
         R"({"capability":"ohms_law","request":{"inputs":[1],"target":7},"inputs":{"R":"10 ohm"}})",
         R"([{"key":"ohms_law","score":"high"}])",
         {{"R", "10", "ohm"}},
         false,
         false,
         0.0F},
        {"request inputs win over top-level ones",
         R"({"capability":"ohms_law","request":{"inputs":{},"target":"I"},"inputs":{"R":"1"},"answer":0})",
         R"([{"key":"other","score":1},{"key":"ohms_law","score":0.125}])",
         {},
         true,
         true,
         0.125F},
        {"no inputs anywhere, ranking not JSON",
         R"({"capability":"ohms_law","answer":false})",
         "not json",
         {},
         true,
         false,
         0.0F},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QuestionReading reading = read_canned("some question", c.result, c.ranking);
        const auto* read = std::get_if<QuestionRead>(&reading);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->capability.key, "ohms_law");
        EXPECT_EQ(read->inputs, c.inputs);
        EXPECT_EQ(read->has_answer, c.has_answer);
        EXPECT_EQ(read->target.has_value(), c.has_target);
        // The scores used here, such as 0.125, are exact in binary, so comparing floats for
        // equality holds.
        EXPECT_EQ(read->capability.score, c.score);
        // None of the cases has an outcome or needs, and missing members must read as empty rather
        // than make the reading fail.
        EXPECT_TRUE(read->outcome.empty());
        EXPECT_TRUE(read->needs.empty());
    }
}

TEST(ReadQuestion, TheAskedOutputIsTheResultsOwnTargetEvenWhenTheRequestNamesNone) {
    struct Case {
        const char* question;
        const char* result;
        // target is what the request names; asked is the result's own target, kept only if the
        // wording of the question asks for something.
        std::optional<std::string> target, asked;
    };
    // The last two cases differ in wording alone: "Calculate." asks for IL, but "Recalculated
    // values." does not, although it contains the same letters. So the word must stand by itself
    // to count.
    const Case cases[] = {
        // A procedure: the request never names a target, the reading does.
        {"Find the load current.",
         R"({"capability":"zener_regulator","target":"IL","request":{"inputs":{},"target":null}})",
         {},
         "IL"},
        // A formula: both name it.
        {"What is I?", R"({"capability":"ohms_law","target":"I","request":{"inputs":{},"target":"I"}})", "I",
         "I"},
        {"Find it.",
         R"({"capability":"zener_regulator","target":null,"request":{"inputs":{},"target":null}})",
         {},
         {}},
        {"Find it.", R"({"capability":"zener_regulator","target":3})", {}, {}},
        // A bare list of values asks for nothing, whatever output the reader names.
        {"Zener with Vin = 12 V.",
         R"({"capability":"zener_regulator","target":"IL","request":{"inputs":{},"target":null}})",
         {},
         {}},
        {"Calculate.",
         R"({"capability":"zener_regulator","target":"IL","request":{"inputs":{},"target":null}})",
         {},
         "IL"},
        {"Recalculated values.",
         R"({"capability":"zener_regulator","target":"IL","request":{"inputs":{},"target":null}})",
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // Traced as well because "Find it." is the question of two cases.
        SCOPED_TRACE(c.result);
        const QuestionReading reading = read_canned(c.question, c.result);
        const auto* read = std::get_if<QuestionRead>(&reading);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->target, c.target);
        EXPECT_EQ(read->asked_output, c.asked);
    }
}

TEST(ReadQuestion, AlternativesDropRepeatsAndTheOneReadAndKeepSix) {
    // Eleven entries go in. k0 is the capability read, the second k1 is a repeat, and two entries
    // have no string as key, which leaves k1 to k7. The limit of six then drops k7. Cutting to six
    // before the filtering would have left only k1 and k2.
    const QuestionReading reading = read_canned(
        "which one", R"({"capability":"k0","alternatives":[)"
                     R"({"capability":"k0"},{"capability":"k1","name":"One"},{"capability":"k1"},)"
                     R"({"name":"no key"},{"capability":2},{"capability":"k2"},{"capability":"k3"},)"
                     R"({"capability":"k4"},{"capability":"k5"},{"capability":"k6"},)"
                     R"({"capability":"k7"}]})");
    const auto* read = std::get_if<QuestionRead>(&reading);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(keys_of(read->alternatives), (std::vector<std::string>{"k1", "k2", "k3", "k4", "k5", "k6"}));
    EXPECT_EQ(read->alternatives[0].name, "One");
    EXPECT_EQ(read->alternatives[1].name, "k2");  // an unknown key without a name shows the key
    EXPECT_EQ(read->alternatives[0].score, 0.0F);
}

// The expected message and keys when the result names no capability that can be used.
struct NotReadCase {
    const char* question;  // each its own, so the search's cache does not answer
    const char* result;
    const char* ranking;
    std::string_view message;
    std::vector<std::string> closest;
};

TEST(ReadQuestion, NotReadFormMessageAndClosest) {
    constexpr std::string_view fixed = torven::unread_question_message;
    // The reader's message is shown only if the outcome is AMBIGUOUS and the text is not empty;
    // otherwise the fixed one is used. Repeats stay in the closest list, unlike in the
    // alternatives of a question that was read, and seven entries are cut to six. If no
    // alternative has a key, the search's matches take their place, best score first: s1 with 0.75
    // before s2 with 0.5.
    const NotReadCase cases[] = {
        {"ambiguous one",
         R"({"capability":null,"outcome":"AMBIGUOUS","message":"Which one?",)"
         R"("alternatives":[{"capability":"a"},{"capability":"a"},{"capability":"b"}]})",
         "[]",
         "Which one?",
         {"a", "a", "b"}},
        {"ambiguous without message",
         R"({"outcome":"AMBIGUOUS","message":"","alternatives":[{"capability":"a"}]})",
         "[]",
         fixed,
         {"a"}},
        {"other outcome",
         R"({"outcome":"NEEDS_INPUT","message":"Say more.","alternatives":[{"capability":"a"}]})",
         "[]",
         fixed,
         {"a"}},
        {"seven offered",
         R"({"outcome":"AMBIGUOUS","message":"m","alternatives":[{"capability":"a"},{"capability":"b"},)"
         R"({"capability":"c"},{"capability":"d"},{"capability":"e"},{"capability":"f"},{"capability":"g"}]})",
         "[]",
         "m",
         {"a", "b", "c", "d", "e", "f"}},
        {"nothing offered: the search's matches",
         R"({"outcome":"UNRECOGNIZED","alternatives":[{"name":"x"}]})",
         R"([{"key":"s2","score":0.5},{"key":"s1","score":0.75}])",
         fixed,
         {"s1", "s2"}},
        {"result not JSON", "<html>", R"([{"key":"s3","score":1}])", fixed, {"s3"}},
        {"result not an object", "[1,2]", "[]", fixed, {}},
    };
    for (const NotReadCase& c : cases) {
        SCOPED_TRACE(c.question);
        const QuestionReading reading = read_canned(c.question, c.result, c.ranking);
        const auto* not_read = std::get_if<QuestionNotRead>(&reading);
        // A result that is not JSON, or is JSON but no object, must end in this form too, and not
        // in an exception.
        ASSERT_NE(not_read, nullptr);
        EXPECT_EQ(not_read->message, c.message);
        EXPECT_EQ(keys_of(not_read->closest), c.closest);
    }
}

}  // namespace
