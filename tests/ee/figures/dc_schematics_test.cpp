// The DC schematics drawn from real solves: every label and caption checked
// against values computed here a second way.
#include <gtest/gtest.h>

#include "figure_geometry.hpp"
#include "schematic_test_support.hpp"

namespace {

using ee_figures_test::contains;
using ee_figures_test::expect_figure;
using ee_figures_test::occurrences;
using ee_figures_test::Solved;
using ee_figures_test::text_element;
using ee_figures_test::text_inputs;

// Solves small DC circuits through the `Solved` helper, or builds answers by hand, and checks the
// SVG text and captions drawn from them. A typical test takes the figure list, asserts its size
// before indexing, then searches the markup for exact strings, so coordinates and number
// formatting are pinned as well as values. Some tests edit the held answer and ask for the figures
// again, which shows how the drawing reacts to absent values. Others call the drawing pieces
// directly on a canvas, or run a geometry check on crowded layouts.
TEST(DividerSchematics, VoltageDividerLabelsTheSolvedValues) {
    // Vout = 9 V * 3.3 / 8 = 3.7125 V (the double below it prints 3.712); I = 9 V / 8 kΩ = 1.125 mA.
    Solved solved("voltage_divider", text_inputs({{"Vin", "9 V"}, {"R1", "4.7 kohm"}, {"R2", "3.3 kohm"}}));
    // The list is held in a local because f below is a reference into it and must stay valid to
    // the end of the test.
    const std::vector<tn::Figure> figures = solved.figures();
    // An ASSERT rather than an EXPECT: it leaves the test here, so figures[0] is not read from an
    // empty list.
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "voltage-divider-schematic", "schematic",
                  "Voltage divider with its solved output and current");
    // The arguments are class, x, y, text anchor and content. Coordinates are compared as text
    // with one decimal, so moving a label by 0.1 in the drawing code breaks this line.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "430.0", "198.0", "middle", "Vout = 3.712 V")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "207.0", "50.0", "middle", "I = 1.125 mA")));
    // Name and value are stacked 16 apart at the same x: R1 at y 104, its value at y 120. R2's
    // value sits at 215, which is 95 lower, the same distance as between the two resistors' upper
    // leads (83.5 and 178.5).
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "322.0", "104.0", "start", "R1")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "322.0", "120.0", "start", "4.7 kΩ")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "322.0", "215.0", "start", "3.3 kΩ")));
    // Anchored at its end, the text grows leftwards from x 86. The source circle has centre 110
    // and radius 18, so its left edge is at 92 and a gap of 6 remains.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "86.0", "168.0", "end", "9 V")));
    EXPECT_TRUE(contains(f.svg, "viewBox=\"0 0 520 300\""));
    // The closing quote in the class name matters: without it the pattern would also accept dots
    // of class tnp-kd at that x.
    EXPECT_EQ(occurrences(f.svg, "<circle class=\"tnp-k\" cx=\"420.0\""), 2u);  // the two output terminals
    // The whole caption is compared here. Computed values appear in formatted form, while the
    // inputs are repeated as they were typed, "4.7 kohm" rather than the "4.7 kΩ" of the label.
    EXPECT_EQ(
        f.caption,
        "Voltage divider: Vin across R1 (top) and R2 (to ground), no load. Labelled with what was computed "
        "for these inputs: Vout = 3.712 V across R2, I = 1.125 mA through both. Your inputs: Vin = 9 V, "
        "R1 = 4.7 kohm, R2 = 3.3 kohm.");
}

