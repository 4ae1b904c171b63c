// The AC schematics and the like-element combinations from real solves, with
// the values checked against the circuit formulas worked here.
#include <gtest/gtest.h>

#include <string>

#include "figure_geometry.hpp"
#include "schematic_test_support.hpp"

namespace {

using ee_figures_test::contains;
using ee_figures_test::expect_figure;
using ee_figures_test::occurrences;
using ee_figures_test::Solved;
using ee_figures_test::text_element;
using ee_figures_test::text_inputs;

// Draws figures from answers, solved on the spot or in two places made by hand, and searches the
// SVG text for exact pieces. A Solved holds the answer and figures() draws from it as it stands at
// that moment, so a test can edit answer() and draw again to learn what a figure depends on. The
// number of figures is asserted before the first one is read, because indexing an empty vector is
// undefined. A search for text_element fixes position, anchor and wording together, while a search
// between > and < matches a whole label wherever it stands.
TEST(RcFilterSchematic, TheChoiceDecidesTheSection) {
    // fc = 1 / (2π · 1 kΩ · 100 nF) = 1591.5 Hz; at f = fc the gain is -3.01 dB and the phase ∓45°.
    struct Case {
        const char* choice;
        const char* word;
        const char* phase;
        // Both paths begin at x 130, so the length of the first lead tells the elements apart: the
        // resistor is wide and its lead stops at x 161, the capacitor is narrow and its lead runs
        // on to x 180.
        const char* series_element;  // the path that starts the series element at x 130
    };
    // The choice is given once in lower case and once in mixed case; the figure writes its own
    // word for it, so HighPass becomes high-pass. The phase has the same size in both rows and
    // differs in sign, as the output lags in a low-pass and leads in a high-pass.
    const Case cases[] = {
        {"lowpass", "low-pass", "-45", "<path class=\"tnp-k\" d=\"M130.0,80.0 L161.0,80.0\"/>"},
        {"HighPass", "high-pass", "45", "<path class=\"tnp-k\" d=\"M130.0,80.0 L180.0,80.0\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        Solved solved(
            "rc_filter",
            text_inputs({{"R", "1000 ohm"}, {"C", "1e-07 F"}, {"f", "1591.55 Hz"}, {"filter", c.choice}}));
        const std::vector<tn::Figure> figures = solved.figures();
        ASSERT_EQ(figures.size(), 1u);
        const tn::Figure& f = figures[0];
        expect_figure(f, "rc-filter-schematic", "schematic",
                      "The RC filter circuit with its computed values");
        EXPECT_TRUE(contains(f.svg, c.series_element));
        EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "260.0", "268.0", "middle",
                                                 std::string(c.word) + ": fc = 1.592 kHz")));
        EXPECT_TRUE(
            contains(f.svg, text_element("tnp-vt", "260.0", "288.0", "middle",
                                         "gain = -3.01 dB    phase = " + std::string(c.phase) + "°")));
        // The frequency is rounded to four significant figures with a prefix, so 1591.55 Hz reads
        // 1.592 kHz. Its place at x 76 is what the next test relies on to tell whether the source
        // has a label.
        EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "76.0", "168.0", "end", "1.592 kHz")));
        EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "440.0", "160.0", "middle", "Vout")));
        EXPECT_TRUE(
            f.caption.starts_with("The " + std::string(c.word) +
                                  " RC filter with R and C as given, labelled with what was computed for "
                                  "these inputs: fc = 1.592 kHz, gain -3.01 dB, phase " +
                                  c.phase + "°."));
    }
}

