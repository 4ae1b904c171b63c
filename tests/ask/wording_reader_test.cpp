// The wording reader on a pack with formulas: the asked label, stated and
// implied values, situations and the notes on wording it does not read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ask/wording_reader.hpp"
#include "formula_test_pack.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "placed_inputs.hpp"
#include "search/number_scanners.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "tn/engine.hpp"

namespace tn {
namespace {

using Texts = std::vector<std::string>;

WordingResult read(std::string_view question) {
    const SubjectModel& model = test::formula_model();
    const auto index = reading_index(model);
    const auto tokens = tokenize_question(question);
    // Every formula as a candidate, in pack order, so that the scores do not decide which are read.
    std::vector<ScoredEntry> scored;
    for (std::size_t i = 0; i < index->entries.size(); ++i) scored.push_back({i, 1.0f});
    return read_wording(*index, *model.pack, tokens, scored);
}

struct WordingCase {
    std::string name;
    std::string question;
    std::string key;  // "" when no formula reads
    std::string placed;
    Texts needs;
    Texts doubts;
    Texts notes;
};

const std::string role_note = "the wording sets which state a stated quantity belongs to";

TEST(WordingReader, FormulaReadings) {
    const std::vector<WordingCase> cases = {
        // A stated acceleration sets the tag whose role note every reading carries.
        {"stated values",
         "A car accelerates at 2 m/s^2 for 5 s from 3 m/s. What is the final speed?",
         "final_speed",
         R"(u="3 m/s" a="2 m/s^2" t="5 s" )",
         {},
         {role_note},
         {role_note}},
        {"implied value, default",
         "A stone is dropped. What is its final speed after 3 s?",
         "final_speed",
         R"(a="9.80665 m/s^2" t="3 s" )",
         {},
         {},
         {}},
        // An implied value that is not a finite number (1e999, "soon") places nothing.
        {"implied infinity",
         "A stone is dropped forever and someday. What is its final speed?",
         "final_speed",
         R"(a="9.80665 m/s^2" )",
         {"t"},
         {},
         {}},
        {"default undone",
         "A moving stone is dropped. What is its final speed?",
         "final_speed",
         R"(a="9.80665 m/s^2" )",
         {"u", "t"},
         {},
         {}},
        {"excluded situation", "What is the final speed on a ramp after 3 s?", "", "", {}, {}, {}},
        {"unread wording",
         "What is the final speed after 3 s, relative to the ground?",
         "final_speed",
         R"(t="3 s" )",
         {"a"},
         {"the wording 'relative to' is not read by this reader"},
         {"the wording 'relative to' is not read by this reader"}},
        {"sign by prefix",
         "The car is decelerating. What is the final speed after 3 s?",
         "final_speed",
         R"(t="3 s" )",
         {"a"},
         {"the wording 'decelerat' is not read by this reader"},
         {"the wording 'decelerat' is not read by this reader"}},
        {"short sign phrase is a whole word",
         "The car slowsx. What is the final speed after 3 s?",
         "final_speed",
         R"(t="3 s" )",
         {"a"},
         {},
         {}},
        {"required situation",
         "How far is the distance travelled at 3 m/s in 4 s?",
         "travel_distance",
         R"(w="3 m/s" t="4 s" )",
         {},
         {"the situation 'level road' is not stated"},
         {}},
        {"labels of one length disagree",
         "What is the speed pace after 3 s?",
         "",
         "",
         {},
         {},
         {"the asked quantity is not named"}},
        {"a list",
         "What is the final speed of the [1, 2] stone after 3 s?",
         "final_speed",
         R"(t="3 s" )",
         {"a"},
         {"a list of values"},
         {"a list of values"}},
        {"asked word the target lacks",
         "What is the final wavelength speed after 3 s?",
         "final_speed",
         R"(t="3 s" )",
         {"a"},
         {"the asked 'wavelength' is not part of final speed"},
         {}},
        // Two speeds and one speed symbol besides the target: one stays open.
        {"a value without a symbol",
         "How far is the distance travelled at 3 m/s and 4 m/s in 4 s?",
         "",
         "",
         {},
         {},
         {}},
    };
    for (const WordingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const WordingResult w = read(c.question);
        EXPECT_EQ(w.notes, c.notes);
        if (c.key.empty()) {
            EXPECT_TRUE(w.readings.empty());
            continue;
        }
        const auto found = std::ranges::find(w.readings, c.key, &CandidateReading::key);
        ASSERT_NE(found, w.readings.end());
        const CandidateReading& r = *found;
        EXPECT_EQ(test::placed_inputs(r), c.placed);
        EXPECT_EQ(r.needs, c.needs);
        EXPECT_EQ(r.doubts, c.doubts);
    }
}

TEST(WordingReader, AFormulaReadingThroughTheAskEntry) {
    auto doc =
        json_read(ask_json(test::formula_model(), "A stone is dropped. What is its final speed after 3 s?"));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(json_write(*doc->find("kind")), R"("formula")");
    // A formula's request names its target, unlike a procedure's.
    EXPECT_EQ(json_write(*doc->find("request")),
              R"({"key":"final_speed","inputs":{"a":"9.80665 m/s^2","t":"3 s"},"target":"v"})");
    // The complete formula reading wins over the better-scored procedure reading of speed_table.
    EXPECT_EQ(json_write(*doc->find("capability")), R"("final_speed")");
    EXPECT_EQ(doc->find("alternatives"), nullptr);
    // Wording the reader does not read makes the procedure readings doubtful too; the "/" of a unit
    // (2 m/s^2) is no operation the question asks about.
    doc = json_read(ask_json(test::formula_model(),
                             "What is the final speed after 3 s at 2 m/s^2, relative to the ground?"));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(json_write(*doc->find("capability")), R"("speed_table")");
    EXPECT_NE(doc->find("message")->as_string().find("(the wording 'relative to' is not read by this reader"),
              std::string::npos);
    doc = json_read(ask_json(test::formula_model(), "What is the final speed on a ramp after 3 s?"));
    ASSERT_TRUE(doc.has_value());
    // A situation the formula excludes leaves only the procedure.
    EXPECT_EQ(json_write(*doc->find("capability")), R"("speed_table")");
}

}  // namespace
}  // namespace tn
