// Schematics of capabilities that have not landed: drawn from hand-made
// answers, and, where a figure re-solves or reads a list input, through a test
// model that adds those procedures with textbook formulas.
#include <gtest/gtest.h>

#include <string>

#include "figure_geometry.hpp"
#include "pending_model.hpp"
#include "schematic_test_support.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace pending_schematics_test {
namespace {

using ee_figures_test::contains;
using ee_figures_test::expect_figure;
using ee_figures_test::made_answer;
using ee_figures_test::occurrences;
using ee_figures_test::pending_model;
using ee_figures_test::Solved;
using ee_figures_test::text_element;
using ee_figures_test::text_inputs;

// Repeats the helper of pending_model.hpp, which lives in ee_figures_test and is not among the
// names brought in above.
tn::JsonValue number(double x) {
    return tn::JsonValue::number_or_null(x);
}

// The answer is made by hand, so no model has to know the procedure. Its numbers agree with each
// other: (5 - 0.7) V / 1 kΩ = 4.3 mA, which leaves 4.3 V across R.
TEST(DiodeSchematics, OperatingPointOfTheDiode) {
    Solved solved("diode_circuit", {},
                  made_answer({{"Vs", 5}, {"R", 1000}},
                              {{"I", number(0.0043)}, {"VD", number(0.7)}, {"VR", number(4.3)}}));
    const std::vector<tn::Figure> figures = solved.figures();
    // An ASSERT rather than an EXPECT, because indexing an empty vector on the next line would be
    // undefined behaviour.
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "diode-circuit-schematic", "schematic", "Diode circuit with its operating point");
    // The answer holds plain SI values and the labels pick the prefix: 0.0043 becomes 4.3 mA and
    // 0.7 becomes 700 mV.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "315.0", "58.0", "middle", "I = 4.3 mA")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "210.0", "104.0", "middle", "VD = 700 mV")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "402.0", "172.0", "start", "VR = 4.3 V")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "66.0", "163.0", "end", "5 V")));
    EXPECT_EQ(f.caption,
              "A diode in series with R across Vs. Labelled with the operating point computed for these "
              "inputs: I = 4.3 mA, diode voltage VD = 700 mV, VR = 4.3 V.");

    // Calling figures() again draws from the changed answer, so one Solved can serve several
    // cases. An input that is not finite must remove the whole figure, not print as a label.
    solved.answer().si.front().value = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(solved.figures().empty());
}

TEST(DiodeSchematics, ZenerRegulatorEvenWhenTheDiodeIsOff) {
    // IR = (12 - 5.1) / 100 = 69 mA, IL = 5.1 / 1 kΩ = 5.1 mA, IZ = 63.9 mA.
    Solved on(
        "zener_regulator", {},
        made_answer(
            {{"Vin", 12}, {"R", 100}, {"Vz", 5.1}, {"RL", 1000}},
            {{"VL", number(5.1)}, {"IR", number(0.069)}, {"IL", number(0.0051)}, {"IZ", number(0.0639)}}));
    const std::vector<tn::Figure> figures = on.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "zener-regulator-schematic", "schematic", "Zener regulator with its solved currents");
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "345.0", "60.0", "middle", "VL = 5.1 V")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "170.0", "100.0", "middle", "IR = 69 mA")));
    // The currents name over value, as the elements: on one line "IL = 5.1 mA" ran
    // past the right edge and was pushed back onto RL.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "292.0", "181.0", "start", "IZ")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "292.0", "197.0", "start", "63.9 mA")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "440.0", "181.0", "start", "IL")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "440.0", "197.0", "start", "5.1 mA")));
    // Each fault becomes a failure of its own and the test goes on, so one run lists them all.
    for (const std::string& fault : tn_test::geometry_faults(f.svg)) ADD_FAILURE() << fault;
    // The Zener voltage beside the diode is the given Vz. It equals VL here only because the diode
    // conducts.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "292.0", "153.0", "start", "5.1 V")));
    EXPECT_EQ(f.caption,
              "Zener shunt regulator: Vin through the series resistor R to the Zener diode in parallel "
              "with the load RL. Labelled with what was computed for these inputs: VL = 5.1 V, IR = 69 "
              "mA, IZ = 63.9 mA, IL = 5.1 mA.");

    Solved off("zener_regulator", {},
               made_answer({{"Vin", 5}, {"R", 100}, {"Vz", 5.1}, {"RL", 1000}}, {{"VL", number(5 / 1.1)},
                                                                                 {"IR", number(0.05 / 1.1)},
                                                                                 {"IL", number(0.05 / 1.1)},
                                                                                 {"IZ", number(0)}}));
    const std::vector<tn::Figure> off_figures = off.figures();
    ASSERT_EQ(off_figures.size(), 1u);
    // The divider alone gives VL = 5 · 1000 / 1100 = 4.545 V, below the 5.1 V of the diode, so IZ
    // is 0. A current of zero is a value to be drawn, not a missing one.
    EXPECT_TRUE(contains(off_figures[0].svg, text_element("tnp-vt", "292.0", "197.0", "start", "0 A")));
    // The given inputs sit in the answer's si list and the computed outputs in values. Without the
    // load's resistance the figure cannot be labelled, so none is drawn.
    std::erase_if(off.answer().si, [](const tn::SiValue& v) { return v.symbol == "RL"; });
    EXPECT_TRUE(off.figures().empty());
}

