// The subject's figures entry: which figures each key gets, schematics and
// charts, in what order they come, and the engine's figures entry returning the
// schematic first.
#include <gtest/gtest.h>

#include <string>

#include "schematic_test_support.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace {

using ee_figures_test::made_answer;
using ee_figures_test::Solved;
using ee_figures_test::text_inputs;

// Checks which figures the subject's entry yields for a key and in what order, first through
// `ee::draw_figures` and the `Solved` helper and then through the engine's JSON entry. Most tests
// solve a problem, reduce the figure list to its slugs or look at the first figure, and compare.
// Editing the answer or supplying a hand-made one reaches cases a plain solve does not give. The
// JSON test sends one request text to the solver and to the figures entry, then parses the
// returned array.
tn::JsonValue number(double x) {
    return tn::JsonValue::number_or_null(x);
}

// Keeps the order of the figures, so comparing the result with a literal list checks presence,
// absence and sequence at once. No figures gives an empty list.
std::vector<std::string> slugs(const std::vector<tn::Figure>& figures) {
    std::vector<std::string> out;
    for (const tn::Figure& f : figures) out.push_back(f.slug);
    return out;
}

TEST(SubjectFiguresEntry, AppendsToTheList) {
    Solved solved("voltage_divider", text_inputs({{"Vin", "12 V"}, {"R1", "1 kohm"}, {"R2", "2 kohm"}}));
    // Starts with one marked figure already in place. The entry has to add behind it; clearing or
    // overwriting the list would lose the "kept" slug.
    std::vector<tn::Figure> out(1);
    out[0].slug = "kept";
    ee::draw_figures(out, solved.context());
    EXPECT_EQ(slugs(out), (std::vector<std::string>{"kept", "voltage-divider-schematic"}));
}

