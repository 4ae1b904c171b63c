// The figures entry end to end on the subject model: a request solved on this
// thread is not solved again for its figures, any other request is, and texts
// that are no request give "[]" without solving.
#include <gtest/gtest.h>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

// The subject model with its run entry counted, so that a test sees every solve.
int run_calls = 0;
RunResult counted_run(std::string_view key, const InputMap& inputs) {
    ++run_calls;
    return ee::subject_model().run(key, inputs);
}
SubjectModel counted_model() {
    SubjectModel model = ee::subject_model();
    model.run = counted_run;
    return model;
}

// Runs solve_json on `solved`, then counts the solves of the figures of `asked`.
int figure_solves(const SubjectModel& model, std::string_view solved, std::string_view asked,
                  std::string* json) {
    (void)solve_json(model, solved);
    run_calls = 0;
    *json = figures_for_request(model, asked);
    return run_calls;
}

constexpr std::string_view divider =
    R"({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"clock":false,"budget":400})";
constexpr std::string_view divider_reordered =
    R"({"key":"voltage_divider","inputs":{"R1":"1 kohm","Vin":"12 V","R2":"2 kohm"},"clock":false,"budget":400})";

TEST(FiguresEntry, TheLastSolvedAnswerIsReused) {
    const SubjectModel model = counted_model();
    std::string hit;
    std::string miss;
    const int hit_solves = figure_solves(model, divider, divider, &hit);
    // Another request was solved last: the entry's planner solves this one itself, once.
    const int miss_solves = figure_solves(model, divider_reordered, divider, &miss);
    EXPECT_EQ(miss_solves, hit_solves + 1);
    EXPECT_EQ(hit, miss);
    ASSERT_TRUE(json_read(hit));
    EXPECT_TRUE(json_read(hit)->is_array());
    EXPECT_NE(hit, "[]");

    // Member order makes another request, solved again.
    std::string reordered;
    EXPECT_EQ(figure_solves(model, divider, divider_reordered, &reordered), miss_solves);
}

TEST(FiguresEntry, TextsThatAreNoRequestGiveAnEmptyList) {
    const SubjectModel model = counted_model();
    std::string json;
    EXPECT_EQ(figure_solves(model, divider, "not json", &json), 0);
    EXPECT_EQ(json, "[]");
    EXPECT_EQ(figures_for_request(model, "[1, 2]"), "[]");
    EXPECT_EQ(figures_for_request(model, R"({"key":"voltage_divider","inputs":{"R1":5}})"), "[]");
}

}  // namespace
}  // namespace tn