// Given as text with units, so that the tests solve the circuit from what a user would type. RE =
// 220 Ω also sets the range of the curves, and VCC = 12 V the three supplies.
std::vector<tn::NamedInput> bias_inputs() {
    return text_inputs({{"VCC", "12 V"},
                        {"R1", "10 kohm"},
                        {"R2", "2.2 kohm"},
                        {"RC", "1 kohm"},
                        {"RE", "220 ohm"},
                        {"beta", "100"}});
}

TEST(TransistorFigures, BiasSchematicAndCurvesFromReSolves) {
    // VTh = 12 · 2.2 / 12.2 V, RTh = 10 k || 2.2 k, IB = (VTh - 0.7) / (RTh + 101 · 220): IC = 6.094 mA,
    // VE = 1.354 V, VB = 2.054 V, VC = 5.906 V, VCE = 4.552 V.
    Solved solved("bjt_divider_bias", bias_inputs(), pending_model());
    // Without a solved answer the figures below mean nothing, so the test stops here and prints
    // the answer's message.
    ASSERT_EQ(solved.answer().outcome, "SOLVED") << solved.answer().message;
    const std::vector<tn::Figure> figures = solved.figures();
    // The order is part of what is checked: the schematic comes first and the curves second.
    ASSERT_EQ(figures.size(), 2u);
    const tn::Figure& bias = figures[0];
    expect_figure(bias, "bjt-divider-bias-schematic", "schematic",
                  "Transistor bias circuit with its operating point");
    EXPECT_TRUE(contains(bias.svg, text_element("tnp-bt", "193.0", "40.0", "middle", "VCC = 12 V")));
    EXPECT_TRUE(contains(bias.svg, text_element("tnp-vt", "376.0", "156.0", "start", "IC = 6.094 mA")));
    EXPECT_TRUE(contains(bias.svg, text_element("tnp-vt", "376.0", "174.0", "start", "VCE = 4.552 V")));
    EXPECT_TRUE(contains(bias.svg, text_element("tnp-lt", "376.0", "192.0", "start", "β = 100")));
    EXPECT_TRUE(contains(bias.svg, text_element("tnp-vt", "290.0", "265.0", "start", "220 Ω")));
    // Only the start of the caption is pinned down, so text may follow the list of values.
    EXPECT_TRUE(
        bias.caption.starts_with("Voltage-divider bias of an npn transistor, labelled with the operating "
                                 "point computed for these inputs: VB = 2.054 V, VE = 1.354 V, VC = 5.906 "
                                 "V, IC = 6.094 mA, VCE = 4.552 V."));

    // The sweep at twice the supply (24 V) is refused at every sample: two curves remain.
    const tn::Figure& curves = figures[1];
    expect_figure(curves, "bjt-divider-bias-curve", "curve",
                  "Collector current against the emitter resistor, for three supply voltages");
    EXPECT_TRUE(contains(curves.svg, ">VCC = 12 V<"));
    EXPECT_TRUE(contains(curves.svg, ">VCC = 6 V<"));
    // A supply with no computed point must leave no label behind either.
    EXPECT_FALSE(contains(curves.svg, "VCC = 24 V"));
    EXPECT_TRUE(contains(curves.svg, ">IC = 6.094 mA<"));
    EXPECT_TRUE(contains(curves.svg, ">RE = 220 Ω<"));
    EXPECT_TRUE(contains(curves.svg, "viewBox=\"0 0 520 340\""));
    // The range runs from half to one and a half times the given RE: 0.5 · 220 = 110 Ω and 1.5 ·
    // 220 = 330 Ω.
    EXPECT_TRUE(
        curves.caption.starts_with("IC against RE from 110 Ω to 330 Ω, one curve for each supply voltage "
                                   "(the one given, half and twice it), each point computed by the model; "
                                   "marked: the inputs given, IC = 6.094 mA."));
    // Three sweeps of 21 samples each. The refused sweep at 24 V counts in full although it draws
    // nothing, so refusals use up the solve budget as well.
    EXPECT_EQ(solved.context().solves_used, 63u);
}

