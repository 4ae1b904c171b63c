// The component symbols of the circuit schematics. Two-terminal elements are
// drawn between any two points with their body centred and scaled to the
// length; the current source, op-amp and transistor sit at the fixed places of
// the layouts that use them and give back where those layouts connect.
#include <algorithm>
#include <cmath>
#include <string>

#include "tn/figure_kit.hpp"
#include "tn/schematic.hpp"

namespace tn {

namespace {

// Body lengths along the element are upper limits, since draw_leads shrinks them on short
// elements. Offsets across the element, such as the resistor's 8, stay fixed.
constexpr double resistor_body = 48.0;
constexpr double inductor_body = 48.0;
constexpr double source_body = 36.0;
constexpr double capacitor_gap = 10.0;
constexpr double diode_body = 22.0;
constexpr double diode_rail_y = 70.0;

SchematicPoint operator+(SchematicPoint p, SchematicPoint q) {
    return {p.x + q.x, p.y + q.y};
}
SchematicPoint operator-(SchematicPoint p, SchematicPoint q) {
    return {p.x - q.x, p.y - q.y};
}
SchematicPoint operator*(double k, SchematicPoint p) {
    return {k * p.x, k * p.y};
}

// A two-terminal element's frame: direction u, normal n, body from a to b.
struct TwoTerminal {
    // Unit vector from the first point to the second, or (0, 0) when the points coincide. n is u
    // turned a quarter: u = (1, 0) gives n = (0, 1), which is downward in SVG.
    SchematicPoint u;
    SchematicPoint n;
    SchematicPoint a;
    SchematicPoint b;
    double s;
};

// Works out the frame and draws the two leads; a zero-length element collapses onto its point.
TwoTerminal draw_leads(SchematicCanvas& canvas, SchematicPoint p1, SchematicPoint p2, double body) {
    const SchematicPoint d = p2 - p1;
    // The floor keeps the divisions below defined when both points coincide.
    const double length = std::max(std::hypot(d.x, d.y), 1e-9);
    const SchematicPoint u{d.x / length, d.y / length};
    const SchematicPoint n{-u.y, u.x};
    // The body takes at most nine tenths, so each lead keeps at least a twentieth of the length. A
    // resistor 100 long gets s = 48 and leads of 26; one 40 long gets s = 36 and leads of 2.
    const double s = std::min(0.9 * length, body);
    const SchematicPoint a = p1 + ((length - s) / 2) * u;
    const SchematicPoint b = a + s * u;
    draw_wire(canvas, {p1, a});
    draw_wire(canvas, {b, p2});
    return {u, n, a, b, s};
}

void append_xy(std::string& out, SchematicPoint p) {
    svg_f1_append(out, p.x);
    out += ',';
    svg_f1_append(out, p.y);
}

}  // namespace

void draw_resistor(SchematicCanvas& canvas, double x1, double y1, double x2, double y2) {
    const TwoTerminal t = draw_leads(canvas, {x1, y1}, {x2, y2}, resistor_body);
    // A point given by twelfths of the body from a and an offset along n. Peaks sit at the odd
    // twelfths, so the zigzag starts and ends with a half stroke on the axis.
    const auto along = [&](double twelfths, double side) {
        return t.a + (t.s * twelfths / 12) * t.u + side * t.n;
    };
    draw_wire(canvas,
              {t.a, along(1, 8), along(3, -8), along(5, 8), along(7, -8), along(9, 8), along(11, -8), t.b});
}

void draw_capacitor(SchematicCanvas& canvas, double x1, double y1, double x2, double y2) {
    const TwoTerminal t = draw_leads(canvas, {x1, y1}, {x2, y2}, capacitor_gap);
    // The plates stand at the two ends of the body, so the gap between them is s: 10, or less on a
    // very short element.
    draw_wire(canvas, {t.a + 15 * t.n, t.a - 15 * t.n});
    draw_wire(canvas, {t.b + 15 * t.n, t.b - 15 * t.n});
}

void draw_inductor(SchematicCanvas& canvas, double x1, double y1, double x2, double y2) {
    const TwoTerminal t = draw_leads(canvas, {x1, y1}, {x2, y2}, inductor_body);
    // Four arcs share the body, each with a chord of s / 4, so this radius makes them semicircles.
    // With s = 48 the radius is 6 and the arcs end 12, 24, 36 and 48 from a.
    const double r = t.s / 8;
    // Any real direction gives 1; only the collapsed element, with u = (0, 0), gives 0.
    const char sweep = t.u.x * t.u.x > -(t.u.y * t.u.y) ? '1' : '0';
    std::string& out = canvas.markup;
    out += "<path class=\"tnp-k\" d=\"M";
    append_xy(out, t.a);
    for (int k = 1; k <= 4; ++k) {
        out += " A";
        svg_f1_append(out, r);
        out += ',';
        svg_f1_append(out, r);
        out += " 0 0 ";
        out += sweep;
        out += ' ';
        // Each end is reckoned from a rather than from the previous end, so rounding to tenths
        // does not add up. With sweep 1 the bumps lie on the side opposite n; swapping the end
        // points flips them.
        append_xy(out, t.a + (t.s * k / 4) * t.u);
    }
    out += "\"/>";
}

void draw_voltage_source(SchematicCanvas& canvas, double x1, double y1, double x2, double y2,
                         bool alternating) {
    const TwoTerminal t = draw_leads(canvas, {x1, y1}, {x2, y2}, source_body);
    // The circle's radius is fixed at 18, half of source_body, so the leads end exactly on it once
    // the element is at least 40 long.
    const SchematicPoint c = 0.5 * (t.a + t.b);
    std::string& out = canvas.markup;
    out += "<circle class=\"tnp-k\" cx=\"";
    svg_f1_append(out, c.x);
    out += "\" cy=\"";
    svg_f1_append(out, c.y);
    out += "\" r=\"18\"/>";
    if (alternating) {
        out += "<path class=\"tnp-k\" d=\"M";
        append_xy(out, {c.x - 10, c.y});
        // One sine period from c.x - 10 to c.x + 10: "t" mirrors the control point of "q", turning
        // the crest into a trough. It stays horizontal for vertical sources too.
        out += " q5,-12 10,0 t10,0\"/>";
        return;
    }
    // Upright signs whatever the direction; plus toward the first point.
    const SchematicPoint plus = c - 9 * t.u;
    // For a source from (100, 70) to (100, 230) the centre is (100, 150), plus lands at (100, 141)
    // and minus at (100, 159).
    const SchematicPoint minus = c + 9 * t.u;
    draw_wire(canvas, {{plus.x - 4, plus.y}, {plus.x + 4, plus.y}});
    draw_wire(canvas, {{plus.x, plus.y - 4}, {plus.x, plus.y + 4}});
    draw_wire(canvas, {{minus.x - 4, minus.y}, {minus.x + 4, minus.y}});
}

// The second point always lies on the rail at diode_rail_y, so callers give just its x. The
// triangle points from the first point to the second, with the bar at its tip.
void draw_diode(SchematicCanvas& canvas, double x1, double y1, double x2, bool zener) {
    const TwoTerminal t = draw_leads(canvas, {x1, y1}, {x2, diode_rail_y}, diode_body);
    const SchematicPoint t1 = t.a + 11 * t.n;
    const SchematicPoint t2 = t.a - 11 * t.n;
    std::string& out = canvas.markup;
    out += "<path class=\"tnp-k\" d=\"M";
    append_xy(out, t1);
    out += " L";
    append_xy(out, t2);
    out += " L";
    append_xy(out, t.b);
    out += " Z\"/>";
    const SchematicPoint bar1 = t.b + 11 * t.n;
    const SchematicPoint bar2 = t.b - 11 * t.n;
    if (zener)
        draw_wire(canvas, {bar1 - 5 * t.u, bar1, bar2, bar2 + 5 * t.u});
    else
        draw_wire(canvas, {bar1, bar2});
}

// Fixed between y = 70 and y = 230 at x = 100. The leads stop at 132 and 168, on the circle's
// edge, and the arrow points up because SVG's y grows downward.
void draw_current_source(SchematicCanvas& canvas) {
    draw_wire(canvas, {{100, 230}, {100, 168}});
    draw_wire(canvas, {{100, 132}, {100, 70}});
    canvas.markup += "<circle class=\"tnp-k\" cx=\"100.0\" cy=\"150.0\" r=\"18\"/>";
    draw_wire(canvas, {{100, 160}, {100, 140}});
    draw_arrowhead(canvas, 100, 140, 0, -1, 1, 0);
}

// (x, y) is the connection point; the symbol reaches 20 below it.
void draw_ground(SchematicCanvas& canvas, double x, double y) {
    draw_wire(canvas, {{x, y}, {x, y + 12}});
    draw_wire(canvas, {{x - 12.8, y + 12}, {x + 12.8, y + 12}});
    draw_wire(canvas, {{x - 8, y + 16}, {x + 8, y + 16}});
    draw_wire(canvas, {{x - 3.2, y + 20}, {x + 3.2, y + 20}});
}

// The minus input is the upper one. The points returned are the outer ends of the three leads, in
// the order minus input, plus input, output; move a lead and its returned point together.
OpampTerminals draw_opamp_triangle(SchematicCanvas& canvas) {
    canvas.markup += "<path class=\"tnp-k\" d=\"M250.0,122.0 L250.0,198.0 L326.0,160.0 Z\"/>";
    draw_wire(canvas, {{256, 142}, {264, 142}});
    draw_wire(canvas, {{256, 178}, {264, 178}});
    draw_wire(canvas, {{260, 174}, {260, 182}});
    draw_wire(canvas, {{236, 142}, {250, 142}});
    draw_wire(canvas, {{236, 178}, {250, 178}});
    draw_wire(canvas, {{326, 160}, {340, 160}});
    return {{236, 142}, {236, 178}, {340, 160}};
}

// Returns the outer ends of base, collector and emitter, in that order. Collector and emitter
// mirror each other about y = 170.
NpnTerminals draw_npn_transistor(SchematicCanvas& canvas) {
    canvas.markup += "<circle class=\"tnp-k\" cx=\"254.0\" cy=\"170.0\" r=\"25\"/>";
    // The base bar is drawn thicker than the other strokes.
    canvas.markup += "<path class=\"tnp-k\" style=\"stroke-width:3\" d=\"M242.0,184.0 L242.0,156.0\"/>";
    draw_wire(canvas, {{216, 170}, {242, 170}});
    draw_wire(canvas, {{242, 164}, {266, 150}, {266, 134}});
    draw_wire(canvas, {{242, 176}, {266, 190}, {266, 206}});
    // The arrowhead follows the slanted emitter stroke, which runs (24, 14) from (242, 176). Its
    // tip lies on that stroke at x = 264: 176 + 22 * 14 / 24 is about 188.8.
    const double length = std::hypot(24.0, 14.0);
    const double ux = 24.0 / length;
    const double uy = 14.0 / length;
    draw_arrowhead(canvas, 264, 188.8, ux, uy, -uy, ux);
    return {{216, 170}, {266, 134}, {266, 206}};
}

}  // namespace tn