TEST(RcFilterSchematic, LowPassPutsTheResistorInSeries) {
    Solved solved("rc_filter",
                  text_inputs({{"R", "2.2 kohm"}, {"C", "47 nF"}, {"f", "1 kHz"}, {"filter", "lowpass"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    // The resistor's value is centred above the series element, at x 185, while the capacitor's
    // starts beside the element across the output. With the parts swapped, as in a high-pass, both
    // searches would fail.
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "185.0", "63.0", "middle", "2.2 kΩ")));
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "334.0", "163.0", "start", "47 nF")));
    // fc = 1 / (2π · 2.2 kΩ · 47 nF) = 1539.2 Hz.
    EXPECT_TRUE(contains(figures[0].svg, ">low-pass: fc = 1.539 kHz<"));

    // Without the frequency the source stands unlabelled; without gain_db there is no figure.
    std::erase_if(solved.answer().si, [](const tn::SiValue& v) { return v.symbol == "f"; });
    // The solve is not repeated: f is gone from the si list and the rest of the answer is as
    // before, so a figure is still expected.
    const std::vector<tn::Figure> unlabelled = solved.figures();
    ASSERT_EQ(unlabelled.size(), 1u);
    EXPECT_FALSE(contains(unlabelled[0].svg, "x=\"76.0\""));
    // This edit comes on top of the removal of f. As the figure was still drawn without f, the
    // empty result is due to the missing gain_db.
    std::erase_if(solved.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "gain_db"; });
    EXPECT_TRUE(solved.figures().empty());
}

// The turns are given as integers and the voltage and load as text, so the inputs are listed one
// by one here and not built by text_inputs.
TEST(TransformerSchematic, LabelsBothSides) {
    // a = 500/50 = 10: Vs = 23 V, Is = 23 V / 10 Ω = 2.3 A, Ip = 0.23 A, Rin = a² RL = 1 kΩ.
    Solved solved("transformer", {{"Np", tn::InputValue::integer(500)},
                                  {"Ns", tn::InputValue::integer(50)},
                                  {"Vp", tn::InputValue::text("230 V")},
                                  {"RL", tn::InputValue::text("10 ohm")}});
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "transformer-schematic", "schematic",
                  "Transformer with load: solved voltages and currents");
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "190.0", "150.0", "end", "Np = 500")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "320.0", "150.0", "start", "Ns = 50")));
    // The prefix follows the size of each value: 0.23 A falls below one and reads 230 mA, while
    // 2.3 A on the other side keeps the plain unit.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "142.0", "70.0", "middle", "Ip = 230 mA")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "362.0", "70.0", "middle", "Is = 2.3 A")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "362.0", "244.0", "middle", "Vs = 23 V")));
    EXPECT_TRUE(contains(f.svg, ">turns ratio 10    seen from the primary 1 kΩ<"));
    EXPECT_EQ(occurrences(f.svg, " A6.0,6.0"), 8u);  // four arcs a winding
    EXPECT_EQ(occurrences(f.svg, "<path class=\"tnp-k\" d=\"M210.0,174.0 A"),
              1u);  // the primary, drawn upward
    EXPECT_TRUE(
        f.caption.starts_with("Ideal transformer with Np, Ns, the primary voltage Vp and the load RL as "
                              "given. Labelled with what was "
                              "computed for these inputs: Vs = 23 V, Is = 2.3 A, Ip = 230 mA, turns ratio "
                              "10, resistance seen from the "
                              "primary 1 kΩ."));
}

