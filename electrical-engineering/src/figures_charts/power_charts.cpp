// The charts of power and circuit answers: the power triangle and the load
// decision chart of complex_power, node-voltage bars, the MOSFET transfer
// curve, and the phasor diagram with the sensitivity of the sum.
#include <algorithm>
#include <cmath>

#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"
#include "support/label_texts.hpp"
#include "tn/figure_kit.hpp"
#include "tn/schematic.hpp"
#include "tn/text_measure.hpp"

namespace ee {

namespace {

// Degrees in one radian, 180 / pi; it turns the std::atan2 result into the angle shown under the
// power triangle.
constexpr double degrees_per_radian = 57.29577951308232;
// Upper limit on the bars of the node-voltage chart; the loop stops reading nodes once this many
// labels exist.
constexpr std::size_t max_node_bars = 24;
// With the sum added, the phasor diagram holds up to seven arrows; a longer list gets no figure at
// all rather than a partial one.
constexpr std::size_t max_phasors = 6;

// Clears rounding residue so that it is neither drawn nor printed as a real component. The
// threshold is relative: 10∠90° has a computed real part near 6e-16, below 1e-12 * 10, and becomes
// 0. With a scale of zero the strict comparison fails and the part comes back unchanged.
double tiny_as_zero(double part, double scale) {
    return std::fabs(part) < 1e-12 * std::fabs(scale) ? 0.0 : part;
}

// n evenly spaced samples from lo to hi, the last computed as lo + (hi - lo).
std::vector<double> even_samples(double lo, double hi, int intervals) {
    std::vector<double> samples;
    for (int k = 0; k <= intervals; ++k)
        samples.push_back(k == intervals ? lo + (hi - lo) : lo + (hi - lo) * k / intervals);
    return samples;
}

}  // namespace

// Draws the triangle to scale from the answer's own P, Q and S; nothing is solved again. Label
// widths are measured first, then the scale is chosen from the room they leave, and only then are
// the corners placed, so a change to a label's text or style also moves the geometry.
std::optional<tn::Figure> power_triangle_figure(tn::FigureContext& context) {
    const tn::Answer& answer = context.answer;
    const auto p = tn::output_number(answer, "P");
    const auto q = tn::output_number(answer, "Q");
    const auto s = tn::output_number(answer, "S");
    const auto pf = tn::output_number(answer, "power_factor");
    // With P and Q both zero the sides have no length and the hypotenuse no direction, so there is
    // nothing to draw.
    if (!p || !q || !s || !pf || (*p == 0.0 && *q == 0.0)) return std::nullopt;
    const std::string nature = tn::output_text(answer.values, "nature").value_or("");
    const double P = *p;
    const double Q = *q;

    const std::string q_label = tn::quantity_label("Q", Q, "var") + " (" + nature + ")";
    const std::string s_label = tn::quantity_label("S", *s, "VA");
    const tn::TextStyle value_style = tn::text_style_of_class("tnp-vt");
    const tn::TextStyle bold_style = tn::text_style_of_class("tnp-bt");
    const double q_width = tn::text_width(q_label, value_style);
    const double s_width = tn::text_width(s_label, bold_style);
    constexpr double gap = 10.0;    // between a side and its label
    constexpr double margin = 6.0;  // between a label and the canvas edge

    // The Q label stands beyond the vertical side and the S label beyond the
    // hypotenuse, on the side away from the triangle; the triangle is scaled so
    // that both fit on the canvas.
    tn::SchematicCanvas canvas{{}, 520.0, 300.0};
    // A positive P is drawn to the right from an origin on the left, a negative P mirrored from
    // one on the right. A wide S label pushes the origin inwards: with s_width 120 and P >= 0 it
    // is max(110, 6 + 10 + 120) = 136.
    const double origin_x =
        P >= 0 ? std::max(110.0, margin + gap + s_width) : std::min(410.0, 520.0 - margin - gap - s_width);
    // Horizontal room left for P once the Q label and its gaps are set aside. With the origin at
    // 136 and q_width 100 that is 520 - 6 - 10 - 136 - 100 = 268. The floor of 20 keeps the scale
    // positive when long labels use up the canvas.
    const double width_room = std::max(
        P >= 0 ? 520.0 - margin - gap - origin_x - q_width : origin_x - margin - gap - q_width, 20.0);
    // One scale serves both axes, so the drawn angle is the true one; the tighter side decides.
    // For P = 3000, Q = 4000 and a room of 268, min(0.0893, 0.045) gives sides of 135 and 180. A
    // zero P or Q is replaced by 1e-300, which makes its ratio huge and leaves the choice to the
    // other side.
    const double k =
        std::min(width_room / std::max(std::fabs(P), 1e-300), 180.0 / std::max(std::fabs(Q), 1e-300));
    // The canvas's y grows downwards. A positive Q therefore starts from a low baseline at 250 and
    // rises to 70 at most, and a negative Q starts at 70 and hangs down to 250 at most.
    const tn::SchematicPoint o{origin_x, Q >= 0 ? 250.0 : 70.0};
    const tn::SchematicPoint a{o.x + k * P, o.y};
    const tn::SchematicPoint c{a.x, o.y - k * Q};
    // Horizontal direction of P on the canvas: 1 to the right, -1 to the left. The floor under the
    // divisor yields 0 for P = 0 instead of dividing zero by zero.
    const double u = (a.x - o.x) / std::max(std::fabs(a.x - o.x), 1e-9);
    // The wire stops 6 units short of corner a, leaving the end of the side to the arrowhead; the
    // hypotenuse below is shortened in the same way.
    tn::draw_wire(canvas, {o, {a.x - 6 * u, o.y}});
    tn::draw_arrowhead(canvas, a, tn::SchematicPoint{u, 0.0});
    // At Q = 0 the points a and c coincide, and an arrow between them would have no direction.
    if (Q != 0.0) tn::draw_arrow(canvas, a.x, a.y, c.x, c.y);
    const double dx = c.x - o.x;
    const double dy = c.y - o.y;
    // Length of the hypotenuse on the canvas, used to make unit vectors; the floor keeps the
    // divisions by l defined.
    const double l = std::max(std::hypot(dx, dy), 1e-9);
    tn::draw_wire(canvas, {o, {c.x - 6 * dx / l, c.y - 6 * dy / l}});
    tn::draw_arrowhead(canvas, c, tn::SchematicPoint{dx / l, dy / l});

    const double middle_x = (o.x + a.x) / 2;
    const double middle_y = (o.y + c.y) / 2;
    tn::draw_text_label(canvas, middle_x, Q >= 0 ? 272 : 60, tn::TextAnchor::Middle, tn::TextClass::Value,
                        tn::quantity_label("P", P, "W"));
    // Beside the vertical side, its baseline a third of the text's height below the side's middle.
    const double q_baseline = middle_y + 0.26 * value_style.size;
    // The anchor follows the sign of P so that the text runs away from the triangle, into the
    // q_width set aside when the scale was chosen.
    tn::draw_text_label(canvas, a.x + gap * u, q_baseline,
                        P >= 0 ? tn::TextAnchor::Start : tn::TextAnchor::End, tn::TextClass::Value, q_label);
    // The outward normal of the hypotenuse points away from the right-angle corner a.
    double nx = -dy / l;
    double ny = dx / l;
    // A positive dot product with the vector from the hypotenuse's middle to a means the normal
    // points inwards, so it is reversed. For o = (136, 250), a = (271, 250) and c = (271, 70) the
    // normal starts as (0.8, 0.6), the product is 108, and the flip gives (-0.8, -0.6), up and to
    // the left.
    if (nx * (a.x - middle_x) + ny * (a.y - middle_y) > 0) nx = -nx, ny = -ny;
    // At unity power factor the triangle is flat and a lies on the hypotenuse:
    // S goes above it, P's label being below.
    if (Q == 0.0) nx = 0.0, ny = -1.0;
    const double s_height = bold_style.size;
    // Distance from the side's middle to the label's centre: the gap plus half the text box as
    // seen along the normal. For the normal (-0.8, -0.6), a width of 120 and a height of 14 it is
    // 10 + 48 + 4.2 = 62.2, so the box clears the line at any slope.
    const double reach = gap + std::fabs(nx) * s_width / 2 + std::fabs(ny) * s_height / 2;
    // Keeps the whole label between the margins. std::clamp requires that its lower bound not
    // exceed its upper one, which here means an s_width of at most 508.
    const double s_centre_x =
        std::clamp(middle_x + reach * nx, margin + s_width / 2, 520.0 - margin - s_width / 2);
    const double s_centre_y = middle_y + reach * ny;
    tn::draw_text_label(canvas, s_centre_x, s_centre_y + 0.26 * s_height, tn::TextAnchor::Middle,
                        tn::TextClass::Bold, s_label);
    // std::atan2 keeps the signs of both parts, so a negative Q gives a negative angle and a
    // negative P one beyond 90° in size. P = 3000 and Q = 4000 give about 53.13°.
    tn::draw_text_label(
        canvas, 260, 290, tn::TextAnchor::Middle, tn::TextClass::Label,
        "power factor " + sig4(*pf) + "  (angle " + sig4(std::atan2(Q, P) * degrees_per_radian) + "°)");
    const std::string caption =
        "Power triangle of the load from the complex power computed for these inputs: real power P = " +
        tn::format_quantity(P, "W") + ", reactive power Q = " + tn::format_quantity(Q, "var") + " (" +
        nature + "), apparent power S = " + tn::format_quantity(*s, "VA") + ", power factor " + sig4(*pf) +
        ".";
    return tn::make_model_figure(context, "triangle", "Power triangle: real, reactive and apparent power",
                                 caption, canvas.markup, 300);
}

// Solves the model again for every pair of 13 current and 13 voltage angles, 169 in total, and
// colours the plane by the answer's nature. Both phases must be among the answer's numbers, since
// they place the marker.
std::optional<tn::Figure> load_decision_figure(tn::FigureContext& context) {
    const auto current_phase = tn::lookup_number(context.answer.si, "I_phase");
    const auto voltage_phase = tn::lookup_number(context.answer.si, "V_phase");
    if (!current_phase || !voltage_phase) return std::nullopt;
    std::vector<double> angles;
    for (int a = -90; a <= 90; a += 15) angles.push_back(a);
    std::vector<tn::GridCell> cells;
    std::vector<std::string> labels;
    for (std::size_t column = 0; column < angles.size(); ++column) {
        for (std::size_t row = 0; row < angles.size(); ++row) {
            const auto answer =
                tn::resolve_with(context, {{"I_phase", tn::InputValue::floating(angles[column])},
                                           {"V_phase", tn::InputValue::floating(angles[row])}});
            // A pair without an answer or without a text leaves its cell out and the sweep goes
            // on; the caption therefore counts the cells kept, not the pairs tried.
            if (!answer) continue;
            auto text = answer_output_text(*answer, "nature");
            if (!text) continue;
            // Labels hold each distinct text once, in the order first met. The copy has to be made
            // before the next statement moves the text into its cell.
            if (std::find(labels.begin(), labels.end(), *text) == labels.end()) labels.push_back(*text);
            cells.push_back({column, row, std::move(*text)});
        }
    }
    if (cells.empty()) return std::nullopt;
    const std::string nature = tn::output_text(context.answer.values, "nature").value_or("");
    const std::string body =
        tn::draw_cell_grid(angles, angles, cells, labels, *current_phase, *voltage_phase,
                           "Current phase angle (°)", "Voltage phase angle (°)", nature + " here");
    const std::string caption =
        "The nature of the load (lagging, leading or unity) over the current and voltage phase angles from -90° to 90°: each of the " +
        std::to_string(cells.size()) + " cells is one computation of the model. Marked: the angles given.";
    return tn::make_model_figure(context, "decision", "Where the load turns from lagging to leading", caption,
                                 body, 340);
}

// Reads the object of node voltages from the answer and shows it as bars without solving again. An
// absent, empty or non-object value gives no figure.
std::optional<tn::Figure> dc_node_voltages_figure(tn::FigureContext& context) {
    const tn::JsonValue* voltages = nullptr;
    for (const tn::AnswerValue& entry : context.answer.values)
        if (entry.symbol == "node_voltages") {
            // Points into the answer held by the context, so no copy is made; the pointer is good
            // only while those values stay unchanged.
            voltages = &entry.value;
            break;
        }
    if (!voltages || !voltages->is_object() || voltages->members().empty()) return std::nullopt;
    std::vector<std::string> labels;
    std::vector<double> values;
    std::vector<std::string> texts;
    for (const tn::JsonMember& member : voltages->members()) {
        if (labels.size() == max_node_bars) break;
        const std::optional<double> v = tn::json_finite_number(member.value);
        // One voltage that is not a finite number drops the whole figure, so no node is passed
        // over in silence.
        if (!v) return std::nullopt;
        labels.push_back("node " + member.key);
        values.push_back(*v);
        texts.push_back(labels.back() + " = " + tn::format_quantity(*v, "V"));
    }
    const std::string all = tn::text_join(texts, ", ");
    const std::string body =
        tn::draw_simple_bar_chart(labels, values, {}, "Node", "Voltage to node 0 (V)", all);
    const std::string caption =
        "The voltage of every node relative to node 0 computed for this netlist, one bar per node: " + all +
        ".";
    return tn::make_model_figure(context, "bars", "Node voltages of the circuit", caption, body, 340);
}

// Sweeps VGS upwards from the threshold, with the other inputs left to the model, and marks the
// operating point of the answer on the curve.
std::optional<tn::Figure> mosfet_saturation_figure(tn::FigureContext& context) {
    const auto vgs = tn::lookup_number(context.answer.si, "VGS");
    const auto vth = tn::lookup_number(context.answer.si, "VTH");
    const auto id = tn::output_number(context.answer, "ID_mA");
    if (!vgs || !vth || !id) return std::nullopt;
    // The term VTH + 1 keeps the range non-empty when VGS is near or below the threshold, and the
    // plain VGS matters when it is negative, as 1.5 times it would then be lower. VGS = 3 and VTH
    // = 1 give 4.5, hence 41 samples 0.0875 V apart.
    const double hi = std::max({1.5 * *vgs, *vth + 1, *vgs});
    std::vector<double> samples;
    for (int k = 0; k <= 40; ++k)
        samples.push_back(k == 40 ? (hi - *vth) + *vth : *vth + (hi - *vth) * k / 40);
    const auto points = tn::sweep_output(context, "VGS", samples, "ID_mA", {});
    if (points.size() < 2) return std::nullopt;
    const double overdrive = tn::output_number(context.answer, "VOV").value_or(std::nan(""));
    // The axis and the marker stay in milliamperes, while the label is divided by 1000 because its
    // unit is the ampere: 2.5 mA is passed on as 0.0025 A.
    const std::string body =
        tn::draw_series_chart({{"ID", points}}, "Gate-source voltage VGS (V)", "Drain current ID (mA)",
                              "overdrive " + tn::format_quantity(overdrive, "V"), tn::ChartPoint{*vgs, *id},
                              tn::quantity_label("ID", *id / 1000, "A"), false, true);
    const std::string caption =
        "Drain current in saturation against the gate-source voltage from VTH = " +
        tn::format_quantity(*vth, "V") + " to " + tn::format_quantity(hi, "V") +
        ", each point computed by the model (points outside saturation are left out); "
        "marked: VGS = " +
        tn::format_quantity(*vgs, "V") + ", ID = " + tn::format_quantity(*id / 1000, "A") + ".";
    return tn::make_model_figure(context, "transfer", "MOSFET transfer characteristic in saturation", caption,
                                 body, 340);
}

// Pairs amplitudes and phases by index, has another model convert each pair to rectangular form,
// and adds the answer's own sum as a last, flagged arrow. The sum is not added up here.
std::optional<tn::Figure> phasor_sum_figure(tn::FigureContext& context) {
    const auto amplitudes = tn::input_numbers(context, "amplitudes");
    const auto phases = tn::input_numbers(context, "phases_deg");
    const auto real = tn::output_number(context.answer, "real");
    const auto imag = tn::output_number(context.answer, "imag");
    const auto amplitude = tn::output_number(context.answer, "amplitude");
    const auto phase = tn::output_number(context.answer, "phase_deg");
    if (!amplitudes || !phases || !real || !imag || !amplitude || !phase) return std::nullopt;
    const std::size_t n = amplitudes->size();
    if (phases->size() != n || n < 1 || n > max_phasors) return std::nullopt;
    std::vector<tn::PlaneVector> arrows;
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = (*amplitudes)[i];
        const double phi = (*phases)[i];
        const auto converted = tn::solve_with_inputs(
            context, "polar_to_rectangular",
            {{"magnitude", tn::InputValue::floating(a)}, {"angle_deg", tn::InputValue::floating(phi)}});
        // A phasor that fails to convert ends the figure, because the remaining arrows would no
        // longer account for the sum drawn beside them.
        if (!converted) return std::nullopt;
        const auto x = tn::output_number(*converted, "real");
        const auto y = tn::output_number(*converted, "imag");
        if (!x || !y) return std::nullopt;
        labels.push_back(sig4(a) + "∠" + sig4(phi) + "°");
        // Each part is judged against its own phasor's amplitude, so a small phasor beside a large
        // one keeps its components.
        arrows.push_back({labels.back(), tiny_as_zero(*x, a), tiny_as_zero(*y, a), false});
    }
    const double sum_x = tiny_as_zero(*real, *amplitude);
    const double sum_y = tiny_as_zero(*imag, *amplitude);
    arrows.push_back({"sum", sum_x, sum_y, true});
    const std::string polar = sig4(*amplitude) + " ∠ " + sig4(*phase) + "°";
    const std::string body = tn::draw_plane_vectors(arrows, "sum = " + polar, "Real part", "Imaginary part");
    const std::string caption =
        "The phasors given (" + tn::text_join(labels, ", ") +
        "), each converted to rectangular form by the model, and their sum computed: " + polar + " = " +
        complex_text(sum_x, sum_y) + ".";
    return tn::make_model_figure(context, "phasor", "Phasors and their sum", caption, body, 340);
}

