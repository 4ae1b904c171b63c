// The charts of the control capabilities: the Bode diagram, the root locus,
// the feedback block diagram, the Routh column, the second-order step response
// and the transfer-function coefficients.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"
#include "support/label_texts.hpp"
#include "tn/figure_kit.hpp"
#include "tn/schematic.hpp"

namespace ee {

namespace {

// The caption in bode_figure spells this count out as "61 frequencies", so the two must change
// together. Over the four decades drawn, 61 samples give 15 steps a decade.
constexpr std::size_t bode_samples = 61;
// Written out as "41 gains" in the caption of root_locus_figure, so a change here needs the same
// change there.
constexpr std::size_t locus_gains = 41;
constexpr std::size_t max_routh_rows = 24;
// Sixteen coefficients take the categories up to s^15; a longer transfer function gets no chart.
constexpr std::size_t max_tf_powers = 16;

std::string rad_per_s(double w) {
    return tn::format_quantity(w, "rad/s");
}

std::string transfer_text(const std::vector<double>& num, const std::vector<double>& den) {
    return "(" + polynomial_text(num) + ") / (" + polynomial_text(den) + ")";
}

// Labels of powers of s, highest first: "s^2", "s", "1".
std::string power_label(std::size_t power) {
    if (power == 0) return "1";
    if (power == 1) return "s";
    return "s^" + std::to_string(power);
}

// Puts empty entries, not zeros, before the list so that its last coefficient lands on the power
// 1. With m = 3, the list {5} becomes {none, none, 5}, in step with the labels "s^2", "s", "1". m
// must be at least the list's size, since the unsigned subtraction would otherwise wrap to a huge
// length.
std::vector<std::optional<double>> pad_leading_gaps(std::size_t m, const std::vector<double>& list) {
    std::vector<std::optional<double>> padded(m - list.size());
    padded.insert(padded.end(), list.begin(), list.end());
    return padded;
}

}  // namespace

// Three capabilities share this figure. Each branch reduces its answer to one marked point, the
// frequency w0 with a magnitude m in dB and a phase phi in degrees, and the curves are then
// re-solved around w0 through bode_point, whichever capability was asked.
std::optional<tn::Figure> bode_figure(tn::FigureContext& context) {
    const auto num = tn::input_numbers(context, "num");
    const auto den = tn::input_numbers(context, "den");
    if (!num || !den) return std::nullopt;
    const tn::Answer& answer = context.answer;
    std::optional<double> w0, m, phi;
    std::string title, summary, phrase;
    if (context.key == "bode_point") {
        w0 = tn::lookup_number(answer.si, "w");
        m = tn::output_number(answer, "magnitude_db");
        phi = tn::output_number(answer, "phase_deg");
        if (!w0 || !m || !phi) return std::nullopt;
        title = "Bode diagram with the point computed";
        summary = "|G| = " + sig4(*m) + " dB, phase " + sig4(*phi) + "° at ω = " + rad_per_s(*w0);
        phrase = "the point computed at ω = " + rad_per_s(*w0);
    } else if (context.key == "gain_margin") {
        // At the phase crossover the phase is -180° by definition, and the gain margin is how far
        // the magnitude lies below 0 dB there. A margin of 12 dB therefore marks the point (-12
        // dB, -180°).
        w0 = tn::output_number(answer, "phase_crossover");
        const auto margin = tn::output_number(answer, "gain_margin_db");
        if (!w0 || !margin) return std::nullopt;
        m = -*margin;
        phi = -180.0;
        title = "Bode diagram with the gain margin";
        summary = "gain margin " + sig4(*margin) + " dB at ω = " + rad_per_s(*w0);
        phrase = "the phase crossover ω = " + rad_per_s(*w0) + " and the gain margin computed, " +
                 sig4(*margin) + " dB";
    } else {
        // At the gain crossover the magnitude is 0 dB by definition, and the phase margin is
        // counted up from -180°. A margin of 45° therefore marks a phase of -135°.
        w0 = tn::output_number(answer, "gain_crossover");
        const auto margin = tn::output_number(answer, "phase_margin");
        if (!w0 || !margin) return std::nullopt;
        m = 0.0;
        phi = -180.0 + *margin;
        title = "Bode diagram with the phase margin";
        summary = "phase margin " + sig4(*margin) + "° at ω = " + rad_per_s(*w0);
        phrase = "the gain crossover ω = " + rad_per_s(*w0) + " and the phase margin computed, " +
                 sig4(*margin) + "°";
    }
    // Written as a negated comparison so that a NaN frequency is refused as well as zero and
    // negative ones. The sampling and the logarithms below need w0 above zero.
    if (!std::isfinite(*m) || !std::isfinite(*phi) || !(*w0 > 0)) return std::nullopt;

    std::vector<tn::ChartPoint> magnitude, phase;
    // Two decades to each side of the marked frequency: w0 = 10 rad/s is drawn from 0.1 to 1000
    // rad/s.
    for (const double w : tn::sample_values(*w0 / 100, 100 * *w0, bode_samples, true)) {
        const auto point = tn::solve_with_inputs(context, "bode_point",
                                                 {{"num", numbers_as_inputs(*num)},
                                                  {"den", numbers_as_inputs(*den)},
                                                  {"w", tn::InputValue::floating(w)}});
        // A frequency that cannot be solved, or lacks either value, is dropped from both curves,
        // so magnitude and phase keep the same length and the same frequency at each index.
        if (!point) continue;
        const auto db = tn::output_number(*point, "magnitude_db");
        const auto deg = tn::output_number(*point, "phase_deg");
        if (!db || !deg) continue;
        magnitude.emplace_back(w, *db);
        phase.emplace_back(w, *deg);
    }
    if (magnitude.size() < 2 || phase.empty()) return std::nullopt;
    // Unwraps the phase from left to right, each sample against its already corrected neighbour. A
    // step from -179 to 179 is a rise of 358, so 360 is taken off and the curve runs on to -181
    // instead of jumping up. The order matters: a correction has to carry over to the samples
    // after it.
    for (std::size_t i = 1; i < phase.size(); ++i) {
        while (phase[i].second - phase[i - 1].second > 180) phase[i].second -= 360;
        while (phase[i].second - phase[i - 1].second < -180) phase[i].second += 360;
    }
    // Distance is taken between logarithms, to match the frequency scale: for w0 = 10, a sample at
    // 9 is nearer than one at 12, and one at 5 is as near as one at 20.
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < phase.size(); ++i)
        if (std::fabs(std::log(phase[i].first) - std::log(*w0)) <
            std::fabs(std::log(phase[nearest].first) - std::log(*w0)))
            nearest = i;
    // Unwrapping fixes the shape of the curve but leaves its level open by whole turns. This moves
    // all of it by the multiple of 360 that brings it closest to the marked point: with phi = -180
    // and a curve at 178 there, -358 / 360 rounds to -1, and the curve drops to -182.
    const double shift = 360 * std::round((*phi - phase[nearest].second) / 360);
    for (tn::ChartPoint& p : phase) p.second += shift;