// In a wye the line current equals the phase current, so both rows read 23.09 A, and the phase
// voltage is the line voltage divided by √3. The power factor is R / |Z| = 8 / 10 = 0.8.
TEST(ThreePhaseSchematic, WyeWithItsNeutral) {
    // Vphase = 400 / √3 = 230.9 V, |Z| = 10 Ω, I = 23.09 A, P = 3 I² R = 12.8 kW, Q = 9.6 kvar, S = 16 kVA.
    Solved solved("three_phase_load",
                  text_inputs({{"VL", "400 V"}, {"R", "8 ohm"}, {"X", "6 ohm"}, {"connection", "wye"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "three-phase-load-schematic", "schematic",
                  "Three-phase wye load with its currents and power");
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "150.0", "150.0", "start", "N")));
    EXPECT_TRUE(
        contains(f.svg, text_element("tnp-lt", "140.0", "290.0", "middle", "each phase Z = 8 Ω + j6 Ω")));
    // The order is the order on the page, since the index of a row gives its height in the loop
    // below.
    const char* rows[] = {"line voltage = 400 V",
                          "phase voltage = 230.9 V",
                          "phase current = 23.09 A",
                          "line current = 23.09 A",
                          "P = 12.8 kW",
                          "Q = 9.6 kvar",
                          "S = 16 kVA",
                          "power factor = 0.8"};
    // The first row stands at y 70 and each next one 24 lower, which puts the eighth at 70 + 24 ·
    // 7 = 238. The height is computed as an integer and given the suffix .0 to match the one
    // decimal the SVG writes. The bound must stay equal to the number of entries in rows.
    for (int row = 0; row < 8; ++row)
        EXPECT_TRUE(contains(
            f.svg, text_element("tnp-vt", "300.0", std::to_string(70 + 24 * row) + ".0", "start", rows[row])))
            << rows[row];
    // The caption is compared whole. Its last sentence repeats the inputs as they were typed, with
    // ohm spelled out, while the computed values before it carry symbols and prefixes.
    EXPECT_EQ(
        f.caption,
        "Balanced three-phase wye load with line voltage VL and each phase R + jX as given. Labelled with "
        "what "
        "was computed for these inputs: phase voltage = 230.9 V; phase current = 23.09 A; line current = "
        "23.09 A; P = 12.8 kW; Q = 9.6 kvar; S = 16 kVA; power factor = 0.8. Your inputs: VL = 400 V, R = 8 "
        "ohm, X = 6 ohm, connection = wye.");
}