// Pins the order of the markup as well as its content. SVG paints later elements over earlier
// ones, so a reordering could change the picture while a plain search for the parts still passed.
// Other elements may stand between the listed ones.
TEST(DividerSchematics, VoltageDividerElementsInDrawingOrder) {
    Solved solved("voltage_divider", text_inputs({{"Vin", "12 V"}, {"R1", "1 kohm"}, {"R2", "2 kohm"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const std::string& svg = figures[0].svg;
    // The last two strokes flank the output label: one ends at y 180, the other resumes at y 214,
    // and the Vout text has its baseline at 198 in the gap. The ground's stem at x 205 is halfway
    // between the source at 110 and the resistors at 300.
    const char* in_order[] = {
        "<circle class=\"tnp-k\" cx=\"110.0\" cy=\"155.0\" r=\"18\"/>",  // the source
        ">Vin</text>",
        "d=\"M110.0,60.0 L300.0,60.0\"",
        "d=\"M300.0,60.0 L300.0,83.5\"",    // R1's upper lead
        "d=\"M300.0,155.0 L300.0,178.5\"",  // R2's upper lead
        "d=\"M110.0,250.0 L420.0,250.0\"",
        "d=\"M300.0,155.0 L420.0,155.0\"",
        "<circle class=\"tnp-kd\" cx=\"300.0\" cy=\"155.0\" r=\"3.2\"/>",
        "<circle class=\"tnp-k\" cx=\"420.0\" cy=\"155.0\" r=\"4\"/>",
        "<circle class=\"tnp-k\" cx=\"420.0\" cy=\"250.0\" r=\"4\"/>",
        "d=\"M205.0,250.0 L205.0,262.0\"",  // the ground's stem
        "d=\"M180.0,60.0 L229.0,60.0\"",    // the arrow's line, 6 short of its tip
        ">I = 4 mA</text>",
        ">R1</text>",
        ">R2</text>",
        ">Vout = 8 V</text>",
        "d=\"M420.0,165.0 L420.0,180.0\"",
        "d=\"M420.0,214.0 L420.0,240.0\"",
    };
    // Starting after the description keeps words in it from matching a drawn label. If the tag
    // were absent, the position would be npos, the first search would find nothing and the test
    // would fail there.
    std::size_t at = svg.find("</desc>");
    for (const char* part : in_order) {
        SCOPED_TRACE(part);
        // Searching from the previous match is what enforces the order: a part that occurs only
        // earlier in the text is reported as not found.
        const std::size_t next = svg.find(part, at);
        ASSERT_NE(next, std::string::npos);
        // The position stays on the match instead of moving past it. That is enough because no
        // listed part is the beginning of another, so two of them cannot match at the same spot.
        at = next;
    }
}

// Vout = 12 V * 2 / 3 = 8 V and I = 12 V / 3 kΩ = 4 mA. Both come out whole, so this also pins
// that no trailing zeros are printed.
TEST(DividerSchematics, TheSpecimenDividerShowsEightVolts) {
    Solved solved("voltage_divider", text_inputs({{"Vin", "12 V"}, {"R1", "1 kohm"}, {"R2", "2 kohm"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-bt", "430.0", "198.0", "middle", "Vout = 8 V")));
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "207.0", "50.0", "middle", "I = 4 mA")));
}

TEST(DividerSchematics, CurrentDividerLabelsBothBranches) {
    // I1 = 6 A * 2 / 6 = 2 A, I2 = 6 A * 4 / 6 = 4 A.
    Solved solved("current_divider", text_inputs({{"I", "6 A"}, {"R1", "4 ohm"}, {"R2", "2 ohm"}}));
    // A second check of the expected currents: 4 Ω in parallel with 2 Ω is 1.333 Ω, so 6 A gives 8
    // V across both branches, hence 2 A through R1 and 4 A through R2. The smaller resistance
    // carries the larger current, which would expose swapped labels.
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "current-divider-schematic", "schematic",
                  "Current divider with its solved branch currents");
    // The branch labels share y 175 and differ in x, 260 for R1's branch and 400 for R2's. R2's
    // value stands at the same x as its current, 22 higher.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "260.0", "175.0", "start", "I1 = 2 A")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "400.0", "175.0", "start", "I2 = 4 A")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "400.0", "153.0", "start", "2 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "76.0", "163.0", "end", "6 A")));
    // Just the opening is compared, so the rest of the caption may change without failing this
    // test.
    EXPECT_TRUE(
        f.caption.starts_with("A current source I feeding R1 in parallel with R2; the branch currents are "
                              "those computed for these inputs: I1 = 2 A, I2 = 4 A."));
}

// Follows the status line through three states: unbalanced, balanced, and with its two optional
// outputs taken away. Unlike Vout, whose absence suppresses the bridge figure, these outputs can
// be missing and the figure is still drawn.
TEST(DividerSchematics, BridgeStatusReadsTheOptionalOutputs) {
    // Vout = 10 V (2/3 - 5/8) = 416.7 mV; balance at R4 = 150 * 200 / 100 = 300 Ω.
    Solved unbalanced(
        "wheatstone_bridge",
        text_inputs(
            {{"Vs", "10 V"}, {"R1", "100 ohm"}, {"R2", "200 ohm"}, {"R3", "150 ohm"}, {"R4", "250 ohm"}}));
    const std::vector<tn::Figure> figures = unbalanced.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "wheatstone-bridge-schematic", "schematic", "Wheatstone bridge with its solved output");
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "280.0", "152.0", "middle", "Vout = 416.7 mV")));
    // The same status text is expected in the drawing and in the caption, so a change of its
    // wording has to be made in both expectations.
    EXPECT_TRUE(contains(
        f.svg, text_element("tnp-vt", "280.0", "300.0", "middle", "balanced: no; balance at R4 = 300 Ω")));
    EXPECT_TRUE(contains(f.svg, "stroke-dasharray=\"5 4\""));
    EXPECT_TRUE(f.caption.starts_with(
        "Wheatstone bridge: Vs across R1, R2 (left arm, top to bottom) and R3, R4 (right arm), as given. "
        "Labelled "
        "with what was computed for these inputs: the voltage between the arm midpoints Vout = 416.7 mV, "
        "balanced: no; balance at R4 = 300 Ω."));

    // With R4 = 300 Ω both arms divide alike: 200 / 300 on the left and 300 / 450 on the right are
    // each 2/3, so the midpoints are at the same voltage and Vout is 0 V.
    Solved balanced(
        "wheatstone_bridge",
        text_inputs(
            {{"Vs", "10 V"}, {"R1", "100 ohm"}, {"R2", "200 ohm"}, {"R3", "150 ohm"}, {"R4", "300 ohm"}}));
    const std::vector<tn::Figure> at_balance = balanced.figures();
    ASSERT_EQ(at_balance.size(), 1u);
    // The angle brackets on both sides tie the match to a complete text element, so extra words
    // before or after the status would fail.
    EXPECT_TRUE(contains(at_balance[0].svg, ">balanced: yes; balance at R4 = 300 Ω<"));

    // Without the optional outputs the status line keeps its first words.
    std::erase_if(balanced.answer().values, [](const tn::AnswerValue& v) {
        return v.symbol == "balanced" || v.symbol == "R4_balance";
    });
    // The figures are asked for again after the edit and follow the changed answer, so the list
    // taken earlier in at_balance cannot stand in for this one.
    const std::vector<tn::Figure> bare = balanced.figures();
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_TRUE(contains(bare[0].svg, ">balanced: </text>"));
    // The caption keeps its sentence frame around the empty status, which leaves a space before
    // the full stop. Vout is still present and reads 0 V.
    EXPECT_TRUE(contains(bare[0].caption, "Vout = 0 V, balanced: ."));
}

