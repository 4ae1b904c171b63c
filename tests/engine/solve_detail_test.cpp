// A figure's re-solve builds only the outputs and the verdict of the check, so
// it must give exactly what the full solve gives there: every capability at its
// worked example and with each input moved to sizes that its body refuses, its
// check fails on, or it passes, is solved both ways and compared field by field.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "engine/solve.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "solve_test_pack.hpp"
#include "tn/subject_model.hpp"

namespace {

using tn::Answer;
using tn::AnswerDetail;
using tn::NamedInput;

// The worked example's inputs as the page fills them in: each text with its unit.
std::vector<NamedInput> example_inputs(const tn::JsonValue& example) {
    std::vector<NamedInput> inputs;
    for (const tn::JsonMember& m : example.members()) {
        const auto& parts = m.value.items();
        std::string text = parts.at(0).as_string();
        if (parts.size() > 1 && !parts[1].as_string().empty()) text += " " + parts[1].as_string();
        inputs.push_back(NamedInput{m.key, tn::InputValue::text(std::move(text))});
    }
    return inputs;
}

// The example, then each input in turn replaced by a number of another size, its
// unit kept: tiny and huge values take many bodies past the double range or
// their checks past their tolerance, 0 and -1 are refused by most.
Answer solved(const tn::SubjectModel& model, std::string_view key, const std::vector<NamedInput>& inputs,
              AnswerDetail detail) {
    Answer answer;
    tn::solve(answer, model, key, inputs, std::nullopt, detail);
    return answer;
}

std::vector<std::vector<NamedInput>> variants(const tn::JsonValue& example) {
    const std::vector<NamedInput> base = example_inputs(example);
    std::vector<std::vector<NamedInput>> out{base};
    std::size_t k = 0;
    for (const tn::JsonMember& m : example.members()) {
        const auto& parts = m.value.items();
        const std::string unit = parts.size() > 1 ? parts[1].as_string() : std::string();
        for (const char* number : {"1e-300", "1e-30", "1e30", "1e300", "0", "-1", "2.5"}) {
            std::vector<NamedInput> moved = base;
            moved[k].value = tn::InputValue::text(unit.empty() ? number : std::string(number) + " " + unit);
            out.push_back(std::move(moved));
        }
        ++k;
    }
    return out;
}

std::string inputs_text(const std::vector<NamedInput>& inputs) {
    std::string text;
    for (const NamedInput& in : inputs)
        text +=
            in.name + "=" + (in.value.kind() == tn::InputValue::Kind::Text ? in.value.as_text() : "?") + " ";
    return text;
}

bool same_double(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void expect_same_outputs(const Answer& lean, const Answer& full) {
    EXPECT_EQ(lean.outcome, full.outcome);
    EXPECT_EQ(lean.message, full.message);
    EXPECT_EQ(lean.value.has_value(), full.value.has_value());
    if (lean.value && full.value) {
        EXPECT_TRUE(same_double(*lean.value, *full.value));
    }
    EXPECT_EQ(lean.unit, full.unit);
    EXPECT_EQ(lean.solved_for, full.solved_for);
    EXPECT_EQ(lean.target, full.target);
    ASSERT_EQ(lean.si.size(), full.si.size());
    for (std::size_t i = 0; i < lean.si.size(); ++i) {
        EXPECT_EQ(lean.si[i].symbol, full.si[i].symbol);
        EXPECT_TRUE(same_double(lean.si[i].value, full.si[i].value)) << lean.si[i].symbol;
    }
    ASSERT_EQ(lean.values.size(), full.values.size());
    for (std::size_t i = 0; i < lean.values.size(); ++i) {
        EXPECT_EQ(lean.values[i].symbol, full.values[i].symbol);
        EXPECT_EQ(tn::json_write(lean.values[i].value), tn::json_write(full.values[i].value));
        EXPECT_EQ(lean.values[i].unit, full.values[i].unit);
    }
}

TEST(SolveDetail, OutputsAnswerAgreesWithTheFullAnswerOnEveryCapability) {
    const tn::SubjectModel& model = ee::subject_model();
    const tn::JsonValue index = *tn::json_read(ee::model_index_text());
    std::map<std::string, int> outcomes;
    for (const tn::Procedure& procedure : model.pack->procedures) {
        const tn::JsonValue* cap = index.find("caps")->find(procedure.key);
        ASSERT_NE(cap, nullptr) << procedure.key;
        for (const std::vector<NamedInput>& inputs : variants(*cap->find("example"))) {
            SCOPED_TRACE(procedure.key + " " + inputs_text(inputs));
            const Answer full = solved(model, procedure.key, inputs, AnswerDetail::Full);
            expect_same_outputs(solved(model, procedure.key, inputs, AnswerDetail::Outputs), full);
            ++outcomes[full.outcome];
        }
    }
    // The sizes reach both verdicts of the subject's capabilities: solved and refused.
    EXPECT_GT(outcomes["SOLVED"], 0);
    EXPECT_GT(outcomes["INVALID_INPUT"], 0);
}

// The subject's checks pass on every input above, so the failed checks and the
// defects come from the solve tests' own pack.
struct DetailCase {
    const char* key;
    std::vector<NamedInput> inputs;
    const char* outcome;
};

TEST(SolveDetail, OutputsAnswerWithholdsWhatTheFullAnswerWithholds) {
    const tn::SubjectModel model = tn::test::make_test_model();
    const auto text = [](const char* s) { return tn::InputValue::text(s); };
    const DetailCase cases[] = {
        {"divider", {{"Vin", text("12 V")}, {"R1", text("1 kohm")}, {"R2", text("2 kohm")}}, "SOLVED"},
        {"divider",
         {{"Vin", text("12 V")},
          {"R1", text("1 kohm")},
          {"R2", text("2 kohm")},
          {"bad", tn::InputValue::integer(1)}},
         "INTERNAL_ERROR"},
        {"divider", {{"Vin", text("12 V")}, {"R1", text("1 kohm")}, {"R2", text("0 ohm")}}, "INVALID_INPUT"},
        {"divider", {{"Vin", text("12 V")}}, "NEEDS_INPUT"},
        {"unhandled", {}, "INTERNAL_ERROR"},
        {"off_by_one", {{"x", tn::InputValue::floating(5.0)}}, "INTERNAL_ERROR"},
        {"reciprocal", {{"x", tn::InputValue::floating(0.0)}}, "INTERNAL_ERROR"},
        {"root", {{"x", tn::InputValue::floating(-4.0)}}, "INVALID_INPUT"},
        {"negated", {{"x", tn::InputValue::floating(3.0)}}, "SOLVED"},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + inputs_text(c.inputs));
        const Answer full = solved(model, c.key, c.inputs, AnswerDetail::Full);
        EXPECT_EQ(full.outcome, c.outcome);
        expect_same_outputs(solved(model, c.key, c.inputs, AnswerDetail::Outputs), full);
    }
}

}  // namespace
