// The pack's worked questions of the digital-logic capabilities, with the
// inputs they are documented to read, answer as documented.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "logic_test_support.hpp"
#include "pack/pack.hpp"
#include "tn/subject_model.hpp"

namespace {

// Both tests skip entries whose key is not listed here, so a new capability is covered only once
// its key is added. The transparent comparator allows lookups by other string types without
// building a std::string.
const std::set<std::string, std::less<>> logic_keys = {
    "adc_conversion",  "base_conversion", "boolean_equivalence",    "boolean_evaluate",       "gray_code",
    "minterms_to_sop", "truth_table_sop", "twos_complement_decode", "twos_complement_encode",
};

// logic_test::solve puts its own braces around the members, so the outer pair is cut off here:
// {"variables":3} becomes "variables":3, and {} becomes empty text. The value must be a JSON
// object.
std::string inputs_text(const tn::JsonValue& inputs) {
    const std::string object = tn::json_write(inputs);
    return object.substr(1, object.size() - 2);
}

TEST(DocumentedForms, SolvedFormsSolveAndTheirChecksNeverFailInside) {
    int solved = 0;
    for (const tn::JsonValue& form : ee::subject_model().pack->forms) {
        const tn::JsonValue* key = form.find("key");
        // Forms without a key cannot be sent as a request and are skipped.
        if (key == nullptr || !logic_keys.contains(key->as_string())) continue;
        SCOPED_TRACE(form.find("q")->as_string());
        ASSERT_EQ(form.find("outcome")->as_string(), "SOLVED");
        const logic_test::Answer answer =
            logic_test::solve(key->as_string(), inputs_text(*form.find("inputs")));
        EXPECT_EQ(answer.outcome, "SOLVED") << answer.message;
        ++solved;
        for (const tn::JsonValue& check : form.find("checks")->items()) {
            SCOPED_TRACE(check.find("q")->as_string());
            const logic_test::Answer reworded =
                logic_test::solve(key->as_string(), inputs_text(*check.find("inputs")));
            // A check's altered inputs may be refused as invalid, but any other outcome fails the
            // test.
            EXPECT_TRUE(reworded.outcome == "SOLVED" || reworded.outcome == "INVALID_INPUT")
                << reworded.message;
        }
    }
    // Without this the test would pass when no form matched the key set.
    EXPECT_GT(solved, 0);
}

// Each capability's questions are documented, the refused ones with their outcome alone.
TEST(DocumentedForms, EveryWorkedQuestionHasAForm) {
    // All documented questions are collected before the procedures are walked, so the order of the
    // forms does not matter.
    std::set<std::string> documented;
    for (const tn::JsonValue& form : ee::subject_model().pack->forms)
        documented.insert(form.find("q")->as_string());
    for (const tn::Procedure& p : ee::subject_model().pack->procedures) {
        if (!logic_keys.contains(p.key)) continue;
        for (const std::string& q : p.questions) EXPECT_TRUE(documented.contains(q)) << p.key << ": " << q;
    }
}

}  // namespace