    const std::string top = tn::draw_series_chart({{"|G|", magnitude}}, "", "Magnitude (dB)", summary,
                                                  tn::ChartPoint{*w0, *m}, decibel_label(*m), true, false);
    const std::string bottom =
        tn::draw_series_chart({{"phase", phase}}, "Angular frequency ω (rad/s)", "Phase (°)", "",
                              tn::ChartPoint{*w0, *phi}, degree_label(*phi), true, false);
    const tn::ChartBody stacked = tn::stack_two_panels(top, bottom);
    const std::string caption =
        "Bode magnitude (top) and phase (bottom, unwrapped) of G(s) = " + transfer_text(*num, *den) +
        " at 61 frequencies from " + rad_per_s(*w0 / 100) + " to " + rad_per_s(100 * *w0) +
        ", each computed by the model's frequency response. Marked: " + phrase + ".";
    return tn::make_model_figure(context, "bode", title, caption, stacked.svg, stacked.height);
}

std::optional<tn::Figure> root_locus_figure(tn::FigureContext& context) {
    // An answer without a gain K is drawn as if K were 1. The check below refuses zero, negative
    // and NaN gains, because the sweep runs by ratio from K / 100 to 100 K.
    const double k = tn::lookup_number(context.answer.si, "K").value_or(1.0);
    const auto poles = tn::output_poles(context.answer.values);
    if (!(k > 0) || !poles) return std::nullopt;
    std::vector<tn::ChartMark> marks;
    std::vector<std::string> labels;
    // The label goes both on the mark and into a list of its own, from which the caption is
    // written later.
    for (const auto& [re, im] : *poles) {
        labels.push_back(complex_text(re, im));
        marks.push_back({labels.back(), re, im});
    }
    std::vector<tn::ChartPoint> traced;
    // The poles of all gains are pooled in one list, with no record of which gain or branch a
    // point came from. A gain that cannot be solved only leaves its points out.
    for (const double gain : tn::sample_values(k / 100, 100 * k, locus_gains, true)) {
        const auto answer = tn::resolve_with_numbers(context, {{"K", gain}});
        if (!answer) continue;
        if (const auto more = tn::output_poles(answer->values))
            traced.insert(traced.end(), more->begin(), more->end());
    }
    const std::string stable = tn::output_text(context.answer.values, "stable").value_or("");
    const std::string body =
        tn::draw_complex_plane(traced, marks, "poles at K = " + sig4(k) + " (stable: " + stable + ")");
    const std::string caption =
        "Closed-loop poles of K·G(s) under unity feedback for 41 gains K from " + sig4(k / 100) + " to " +
        sig4(100 * k) +
        " (logarithmic steps), each set computed by the model. Marked: the poles at K = " + sig4(k) + ": " +
        tn::text_join(labels, ", ") + ".";
    return tn::make_model_figure(context, "locus", "Root locus: closed-loop poles as the gain grows", caption,
                                 body, 340);
}

