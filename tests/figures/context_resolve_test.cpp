// The re-solves of the subject's figures through a FigureContext, on the real
// subject model: the counter and its limit, the changes and what counts as solved.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ee/subject.hpp"
#include "engine/solve.hpp"
#include "tn/figure.hpp"
#include "tn/subject_model.hpp"

namespace tn {
// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace context_resolve_test {
namespace {

std::vector<NamedInput> divider_inputs() {
    std::vector<NamedInput> inputs;
    inputs.push_back({"Vin", InputValue::text("12 V")});
    inputs.push_back({"R1", InputValue::integer(1000)});
    inputs.push_back({"R2", InputValue::text("2 kohm")});
    return inputs;
}

// A context over a request and its own answer, as the planner builds it.
struct ContextFixture {
    std::string key;
    std::vector<NamedInput> inputs;
    Answer answer;
    FigureContext context;

    ContextFixture(std::string k, std::vector<NamedInput> in)
        : key(std::move(k)),
          inputs(std::move(in)),
          answer(solved(key, inputs)),
          context{ee::subject_model(), key, inputs, answer, std::nullopt} {}

    static Answer solved(std::string_view key, const std::vector<NamedInput>& inputs) {
        Answer a;
        solve(a, ee::subject_model(), key, inputs, std::nullopt);
        return a;
    }
};

double vout(const std::optional<Answer>& answer) {
    if (!answer) return std::numeric_limits<double>::quiet_NaN();
    return output_number(*answer, "Vout").value_or(std::numeric_limits<double>::quiet_NaN());
}

TEST(FigureContextResolve, ChangesReplaceOrAppendAndLeaveTheRequestAlone) {
    ContextFixture f("voltage_divider", divider_inputs());
    ASSERT_EQ(f.answer.outcome, outcome::solved);
    EXPECT_DOUBLE_EQ(vout(f.answer), 8.0);  // 12 * 2000 / 3000

    // No change: the same request again.
    EXPECT_DOUBLE_EQ(vout(resolve_with(f.context, {})), 8.0);
    // The first R2 is replaced; the later of two changes of one name wins: 12 * 3000 / 4000.
    EXPECT_DOUBLE_EQ(vout(resolve_with(f.context, {{"R2", InputValue::floating(6000.0)},
                                                   {"R2", InputValue::text("3 kohm")}})),
                     9.0);
    EXPECT_EQ(f.context.solves_used, 2u);
    ASSERT_EQ(f.inputs.size(), 3u);
    EXPECT_EQ(f.inputs[2].value.as_text(), "2 kohm");

    // A request without R2 is not solved; the change that names R2 appends it.
    std::vector<NamedInput> partial = divider_inputs();
    partial.pop_back();
    ContextFixture g("voltage_divider", std::move(partial));
    EXPECT_EQ(g.answer.outcome, outcome::needs_input);
    EXPECT_DOUBLE_EQ(vout(resolve_with(g.context, {{"R2", InputValue::integer(1000)}})), 6.0);
    EXPECT_EQ(g.inputs.size(), 2u);
}

TEST(FigureContextResolve, UnsolvedOutcomesAreCountedAndGiveNone) {
    ContextFixture f("voltage_divider", divider_inputs());
    // A refusal of the procedure, an input the capability lacks, a unit of the wrong kind.
    EXPECT_FALSE(resolve_with_numbers(f.context, {{"R1", -5.0}}));
    EXPECT_FALSE(resolve_with(f.context, {{"X", InputValue::integer(1)}}));
    EXPECT_FALSE(resolve_with(f.context, {{"R1", InputValue::text("3 V")}}));
    EXPECT_EQ(f.context.solves_used, 3u);
}

TEST(FigureContextResolve, NonFiniteNumbersAreNotSolved) {
    ContextFixture f("voltage_divider", divider_inputs());
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(resolve_with_numbers(f.context, {{"R1", inf}}));
    EXPECT_FALSE(resolve_with_numbers(f.context, {{"R1", nan}}));
    EXPECT_FALSE(resolve_with_numbers(f.context, {{"R1", 500.0}, {"R2", -inf}}));
    EXPECT_EQ(f.context.solves_used, 0u);
    // Two finite pairs: 12 * 1000 / 1500.
    EXPECT_DOUBLE_EQ(vout(resolve_with_numbers(f.context, {{"R1", 500.0}, {"R2", 1000.0}})), 8.0);
    EXPECT_EQ(f.context.solves_used, 1u);
}

TEST(FigureContextResolve, TheLimitStopsEveryOperationWithoutSolving) {
    ContextFixture f("voltage_divider", divider_inputs());
    ASSERT_EQ(f.context.solve_limit, 400u);
    for (int i = 1; i < 400; ++i) ASSERT_TRUE(resolve_with_numbers(f.context, {{"R1", 1000.0 + i}})) << i;
    EXPECT_EQ(f.context.solves_used, 399u);
    EXPECT_TRUE(resolve_with(f.context, {}));  // the 400th runs
    EXPECT_EQ(f.context.solves_used, 400u);

    EXPECT_FALSE(resolve_with(f.context, {}));
    EXPECT_FALSE(resolve_with_numbers(f.context, {{"R1", 10.0}}));
    EXPECT_FALSE(solve_with_inputs(f.context, "voltage_divider", divider_inputs()));
    const double samples[] = {1.0, 2.0};
    EXPECT_TRUE(sweep_output(f.context, "R1", samples, "Vout", {}).empty());
    EXPECT_EQ(f.context.solves_used, 400u);
}

TEST(FigureContextResolve, SolveWithInputsSolvesAnotherCapability) {
    ContextFixture f("voltage_divider", divider_inputs());
    std::vector<NamedInput> series;
    series.push_back({"R", InputValue::text("100, 220, 330")});
    const std::optional<Answer> answer = solve_with_inputs(f.context, "series_resistance", series);
    ASSERT_TRUE(answer);
    EXPECT_DOUBLE_EQ(output_number(*answer, "equivalent").value_or(0.0), 650.0);
    EXPECT_FALSE(solve_with_inputs(f.context, "no_such_capability", series));
    EXPECT_EQ(f.context.solves_used, 2u);
}

TEST(FigureContextResolve, SweepKeepsFiniteOutputsInSampleOrder) {
    ContextFixture f("voltage_divider", divider_inputs());
    // R1 = -1 is refused and leaves no point; the fixed Vin = 6 V holds for every sample,
    // and a fixed pair naming the swept input is overridden by the sample.
    const double samples[] = {2000.0, -1.0, 1000.0, 4000.0};
    const auto points = sweep_output(f.context, "R1", samples, "Vout", {{"Vin", 6.0}});
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], (std::pair{2000.0, 3.0}));
    EXPECT_EQ(points[1], (std::pair{1000.0, 4.0}));
    EXPECT_EQ(points[2], (std::pair{4000.0, 2.0}));
    EXPECT_EQ(f.context.solves_used, 4u);