TEST(TransistorFigures, EachFigureStandsAlone) {
    Solved solved("bjt_divider_bias", bias_inputs(), pending_model());
    // Without VC the schematic goes, the curves stay.
    std::erase_if(solved.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "VC"; });
    std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].kind, "curve");
    // With RE of 0 the curves go without a single re-solve.
    Solved zero("bjt_divider_bias", {},
                made_answer({{"VCC", 12}, {"R1", 1e4}, {"R2", 2200}, {"RC", 1000}, {"RE", 0}, {"beta", 100}},
                            {{"VB", number(1)},
                             {"VE", number(0.3)},
                             {"VC", number(6)},
                             {"IC", number(0.006)},
                             {"VCE", number(5.7)},
                             {"IC_mA", number(6)}}));
    figures = zero.figures();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].kind, "schematic");
    // The curves must be given up before the first re-solve, so that a hopeless sweep costs
    // nothing.
    EXPECT_EQ(zero.context().solves_used, 0u);
}

TEST(IntegratorFigure, SchematicOverItsRamp) {
    // Vout = -Vin t / (R C) = -0.5 V · 1 ms / (10 kΩ · 100 nF) = -0.5 V.
    Solved solved("opamp_integrator",
                  text_inputs({{"R", "10 kohm"}, {"C", "100 nF"}, {"Vin", "0.5 V"}, {"t", "1 ms"}}),
                  pending_model());
    ASSERT_EQ(solved.answer().outcome, "SOLVED") << solved.answer().message;
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "opamp-integrator-schematic", "schematic", "Op-amp integrator and its output ramp");
    // The ramp lies under the schematic in one SVG: moved down by 230 and, like the bias curves,
    // 340 high, which gives 230 + 340 = 570.
    EXPECT_TRUE(contains(f.svg, "viewBox=\"0 0 520 570\""));
    // Exactly one moved group: the ramp is embedded once, and the schematic keeps its own
    // coordinates.
    EXPECT_EQ(occurrences(f.svg, "<g transform=\"translate(0,230)\">"), 1u);
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "300.0", "53.0", "middle", "100 nF")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "444.0", "150.0", "middle", "Vout")));
    EXPECT_TRUE(contains(f.svg, ">Vout = -500 mV<"));  // the marker's label
    EXPECT_TRUE(contains(f.svg, ">Time t (s)<"));
    // The ramp covers 0 to twice the given t, so with 21 instants the step is 0.1 ms and the
    // marked 1 ms is the eleventh, in the middle.
    EXPECT_TRUE(
        f.caption.starts_with("Op-amp integrator with R, C and the constant input Vin as given and, below, "
                              "Vout computed at 21 instants from 0 to 2 ms (marked: t = 1 ms, Vout = -500 "
                              "mV)."));
    // One re-solve for each instant. The solve that produced the answer itself is not counted.
    EXPECT_EQ(solved.context().solves_used, 21u);
}

