// The ask result of a reading and the choice among readings, on readings
// made by hand: the member order, the clauses of an incomplete reading, and
// when a rival or a better-ranked incomplete reading leaves the user to choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ask/ask_stages.hpp"
#include "ask_test_pack.hpp"
#include "json/json.hpp"
#include "search/reading_index.hpp"

namespace tn {
namespace {

// Feeds hand-made readings to the last ask stages and compares the members of the resulting JSON
// record as raw text. Small builders make complete or incomplete readings, and two accessors pull
// members or member names out of an AskResult. The first tests check the record of a single
// reading through answer_record, the next ones the choice among several through choose_answer, and
// the last ones the ranking by sort_readings. The inputs built here, 12, 1000 and 2000, fit the
// pack's voltage divider and give 12 * 2000 / 3000 = 8, so a complete reading of it can really be
// solved.
std::vector<NamedInput> divider_inputs() {
    return {{"Vin", InputValue::floating(12.0)},
            {"R1", InputValue::floating(1000.0)},
            {"R2", InputValue::floating(2000.0)}};
}

// A reading with all three divider inputs, no needs, no doubts and nothing unplaced, which is what
// is_complete asks for. The inputs are the same whatever the key, so under another key it serves
// as a rival and need not be solvable. The initializer is positional and depends on the member
// order of CandidateReading.
CandidateReading complete(std::string key, float score, std::optional<std::string> target = std::nullopt) {
    return CandidateReading{std::move(key), divider_inputs(), {}, {}, std::move(target), 0, score, 0.0f};
}

// The counterpart of complete: it carries no inputs, and its non-empty needs list is what makes it
// incomplete. Passing an empty list would turn it into a complete reading.
CandidateReading needing(std::string key, float score, std::vector<std::string> needs,
                         std::optional<std::string> target = std::nullopt) {
    return CandidateReading{std::move(key), {}, std::move(needs), {}, std::move(target), 0, score, 0.0f};
}

// Returns the member's JSON text unparsed, which is why expected strings carry their own quotes,
// as in "SOLVED" or "Vout". The marker for a missing member is not valid JSON, so it cannot be
// confused with a member written as null, [] or an empty string.
std::string member(const AskResult& r, std::string_view name) {
    const std::string* text = r.find(name);
    return text == nullptr ? "<absent>" : *text;
}

// Parses the full record text, so it also proves that the record is well-formed JSON. Names come
// back in document order. If parsing fails the list is empty and the caller's comparison fails,
// with no access to a missing document.
std::vector<std::string> member_names(const AskResult& r) {
    auto doc = json_read(r.text());
    std::vector<std::string> names;
    if (doc)
        for (const JsonMember& m : doc->members()) names.push_back(m.key);
    return names;
}

// One reading and the members its record should have. All expectations from outcome to request are
// raw JSON text as member returns it, or "<absent>" when the member must not be written.
struct RecordCase {
    std::string name;
    CandidateReading reading;
    std::string outcome;
    std::string message;
    std::string needs;
    std::string target;
    std::string request;
};

// Any need, unplaced value or doubt is enough for NEEDS_INPUT, even when every input is there: the
// doubted row could be computed, yet it must carry no answer and still writes an empty needs list.
// The message joins its reasons with semicolons in a fixed order: needs, unplaced values, doubts.
TEST(AskRecord, IncompleteReadingsAreNotSolved) {
    // Ends with the closing JSON quote, so the rows that append it open the quote but do not close
    // it themselves.
    const std::string tail = ". Check the inputs and solve it from the form.\"";
    CandidateReading all_wrong = needing("voltage_divider", 1.0f, {"R1", "R2"});
    all_wrong.unplaced = 2;
    all_wrong.doubts = {"the word 'not' changes the meaning in a way this reader does not read"};
    CandidateReading doubted = complete("voltage_divider", 1.0f);
    doubted.doubts = {"a", "b"};
    const std::vector<RecordCase> cases = {
        {"one need", needing("voltage_divider", 1.0f, {"R2"}), R"("NEEDS_INPUT")",
         R"("This looks like Voltage divider, but the question could not be read completely (it needs: R2))" +
             tail,
         R"(["R2"])", "null", R"({"key":"voltage_divider","inputs":{},"target":null})"},
        {"needs, unplaced values and a doubt", all_wrong, R"("NEEDS_INPUT")",
         R"("This looks like Voltage divider, but the question could not be read completely (it needs: R1, R2; )"
         R"(2 stated value(s) could not be placed; the word 'not' changes the meaning in a way this reader does )"
         R"(not read))" +
             tail,
         R"(["R1","R2"])", "null", R"({"key":"voltage_divider","inputs":{},"target":null})"},
        {"doubts only", doubted, R"("NEEDS_INPUT")",
         R"("This looks like Voltage divider, but the question could not be read completely (a; b))" + tail,
         "[]", "null",
         R"({"key":"voltage_divider","inputs":{"Vin":12.0,"R1":1000.0,"R2":2000.0},"target":null})"},
        // A procedure's target is shown but never handed to the solve.
        {"procedure target", complete("voltage_divider", 1.0f, "Vout"), R"("SOLVED")",
         R"("Voltage divider.")", "<absent>", R"("Vout")",
         R"({"key":"voltage_divider","inputs":{"Vin":12.0,"R1":1000.0,"R2":2000.0},"target":null})"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AskResult r = answer_record(test::ask_model(), c.reading, "reader", {});
        EXPECT_EQ(member(r, "outcome"), c.outcome);
        EXPECT_EQ(member(r, "message"), c.message);
        EXPECT_EQ(member(r, "needs"), c.needs);
        EXPECT_EQ(member(r, "target"), c.target);
        EXPECT_EQ(member(r, "request"), c.request);
        EXPECT_EQ(member(r, "kind"), R"("procedure")");
        // Both sides are truth values, so this checks two directions at once: a solved record has
        // an answer, and any other record has none.
        EXPECT_EQ(member(r, "answer") == "<absent>", c.outcome != R"("SOLVED")");
    }
}

TEST(AskRecord, MembersAndRepeatedInputs) {
    CandidateReading twice = complete("voltage_divider", 1.0f);
    // The inputs now run Vin, R2 = 5, R1, R2 = 2000. This tells apart the two things being
    // checked: the place comes from the first R2, the value from the last.
    twice.inputs.insert(twice.inputs.begin() + 1, NamedInput{"R2", InputValue::floating(5.0)});
    const AskResult r = answer_record(test::ask_model(), twice, "reader", {});
    // The later R2 stands where the first one was: python3 12 * 2000 / 3000.
    EXPECT_EQ(member(r, "inputs"), R"({"Vin":12.0,"R2":2000.0,"R1":1000.0})");
    // Pins the order as well as the set of members. There is no needs member because the reading
    // is solved, and no alternatives member because the list passed in was empty.
    EXPECT_EQ(member_names(r),
              (std::vector<std::string>{"capability", "name", "kind", "inputs", "target", "request",
                                        "reading", "outcome", "message", "answer"}));
    // A key the pack does not know must still give a record, with empty name and kind and an
    // INVALID_INPUT outcome, not an exception. The unknown alternative "k" is likewise listed with
    // an empty name instead of being dropped.
    const AskResult unknown =
        answer_record(test::ask_model(), complete("no_such_key", 1.0f), "reader", {"k"});
    EXPECT_EQ(member(unknown, "name"), R"("")");
    EXPECT_EQ(member(unknown, "kind"), R"("")");
    EXPECT_EQ(member(unknown, "alternatives"), R"([{"capability":"k","name":""}])");
    EXPECT_EQ(member(unknown, "outcome"), R"("INVALID_INPUT")");
}

// Readings stand in descending score order in every row, because the test hands them to
// choose_answer without calling sort_readings first. For an ambiguous outcome, capability is the
// key of the top reading and alternatives lists the others.
struct ChoiceCase {
    std::string name;
    std::vector<CandidateReading> readings;
    std::string outcome;
    std::string capability;
    std::string message;       // "" when the record's own message stands
    std::string alternatives;  // "<absent>" when not written
};

const std::string vd = R"({"capability":"voltage_divider","name":"Voltage divider"})";
const std::string cd = R"({"capability":"current_divider","name":"Current divider"})";
const std::string adc =
    R"({"capability":"adc_conversion","name":"Analog-to-digital conversion: output code and resolution"})";

// Further numbers behind the rows: 4.9 * 2 = 9.8 stays below 10, so even a shared target does not
// make that reading a rival. An incomplete top at 12 exceeds 7 * 1.5 = 10.5 and leaves the choice
// to the user, while one at 10 gives way to the complete reading. With nothing complete, the
// second voltage_divider is skipped because that capability is already the chosen one, and k5 is
// cut off as the fifth alternative.
TEST(AskChoice, RivalsAndBetterRankedIncompleteReadings) {
    const std::vector<ChoiceCase> cases = {
        // 8.4 * 1.2 = 10.08 reaches 10.
        {"close rival",
         {complete("voltage_divider", 10.0f), complete("current_divider", 8.4f)},
         R"("AMBIGUOUS")",
         R"("voltage_divider")",
         R"("This question can be read by several capabilities (voltage_divider, current_divider): choose one.")",
         "[" + cd + "]"},
        // 8 * 1.2 = 9.6 does not, but 8 * 2 = 16 does and the targets agree.
        {"same target",
         {complete("voltage_divider", 10.0f, "X"), complete("current_divider", 8.0f, "X")},
         R"("AMBIGUOUS")",
         R"("voltage_divider")",
         R"("This question can be read by several capabilities (voltage_divider, current_divider): choose one.")",
         "[" + cd + "]"},
        {"different asked quantities",
         {complete("voltage_divider", 10.0f, "Vout"), complete("current_divider", 8.0f, "I1")},
         R"("SOLVED")",
         R"("voltage_divider")",
         R"("Voltage divider.")",
         "<absent>"},
        {"same target, far behind",
         {complete("voltage_divider", 10.0f, "X"), complete("current_divider", 4.9f, "X")},
         R"("SOLVED")",
         R"("voltage_divider")",
         R"("Voltage divider.")",
         "<absent>"},
        {"three rivals",
         {complete("voltage_divider", 10.0f), complete("current_divider", 9.0f),
          complete("adc_conversion", 8.5f)},
         R"("AMBIGUOUS")",
         R"("voltage_divider")",
         R"("This question can be read by several capabilities (voltage_divider, current_divider, adc_conversion): )"
         R"(choose one.")",
         "[" + cd + "," + adc + "]"},
        // 7 * 1.5 = 10.5 exceeds 10, and the two take different inputs.
        {"incomplete top, not far ahead",
         {needing("current_divider", 10.0f, {"R2"}), complete("voltage_divider", 7.0f)},
         R"("SOLVED")",
         R"("voltage_divider")",
         R"("Voltage divider.")",
         "<absent>"},
        {"incomplete top, far ahead",
         {needing("current_divider", 12.0f, {"R2"}), complete("voltage_divider", 7.0f)},
         R"("AMBIGUOUS")",
         R"("current_divider")",
         R"("This could be Current divider or Voltage divider: choose one.")",
         "[" + vd + "]"},
        // Same inputs, same asked quantity: a close relative, however far behind it is.
        {"incomplete top, related",
         {needing("divider_ratio", 10.0f, {"R2"}, "Vout"), complete("voltage_divider", 7.0f, "Vout")},
         R"("AMBIGUOUS")",
         R"("divider_ratio")",
         R"("This could be Divider ratio or Voltage divider: choose one.")",
         "[" + vd + "]"},
        {"incomplete and complete of one capability",
         {needing("voltage_divider", 10.0f, {"R2"}), complete("voltage_divider", 3.0f)},
         R"("SOLVED")",
         R"("voltage_divider")",
         R"("Voltage divider.")",
         "<absent>"},
        {"nothing complete, at most four others",
         {needing("voltage_divider", 10.0f, {"R2"}), needing("k1", 9.0f, {"x"}),
          needing("voltage_divider", 8.5f, {"x"}), needing("k2", 8.0f, {"x"}), needing("k3", 7.0f, {"x"}),
          needing("k4", 6.0f, {"x"}), needing("k5", 5.0f, {"x"})},
         R"("NEEDS_INPUT")",
         R"("voltage_divider")",
         "",
         R"([{"capability":"k1","name":""},{"capability":"k2","name":""},{"capability":"k3","name":""},)"
         R"({"capability":"k4","name":""}])"},
        {"nothing complete, one capability",
         {needing("voltage_divider", 10.0f, {"R2"}), needing("voltage_divider", 8.0f, {"R1"})},
         R"("NEEDS_INPUT")",
         R"("voltage_divider")",
         "",
         "<absent>"},
    };
    const auto index = reading_index(test::ask_model());
    // The rows share this list, and the alternatives they expect name only keys from their own
    // readings: while there are readings, the scored entries do not supply the alternatives.
    const std::vector<ScoredEntry> scored = {{0, 1.0f}};
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AskResult r = choose_answer(test::ask_model(), *index, c.readings, scored, {});
        EXPECT_EQ(member(r, "outcome"), c.outcome);
        EXPECT_EQ(member(r, "capability"), c.capability);
        // The rows that leave the message empty are the incomplete ones, whose full wording the
        // record test above already spells out.
        if (!c.message.empty()) {
            EXPECT_EQ(member(r, "message"), c.message);
        }
        EXPECT_EQ(member(r, "alternatives"), c.alternatives);
        EXPECT_EQ(member(r, "answer") == "<absent>", c.outcome != R"("SOLVED")");
        EXPECT_EQ(member(r, "reading"), R"("reader")");
    }
}