// The full slug list is compared, so a schematic drawn in addition to a chart would fail here just
// as a missing chart would.
TEST(SubjectFiguresEntry, ChartKeysDrawTheirChartsAlone) {
    struct Case {
        const char* key;
        std::vector<tn::NamedInput> inputs;
        // The expected result, in drawing order. An empty list means that the subject must add
        // nothing for that key. The member shares its name with the helper function, which the
        // loop below can still call because the member is reached through c.
        std::vector<std::string> slugs;
    };
    const Case cases[] = {
        // Not in the table: the subject draws nothing, the engine's own figures are elsewhere.
        {"power_factor_correction",
         text_inputs({{"P", "10 kW"}, {"pf_old", "0.7"}, {"pf_new", "0.95"}, {"V", "230 V"}, {"f", "50 Hz"}}),
         {}},
        {"truth_table_sop", text_inputs({{"expression", "A and not B"}}), {"truth-table-sop-kmap"}},
        {"twos_complement_decode", text_inputs({{"pattern", "11110110"}}), {"twos-complement-decode-bits"}},
        // A key that differs from a table key in letter case is not in the table.
        {"Voltage_divider", text_inputs({{"Vin", "12 V"}, {"R1", "1 kohm"}, {"R2", "2 kohm"}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Solved solved(c.key, c.inputs);
        // The solve outcome is not asserted, so a row may use a key that is expected to draw
        // nothing, such as the one with the capital letter.
        EXPECT_EQ(slugs(solved.figures()), c.slugs);
    }
}

// A key being in the table is not enough: without Vout the schematic is left out, and no other
// figure takes its place.
TEST(SubjectFiguresEntry, ATableKeyWithoutItsSchematicGetsNothing) {
    Solved solved("voltage_divider", text_inputs({{"Vin", "12 V"}, {"R1", "1 kohm"}, {"R2", "2 kohm"}}));
    std::erase_if(solved.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "Vout"; });
    EXPECT_TRUE(solved.figures().empty());
}

// Runs one solvable example per key listed here. The list is written out by hand and not read from
// the table, so a key added there needs its own row to be covered.
TEST(SubjectFiguresEntry, EveryLandedTableKeyDrawsItsSchematic) {
    struct Case {
        const char* key;
        std::vector<tn::NamedInput> inputs;
    };
    // The transformer row spells out its input values because its turns counts are integers while
    // its voltage and load are texts; the other rows pass texts throughout.
    const Case cases[] = {
        {"voltage_divider", text_inputs({{"Vin", "12 V"}, {"R1", "1000 ohm"}, {"R2", "2000 ohm"}})},
        {"current_divider", text_inputs({{"I", "6 A"}, {"R1", "4 ohm"}, {"R2", "2 ohm"}})},
        {"wheatstone_bridge",
         text_inputs(
             {{"Vs", "10 V"}, {"R1", "100 ohm"}, {"R2", "200 ohm"}, {"R3", "150 ohm"}, {"R4", "250 ohm"}})},
        {"thevenin_equivalent",
         text_inputs({{"netlist", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000"}, {"node_a", "2"}, {"node_b", "0"}})},
        {"norton_equivalent",
         text_inputs({{"netlist", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000"}, {"node_a", "2"}, {"node_b", "0"}})},
        {"max_power_transfer", text_inputs({{"Vth", "12 V"}, {"Rth", "6 ohm"}})},
        {"rc_filter",
         text_inputs({{"R", "1000 ohm"}, {"C", "1e-07 F"}, {"f", "1591.55 Hz"}, {"filter", "lowpass"}})},
        {"transformer",
         {{"Np", tn::InputValue::integer(500)},
          {"Ns", tn::InputValue::integer(50)},
          {"Vp", tn::InputValue::text("230 V")},
          {"RL", tn::InputValue::text("10 ohm")}}},
        {"three_phase_load",
         text_inputs({{"VL", "400 V"}, {"R", "8 ohm"}, {"X", "6 ohm"}, {"connection", "wye"}})},
        {"series_resistance", text_inputs({{"R", "10, 20, 30"}})},
        {"parallel_resistance", text_inputs({{"R", "10, 40"}})},
        {"series_inductance", text_inputs({{"L", "10, 22"}, {"unit", "mH"}})},
        {"parallel_inductance", text_inputs({{"L", "10, 40"}, {"unit", "mH"}})},
        {"series_capacitance", text_inputs({{"C", "3, 6"}, {"unit", "uF"}})},
        {"parallel_capacitance", text_inputs({{"C", "3, 6"}, {"unit", "uF"}})},
        {"series_rlc_impedance",
         text_inputs({{"R", "100 ohm"}, {"L", "0.05 H"}, {"C", "1e-05 F"}, {"f", "1000 Hz"}})},
        {"series_rlc_resonance", text_inputs({{"R", "10 ohm"}, {"L", "0.01 H"}, {"C", "1e-06 F"}})},
        {"parallel_rlc_impedance",
         text_inputs({{"R", "1000 ohm"}, {"L", "0.01 H"}, {"C", "1e-06 F"}, {"f", "1000 Hz"}})},
        {"parallel_rlc_resonance", text_inputs({{"R", "10 ohm"}, {"L", "0.01 H"}, {"C", "1e-06 F"}})},
        {"delta_to_wye", text_inputs({{"Rab", "10 ohm"}, {"Rbc", "20 ohm"}, {"Rca", "30 ohm"}})},
        {"wye_to_delta", text_inputs({{"Ra", "5 ohm"}, {"Rb", "10 ohm"}, {"Rc", "20 ohm"}})},
        {"resistor_network", text_inputs({{"network", "10 + (20 || 30)"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Solved solved(c.key, c.inputs);
        // Streams the solver's message into the failure, so a row with unsuitable inputs explains
        // itself instead of showing up as a missing figure.
        ASSERT_EQ(solved.answer().outcome, "SOLVED") << solved.answer().message;
        const std::vector<tn::Figure> figures = solved.figures();
        ASSERT_EQ(figures.size(), 1u);
        // Derives the expected slug from the key: delta_to_wye becomes delta_to_wye-schematic, and
        // replacing the underscores gives delta-to-wye-schematic. A schematic whose slug departs
        // from this pattern fails here.
        std::string slug = std::string(c.key) + "-schematic";
        std::replace(slug.begin(), slug.end(), '_', '-');
        // The figure's own title is handed in as the expected one, so its wording is not pinned in
        // this loop; the next line still requires that there is one.
        ee_figures_test::expect_figure(figures[0], slug, "schematic", figures[0].title);
        EXPECT_FALSE(figures[0].title.empty());
        // Read after the figures were drawn: the schematic has to come from the answer already at
        // hand, without spending further solves.
        EXPECT_EQ(solved.context().solves_used, 0u);
    }
}

// The answer is made by hand, with the given quantities in the first list and the computed ones in
// the second. That fixes vC, i and ζ exactly, so the labels do not hang on a simulated instant.
TEST(SubjectFiguresEntry, SeriesRlcStepPutsItsSchematicFirst) {
    // vC and i at the asked instant; ζ = (R / 2) √(C / L) = 0.5 for 100 Ω, 10 mH, 1 µF.
    Solved solved("series_rlc_step", {},
                  made_answer({{"R", 100}, {"L", 0.01}, {"C", 1e-6}, {"V", 10}},
                              {{"vC", number(8.5)},
                               {"i", number(0.002)},
                               {"zeta", number(0.5)},
                               {"response", tn::JsonValue::string("underdamped")}}));
    const std::vector<tn::Figure> figures = solved.figures();
    // At least one rather than exactly one: further figures may follow, but the schematic has to
    // be at index 0.
    ASSERT_GE(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    ee_figures_test::expect_figure(f, "series-rlc-step-schematic", "schematic",
                                   "The series RLC circuit with its computed values");
    // Two computed lines stand under the circuit, 20 apart, with four spaces between the entries
    // of a line. The current 0.002 is shown as 2 mA, so values are scaled to a prefix before they
    // are printed.
    EXPECT_TRUE(f.svg.find(ee_figures_test::text_element("tnp-vt", "260.0", "272.0", "middle",
                                                         "vC = 8.5 V    i = 2 mA")) != std::string::npos);
    EXPECT_TRUE(f.svg.find(ee_figures_test::text_element("tnp-vt", "260.0", "292.0", "middle",
                                                         "ζ = 0.5    underdamped")) != std::string::npos);
    EXPECT_TRUE(f.svg.find(">V</text>") != std::string::npos);  // the DC source is labelled with V
    // The caption lists the same four results as the drawing but parts them with semicolons, so
    // the two texts are pinned separately.
    EXPECT_EQ(f.caption,
              "The series RLC circuit with R, L and C as given, labelled with what was computed for "
              "these inputs: vC = 8.5 V; i = 2 mA; ζ = 0.5; underdamped.");

    // Without the response text its line stays empty.
    std::erase_if(solved.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "response"; });
    const std::vector<tn::Figure> bare = solved.figures();
    ASSERT_GE(bare.size(), 1u);
    // The separator after ζ remains when the response is gone, and the missing word does not
    // suppress the figure as a missing Vout does for the divider.
    EXPECT_TRUE(bare[0].caption.ends_with("ζ = 0.5; ."));
}

// Goes through JSON text in both directions, so it also covers the field names slug, kind, title,
// svg and caption that a caller of the engine reads.
TEST(SubjectFiguresEntry, EngineEntryListsTheSchematicFirst) {
    const std::string request =
        R"({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"target":null})";
    // Solved first as a control, with the whole answer printed on failure. The figures call below
    // receives the request again, not this answer.
    const std::string answer = tn::solve_json(ee::subject_model(), request);
    ASSERT_NE(answer.find("\"SOLVED\""), std::string::npos) << answer;
    // Held in a local for the rest of the test, because first and svg are references into the
    // parsed document. The assertions below settle that it parsed, is an array and is not empty
    // before item 0 is read.
    const auto figures = tn::json_parse(tn::figures_for_request(ee::subject_model(), request));
    ASSERT_TRUE(figures);
    ASSERT_TRUE(figures->is_array());
    ASSERT_GE(figures->items().size(), 1u);
    const tn::JsonValue& first = figures->items()[0];
    EXPECT_EQ(first.find("slug")->as_string(), "voltage-divider-schematic");
    EXPECT_EQ(first.find("kind")->as_string(), "schematic");
    EXPECT_EQ(first.find("title")->as_string(), "Voltage divider with its solved output and current");
    const std::string& svg = first.find("svg")->as_string();
    // Checked after the SVG has passed through JSON escaping and parsing, so markup damaged on the
    // way, for instance at its quotes, would show up here.
    EXPECT_TRUE(ee_figures_test::is_well_formed_xml(svg));
    EXPECT_NE(svg.find(">Vout = 8 V<"), std::string::npos);
    // A prefix check: the divider test in the schematics suite compares a caption of this kind in
    // full, including the inputs that follow.
    EXPECT_TRUE(first.find("caption")->as_string().starts_with(
        "Voltage divider: Vin across R1 (top) and R2 (to ground), no load. Labelled with what was computed "
        "for "
        "these inputs: Vout = 8 V across R2, I = 4 mA through both."));
}

}  // namespace