// Each row names one value the schematic needs and proves that the figure vanishes without it,
// rather than being drawn with a blank or a made-up number. A schematic that comes to need a
// further value can be covered by adding a row.
TEST(DividerSchematics, AMissingValueLeavesNoFigure) {
    struct Case {
        const char* key;
        std::vector<tn::NamedInput> inputs;
        const char* dropped;
        // Chooses where the value is made missing: true spoils the input held in the answer's si
        // list, false removes a computed output from its values list.
        bool from_si;
    };
    const Case cases[] = {
        {"voltage_divider", text_inputs({{"Vin", "12 V"}, {"R1", "1 kohm"}, {"R2", "2 kohm"}}), "Vout",
         false},
        {"voltage_divider", text_inputs({{"Vin", "12 V"}, {"R1", "1 kohm"}, {"R2", "2 kohm"}}), "R1", true},
        {"current_divider", text_inputs({{"I", "6 A"}, {"R1", "4 ohm"}, {"R2", "2 ohm"}}), "I2", false},
        {"wheatstone_bridge",
         text_inputs({{"Vs", "10 V"}, {"R1", "1 ohm"}, {"R2", "2 ohm"}, {"R3", "3 ohm"}, {"R4", "4 ohm"}}),
         "Vout", false},
        {"max_power_transfer", text_inputs({{"Vth", "10 V"}, {"Rth", "50 ohm"}}), "efficiency", false},
        {"max_power_transfer", text_inputs({{"Vth", "10 V"}, {"Rth", "50 ohm"}}), "Rth", true},
        {"delta_to_wye", text_inputs({{"Rab", "30 ohm"}, {"Rbc", "30 ohm"}, {"Rca", "30 ohm"}}), "Rc", false},
        {"wye_to_delta", text_inputs({{"Ra", "5 ohm"}, {"Rb", "10 ohm"}, {"Rc", "20 ohm"}}), "Rca", false},
        {"wye_to_delta", text_inputs({{"Ra", "5 ohm"}, {"Rb", "10 ohm"}, {"Rc", "20 ohm"}}), "Rb", true},
        {"series_resistance", text_inputs({{"R", "1, 2"}}), "equivalent", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " without " + c.dropped);
        // A new Solved for each row, so the damage done to one answer does not carry over into the
        // next case.
        Solved solved(c.key, c.inputs);
        // These two checks are the control: the intact answer is solved and gives one figure, so
        // the empty list at the end can be put down to the value that was removed.
        ASSERT_EQ(solved.answer().outcome, "SOLVED");
        ASSERT_EQ(solved.figures().size(), 1u);
        if (c.from_si) {
            // A non-finite first entry counts as missing even with a finite one after it.
            for (tn::SiValue& v : solved.answer().si)
                if (v.symbol == c.dropped) v.value = std::numeric_limits<double>::quiet_NaN();
            // Adds a usable 1.0 for the same symbol behind the NaN. A lookup that skipped
            // non-finite entries would find it and draw a figure, and the final check would fail.
            solved.answer().si.push_back({c.dropped, 1.0});
        } else {
            // Removes the output entirely, the other way for a value to be missing; here no entry
            // with that symbol remains.
            std::erase_if(solved.answer().values,
                          [&](const tn::AnswerValue& v) { return v.symbol == c.dropped; });
        }
        // An EXPECT, so a failing row does not keep the later rows from running, whereas a failed
        // ASSERT above ends the whole test.
        EXPECT_TRUE(solved.figures().empty());
    }
}