std::optional<tn::Figure> feedback_block_figure(tn::FigureContext& context) {
    const auto num = tn::input_numbers(context, "num");
    const auto den = tn::input_numbers(context, "den");
    if (!num || !den) return std::nullopt;
    const auto typed = tn::coerced_input(context, "input");
    // Points into typed, so typed has to stay alive until the text is copied on the next line. An
    // input that is absent or not text is shown as "step".
    const std::string* given = typed ? std::get_if<std::string>(&*typed) : nullptr;
    const std::string input_kind = given ? *given : std::string("step");
    std::vector<std::string> computed;
    // The order of this table is the order of the labels in the drawing and the caption. Outputs
    // the answer lacks are passed over, and one that can be read is enough for the figure.
    const struct {
        const char* symbol;
        const char* label;
    } outputs[] = {{"steady_state_error", "steady-state error "},
                   {"error_constant", "error constant "},
                   {"system_type", "type "}};
    for (const auto& output : outputs)
        if (const auto v = tn::output_number(context.answer, output.symbol))
            computed.push_back(output.label + sig4(*v));
    if (computed.empty()) return std::nullopt;
    const std::string labels = tn::text_join(computed, ", ");
    const std::string n_text = polynomial_text(*num);
    const std::string d_text = polynomial_text(*den);

    // The forward path runs along y = 100 and the feedback path along y = 172. The height 240 is
    // repeated in the call to make_model_figure at the end and has to agree with it.
    tn::SchematicCanvas c{{}, 520.0, 240.0};
    tn::draw_text_label(c, 40, 96, tn::TextAnchor::Middle, tn::TextClass::Label, "R(s)");
    tn::draw_text_label(c, 40, 114, tn::TextAnchor::Middle, tn::TextClass::Label, input_kind);
    tn::draw_wire(c, {{62, 100}, {110, 100}});
    // The tip lies on the left edge of the summing ring, whose centre is at x = 130 with radius
    // 14: 130 - 14 = 116. The wires and arrowheads that meet the ring are placed from these
    // numbers, so moving it means moving them too.
    tn::draw_arrowhead(c, tn::SchematicPoint{116, 100}, tn::SchematicPoint{1, 0});
    tn::draw_circle_label(c, 130, 100, 14, "");
    // Up and left of the junction's ring, which it touched at (112, 88).
    tn::draw_text_label(c, 109, 86, tn::TextAnchor::Middle, tn::TextClass::Label, "+");
    tn::draw_text_label(c, 142, 128, tn::TextAnchor::Middle, tn::TextClass::Label, "−");
    tn::draw_wire(c, {{144, 100}, {194, 100}});
    tn::draw_arrowhead(c, tn::SchematicPoint{200, 100}, tn::SchematicPoint{1, 0});
    tn::draw_text_label(c, 172, 90, tn::TextAnchor::Middle, tn::TextClass::Label, "E(s)");
    // The block spans x from 200 to 340 and y from 76 to 124, centred on the forward path. The
    // arrowhead before it ends at 200 and the output wire starts at 340, so both depend on this
    // geometry.
    const std::string box = "x=\"" + tn::svg_f1(200) + "\" y=\"" + tn::svg_f1(76) + "\" width=\"" +
                            tn::svg_f1(140) + "\" height=\"" + tn::svg_f1(48) + "\"";
    c.markup += "<rect class=\"tnp-ka\" " + box + "/><rect class=\"tnp-k\" " + box + " rx=\"4\"/>";
    tn::draw_text_label(c, 270, 105, tn::TextAnchor::Middle, tn::TextClass::Bold, "G(s)");
    tn::draw_text_label(c, 270, 144, tn::TextAnchor::Middle, tn::TextClass::Value,
                        "(" + n_text + ") / (" + d_text + ")");
    tn::draw_text_label(c, 260, 212, tn::TextAnchor::Middle, tn::TextClass::Bold, labels);
    tn::draw_wire(c, {{340, 100}, {444, 100}});
    tn::draw_arrowhead(c, tn::SchematicPoint{450, 100}, tn::SchematicPoint{1, 0});
    tn::draw_text_label(c, 470, 104, tn::TextAnchor::Middle, tn::TextClass::Label, "C(s)");
    tn::draw_junction(c, 400, 100);
    // The output is tapped at x = 400, led down and back to x = 130, then up into the ring. The
    // last arrowhead ends at y = 114, the ring's lower edge, and points along -y because y grows
    // downwards in SVG.
    tn::draw_wire(c, {{400, 100}, {400, 172}, {130, 172}});
    tn::draw_wire(c, {{130, 172}, {130, 120}});
    tn::draw_arrowhead(c, tn::SchematicPoint{130, 114}, tn::SchematicPoint{0, -1});
    const std::string caption = "Unity-feedback loop with the open-loop G(s) = (" + n_text + ") / (" +
                                d_text + ") as given and a " + input_kind +
                                " input. Labelled with what was computed: " + labels + ".";
    return tn::make_model_figure(context, "block", "Feedback loop and its steady-state error", caption,
                                 c.markup, 240);
}

