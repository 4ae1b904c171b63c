// The structural stages as the planner calls them: which figures they add, in
// which order and under which kinds, on real capabilities and hand-made plans.
#include <gtest/gtest.h>

#include "ee/subject.hpp"
#include "figures/stage_context.hpp"
#include "figures/stage_structures.hpp"
#include "figures/sweep_inputs.hpp"
#include "json/json.hpp"
#include "pack/procedure.hpp"
#include "structures_fixture.hpp"
#include "tn/engine.hpp"

namespace tn {
namespace {

using test::SolvedRequest;

// Order and duplicates are kept, so one comparison with a list of kinds checks how many figures
// came, in which order and of which kind.
std::vector<std::string> kinds_of(const std::vector<Figure>& figures) {
    std::vector<std::string> kinds;
    for (const Figure& f : figures) kinds.push_back(f.kind);
    return kinds;
}

TEST(StructuresStage, TruthAndGenotypeFiguresAreAddedAtOnce) {
    {
        SolvedRequest request;
        test::solve_and_plan(
            request, ee::subject_model(), "boolean_evaluate",
            {{"expression", InputValue::text("A | B")}, {"values", InputValue::text("A=0, B=1")}});
        SolveBudget budget = test::unlimited_budget(request);
        // The stage returns its figures through this vector, which the context refers to. It
        // starts empty, so whatever it holds after the call was added by the stage.
        std::vector<Figure> engine;
        ProbeResults no_probes;
        StageContext stage{budget, request.plan, no_probes, " Your inputs: x.", "boolean-evaluate", engine};
        truth_and_punnett_stage(stage);
        EXPECT_EQ(kinds_of(engine), std::vector<std::string>{"truth"});
        // This check is fatal because the next lines index the first element.
        ASSERT_EQ(engine.size(), 1u);
        // The slug is the text handed to the context, then "-live-" and a number that starts at 1
        // for the first figure in an empty list.
        EXPECT_EQ(engine[0].slug, "boolean-evaluate-live-1");
        // The fourth member of the context ends the caption unchanged. Its leading space separates
        // it from the sentence before, so the caller has to supply that space.
        EXPECT_TRUE(engine[0].caption.ends_with(" Your inputs: x."));
    }
    {
        SolvedRequest request;
        test::solve_and_plan(request, test::structures_model(), "cross",
                             {{"P1", InputValue::text("Aa")}, {"P2", InputValue::text("aa")}});
        SolveBudget budget = test::unlimited_budget(request);
        std::vector<Figure> engine;
        ProbeResults no_probes;
        StageContext stage{budget, request.plan, no_probes, "", "cross", engine};
        truth_and_punnett_stage(stage);
        // One request can add two figures of the same kind. The extra parentheses keep the macro
        // from splitting the braced list at its comma.
        EXPECT_EQ(kinds_of(engine), (std::vector<std::string>{"punnett", "punnett"}));
    }
}

TEST(StructuresStage, AtMostTwoStructuralFiguresInTheirOrder) {
    // A graph from the answer, a point table among the inputs and a list output:
    // the graph and the points are added, the series is dropped.
    InputSpec points_spec = test::declared_spec("P", InputType::Matrix);
    std::vector<NamedInput> inputs{{"P", InputValue::text("0 0; 1 1; 2 0")}};
    FigurePlan plan;
    plan.descriptors.push_back(test::descriptor_of(points_spec));
    plan.inputs = inputs;
    // The value is a JSON list of name pairs, here the edges A-B and B-C.
    plan.outputs.push_back(test::output_of("edges", R"([["A", "B"], ["B", "C"]])"));
    // This third candidate makes the limit visible: with only the graph and the points, a result
    // of two figures would not show that anything is held back.
    plan.outputs.push_back(test::output_of("s", "[1.5, 2.5, 3.5]"));
    SolveBudget budget =
        make_solve_budget(ee::subject_model(), "none", std::nullopt, 400, std::nullopt, false);
    std::vector<Figure> engine;
    ProbeResults no_probes;
    StageContext stage{budget, plan, no_probes, "", "k", engine};
    structural_stage(stage);
    EXPECT_EQ(kinds_of(engine), (std::vector<std::string>{"graph", "points"}));
    // The shapes are read from the values already in the plan, so adding them must not cost a
    // single solve.
    EXPECT_EQ(budget.solves, 0u);

    // With three figures already there, only the fourth is taken.
    std::vector<Figure> nearly_full(3);
    ProbeResults nearly_full_probes;
    StageContext nearly_full_stage{budget, plan, nearly_full_probes, "", "k", nearly_full};
    structural_stage(nearly_full_stage);
    EXPECT_EQ(nearly_full.size(), 4u);
    // New figures go to the end, behind the ones already there.
    EXPECT_EQ(nearly_full.back().kind, "graph");
}

TEST(StructuresStage, ListOutputsOfARealCapability) {
    SolvedRequest request;
    test::solve_and_plan(request, ee::subject_model(), "truth_table_sop",
                         {{"expression", InputValue::text("A & B | C")}});
    ASSERT_EQ(request.answer.outcome, "SOLVED");
    SolveBudget budget = test::unlimited_budget(request);
    std::vector<Figure> engine;
    ProbeResults no_probes;
    StageContext stage{budget, request.plan, no_probes, "", "truth-table-sop", engine};
    structural_stage(stage);
    // With A as the highest bit of the row number, C = 1 gives rows 1, 3, 5 and 7, and A = B = 1
    // gives 6 and 7. Row 7 is in both groups, which leaves five entries.
    ASSERT_EQ(kinds_of(engine), std::vector<std::string>{"series"});
    // minterms of A·B + C, counted by brute force: rows 1, 3, 5, 6, 7.
    EXPECT_EQ(engine[0].caption,
              "Every entry of minterms as computed for your inputs (5 entries: 1, 3, 5, 6, 7).");
    EXPECT_EQ(engine[0].title, "The computed rows where the expression is 1");
}

TEST(StructuresStage, VectorsAndListOfNodalVoltages) {
    SolvedRequest request;
    // The equations are 2x - y = 1 and -x + 2y = 0. The second gives x = 2y, so 3y = 1, y = 1/3
    // and x = 2/3, which the caption shows with four decimals.
    test::solve_and_plan(request, ee::subject_model(), "nodal_voltages",
                         {{"A", InputValue::text("2 -1; -1 2")}, {"b", InputValue::text("1, 0")}});
    ASSERT_EQ(request.answer.outcome, "SOLVED");
    SolveBudget budget = test::unlimited_budget(request);
    std::vector<Figure> engine;
    ProbeResults no_probes;
    StageContext stage{budget, request.plan, no_probes, "", "nodal-voltages", engine};
    structural_stage(stage);
    // The 2 x 2 system: voltages (2/3, 1/3).
    ASSERT_EQ(kinds_of(engine), (std::vector<std::string>{"points", "series"}));
    // One list of two numbers yields two figures: a plane vector under the kind "points" and its
    // entries as a "series". Only the part of the caption with the values is compared, and the
    // whole caption is printed on failure.
    EXPECT_NE(engine[0].caption.find("voltages = (0.6667, 0.3333)"), std::string::npos) << engine[0].caption;

    // Where the subject already drew its plane vectors or bars, the engine's own
    // picture of the same list is not drawn again.
    struct Case {
        // Kinds the subject has drawn before the stage runs. The trace label reads the first one,
        // so the list must not be empty.
        std::vector<std::string> subject;
        // Kinds the stage is still expected to add, in order.
        std::vector<std::string> engine;
    };
    // Only "vectors" takes away a figure here, the "points" one. With "bars" or "schematic" both
    // figures still come.
    const Case cases[] = {
        {{"vectors"}, {"series"}},
        {{"bars"}, {"points", "series"}},
        {{"schematic"}, {"points", "series"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.front());
        // Each case needs its own empty list, because the stage appends and figures left from an
        // earlier case would use up the total of four.
        std::vector<Figure> again;
        ProbeResults subject;
        // The count and the kinds are separate fields, so both are set from the same list to
        // agree.
        subject.subject_figures = c.subject.size();
        subject.subject_kinds = c.subject;
        StageContext with_subject{budget, request.plan, subject, "", "nodal-voltages", again};
        structural_stage(with_subject);
        EXPECT_EQ(kinds_of(again), c.engine);
    }
}

// Without the wall clock, so that a slow or busy machine draws the same figures.
TEST(StructuresStage, ThroughTheFiguresEntry) {
    struct Case {
        const char* request;
        const char* kind;
        const char* title;
    };
    const Case cases[] = {
        {R"({"key": "boolean_evaluate", "inputs": {"expression": "A & B | C", "values": "A=1, B=0, C=1"}, "clock": false})",
         "truth", "Truth table: value for every value of A, B, C"},
        {R"({"key": "truth_table_sop", "inputs": {"expression": "A & B | C"}, "clock": false})", "series",
         "The computed rows where the expression is 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // The entry takes JSON text and returns JSON text. Reading the result back also checks
        // that it parses.
        auto figures = json_read(figures_for_request(ee::subject_model(), c.request));
        ASSERT_TRUE(figures && figures->is_array());
        // The pointer refers into the parsed array, which lives until the end of the loop body.
        // The first figure of the wanted kind is kept, and figures of other kinds may stand around
        // it.
        const JsonValue* found = nullptr;
        for (const JsonValue& figure : figures->items())
            if (figure.find("kind")->as_string() == c.kind && found == nullptr) found = &figure;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->find("title")->as_string(), c.title);
        EXPECT_TRUE(test::is_clean_svg_body(found->find("svg")->as_string()));
    }
}

TEST(StructuresStage, RealCapabilitiesWithoutStructure) {
    struct Case {
        const char* key;
        std::vector<NamedInput> inputs;
    };
    // Entered two-entry vectors alone are no figure (no answer vector); a
    // vector and an integer input are no Boolean text.
    const Case cases[] = {
        {"phasor_sum", {{"amplitudes", InputValue::text("1, 2")}, {"phases_deg", InputValue::text("0, 90")}}},
        {"rectangular_to_polar", {{"real", InputValue::text("3")}, {"imag", InputValue::text("4")}}},
        {"minterms_to_sop",
         {{"minterms", InputValue::text("1, 3, 5")}, {"variables", InputValue::integer(3)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SolvedRequest request;
        test::solve_and_plan(request, ee::subject_model(), c.key, c.inputs);
        // A solved answer shows that the figures are absent because of the shape of the values and
        // not because the request failed.
        ASSERT_EQ(request.answer.outcome, "SOLVED");
        SolveBudget budget = test::unlimited_budget(request);
        std::vector<Figure> engine;
        ProbeResults no_probes;
        StageContext stage{budget, request.plan, no_probes, "", "k", engine};
        // Both stages share one list, so the emptiness check has to come before the second stage
        // adds to it.
        truth_and_punnett_stage(stage);
        EXPECT_TRUE(engine.empty());
        // Only the computed values as bars may come; no structural shape.
        structural_stage(stage);
        // An empty list passes too: bars are allowed here but not required.
        for (const Figure& f : engine) EXPECT_EQ(f.kind, "bars");
        // The count covers both stages, so neither may solve again when it finds nothing to draw.
        EXPECT_EQ(budget.solves, 0u);
    }
}

}  // namespace
}  // namespace tn