TEST(IntegratorFigure, NoRampNoFigure) {
    Solved limited("opamp_integrator",
                   text_inputs({{"R", "10 kohm"}, {"C", "100 nF"}, {"Vin", "0.5 V"}, {"t", "1 ms"}}),
                   pending_model());
    // The ramp needs 21 re-solves and gets one. The schematic is not drawn alone in that case,
    // unlike the bias circuit, where each figure stands by itself.
    limited.context().solve_limit = 1;
    EXPECT_TRUE(limited.figures().empty());

    // With t = 0 the span from 0 to 2t is empty, so the figure is dropped before any re-solve, as
    // the count below confirms.
    Solved at_zero("opamp_integrator", {},
                   made_answer({{"R", 1e4}, {"C", 1e-7}, {"Vin", 0.5}, {"t", 0}}, {{"Vout", number(0)}}));
    EXPECT_TRUE(at_zero.figures().empty());
    EXPECT_EQ(at_zero.context().solves_used, 0u);
}

TEST(OpampSchematics, InvertingAndNonInverting) {
    // Gain -47 kΩ / 10 kΩ = -4.7, and -4.7 · 0.5 V = -2.35 V.
    Solved inverting("inverting_amplifier", {},
                     made_answer({{"Rin", 1e4}, {"Rf", 4.7e4}, {"Vin", 0.5}},
                                 {{"gain", number(-4.7)}, {"Vout", number(-2.35)}}));
    std::vector<tn::Figure> figures = inverting.figures();
    ASSERT_EQ(figures.size(), 1u);
    expect_figure(figures[0], "inverting-amplifier-schematic", "schematic",
                  "Inverting amplifier with its gain and output");
    EXPECT_TRUE(
        contains(figures[0].svg, text_element("tnp-bt", "444.0", "190.0", "middle", "Vout = -2.35 V")));
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "300.0", "250.0", "middle", "gain = -4.7")));
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "300.0", "63.0", "middle", "47 kΩ")));
    EXPECT_EQ(figures[0].caption,
              "Inverting amplifier with Rin, the feedback resistor Rf and the input Vin as "
              "given, the non-inverting input grounded. Labelled with what was computed for "
              "these inputs: gain = -4.7, Vout = -2.35 V.");
    // The gain is required here, so losing it removes the figure. The difference amplifier only
    // loses its gains label.
    std::erase_if(inverting.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "gain"; });
    EXPECT_TRUE(inverting.figures().empty());

    // Gain 1 + 9 kΩ / 1 kΩ = 10, and 10 · 0.2 V = 2 V.
    Solved noninverting(
        "noninverting_amplifier", {},
        made_answer({{"Rg", 1e3}, {"Rf", 9e3}, {"Vin", 0.2}}, {{"gain", number(10)}, {"Vout", number(2)}}));
    figures = noninverting.figures();
    ASSERT_EQ(figures.size(), 1u);
    expect_figure(figures[0], "noninverting-amplifier-schematic", "schematic",
                  "Non-inverting amplifier with its gain and output");
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "300.0", "268.0", "middle", "gain = 10")));
    EXPECT_TRUE(
        contains(figures[0].svg, "d=\"M370.0,70.0 L370.0,160.0\""));  // the tap from the feedback height
    EXPECT_TRUE(figures[0].caption.ends_with("gain = 10, Vout = 2 V."));
}