// With no reading at all, the alternatives come from the scored entries, and the reason passed in
// last appears in the message in parentheses. Capability, inputs and target are still written, but
// name, kind, request and reading are not.
TEST(AskChoice, NoReadingOffersTheBestScoredCapabilities) {
    const auto index = reading_index(test::ask_model());
    std::vector<ScoredEntry> scored;
    // Equal scores leave the position in the list as the only order, so the first four entries are
    // the ones to expect.
    for (std::size_t i = 0; i < index->entries.size(); ++i) scored.push_back({i, 1.0f});
    const AskResult r = choose_answer(test::ask_model(), *index, {}, scored, {"a list of values"});
    EXPECT_EQ(member(r, "outcome"), R"("OUT_OF_SCOPE")");
    EXPECT_EQ(member(r, "message"), R"("No capability of this model reads this question (a list of values). )"
                                    R"(Search the capabilities, or use a documented example.")");
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < 4; ++i) keys.push_back(index->entries[i].key);
    // The expected text comes from the same helper that formats such lists, so this checks which
    // keys are offered and in what order. The record format itself is pinned by the literal
    // strings of the choice rows.
    EXPECT_EQ(member(r, "alternatives"), alternative_records(*test::ask_model().pack, keys));
    EXPECT_EQ(member_names(r), (std::vector<std::string>{"outcome", "capability", "inputs", "target",
                                                         "message", "alternatives"}));
}