// Varies only the last amplitude of the list and solves for the sum at each sample; the other
// amplitudes are copied as they stand.
std::optional<tn::Figure> phasor_sum_sensitivity_figure(tn::FigureContext& context) {
    const auto amplitudes = tn::input_numbers(context, "amplitudes");
    const auto amplitude = tn::output_number(context.answer, "amplitude");
    if (!amplitudes || !amplitude || amplitudes->empty()) return std::nullopt;
    const double a = amplitudes->back();
    // Half to one and a half times the given value, so 8 is swept from 4 to 12 and the marker
    // falls on the middle sample. Zero or a negative value has no such range and uses 0 to 1.
    const double lo = a > 0 ? 0.5 * a : 0.0;
    const double hi = a > 0 ? 1.5 * a : 1.0;
    tn::XYSeries series{"amplitude", {}};
    std::vector<double> moved = *amplitudes;
    // These 30 intervals are the 31 computations that the caption states as fixed text; the two
    // have to change together.
    for (const double sample : even_samples(lo, hi, 30)) {
        moved.back() = sample;
        const auto answer = tn::resolve_with(context, {{"amplitudes", numbers_as_inputs(moved)}});
        if (!answer) continue;
        if (const auto y = tn::output_number(*answer, "amplitude")) series.points.emplace_back(sample, *y);
    }
    if (series.points.size() < 2) return std::nullopt;
    // The list's length is also the position, counted from one, of its last amplitude, the one
    // being moved.
    const std::string n = std::to_string(amplitudes->size());
    const std::string body = tn::draw_series_chart(
        {series}, "Amplitude " + n + " of the list", "Amplitude of the sum",
        "amplitude = " + sig4(*amplitude), tn::ChartPoint{a, *amplitude}, "given: " + sig4(a), false, false);
    const std::string caption = "The amplitude of the sum as amplitude " + n + " moves from " + sig4(lo) +
                                " to " + sig4(hi) +
                                ", the others as given; 31 computations of the model. Marked: the "
                                "inputs given, amplitude = " +
                                sig4(*amplitude) + ".";
    return tn::make_model_figure(context, "sensitivity", "Amplitude of the sum as one amplitude moves",
                                 caption, body, 340);
}

}  // namespace ee
