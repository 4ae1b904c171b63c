// Planning the figures of a request: a cached solved answer used without solving again, nothing
// when the gate fails, subject figures with NaN or infinity dropped and capped at four, and the
// engine's figures after them.
#include <gtest/gtest.h>

#include "ee/subject.hpp"
#include "engine/solve.hpp"
#include "figures/figure_planner.hpp"

namespace tn {
namespace {

// What the test's figures entry saw and what it returns.
struct SubjectSide {
    int calls = 0;
    std::string phrase_seen;
    // Holds the solve_limit handed to the entry, so a test can tell which limit the planner
    // settled on when the caller gave none.
    std::uint64_t limit_seen = 0;
    std::vector<Figure> figures;
};
// Kept at namespace scope because test_figures_entry is a free function with no object of its own
// to write to. A test fills `figures` before it calls plan and reads the other fields afterwards.
SubjectSide subject_side;

// Appends to `out` and leaves what is already there, so the test's figures arrive in the order
// they were set.
void test_figures_entry(std::vector<Figure>& out, FigureContext& context) {
    ++subject_side.calls;
    subject_side.phrase_seen = context.answer.phrase;
    subject_side.limit_seen = context.solve_limit;
    out.insert(out.end(), subject_side.figures.begin(), subject_side.figures.end());
}

// Works on a copy of the subject model, so swapping the entry does not reach the model that other
// tests use.
SubjectModel model_with_figures(bool with_entry) {
    SubjectModel m = ee::subject_model();
    m.figures = with_entry ? &test_figures_entry : nullptr;
    return m;
}

// Only the slug and the SVG text vary: the slug identifies a figure in the result and the SVG is
// what the filter looks at.
Figure subject_figure(const char* slug, const char* svg) {
    return {slug, "schematic", "t", svg, "c"};
}

std::vector<NamedInput> divider_inputs(const char* r2 = "2 kohm") {
    return {
        {"Vin", InputValue::text("12 V")}, {"R1", InputValue::text("1 kohm")}, {"R2", InputValue::text(r2)}};
}

std::vector<Figure> plan(const SubjectModel& model, std::span<const NamedInput> inputs,
                         std::optional<CachedAnswer> cached = std::nullopt,
                         std::optional<std::uint64_t> budget = std::nullopt) {
    std::vector<Figure> out;
    plan_figures(out, model, "voltage_divider", inputs, "", budget, std::nullopt, cached, false);
    return out;
}

class PlannerPlanFigures : public ::testing::Test {
  protected:
    // The record outlives a single test. Without this reset, `calls` would keep counting and
    // figures set by one test would turn up in the next.
    void SetUp() override { subject_side = SubjectSide{}; }
};

TEST_F(PlannerPlanFigures, CachedAnswerIsUsedWithoutSolving) {
    const SubjectModel model = model_with_figures(true);
    const auto inputs = divider_inputs();
    Answer cached;
    solve(cached, model, "voltage_divider", inputs, std::nullopt);
    ASSERT_EQ(cached.outcome, "SOLVED");
    // The phrase serves as a marker: the rest of the answer is a real solve, so only this text
    // tells the cached answer from a fresh one.
    cached.phrase = "from the cache";
    plan(model, inputs, CachedAnswer{&cached, 10});
    EXPECT_EQ(subject_side.calls, 1);
    EXPECT_EQ(subject_side.phrase_seen, "from the cache");
    // plan passed no budget here, so the 400 is filled in by plan_figures itself.
    EXPECT_EQ(subject_side.limit_seen, 400u);

    // An unsolved cache is not taken: the planner solves the request itself.
    cached.outcome = "INVALID_INPUT";
    plan(model, inputs, CachedAnswer{&cached, 10});
    // The count runs on within a test: one call from the first plan and one from this.
    EXPECT_EQ(subject_side.calls, 2);
    EXPECT_NE(subject_side.phrase_seen, "from the cache");
}

TEST_F(PlannerPlanFigures, NothingWhenTheGateFails) {
    const SubjectModel model = model_with_figures(true);
    // A figure is ready to be returned, so an empty result below means the entry was not reached,
    // not that it had nothing to give.
    subject_side.figures = {subject_figure("a", "<svg/>")};
    EXPECT_TRUE(plan(model, divider_inputs("0 ohm")).empty());
    EXPECT_EQ(subject_side.calls, 0);

    // A solved answer without readable outputs gives nothing either.
    Answer empty;
    // Only the outcome is set. The divider inputs passed with it are valid, so the empty result
    // comes from the cached answer and shows that the planner does not fall back to solving.
    empty.outcome = "SOLVED";
    EXPECT_TRUE(plan(model, divider_inputs(), CachedAnswer{&empty, 0}).empty());
    EXPECT_EQ(subject_side.calls, 0);
}

TEST_F(PlannerPlanFigures, SubjectFiguresFilteredAndCapped) {
    const SubjectModel model = model_with_figures(true);
    // Three entries hold NaN or inf as a value and go; "info" and "infinite" merely contain the
    // letters and stay. That leaves ok1 to ok5, of which the cap removes ok5. Filtering has to
    // come before capping: the first four entries as listed would leave only ok1.
    subject_side.figures = {
        subject_figure("nan", R"(<svg><text x="NaN"/></svg>)"),
        subject_figure("ok1", R"(<svg><text x="1"/>info</svg>)"),
        subject_figure("inf-end", R"(<svg><line x1="-inf"/></svg>)"),
        subject_figure("inf-start", R"(<svg><line x1="inf"/></svg>)"),
        subject_figure("ok2", "<svg>infinite</svg>"),
        subject_figure("ok3", "<svg/>"),
        subject_figure("ok4", "<svg/>"),
        subject_figure("ok5", "<svg/>"),
    };
    const auto out = plan(model, divider_inputs(), std::nullopt, 1);
    std::vector<std::string> slugs;
    for (const Figure& f : out) slugs.push_back(f.slug);
    // Must stop the test here when fewer than four came back, since the slice below takes begin()
    // + 4.
    ASSERT_GE(slugs.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(slugs.begin(), slugs.begin() + 4),
              (std::vector<std::string>{"ok1", "ok2", "ok3", "ok4"}));
    // Whatever follows the fourth place must be an engine figure, so an ok5 that slipped past the
    // cap would fail here.
    for (std::size_t i = 4; i < slugs.size(); ++i) EXPECT_NE(slugs[i].find("-live-"), std::string::npos);
}

TEST_F(PlannerPlanFigures, EngineFiguresFollowTheSubjectFigures) {
    const SubjectModel with = model_with_figures(true);
    subject_side.figures = {subject_figure("s1", "<svg/>"), subject_figure("s2", "<svg/>"),
                            subject_figure("s3", "<svg/>"), subject_figure("s4", "<svg/>")};
    const auto out = plan(with, divider_inputs());
    // Four subject figures fill their cap, so more than four means the engine added at least one;
    // the next line limits it to four of its own.
    ASSERT_GT(out.size(), 4u);
    ASSERT_LE(out.size(), 8u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(out[i].slug, "s" + std::to_string(i + 1));
    for (std::size_t i = 4; i < out.size(); ++i) {
        // Engine figures are numbered from 1 whatever precedes them: index 4 gives 4 - 3 = 1. The
        // underscore of the key becomes a hyphen in the slug.
        EXPECT_EQ(out[i].slug, "voltage-divider-live-" + std::to_string(i - 3));
        EXPECT_EQ(out[i].svg.find("NaN"), std::string::npos);
    }

    // Without a figures entry only engine figures come back.
    const auto alone = plan(model_with_figures(false), divider_inputs());
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(alone.front().slug, "voltage-divider-live-1");
    EXPECT_EQ(alone.front().kind, "curve");
}

}  // namespace
}  // namespace tn