std::optional<tn::Figure> routh_hurwitz_figure(tn::FigureContext& context) {
    const auto column = tn::output_numbers(context.answer.values, "first_column");
    if (!column || column->empty() || column->size() > max_routh_rows) return std::nullopt;
    const std::size_t n = column->size();
    std::vector<std::string> labels;
    // The first entry belongs to the highest power, so four entries are labelled s^3, s^2, s^1,
    // s^0. As i stays below n, the unsigned subtraction cannot wrap.
    for (std::size_t i = 0; i < n; ++i) labels.push_back("s^" + std::to_string(n - 1 - i));
    std::vector<std::size_t> changes;
    // A change is recorded at the later of the two rows, which is the bar to highlight. The column
    // 1, 2, -3, 4 gives the indices 2 and 3, so two changes. A zero next to an entry makes the
    // product zero and counts as no change.
    for (std::size_t i = 1; i < n; ++i)
        if ((*column)[i] * (*column)[i - 1] < 0) changes.push_back(i);
    // The model's own count is preferred. Without it the number of sign changes stands in, since
    // by the Routh criterion the two are equal.
    const double roots =
        tn::output_number(context.answer, "rhp_roots").value_or(static_cast<double>(changes.size()));
    const std::string count = std::to_string(changes.size());
    std::vector<std::string> entries;
    for (const double x : *column) entries.push_back(sig4(x));
    const std::string body =
        tn::draw_simple_bar_chart(labels, *column, changes, "Row of the Routh array", "First-column entry",
                                  count + " sign changes: " + sig4(roots) + " right-half-plane roots");
    const std::string caption =
        "The first column of the Routh array computed for the characteristic polynomial "
        "with the coefficients given (highest power first): " +
        tn::text_join(entries, ", ") + ". " + count + " sign change(s) (highlighted), so " + sig4(roots) +
        " root(s) in the right half-plane.";
    return tn::make_model_figure(context, "routh", "Routh array: first column and its sign changes", caption,
                                 body, 340);
}