    const auto overridden = sweep_output(f.context, "R1", std::span(samples, 1), "Vout", {{"R1", 1.0}});
    ASSERT_EQ(overridden.size(), 1u);
    EXPECT_DOUBLE_EQ(overridden[0].second, 6.0);  // R1 = 2000, not 1: 12 * 2000 / 4000
    EXPECT_TRUE(sweep_output(f.context, "R1", {}, "Vout", {}).empty());
    EXPECT_EQ(f.context.solves_used, 5u);
}

TEST(FigureContextResolve, SweepOfAnOutputThatIsNoNumberCountsButGivesNoPoints) {
    std::vector<NamedInput> inputs;
    inputs.push_back({"Vin", InputValue::text("3.3 V")});
    inputs.push_back({"Vref", InputValue::text("5 V")});
    inputs.push_back({"bits", InputValue::integer(8)});
    ContextFixture f("adc_conversion", std::move(inputs));
    ASSERT_EQ(f.answer.outcome, outcome::solved);
    const double samples[] = {1.0, 2.0, 3.0};
    EXPECT_TRUE(sweep_output(f.context, "Vin", samples, "binary", {}).empty());
    EXPECT_EQ(f.context.solves_used, 3u);
}

}  // namespace
}  // namespace context_resolve_test
}  // namespace tn