// The three readings at 2.0 are ordered by key, and the two with the same key keep their input
// order, complete one first. The keys need not exist in the pack, since sorting sees only the
// readings.
TEST(AskChoice, ReadingOrder) {
    std::vector<CandidateReading> readings = {
        complete("series_resistance", 2.0f), complete("parallel_resistance", 2.0f),
        complete("voltage_divider", 3.5f), needing("parallel_resistance", 2.0f, {"x"})};
    sort_readings(readings);
    std::vector<std::string> order;
    // The question mark tells the incomplete reading from the complete one with the same key.
    for (const CandidateReading& r : readings) order.push_back(r.key + (is_complete(r) ? "" : "?"));
    EXPECT_EQ(order, (std::vector<std::string>{"voltage_divider", "parallel_resistance",
                                               "parallel_resistance?", "series_resistance"}));
    CandidateReading unplaced = complete("k", 1.0f);
    // The reading has all its inputs and no needs, so the unplaced value alone must make it
    // incomplete.
    unplaced.unplaced = 1;
    EXPECT_FALSE(is_complete(unplaced));
}

// Every arrangement of scores with ties and keys: the readings come out as a stable sort by score
// descending, then key, puts them, each whole (its needs name where it stood).
TEST(AskChoice, ReadingOrderIsAStableSortOfEveryArrangement) {
    struct Item {
        float score;
        std::string key;
    };
    // Indices are permuted instead of the items, because next_permutation would skip arrangements
    // that differ only by swapping equal items. Starting from ascending order makes the loop visit
    // all 6! = 720 before found turns false.
    std::vector<std::size_t> arrangement = {0, 1, 2, 3, 4, 5};
    const std::vector<Item> items = {{3.0f, "a"}, {2.0f, "b"}, {2.0f, "b"},
                                     {2.0f, "a"}, {1.0f, "c"}, {3.0f, "a"}};
    do {
        std::vector<CandidateReading> readings;
        for (std::size_t place = 0; place < arrangement.size(); ++place) {
            const Item& item = items[arrangement[place]];
            // The need records the starting place, the only thing that distinguishes readings with
            // equal score and key. In the first arrangement the sorted needs must read 0, 5, 3, 1,
            // 2, 4.
            readings.push_back(needing(item.key, item.score, {std::to_string(place)}));
        }
        // Copied before sort_readings runs, since that call reorders the vector in place.
        std::vector<CandidateReading> expected = readings;
        std::ranges::stable_sort(expected, [](const CandidateReading& a, const CandidateReading& b) {
            return a.score != b.score ? a.score > b.score : a.key < b.key;
        });
        sort_readings(readings);
        // A fatal check, because the loop below indexes expected by the size of readings.
        ASSERT_EQ(readings.size(), expected.size());
        for (std::size_t i = 0; i < readings.size(); ++i) {
            EXPECT_EQ(readings[i].key, expected[i].key) << i;
            EXPECT_EQ(readings[i].score, expected[i].score) << i;
            EXPECT_EQ(readings[i].needs, expected[i].needs) << i;
        }
    } while (std::ranges::next_permutation(arrangement).found);
}

}  // namespace
}  // namespace tn