std::optional<tn::Figure> second_order_step_figure(tn::FigureContext& context) {
    const auto zeta = tn::lookup_number(context.answer.si, "zeta");
    const auto wn = tn::lookup_number(context.answer.si, "wn");
    if (!zeta || !wn || !(*zeta > 0) || !(*wn > 0)) return std::nullopt;
    const tn::Answer& answer = context.answer;
    const auto tp = tn::output_number(answer, "peak_time");
    const auto mp = tn::output_number(answer, "overshoot");
    const auto ts = tn::output_number(answer, "settling_time");
    const auto tr = tn::output_number(answer, "rise_time");
    // With a settling time the chart runs to 1.5 times the later of settling and peak: ts = 4 and
    // tp = 1 give 6 s. Without one it runs for ten time constants 1 / (ζ·ωn): ζ = 0.5 and ωn = 2
    // give 10 s.
    const double t_end = ts ? 1.5 * (tp ? std::max(*ts, *tp) : *ts) : 10 / (*zeta * *wn);
    // Some 24 instants a period of the ringing, 60 at the least: at 60 alone a
    // lightly damped response came out as a zigzag with its peaks cut off.
    const double periods =
        *zeta < 1 ? t_end * *wn * std::sqrt(1 - *zeta * *zeta) / (2 * std::numbers::pi) : 0.0;
    // Five periods take 120 intervals; a single one would take 24 and is raised to 60. The upper
    // limit of 240 bounds the work, because each instant costs one solve. Without ringing (ζ of 1
    // or more) periods is 0, which also keeps the square root above from a negative argument.
    const int intervals = static_cast<int>(std::clamp(std::ceil(24 * periods), 60.0, 240.0));
    // The first instant lies half an interval after zero, so the model is not asked for t = 0.
    // With t_end = 6 and 60 intervals it is 0.05 s.
    const double t0 = t_end / (2 * intervals);
    tn::XYSeries response{"response", {}};
    for (int k = 0; k <= intervals; ++k) {
        const double t = k == intervals ? (t_end - t0) + t0 : t0 + (t_end - t0) * k / intervals;
        // The circuit's characteristic polynomial is s² + (R/L)s + 1/(LC). With L = 1, choosing R
        // = 2ζωn and C = 1/ωn² makes it s² + 2ζωn·s + ωn²; ζ = 0.5 and ωn = 2 give R = 2 and C =
        // 0.25. With V = 1 the capacitor voltage settles at 1, as a unit step response should.
        const auto step = tn::solve_with_inputs(context, "series_rlc_step",
                                                {{"R", tn::InputValue::floating(2 * *zeta * *wn)},
                                                 {"L", tn::InputValue::floating(1)},
                                                 {"C", tn::InputValue::floating(1 / (*wn * *wn))},
                                                 {"V", tn::InputValue::floating(1)},
                                                 {"t", tn::InputValue::floating(t)}});
        if (!step) continue;
        if (const auto v = tn::output_number(*step, "vC")) response.points.emplace_back(t, *v);
    }
    if (response.points.size() < 2) return std::nullopt;
    // A NaN point parts the upper line of the band from the lower one, so that both fit in one
    // series with one legend name.
    const double gap = std::numeric_limits<double>::quiet_NaN();
    const tn::XYSeries band{"2 % band", {{0, 1.02}, {t_end, 1.02}, {t_end, gap}, {0, 0.98}, {t_end, 0.98}}};
    std::vector<std::string> metrics;
    // The overshoot comes as a fraction of the final value: 0.163 is written as 16.3 %.
    if (mp) metrics.push_back("overshoot " + sig4(100 * *mp) + " %");
    if (ts) metrics.push_back("ts " + tn::format_quantity(*ts, "s"));
    if (tr) metrics.push_back("tr " + tn::format_quantity(*tr, "s"));
    const std::string metric_text = tn::text_join(metrics, ", ");
    tn::MarkedPoint marker;
    std::string marker_label;
    // The final value is 1, so the peak stands at 1 plus the overshoot. Both outputs are needed to
    // place it; if either is absent the chart has no marked point.
    if (tp && mp) {
        marker = tn::ChartPoint{*tp, 1 + *mp};
        marker_label = "peak " + sig4(1 + *mp) + " at " + tn::format_quantity(*tp, "s");
    }
    const std::string body = tn::draw_series_chart({response, band}, "Time t (s)", "Output (unit step)",
                                                   metric_text, marker, marker_label, false, false);
    const std::string caption =
        "Unit step response of a second-order system with ζ = " + sig4(*zeta) + " and ωn = " + sig4(*wn) +
        " rad/s, computed as the capacitor voltage of a series RLC circuit with the same ζ "
        "and ωn at " +
        std::to_string(intervals + 1) + " instants; marked from the metrics computed: " + metric_text + ".";
    return tn::make_model_figure(context, "step", "Step response with overshoot and settling time", caption,
                                 body, 340);
}