TEST(OpampSchematics, DifferenceGainsNeedBothOutputs) {
    // With four equal resistors the gains are -1 and 1, so Vout = -1 · 1 V + 1 · 2 V = 1 V.
    tn::Answer answer =
        made_answer({{"V1", 1}, {"V2", 2}, {"R1", 1e4}, {"R2", 1e4}, {"R3", 1e4}, {"R4", 1e4}},
                    {{"Vout", number(1)}, {"gain_inverting", number(-1)}, {"gain_noninverting", number(1)}});
    Solved both("difference_amplifier", {}, answer);
    std::vector<tn::Figure> figures = both.figures();
    ASSERT_EQ(figures.size(), 1u);
    expect_figure(figures[0], "difference-amplifier-schematic", "schematic",
                  "Difference amplifier with its output");
    EXPECT_TRUE(
        contains(figures[0].svg, text_element("tnp-vt", "400.0", "260.0", "middle", "gains -1 and 1")));
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "40.0", "196.0", "middle", "V2 = 2 V")));
    EXPECT_TRUE(
        figures[0].caption.ends_with("Labelled with the output computed for these inputs: Vout = 1 V."));
    // One gain stays in the answer on purpose: the label names both, so half a pair must not be
    // printed.
    std::erase_if(both.answer().values,
                  [](const tn::AnswerValue& v) { return v.symbol == "gain_noninverting"; });
    figures = both.figures();
    ASSERT_EQ(figures.size(), 1u);
    // The leading > ties the match to the start of an element's text, so the word elsewhere in the
    // SVG would not count.
    EXPECT_FALSE(contains(figures[0].svg, ">gains "));
}

TEST(OpampSchematics, SummingRowsFollowTheInputs) {
    struct Case {
        const char* voltages;
        const char* resistors;
        double height;  // 0: no figure
        const char* bus;
        const char* gains;
    };
    // Gains -Rf / Ri with Rf = 10 kΩ.
    const Case cases[] = {
        {"1, 2, 3", "10000, 20000, 30000", 306, "d=\"M205.0,60.0 L205.0,236.0\"", "gains: -1, -0.5, -0.3333"},
        {"1", "10000", 290, "d=\"M205.0,60.0 L205.0,142.0\"", "gains: -1"},
        {"1, 2, 3, 4", "1e4, 1e4, 1e4, 1e4", 368, "d=\"M205.0,60.0 L205.0,298.0\"", "gains: -1, -1, -1, -1"},
        {"1, 2, 3, 4, 5", "1e4, 1e4, 1e4, 1e4, 1e4", 0, "", ""},
        {"1, 2", "1e4, 1e4, 1e4", 0, "", ""},
    };
    for (const Case& c : cases) {
        // Names the voltages of the failing row in the test output. The rows differ in this text,
        // so it identifies each one.
        SCOPED_TRACE(c.voltages);
        Solved solved("summing_amplifier",
                      text_inputs({{"V", c.voltages}, {"R", c.resistors}, {"Rf", "10 kohm"}}),
                      pending_model());
        // Asserted for the rows without a figure too, so that an empty result there comes from the
        // drawing code and not from a failed solve.
        ASSERT_EQ(solved.answer().outcome, "SOLVED") << solved.answer().message;
        const std::vector<tn::Figure> figures = solved.figures();
        if (c.height == 0) {
            EXPECT_TRUE(figures.empty());
            continue;
        }
        ASSERT_EQ(figures.size(), 1u);
        expect_figure(figures[0], "summing-amplifier-schematic", "schematic",
                      "Summing amplifier with each input's gain and the output");
        // The two helpers write numbers differently: svg_num gives the plain 306 of the viewBox,
        // svg_f1 the one decimal of coordinates. The gains line sits 22 above the bottom edge, at
        // 306 - 22 = 284.0 for three inputs.
        EXPECT_TRUE(contains(figures[0].svg, "viewBox=\"0 0 520 " + tn::svg_num(c.height) + "\""));
        EXPECT_TRUE(contains(figures[0].svg, c.bus));
        EXPECT_TRUE(contains(figures[0].svg,
                             text_element("tnp-vt", "400.0", tn::svg_f1(c.height - 22), "middle", c.gains)));
    }
    Solved three("summing_amplifier",
                 text_inputs({{"V", "1, 2, 3"}, {"R", "10000, 20000, 30000"}, {"Rf", "10 kohm"}}),
                 pending_model());
    const std::vector<tn::Figure> figures = three.figures();
    ASSERT_EQ(figures.size(), 1u);
    // Vout = -(1 + 2 · 0.5 + 3 / 3) = -3 V; the rows at 112, 174 and 236, each input's label 16 above
    // its row, clear of the resistor's zigzag.
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "40.0", "220.0", "start", "V3 = 3 V")));
    for (const std::string& fault : tn_test::geometry_faults(figures[0].svg)) ADD_FAILURE() << fault;
    // The resistor's label goes below its row, 26 under the second one: 174 + 26 = 200.
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-lt", "150.0", "200.0", "middle", "R2 = 20 kΩ")));
    EXPECT_TRUE(
        figures[0].caption.starts_with("Inverting summing amplifier: each input Vi through its resistor Ri "
                                       "to the summing node, feedback Rf, as given. Labelled with what was "
                                       "computed for these inputs: the gain of each input and Vout = -3 V."));
}