// The connection is typed as Delta and the title and caption are expected to say delta. With no
// reactance |Z| is R alone, which gives P = 3 · 50² · 8 = 60 kW.
TEST(ThreePhaseSchematic, DeltaInAnyLetterCase) {
    // Delta: the phase sees the line voltage; I = 400 / 8 = 50 A, line current 50 √3 = 86.6 A, P = 60 kW.
    Solved solved("three_phase_load",
                  text_inputs({{"VL", "400 V"}, {"R", "8 ohm"}, {"X", "0 ohm"}, {"connection", "Delta"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "three-phase-load-schematic", "schematic",
                  "Three-phase delta load with its currents and power");
    // A delta has no neutral point. The brackets make this a search for a label that is just N, so
    // the letter inside a longer text does not count.
    EXPECT_FALSE(contains(f.svg, ">N<"));
    // A reactance of zero is still written, as j0, so the impedance keeps the same form as in the
    // wye.
    EXPECT_TRUE(contains(f.svg, ">each phase Z = 8 Ω + j0 Ω<"));
    EXPECT_TRUE(contains(f.svg, ">line current = 86.6 A<"));
    EXPECT_TRUE(contains(f.svg, ">P = 60 kW<"));
    EXPECT_TRUE(f.caption.starts_with("Balanced three-phase delta load"));
    EXPECT_EQ(occurrences(f.svg, "<circle class=\"tnp-kd\""), 3u);  // the line terminals only
}

// The net reactance is 314.2 - 15.92 = 298.24 Ω, and its positive sign gives the positive phase.
// The inputs are typed in base units and the labels carry prefixes: 0.05 H reads 50 mH and 1e-05 F
// reads 10 µF.
TEST(RlcSchematic, SeriesImpedanceReadout) {
    // XL = 2π · 1 kHz · 50 mH = 314.2 Ω, XC = 1 / (2π · 1 kHz · 10 µF) = 15.92 Ω,
    // |Z| = √(100² + 298.24²) = 314.6 Ω at atan(298.24 / 100) = 71.46°.
    Solved solved("series_rlc_impedance",
                  text_inputs({{"R", "100 ohm"}, {"L", "0.05 H"}, {"C", "1e-05 F"}, {"f", "1000 Hz"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "series-rlc-impedance-schematic", "schematic",
                  "The series RLC circuit with its computed values");
    EXPECT_TRUE(contains(
        f.svg, text_element("tnp-vt", "260.0", "272.0", "middle", "|Z| = 314.6 Ω    phase = 71.46°")));
    EXPECT_TRUE(
        contains(f.svg, text_element("tnp-vt", "260.0", "292.0", "middle", "XL = 314.2 Ω    XC = 15.92 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "76.0", "152.0", "end", "f")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "76.0", "168.0", "end", "1 kHz")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "180.0", "63.0", "middle", "100 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "300.0", "63.0", "middle", "50 mH")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "442.0", "163.0", "start", "10 µF")));
    EXPECT_TRUE(contains(f.svg, "d=\"M90.0,155.0 q5,-12 10,0 t10,0\""));  // the AC source
    EXPECT_TRUE(
        f.caption.starts_with("The series RLC circuit with R, L and C as given, labelled with what was "
                              "computed for these inputs: |Z| = 314.6 Ω; phase = 71.46°; XL = 314.2 Ω; XC "
                              "= 15.92 Ω."));

    // XC is one of the four values in the readout. Without it in the answer there is no figure at
    // all, not one with a gap in its text.
    std::erase_if(solved.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "XC"; });
    EXPECT_TRUE(solved.figures().empty());
}

// This capability takes R, L and C but no frequency; f0 is a result and belongs to the readout
// below the circuit.
TEST(RlcSchematic, ParallelResonanceWithoutASourceLabel) {
    // f0 = 1 / (2π √(10 mH · 1 µF)) = 1.592 kHz, Q = R √(C / L) = 0.1, bandwidth f0 / Q = 15.92 kHz.
    Solved solved("parallel_rlc_resonance",
                  text_inputs({{"R", "10 ohm"}, {"L", "0.01 H"}, {"C", "1e-06 F"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "parallel-rlc-resonance-schematic", "schematic",
                  "The parallel RLC circuit with its computed values");
    EXPECT_TRUE(
        contains(f.svg, text_element("tnp-vt", "260.0", "272.0", "middle", "f0 = 1.592 kHz    Q = 0.1")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "260.0", "292.0", "middle", "bandwidth = 15.92 kHz")));
    // In the other AC schematics x 76 is where the source's frequency stands, so the absence of
    // that coordinate shows that the source has no label.
    EXPECT_FALSE(contains(f.svg, "x=\"76.0\""));
    // The number of dots does not say where they are, so the next two checks add one place that
    // must have a dot and one column that must have none.
    EXPECT_EQ(occurrences(f.svg, "<circle class=\"tnp-kd\""), 4u);
    EXPECT_TRUE(contains(f.svg, "<circle class=\"tnp-kd\" cx=\"315.0\" cy=\"230.0\" r=\"3.2\"/>"));
    EXPECT_FALSE(contains(f.svg, "<circle class=\"tnp-kd\" cx=\"420.0\""));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "440.0", "163.0", "start", "1 µF")));
    EXPECT_TRUE(
        f.caption.starts_with("The parallel RLC circuit with R, L and C as given, labelled with what was "
                              "computed for these inputs: f0 = 1.592 kHz; Q = 0.1; bandwidth = 15.92 kHz."));
}

TEST(RlcSchematic, TheFirstSiEntryDecides) {
    Solved solved("series_rlc_resonance", text_inputs({{"R", "10 ohm"}, {"L", "0.01 H"}, {"C", "1e-06 F"}}));
    // Drawing once before the edit shows that the solve gives a figure, so the empty result
    // afterwards comes from the inserted entry.
    ASSERT_EQ(solved.figures().size(), 1u);
    // The finite R of the solve stays in the list behind the infinite one. If a later entry won,
    // the figure would still be drawn; it is refused because the first R found is not finite.
    solved.answer().si.insert(solved.answer().si.begin(), {"R", std::numeric_limits<double>::infinity()});
    EXPECT_TRUE(solved.figures().empty());
}

// The equivalent is the plain sum, 100 + 220 + 330 = 650 Ω. The labels sit one pitch apart at x
// 120, 260 and 400, while the outer elements reach further out to the terminals.
TEST(SeriesParallelSchematic, ThreeResistorsInSeries) {
    Solved solved("series_resistance", text_inputs({{"R", "100, 220, 330"}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "series-resistance-schematic", "schematic", "3 elements in series and their equivalent");
    EXPECT_TRUE(contains(f.svg, "viewBox=\"0 0 520 190\""));
    // Pitch 140: R1 from 44 to 190, R2 from 190 to 330, R3 from 330 to 476.
    EXPECT_TRUE(contains(f.svg, "d=\"M44.0,100.0 L93.0,100.0\""));
    // A resistor takes 48 in the middle of its stretch and the leads share the rest. R2 has (140 -
    // 48) / 2 = 46 on each side, so its first lead ends at 236; R1 and R3 are 146 long and have
    // 49, which gives the 93 above and the 427 below.
    EXPECT_TRUE(contains(f.svg, "d=\"M190.0,100.0 L236.0,100.0\""));
    EXPECT_TRUE(contains(f.svg, "d=\"M427.0,100.0 L476.0,100.0\""));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "120.0", "58.0", "middle", "R1")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "120.0", "75.0", "middle", "100 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "260.0", "75.0", "middle", "220 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "400.0", "75.0", "middle", "330 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "260.0", "160.0", "middle", "equivalent = 650 Ω")));
    // A chain has no branching point, so no junction dot is expected anywhere.
    EXPECT_FALSE(contains(f.svg, "class=\"tnp-kd\""));
    EXPECT_TRUE(
        f.caption.starts_with("The 3 elements as given, connected in series between terminals a and b, "
                              "labelled with the equivalent computed for them: 650 Ω."));
}

TEST(SeriesParallelSchematic, ValuesWithThePrefixTheyNeed) {
    // Written as every other schematic writes them: 1000 Ω is 1 kΩ, and 1000 + 4180 = 5180 Ω.
    Solved resistors("series_resistance", text_inputs({{"R", "1000, 4180"}}));
    const std::vector<tn::Figure> chain = resistors.figures();
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_TRUE(contains(chain[0].svg, ">1 kΩ<"));
    EXPECT_TRUE(contains(chain[0].svg, ">4.18 kΩ<"));
    EXPECT_TRUE(contains(chain[0].svg, ">equivalent = 5.18 kΩ<"));
    // Guards against the value being written a second time without its prefix, for example beside
    // the 1 kΩ label.
    EXPECT_FALSE(contains(chain[0].svg, "1000 Ω"));
    // 1500 mH || 1500 mH = 750 mH; 2200 nF + 2200 nF in parallel = 4.4 µF.
    Solved inductors("parallel_inductance", text_inputs({{"L", "1500, 1500"}, {"unit", "mH"}}));
    const std::vector<tn::Figure> ladder = inductors.figures();
    ASSERT_EQ(ladder.size(), 1u);
    // The unit of the answer applies to each listed value before a new prefix is chosen: 1500 mH
    // is 1.5 H. Both elements are equal, hence two identical labels.
    EXPECT_EQ(occurrences(ladder[0].svg, ">1.5 H<"), 2u);
    EXPECT_TRUE(contains(ladder[0].svg, ">equivalent = 750 mH<"));
    Solved capacitors("parallel_capacitance", text_inputs({{"C", "2200, 2200"}, {"unit", "nF"}}));
    const std::vector<tn::Figure> caps = capacitors.figures();
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(occurrences(caps[0].svg, ">2.2 µF<"), 2u);
    EXPECT_TRUE(contains(caps[0].svg, ">equivalent = 4.4 µF<"));
}

// The unit is typed with a plain u and must appear as µ in the labels. The parallel value is 10 ·
// 40 / 50 = 8 µH, the series one 3 · 6 / 9 = 2 µF.
TEST(SeriesParallelSchematic, UnitsOfInductorsAndCapacitors) {
    // 10 µH || 40 µH = 8 µH; 3 µF and 6 µF in series = 2 µF.
    Solved inductors("parallel_inductance", text_inputs({{"L", "10, 40"}, {"unit", "uH"}}));
    const std::vector<tn::Figure> ladder = inductors.figures();
    ASSERT_EQ(ladder.size(), 1u);
    expect_figure(ladder[0], "parallel-inductance-schematic", "schematic",
                  "2 elements in parallel and their equivalent");
    // Spacing 190: the elements at x 205 and 395, the rails from 54 to 395.
    EXPECT_TRUE(contains(ladder[0].svg, text_element("tnp-vt", "223.0", "153.0", "start", "10 µH")));
    // A label starts 18 to the right of its element: 205 + 18 = 223 for the first and 395 + 18 =
    // 413 for the second.
    EXPECT_TRUE(contains(ladder[0].svg, text_element("tnp-vt", "413.0", "153.0", "start", "40 µH")));
    EXPECT_TRUE(contains(ladder[0].svg, "d=\"M54.0,70.0 L395.0,70.0\""));
    EXPECT_TRUE(
        contains(ladder[0].svg, text_element("tnp-bt", "260.0", "276.0", "middle", "equivalent = 8 µH")));
    EXPECT_EQ(occurrences(ladder[0].svg, "class=\"tnp-kd\""), 4u);

    Solved capacitors("series_capacitance", text_inputs({{"C", "3, 6"}, {"unit", "uF"}}));
    const std::vector<tn::Figure> chain = capacitors.figures();
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_TRUE(contains(chain[0].svg, ">equivalent = 2 µF<"));
    EXPECT_TRUE(contains(chain[0].svg, ">6 µF<"));

    // The unit as the answer gives it: H stays, a lone u stays, none leaves the bare number.
    const std::pair<const char*, const char*> units[] = {{"H", ">10 H<"}, {"u", ">10 u<"}, {nullptr, ">10<"}};
    // Each round gives the same solved inductors another unit in the answer and draws again. The
    // null entry stands for an answer without a unit.
    for (const auto& [unit, label] : units) {
        SCOPED_TRACE(unit ? unit : "no unit");
        // The old unit has to go before the next is added, or entries with the same symbol would
        // pile up from round to round. In the first round this removes the one left by the solve.
        std::erase_if(inductors.answer().values, [](const tn::AnswerValue& v) { return v.symbol == "unit"; });
        if (unit) inductors.answer().values.push_back({"unit", tn::JsonValue::string(unit), ""});
        const std::vector<tn::Figure> figures = inductors.figures();
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_TRUE(contains(figures[0].svg, label));
    }
}

// One question with its unit spelled as a word, and one label its figure must contain. The values
// are a comma-separated list as typed, and the label includes the brackets around it so that it
// matches a whole text.
struct UnitWord {
    const char* key;
    const char* letter;
    const char* values;
    const char* unit;  // as a question writes it
    const char* label;
};

// A unit written out would run each value into the next element: it is written as its symbol.
TEST(SeriesParallelSchematic, UnitWordsAsSymbols) {
    // Singular and plural words and both plural spellings of henry occur. In the millihenrys row
    // the word must also be understood as a scale, as 1500 mH is labelled 1.5 H.
    const UnitWord cases[] = {
        {"parallel_inductance", "L", "10, 15, 30", "microhenries", ">15 µH<"},
        {"parallel_capacitance", "C", "220, 470", "microfarads", ">470 µF<"},
        {"parallel_capacitance", "C", "100, 47", "nanofarad", ">47 nF<"},
        {"series_inductance", "L", "1500, 1500", "millihenrys", ">1.5 H<"},
        {"series_inductance", "L", "1, 2", "henries", ">2 H<"},
        {"series_capacitance", "C", "10, 22", "picofarads", ">22 pF<"},
    };
    for (const UnitWord& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + c.unit);
        Solved solved(c.key, text_inputs({{c.letter, c.values}, {"unit", c.unit}}));
        const std::vector<tn::Figure> figures = solved.figures();
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_TRUE(contains(figures[0].svg, c.label));
        // The label search covers one value per row; this check looks at the geometry of the whole
        // figure. Comparing with an empty list prints the faults found when it fails.
        EXPECT_EQ(tn_test::geometry_faults(figures[0].svg), std::vector<std::string>{});
    }
}

TEST(SeriesParallelSchematic, CountLimits) {
    struct Case {
        const char* key;
        const char* letter;
        const char* values;
        bool drawn;
    };
    // A series figure holds up to eight elements and a parallel one up to six. The resistance rows
    // test both sides of each limit, the inductance and capacitance rows the first count beyond
    // it.
    const Case cases[] = {
        {"series_resistance", "R", "1, 2, 3, 4, 5, 6, 7, 8", true},
        {"series_resistance", "R", "1, 2, 3, 4, 5, 6, 7, 8, 9", false},
        {"parallel_resistance", "R", "1, 2, 3, 4, 5, 6", true},
        {"parallel_resistance", "R", "1, 2, 3, 4, 5, 6, 7", false},
        {"series_inductance", "L", "1, 2, 3, 4, 5, 6, 7, 8, 9", false},
        {"parallel_capacitance", "C", "1, 2, 3, 4, 5, 6, 7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.values);
        std::vector<tn::NamedInput> inputs = text_inputs({{c.letter, c.values}});
        if (c.letter[0] != 'R') inputs.push_back({"unit", tn::InputValue::text("mH")});
        Solved solved(c.key, std::move(inputs));
        // A refused solve would give no figure either and let the rows marked false pass for the
        // wrong reason, so the solve has to succeed first.
        ASSERT_EQ(solved.answer().outcome, "SOLVED") << solved.answer().message;
        EXPECT_EQ(solved.figures().size(), c.drawn ? 1u : 0u);
    }
    // The capabilities want two elements or more; a single one, read from the number input C of
    // another capability, stands in the middle at x 300.
    Solved one("rc_filter", text_inputs({{"C", "4.7 nF"}}),
               ee_figures_test::made_answer({}, {{"equivalent", tn::JsonValue::number_or_null(4.7)},
                                                 {"unit", tn::JsonValue::string("nF")}}));
    // The figure function is called directly, with the input's letter and true for parallel,
    // because no solve of the list capabilities would lead to a single element.
    const std::optional<tn::Figure> single = ee::series_parallel_figure(one.context(), 'C', true);
    ASSERT_TRUE(single);
    const std::vector<tn::Figure> figures = {*single};
    ASSERT_EQ(figures.size(), 1u);
    // The two-element ladder above is centred on x 300, with 205 and 395 each 95 away. One element
    // falls on that centre, and the upper rail ends there.
    EXPECT_TRUE(contains(figures[0].svg, "d=\"M54.0,70.0 L300.0,70.0\""));
    EXPECT_TRUE(contains(figures[0].svg, "<circle class=\"tnp-kd\" cx=\"300.0\" cy=\"70.0\" r=\"3.2\"/>"));
    // The value is read as the answer's unit says (4.7e-9 nF), written with the prefix it needs.
    EXPECT_TRUE(contains(figures[0].svg, text_element("tnp-vt", "318.0", "153.0", "start", "4.7e-18 F")));
    // The count is put into a fixed wording, so a single element also reads as elements.
    EXPECT_EQ(figures[0].title, "1 elements in parallel and their equivalent");
    // An empty list gives no figure.
    Solved none("parallel_capacitance", text_inputs({{"C", ""}, {"unit", "nF"}}),
                ee_figures_test::made_answer({}, {{"equivalent", tn::JsonValue::number_or_null(4.7)}}));
    // The made answer has an equivalent but no unit. A missing unit did not prevent a figure in
    // the test of units above, so the empty list is what does here.
    EXPECT_TRUE(none.figures().empty());
}

}  // namespace