std::optional<tn::Figure> tf_coefficients_figure(tn::FigureContext& context) {
    const auto num = tn::output_numbers(context.answer.values, "num");
    const auto den = tn::output_numbers(context.answer.values, "den");
    if (!num || !den) return std::nullopt;
    // The longer list sets the number of powers, and the shorter one is padded to it. Two empty
    // lists give m = 0, which is refused before m - 1 - i is used.
    const std::size_t m = std::max(num->size(), den->size());
    if (m < 1 || m > max_tf_powers) return std::nullopt;
    std::vector<std::string> categories;
    for (std::size_t i = 0; i < m; ++i) categories.push_back(power_label(m - 1 - i));
    const std::vector<tn::BarSeries> series = {{"numerator", pad_leading_gaps(m, *num)},
                                               {"denominator", pad_leading_gaps(m, *den)}};
    const std::string transfer = transfer_text(*num, *den);
    const std::string body =
        tn::draw_bar_chart(categories, series, {}, "Power of s", "Coefficient", "G(s) = " + transfer);
    const std::string caption =
        "The numerator and denominator coefficients computed from the state-space model, by power of s: G(s) "
        "= " +
        transfer + ".";
    return tn::make_model_figure(context, "series", "Transfer function coefficients", caption, body, 340);
}

}  // namespace ee