TEST(EquivalentSchematics, TheveninNamesItsNodes) {
    // Vth = 12 V * 2/3 = 8 V, Rth = 1 kΩ || 2 kΩ = 666.7 Ω.
    Solved solved(
        "thevenin_equivalent",
        text_inputs({{"netlist", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000"}, {"node_a", "2"}, {"node_b", "0"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "thevenin-equivalent-schematic", "schematic",
                  "Thévenin equivalent between the two nodes");
    // The results appear twice: as a pair of result labels at x 420, and again beside the source
    // and the resistor they belong to.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "420.0", "140.0", "middle", "Vth = 8 V")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "420.0", "162.0", "middle", "Rth = 666.7 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "165.0", "57.0", "middle", "666.7 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "56.0", "163.0", "end", "8 V")));
    // The node phrase is drawn under the circuit at y 274 and repeated in the caption. The next
    // test relies on that y to show that an empty phrase leaves no text element.
    EXPECT_TRUE(contains(
        f.svg, text_element("tnp-lt", "260.0", "274.0", "middle", "seen between node 2 (a) and node 0 (b)")));
    EXPECT_TRUE(
        f.caption.starts_with("The Thévenin equivalent computed for this circuit seen between node 2 (a) "
                              "and node 0 (b): a source Vth = 8 V in series with Rth = 666.7 Ω."));
}

// Uses a hand-built answer with no inputs, so there are no node names to quote. The values need
// not agree with any circuit; they just have to reach the labels.
TEST(EquivalentSchematics, WithoutNodeNamesThePhraseIsEmpty) {
    Solved solved("thevenin_equivalent", {},
                  ee_figures_test::made_answer({}, {{"Vth", tn::JsonValue::number_or_null(5)},
                                                    {"Rth", tn::JsonValue::number_or_null(50)}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    // The space before the colon belongs to the expected text: the sentence is put together around
    // the phrase, and an empty phrase leaves the space in front of it standing.
    EXPECT_EQ(
        figures[0].caption,
        "The Thévenin equivalent computed for this circuit : a source Vth = 5 V in series with Rth = 50 Ω.");
    EXPECT_FALSE(contains(figures[0].svg, "y=\"274.0\""));  // an empty text draws nothing
    // The node names are optional but Rth is not: once it is removed, the whole figure goes.
    std::erase_if(solved.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "Rth"; });
    EXPECT_TRUE(solved.figures().empty());
}

TEST(EquivalentSchematics, NortonShowsItsCurrentAndResistance) {
    // In = 12 V / 1 kΩ = 12 mA.
    Solved solved(
        "norton_equivalent",
        text_inputs({{"netlist", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000"}, {"node_a", "2"}, {"node_b", "0"}}));
    // Shorting node 2 to node 0 bypasses R2, which is why R1 alone sets the current. Cross-check
    // with the Thévenin test on the same netlist: 12 mA * 666.7 Ω = 8 V, its Vth.
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "norton-equivalent-schematic", "schematic", "Norton equivalent between the two nodes");
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "420.0", "140.0", "middle", "In = 12 mA")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "252.0", "163.0", "start", "666.7 Ω")));
    EXPECT_TRUE(
        f.caption.starts_with("The Norton equivalent computed for this circuit seen between node 2 (a) and "
                              "node 0 (b): a current In = 12 mA in parallel with Rn = 666.7 Ω."));
}

TEST(EquivalentSchematics, MaximumPowerLoadsTheSourceWithItsOwnResistance) {
    // RL = Rth = 50 Ω, Pmax = (10 V)² / (4 · 50 Ω) = 0.5 W at efficiency 0.5.
    Solved solved("max_power_transfer", text_inputs({{"Vth", "10 V"}, {"Rth", "50 ohm"}}));
    // Checked by another route: 10 V across 50 Ω + 50 Ω drives 0.1 A, and 0.1² * 50 = 0.5 W in the
    // load. The same power is lost in Rth, hence the efficiency of 0.5.
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "max-power-transfer-schematic", "schematic", "Load for maximum power transfer");
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "382.0", "145.0", "start", "50 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "382.0", "172.0", "start", "Pmax = 500 mW")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "382.0", "190.0", "start", "efficiency = 0.5")));
    // Radius 4 is what the voltage divider's output terminals are drawn with. The opening quote
    // keeps the pattern from matching a longer number that ends in 4.
    EXPECT_FALSE(contains(f.svg, "r=\"4\""));  // no terminals
    EXPECT_TRUE(
        f.caption.starts_with("A source Vth with internal resistance Rth and the load computed for maximum "
                              "power, RL = 50 Ω, which then takes Pmax = 500 mW at efficiency 0.5."));
}

// One node alone gives an empty phrase, not half a sentence. The solve outcome is not asserted,
// since the phrase is what is under test.
TEST(EquivalentSchematics, NodePhraseNeedsBothNodes) {
    Solved solved("thevenin_equivalent",
                  text_inputs({{"netlist", "V1 3 0 12; R1 3 0 1000"}, {"node_a", "3"}}));
    EXPECT_EQ(ee::node_pair_phrase(solved.context()), "");
    Solved both("thevenin_equivalent",
                text_inputs({{"netlist", "V1 3 0 12; R1 3 0 1000"}, {"node_a", "3"}, {"node_b", "0"}}));
    EXPECT_EQ(ee::node_pair_phrase(both.context()), "seen between node 3 (a) and node 0 (b)");
}

TEST(SourcePieces, TheveninSourceAndLabelledSource) {
    // The last argument is the x at which the two output wires end: both the top wire at y 70 and
    // the bottom wire at y 230 are expected to run to 340.
    const tn::SchematicCanvas canvas = ee::draw_thevenin_source(12.0, 1000.0, 340.0);
    EXPECT_EQ(canvas.height, 290.0);
    EXPECT_TRUE(contains(canvas.markup, text_element("tnp-lt", "56.0", "147.0", "end", "Vth")));
    EXPECT_TRUE(contains(canvas.markup, text_element("tnp-vt", "56.0", "163.0", "end", "12 V")));
    EXPECT_TRUE(contains(canvas.markup, text_element("tnp-lt", "165.0", "41.0", "middle", "Rth")));
    EXPECT_TRUE(contains(canvas.markup, text_element("tnp-vt", "165.0", "57.0", "middle", "1 kΩ")));
    EXPECT_TRUE(contains(canvas.markup, "d=\"M220.0,70.0 L340.0,70.0\""));
    EXPECT_TRUE(contains(canvas.markup, "d=\"M80.0,230.0 L340.0,230.0\""));

    // Starts from empty markup, so whatever is found below was put there by the call under test.
    tn::SchematicCanvas labelled{.markup = {}, .width = 520.0, .height = 300.0};
    ee::draw_labelled_source(labelled, 70.0, 60.0, 260.0, "Vs", "10 V", false);
    // Positions follow from the source's centre, (70, 160), halfway between the given 60 and 260.
    // The texts end 24 to its left, at x 46, with baselines 3 above and 13 below the centre. The
    // Thévenin source above keeps the same offsets around (80, 150).
    EXPECT_TRUE(contains(labelled.markup, text_element("tnp-lt", "46.0", "157.0", "end", "Vs")));
    EXPECT_TRUE(contains(labelled.markup, text_element("tnp-vt", "46.0", "173.0", "end", "10 V")));
    EXPECT_TRUE(contains(labelled.markup, "<circle class=\"tnp-k\" cx=\"70.0\" cy=\"160.0\" r=\"18\"/>"));
}

// A value too wide for the room beside the source would be pushed onto its circle
// from the figure's edge: name and value stand above the circle instead.
TEST(SourcePieces, AWideValueGoesAboveTheSource) {
    const tn::SchematicCanvas negative = ee::draw_thevenin_source(-6.667, 66.67, 340.0);
    // The circle is centred at y 150 with radius 18, so its top is at 132. The value's baseline at
    // 126 clears it by 6, and the name stands 16 higher still.
    EXPECT_TRUE(contains(negative.markup, text_element("tnp-lt", "74.0", "110.0", "end", "Vth")));
    EXPECT_TRUE(contains(negative.markup, text_element("tnp-vt", "74.0", "126.0", "end", "-6.667 V")));
    // The Thevenin equivalent of a bridge seen from the far side: Vth = -6.667 V.
    Solved seen("thevenin_equivalent",
                text_inputs({{"netlist", "V1 1 0 10; R1 1 2 100; R2 2 0 100; R3 2 3 50; R4 3 0 200"},
                             {"node_a", "3"},
                             {"node_b", "1"}}));
    // By hand: R2 beside R3 + R4 is 100 || 250 = 71.43 Ω, so node 2 is at 4.167 V and node 3 at
    // 4.167 * 200 / 250 = 3.333 V. Measured from node 1, at 10 V, that is -6.667 V. With the
    // source shorted, 200 || (50 + 50) gives the 66.67 Ω used above.
    const std::vector<tn::Figure> figures = seen.figures();
    ASSERT_FALSE(figures.empty());
    EXPECT_TRUE(contains(figures[0].svg, ">-6.667 V<"));
    // Comparing with an empty list instead of testing for emptiness makes a failure print the
    // faults that were found.
    EXPECT_EQ(tn_test::geometry_faults(figures[0].svg), std::vector<std::string>{});
}

// A long Rca value would reach the sign between the networks: the sign keeps clear of it.
TEST(DeltaWyeSchematic, TheEqualsSignKeepsClearOfALongValue) {
    // Ra, Rb, Rc = 5000, 10, 20: Rca = (50000 + 200 + 100000) / 10 = 15.02 kΩ.
    Solved long_arm("wye_to_delta", text_inputs({{"Ra", "5000 ohm"}, {"Rb", "10 ohm"}, {"Rc", "20 ohm"}}));
    // Rca lies opposite Rb, the smallest arm, so the sum of products is divided by 10 and gives
    // the long text wanted here.
    const std::vector<tn::Figure> figures = long_arm.figures();
    ASSERT_FALSE(figures.empty());
    EXPECT_TRUE(contains(figures[0].svg, ">15.02 kΩ<"));
    EXPECT_EQ(tn_test::geometry_faults(figures[0].svg), std::vector<std::string>{});
    // Values that leave it room keep it at the middle, x 260.
    Solved short_arms("wye_to_delta", text_inputs({{"Ra", "5 ohm"}, {"Rb", "10 ohm"}, {"Rc", "20 ohm"}}));
    // The exact position guards the ordinary case: a shift made for long values must not move the
    // sign when the texts are short.
    EXPECT_TRUE(
        contains(short_arms.figures()[0].svg, text_element("tnp-bt", "260.0", "150.0", "middle", "=")));
}

TEST(DeltaWyeSchematic, BothDirectionsShareTheDrawing) {
    // 30 Ω in each delta arm gives 10 Ω in each wye arm.
    Solved to_wye("delta_to_wye", text_inputs({{"Rab", "30 ohm"}, {"Rbc", "30 ohm"}, {"Rca", "30 ohm"}}));
    // 30 * 30 / 90 = 10 for each wye arm. Equal arms make the counts below simple but cannot
    // reveal swapped labels; the unequal values in the second half do that.
    const std::vector<tn::Figure> wye = to_wye.figures();
    ASSERT_EQ(wye.size(), 1u);
    expect_figure(wye[0], "delta-to-wye-schematic", "schematic",
                  "Delta to wye with the returned resistances");
    EXPECT_EQ(occurrences(wye[0].svg, ">30 Ω<"), 3u);
    EXPECT_EQ(occurrences(wye[0].svg, ">10 Ω<"), 3u);
    EXPECT_TRUE(
        wye[0].caption.starts_with("The delta network as given (Rab, Rbc, Rca) and the equivalent wye "
                                   "computed for it: Ra = 10 Ω, Rb = 10 Ω, Rc = 10 Ω, seen between the "
                                   "same terminals a, b, c."));

    // Ra, Rb, Rc = 5, 10, 20: the sum of products 350 over the opposite arm: 17.5, 70, 35.
    Solved to_delta("wye_to_delta", text_inputs({{"Ra", "5 ohm"}, {"Rb", "10 ohm"}, {"Rc", "20 ohm"}}));
    const std::vector<tn::Figure> delta = to_delta.figures();
    ASSERT_EQ(delta.size(), 1u);
    expect_figure(delta[0], "wye-to-delta-schematic", "schematic",
                  "Wye to delta with the returned resistances");
    // Each product sum is divided by the arm not named in the result: Rab = 350 / 20, Rbc = 350 /
    // 5, Rca = 350 / 10. Three different values at three fixed places show that each landed on its
    // own arm.
    EXPECT_TRUE(contains(delta[0].svg, text_element("tnp-vt", "66.0", "143.0", "end", "17.5 Ω")));
    EXPECT_TRUE(contains(delta[0].svg, text_element("tnp-vt", "130.0", "261.0", "middle", "70 Ω")));
    EXPECT_TRUE(contains(delta[0].svg, text_element("tnp-vt", "194.0", "143.0", "start", "35 Ω")));
    EXPECT_TRUE(contains(delta[0].svg, text_element("tnp-vt", "330.0", "185.0", "end", "10 Ω")));
    EXPECT_TRUE(
        delta[0].caption.starts_with("The wye network as given (Ra, Rb, Rc) and the equivalent delta "
                                     "computed for it: Rab = 17.5 Ω, Rbc = 70 Ω, Rca = 35 Ω, seen between "
                                     "the same terminals a, b, c."));

    // The same geometry: every stroke and dot is the same; only texts differ.
    const auto strokes = [](const std::string& svg) {
        // Collects the paths first and the circles after them, each from its opening to just
        // before the closing slash. How paths and circles are interleaved in the markup is
        // therefore not compared.
        std::vector<std::string> found;
        for (std::size_t i = svg.find("<path"); i != std::string::npos; i = svg.find("<path", i + 1))
            found.push_back(svg.substr(i, svg.find("/>", i) - i));
        for (std::size_t i = svg.find("<circle"); i != std::string::npos; i = svg.find("<circle", i + 1))
            found.push_back(svg.substr(i, svg.find("/>", i) - i));
        return found;
    };
    // Vector equality covers the number, the order and the attributes of the strokes, so a class
    // or coordinate that differs in one direction is enough to fail.
    EXPECT_EQ(strokes(wye[0].svg), strokes(delta[0].svg));
    // The text count is taken from the delta-to-wye figure alone. The dot count holds for both
    // figures, because their circles were just found equal.
    EXPECT_EQ(occurrences(wye[0].svg, "<text"), 21u);
    EXPECT_EQ(occurrences(wye[0].svg, "<circle class=\"tnp-kd\""), 7u);
}

}  // namespace