// Calls the shared drawing step directly and compares the whole markup, so the order of the
// elements and every coordinate are fixed, not just the presence of parts.
TEST(OpampSchematics, OutputStageKeepsItsPlaces) {
    tn::SchematicCanvas canvas{.markup = {}, .width = 520.0, .height = 300.0};
    // Both heights are 160, so the tap at x = 370 has no length, yet its path is still written. In
    // the non-inverting amplifier the same tap runs from 70 to 160. The Vout label sits 30 below
    // the output line, at 190.
    ee::draw_amplifier_output(canvas, 300.0, 160.0, 160.0, -2.0);
    EXPECT_EQ(canvas.markup,
              "<path class=\"tnp-k\" d=\"M370.0,160.0 L370.0,160.0\"/>"
              "<path class=\"tnp-k\" d=\"M300.0,160.0 L440.0,160.0\"/>"
              "<circle class=\"tnp-kd\" cx=\"370.0\" cy=\"160.0\" r=\"3.2\"/>"
              "<circle class=\"tnp-k\" cx=\"444.0\" cy=\"160.0\" r=\"4\"/>" +
                  text_element("tnp-bt", "444.0", "190.0", "middle", "Vout = -2 V"));
}

TEST(DcMotorSchematic, SteadyStateLines) {
    // Input 12 V · 1.5 A = 18 W; output 5 W; efficiency 5 / 18 = 0.2778.
    tn::Answer answer =
        made_answer({{"V", 12}, {"R", 2}, {"T", 0.05}, {"V", 99}}, {{"speed", number(100)},
                                                                    {"current", number(1.5)},
                                                                    {"input_power", number(18)},
                                                                    {"output_power", number(5)},
                                                                    {"efficiency", number(5.0 / 18.0)}});
    Solved solved("dc_motor", {}, answer);
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "dc-motor-schematic", "schematic", "DC motor circuit with its steady state");
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "46.0", "158.0", "end", "12 V")));  // the first V
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "250.0", "150.0", "middle", "M")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "312.0", "135.0", "start", "load 0.05 N·m")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "312.0", "170.0", "start", "speed = 100 rad/s")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "312.0", "230.0", "start", "efficiency = 0.2778")));
    EXPECT_EQ(f.caption,
              "Permanent-magnet DC motor with supply V, armature resistance R and the load as given. "
              "Labelled with the steady state computed for these inputs: current 1.5 A, speed = 100 "
              "rad/s, input = 18 W, output = 5 W, efficiency = 0.2778.");
    // The efficiency could be worked out from the two powers that remain, but the figure only
    // shows what the answer holds, so without it nothing is drawn.
    std::erase_if(solved.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "efficiency"; });
    EXPECT_TRUE(solved.figures().empty());
}

}  // namespace
}  // namespace pending_schematics_test
