// The converter staircase, the power triangle with the load decision chart,
// the matrix figures of linear systems, the phasor figures and the node
// voltages, from real solves; the triangle's geometry also from hand-made
// answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "figure_geometry.hpp"

#include "charts_test_support.hpp"
#include "figures_charts/figure_charts.hpp"

namespace {

using charts_test::contains;
using charts_test::count_of;
using charts_test::Handmade;
using charts_test::Solved;

TEST(ConverterStaircase, SeriesBySolution) {
    Solved fine("adc_conversion", R"j({"Vin": "1.2 V", "Vref": "5 V", "bits": 8})j");
    ASSERT_TRUE(fine.solved());
    auto slots = ee::figure_slots(*fine.context);
    ASSERT_EQ(slots.size(), 1U);
    ASSERT_TRUE(slots[0]);
    EXPECT_EQ(slots[0]->slug, "adc-conversion-transfer");
    EXPECT_EQ(slots[0]->title, "Converter staircase: quantized level against input");
    charts_test::expect_clean_figure(*slots[0]);
    EXPECT_EQ(fine.context->solves_used, 162U);
    // python3: int(1.2 / 5 * 256) = 61, level 61 * 5 / 256 = 1.19140625
    EXPECT_TRUE(contains(slots[0]->svg, ">code 61 = 00111101<"));
    EXPECT_TRUE(contains(slots[0]->svg, ">8 bits<"));
    EXPECT_TRUE(contains(slots[0]->svg, ">3 bits (steps visible)<"));
    EXPECT_TRUE(contains(slots[0]->svg, ">Vin itself<"));
    // The straight reference is drawn over the fine steps, thin and dashed, so both stay visible.
    const std::size_t reference =
        slots[0]->svg.find(R"(<path class="tnp-c3" style="stroke-width:1.4;stroke-dasharray)");
    ASSERT_NE(reference, std::string::npos);
    EXPECT_GT(reference, slots[0]->svg.find(R"(<path class="tnp-c" d=)"));
    EXPECT_TRUE(tn_test::geometry_faults(slots[0]->svg).empty());
    EXPECT_TRUE(contains(slots[0]->svg, ">level = 1.191 V<"));
    EXPECT_EQ(slots[0]->caption.rfind(
                  "Transfer staircase of the converter: the quantized level computed for 81 input "
                  "voltages from 0 to Vref = 5 V, with the 8-bit resolution given and with 3 bits so "
                  "the steps are visible; marked: Vin = 1.2 V, level 1.191 V.",
                  0),
              0U);

    Solved coarse("adc_conversion", R"j({"Vin": "1.2 V", "Vref": "5 V", "bits": 4})j");
    ASSERT_TRUE(coarse.solved());
    slots = ee::figure_slots(*coarse.context);
    ASSERT_TRUE(slots[0]);
    EXPECT_EQ(coarse.context->solves_used, 81U);
    EXPECT_FALSE(contains(slots[0]->svg, "3 bits"));
    EXPECT_TRUE(contains(slots[0]->caption, "with the 4-bit resolution given; marked"));
}

TEST(PowerTriangle, FromTheSolve) {
    Solved s("complex_power", R"j({"V": "230 V", "V_phase": 0, "I": "10 A", "I_phase": -30})j");
    ASSERT_TRUE(s.solved());
    const auto slots = ee::figure_slots(*s.context);
    ASSERT_EQ(slots.size(), 2U);
    ASSERT_TRUE(slots[0]);
    ASSERT_TRUE(slots[1]);
    EXPECT_EQ(slots[0]->slug, "complex-power-triangle");
    EXPECT_EQ(slots[0]->title, "Power triangle: real, reactive and apparent power");
    EXPECT_EQ(slots[1]->slug, "complex-power-decision");
    EXPECT_EQ(slots[1]->title, "Where the load turns from lagging to leading");
    charts_test::expect_clean_figure(*slots[0]);
    charts_test::expect_clean_figure(*slots[1]);
    // python3: P = 2300 cos 30° = 1991.86, Q = 1150. The base leaves room for the Q label, 23 monospace
    // cells of 1233/2048 em at 13 px (180.0 px), 10 from the upright and 6 from the edge: k = 214.0 / P,
    // the upright at x 324.0, the apex at y 250 - k Q = 126.5, the shaft 6 short of it.
    EXPECT_TRUE(contains(slots[0]->svg, R"j(<path class="tnp-k" d="M110.0,250.0 L318.0,250.0"/>)j"));
    EXPECT_TRUE(contains(slots[0]->svg, R"j(<path class="tnp-k" d="M324.0,250.0 L324.0,132.5"/>)j"));
    EXPECT_TRUE(contains(slots[0]->svg, ">P = 1.992 kW</text>"));
    EXPECT_TRUE(contains(slots[0]->svg, ">Q = 1.15 kvar (lagging)</text>"));
    EXPECT_TRUE(contains(slots[0]->svg, ">S = 2.3 kVA</text>"));
    EXPECT_TRUE(contains(slots[0]->svg, ">power factor 0.866  (angle 30°)</text>"));
    EXPECT_EQ(slots[0]->caption.rfind(
                  "Power triangle of the load from the complex power computed for these inputs: real "
                  "power P = 1.992 kW, reactive power Q = 1.15 kvar (lagging), apparent power S = "
                  "2.3 kVA, power factor 0.866.",
                  0),
              0U);
    // The current lags when the voltage angle is the larger: 78 cells each side of the diagonal, less the
    // two corners 180° apart, where the power is real again (unity).
    EXPECT_EQ(s.context->solves_used, 169U);
    EXPECT_TRUE(contains(slots[1]->caption, "each of the 169 cells is one computation of the model"));
    EXPECT_EQ(count_of(slots[1]->svg, "<rect class=\"tnp-b2\""),
              78U);  // 77 lagging cells and the legend swatch
    EXPECT_EQ(count_of(slots[1]->svg, "<rect class=\"tnp-b3\""), 78U);  // leading
    EXPECT_TRUE(contains(slots[1]->svg, ">lagging here</text>"));
}

TEST(PowerTriangle, Geometry) {
    const struct {
        double p;
        double q;
        const char* base;
        const char* label;
    } cases[] = {
        // k = min(284.4 / 1000, 0.24): O (110, 250), A (350, 250), C (350, 70)
        {1000, 750, R"j(d="M110.0,250.0 L344.0,250.0")j",
         R"j(<text class="tnp-vt" x="230.0" y="272.0" text-anchor="middle">P = 1 kW</text>)j"},
        // the hypotenuse on the base, no upright; the base ends where "Q = 0 var ()" still fits
        {1000, 0, R"j(d="M110.0,250.0 L404.1,250.0")j", ">Q = 0 var ()</text>"},
        // O (410, 70): the base runs left, the upright down, k = min(276.6 / 500, 0.9); the P label at y 60
        {-500, -200, R"j(d="M410.0,70.0 L139.4,70.0")j",
         R"j(<text class="tnp-vt" x="271.7" y="60.0" text-anchor="middle">P = -500 W</text>)j"},
    };
    for (const auto& c : cases) {
        const std::string outputs = "{\"P\": " + std::to_string(c.p) + ", \"Q\": " + std::to_string(c.q) +
                                    ", \"S\": 1, \"power_factor\": 0.5}";
        Handmade h("complex_power", outputs, {});
        const auto slots = ee::figure_slots(*h.context);
        ASSERT_EQ(slots.size(), 2U);
        ASSERT_TRUE(slots[0]) << c.p;
        EXPECT_FALSE(slots[1]);  // no phase angles
        charts_test::expect_clean_figure(*slots[0]);
        EXPECT_TRUE(contains(slots[0]->svg, c.base)) << slots[0]->svg;
        EXPECT_TRUE(contains(slots[0]->svg, c.label)) << slots[0]->svg;
        EXPECT_EQ(count_of(slots[0]->svg, "class=\"tnp-k\""), c.q == 0 ? 2U : 3U);
    }
    Handmade zero("complex_power", R"j({"P": 0, "Q": 0, "S": 0, "power_factor": 1})j",
                  {{"I_phase", 0}, {"V_phase", 0}});
    EXPECT_FALSE(ee::figure_slots(*zero.context)[0]);
}

TEST(PowerTriangle, LabelsStandClearOfTheSidesInEveryQuadrant) {
    // Q beside its arrow once crossed it where the label ran past the right
    // edge, and with Q < 0 the S label lay on the hypotenuse.
    const struct {
        double p, q;
    } cases[] = {{1991.86, 1150}, {1991.86, -1150}, {-500, 200}, {-500, -200},
                 {100, 4000},     {100, -4000},     {4000, 10},  {1e6, 9.99e5}};
    for (const auto& c : cases) {
        const std::string outputs = "{\"P\": " + std::to_string(c.p) + ", \"Q\": " + std::to_string(c.q) +
                                    ", \"S\": " + std::to_string(std::hypot(c.p, c.q)) +
                                    ", \"power_factor\": 0.5, \"nature\": \"" +
                                    (c.q > 0 ? "lagging" : "leading") + "\"}";
        Handmade h("complex_power", outputs, {});
        const auto slots = ee::figure_slots(*h.context);
        ASSERT_TRUE(slots[0]) << c.p << " " << c.q;
        const tn_test::FigureGeometry g = tn_test::read_geometry(slots[0]->svg);
        const auto faults = tn_test::geometry_faults(slots[0]->svg);
        EXPECT_TRUE(faults.empty()) << c.p << " " << c.q << ": " << faults.front();
        // The S label on the far side of the hypotenuse from the right angle's corner.
        const auto label = std::find_if(g.texts.begin(), g.texts.end(),
                                        [](const tn_test::GeoText& t) { return t.text.starts_with("S = "); });
        ASSERT_NE(label, g.texts.end());
        const double cx = (label->box.left + label->box.right) / 2,
                     cy = (label->box.top + label->box.bottom) / 2;
        // The corner is the end of the base, the hypotenuse runs from the origin to the apex.
        const auto& base = g.strokes.front();
        const double ox = base[0], oy = base[1];
        const double ax = c.p >= 0 ? std::max(base[0], base[2]) + 6 : std::min(base[0], base[2]) - 6;
        const auto side = [&](double x, double y) {
            // The sign of the cross product against the line from O to the apex, which
            // is |Q| / |P| as high as the base is long.
            const double k = std::fabs(c.q) / std::fabs(c.p) * std::fabs(ax - ox);
            const double ty = oy - (c.q >= 0 ? k : -k);
            return (ax - ox) * (y - oy) - (ty - oy) * (x - ox);
        };
        EXPECT_LT(side(cx, cy) * side(ax, oy), 0) << c.p << " " << c.q;
    }
}

// At unity power factor the triangle is a line: S and P once stood on the same
// spot below it. S now stands above the line, P below, for either sign of P.
TEST(PowerTriangle, AFlatTriangleKeepsSAndPApart) {
    for (const double p : {2300.0, -2300.0}) {
        SCOPED_TRACE(p);
        const std::string outputs = "{\"P\": " + std::to_string(p) + ", \"Q\": 0, \"S\": 2300, " +
                                    "\"power_factor\": 1, \"nature\": \"unity\"}";
        Handmade h("complex_power", outputs, {});
        const auto slots = ee::figure_slots(*h.context);
        ASSERT_TRUE(slots[0]);
        EXPECT_EQ(tn_test::geometry_faults(slots[0]->svg), std::vector<std::string>{});
        const tn_test::FigureGeometry g = tn_test::read_geometry(slots[0]->svg);
        const auto label = std::find_if(g.texts.begin(), g.texts.end(),
                                        [](const tn_test::GeoText& t) { return t.text.starts_with("S = "); });
        ASSERT_NE(label, g.texts.end());
        EXPECT_LT(label->box.bottom, g.strokes.front()[1]);  // above the base
    }
}

TEST(PowerTriangle, DecisionLeftOutWhenSolvesRunOut) {
    Solved s("complex_power", R"j({"V": "230 V", "V_phase": 0, "I": "10 A", "I_phase": -30})j", 0);
    ASSERT_TRUE(s.solved());
    const auto slots = ee::figure_slots(*s.context);
    EXPECT_TRUE(slots[0]);
    EXPECT_FALSE(slots[1]);
}

TEST(LinearSystems, MeshAndNodal) {
    Solved mesh("mesh_currents", R"j({"A": "[[10, -4], [-4, 8]]", "b": "[12, 0]"})j");
    ASSERT_TRUE(mesh.solved());
    auto slots = ee::figure_slots(*mesh.context);
    ASSERT_EQ(slots.size(), 3U);
    for (const auto& slot : slots) {
        ASSERT_TRUE(slot);
        charts_test::expect_clean_figure(*slot);
    }
    EXPECT_EQ(slots[0]->slug, "mesh-currents-matrix");
    EXPECT_EQ(slots[0]->title, "The coefficient matrix of the equations");
    EXPECT_EQ(slots[1]->slug, "mesh-currents-heatmap");
    EXPECT_EQ(slots[1]->title, "The equations as matrices: A x = b and the solution");
    EXPECT_EQ(slots[2]->slug, "mesh-currents-vectors");
    // The sources' volts are not drawn on the axes of the mesh amperes.
    EXPECT_EQ(slots[2]->title, "The solution as a plane vector");
    EXPECT_TRUE(contains(slots[2]->svg, ">I1 (A)<"));
    EXPECT_TRUE(contains(slots[2]->svg, ">I2 (A)<"));
    EXPECT_FALSE(contains(slots[2]->svg, ">b ("));
    EXPECT_FALSE(contains(slots[2]->svg, "entry"));
    // python3: numpy-free 2 x 2 solve: det 64, I = (12 * 8 / 64, 12 * 4 / 64) = (1.5, 0.75)
    EXPECT_TRUE(contains(slots[0]->svg, "currents = 1.5, 0.75"));
    EXPECT_TRUE(contains(slots[1]->svg, ">I<"));
    EXPECT_FALSE(contains(slots[0]->svg, ">I<"));
    EXPECT_TRUE(contains(slots[2]->svg, "currents = (1.5, 0.75)"));
    EXPECT_EQ(slots[2]->caption.rfind(
                  "The solution computed, currents = (1.5, 0.75) A, as an arrow from the origin, I1 across "
                  "and I2 up.",
                  0),
              0U);

    Solved nodal("nodal_voltages", R"j({"A": "[[0.5, -0.25], [-0.25, 0.75]]", "b": "[2, 0]"})j");
    ASSERT_TRUE(nodal.solved());
    slots = ee::figure_slots(*nodal.context);
    ASSERT_EQ(slots.size(), 2U);
    ASSERT_TRUE(slots[0]);
    EXPECT_EQ(slots[0]->slug, "nodal-voltages-matrix");
    EXPECT_EQ(slots[0]->title, "The equations as matrices: A x = b and the solution");
    // python3: det 0.3125, V = (2 * 0.75 / 0.3125, 2 * 0.25 / 0.3125) = (4.8, 1.6)
    EXPECT_TRUE(contains(slots[0]->svg, "voltages = 4.8, 1.6"));
    EXPECT_TRUE(contains(slots[0]->svg, ">V<"));

    Solved three("mesh_currents", R"j({"A": "[[4, -1, 0], [-1, 4, -1], [0, -1, 4]]", "b": "[1, 2, 3]"})j");
    ASSERT_TRUE(three.solved());
    slots = ee::figure_slots(*three.context);
    ASSERT_EQ(slots.size(), 3U);
    EXPECT_TRUE(slots[0]);
    EXPECT_TRUE(slots[1]);
    EXPECT_FALSE(slots[2]);
}

TEST(Phasors, DiagramAndSensitivity) {
    Solved s("phasor_sum", R"j({"amplitudes": "3, 4", "phases_deg": "0, 90"})j");
    ASSERT_TRUE(s.solved());
    const auto slots = ee::figure_slots(*s.context);
    ASSERT_EQ(slots.size(), 2U);
    ASSERT_TRUE(slots[0]);
    ASSERT_TRUE(slots[1]);
    EXPECT_EQ(slots[0]->slug, "phasor-sum-phasor");
    EXPECT_EQ(slots[0]->title, "Phasors and their sum");
    EXPECT_EQ(slots[1]->slug, "phasor-sum-sensitivity");
    EXPECT_EQ(slots[1]->title, "Amplitude of the sum as one amplitude moves");
    charts_test::expect_clean_figure(*slots[0]);
    charts_test::expect_clean_figure(*slots[1]);
    // python3: 4∠90° has a real part of 2.4e-16, written 0; the sum 3 + 4j, 5 ∠ 53.13°
    EXPECT_EQ(slots[0]->caption.rfind(
                  "The phasors given (3∠0°, 4∠90°), each converted to rectangular form by the model, "
                  "and their sum computed: 5 ∠ 53.13° = 3 + 4j.",
                  0),
              0U);
    EXPECT_TRUE(contains(slots[0]->svg, "sum = 5 ∠ 53.13°"));
    // The axes are the complex plane's, and every phasor, the sum too, ends in an arrowhead.
    EXPECT_TRUE(contains(slots[0]->svg, ">Real part<"));
    EXPECT_TRUE(contains(slots[0]->svg, ">Imaginary part<"));
    EXPECT_EQ(count_of(slots[0]->svg, "<path class=\"tnp-d"), 3U);
    for (const std::string& fault : tn_test::geometry_faults(slots[0]->svg)) ADD_FAILURE() << fault;
    EXPECT_TRUE(contains(slots[1]->svg, ">Amplitude 2 of the list<"));
    EXPECT_TRUE(contains(slots[1]->svg, ">given: 4<"));
    EXPECT_EQ(s.context->solves_used, 2U + 31U);

    Solved seven("phasor_sum",
                 R"j({"amplitudes": "1, 1, 1, 1, 1, 1, 1", "phases_deg": "0, 10, 20, 30, 40, 50, 60"})j");
    ASSERT_TRUE(seven.solved());
    const auto more = ee::figure_slots(*seven.context);
    EXPECT_FALSE(more[0]);
    EXPECT_TRUE(more[1]);
}

TEST(NodeVoltages, BarsOfTheNetlist) {
    Solved s("dc_node_voltages", R"j({"netlist": "V1 1 0 12; R1 1 2 1000; R2 2 0 2000"})j");
    ASSERT_TRUE(s.solved());
    const auto slots = ee::figure_slots(*s.context);
    ASSERT_EQ(slots.size(), 1U);
    ASSERT_TRUE(slots[0]);
    EXPECT_EQ(slots[0]->slug, "dc-node-voltages-bars");
    EXPECT_EQ(slots[0]->title, "Node voltages of the circuit");
    charts_test::expect_clean_figure(*slots[0]);
    // python3: 12 * 2000 / 3000 = 8
    EXPECT_TRUE(contains(slots[0]->svg, "node 1 = 12 V, node 2 = 8 V"));
    EXPECT_EQ(slots[0]->caption.rfind(
                  "The voltage of every node relative to node 0 computed for this netlist, one bar per "
                  "node: node 1 = 12 V, node 2 = 8 V.",
                  0),
              0U);
    Handmade listed("dc_node_voltages", R"j({"node_voltages": [1, 2]})j", {});
    EXPECT_FALSE(ee::figure_slots(*listed.context)[0]);
    std::string many = "{\"node_voltages\": {";
    for (int i = 1; i <= 30; ++i)
        many += (i > 1 ? ", \"" : "\"") + std::to_string(i) + "\": " + std::to_string(i);
    many += "}}";
    Handmade thirty("dc_node_voltages", many, {});
    const auto bars = ee::figure_slots(*thirty.context);
    ASSERT_TRUE(bars[0]);
    EXPECT_TRUE(contains(bars[0]->caption, "node 24 = 24 V."));
    EXPECT_FALSE(contains(bars[0]->caption, "node 25"));
}

TEST(ChartsEntry, KeysWithoutCharts) {
    for (const char* key : {"power_factor_correction", "no_such_capability"}) {
        Handmade h(key, "{}", {});
        EXPECT_TRUE(ee::figure_slots(*h.context).empty()) << key;
    }
    // A schematic's row names no chart: with nothing to label, nothing at all is drawn.
    Handmade divider("voltage_divider", "{}", {});
    const auto slots = ee::figure_slots(*divider.context);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_FALSE(slots[0]);
}

}  // namespace
