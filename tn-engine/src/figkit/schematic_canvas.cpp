// The primitives of circuit drawings: wires, junction dots, terminals, labels
// that stay inside the canvas, arrows and the dashed guide. The component
// symbols are built from these; their geometry is fixed to the tenth of a unit.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "tn/figure_kit.hpp"
#include "tn/panic.hpp"
#include "tn/schematic.hpp"
#include "tn/text_measure.hpp"

namespace tn {

namespace {

constexpr double label_margin = 4.0;
constexpr double label_top = 14.0;
constexpr double schematic_arrowhead_length = 8.0;
constexpr double schematic_arrowhead_half_width = 4.5;
constexpr double arrow_shaft_gap = 6.0;

void append_xy(std::string& out, double x, double y) {
    svg_f1_append(out, x);
    out += ',';
    svg_f1_append(out, y);
}

void append_attribute(std::string& out, std::string_view name, double v) {
    out += ' ';
    out += name;
    out += "=\"";
    svg_f1_append(out, v);
    out += '"';
}

// The attribute texts of the labels' enums, written here alone.
std::string_view anchor_attribute(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::Start: return "start";
        case TextAnchor::Middle: return "middle";
        case TextAnchor::End: return "end";
    }
    throw Panic("anchor_attribute: invalid TextAnchor");
}

std::string_view class_attribute(TextClass text_class) {
    switch (text_class) {
        case TextClass::Label: return "tnp-lt";
        case TextClass::Value: return "tnp-vt";
        case TextClass::Bold: return "tnp-bt";
        case TextClass::Title: return "tnp-mt";
    }
    throw Panic("class_attribute: invalid TextClass");
}

// Measured with the faces the figures are drawn with, so that the shift that
// keeps a label inside the canvas moves it as far as it must and no further.
double label_width(TextClass text_class, std::string_view text) {
    return text_width(text, text_style_of_class(class_attribute(text_class)));
}

// The x of the text's left end when its anchor sits at x.
double label_left(TextAnchor anchor, double x, double width) {
    switch (anchor) {
        case TextAnchor::Start: return x;
        case TextAnchor::Middle: return x - width / 2;
        case TextAnchor::End: return x - width;
    }
    throw Panic("label_left: invalid TextAnchor");
}

// The shift that keeps [left, left + width] 4 inside the canvas; the left
// margin wins when the text is wider than the canvas.
double label_shift(double left, double width, double canvas_width) {
    if (left < label_margin) return label_margin - left;
    if (left + width > canvas_width - label_margin) return (canvas_width - label_margin) - (left + width);
    return 0.0;
}

}  // namespace

void draw_wire(SchematicCanvas& canvas, std::span<const SchematicPoint> points) {
    std::string& out = canvas.markup;
    out += "<path class=\"tnp-k\" d=\"";
    bool first = true;
    for (const SchematicPoint& p : points) {
        if (!first) out += ' ';
        out += first ? 'M' : 'L';
        append_xy(out, p.x, p.y);
        first = false;
    }
    out += "\"/>";
}

void draw_wire(SchematicCanvas& canvas, std::initializer_list<SchematicPoint> points) {
    draw_wire(canvas, std::span<const SchematicPoint>(points.begin(), points.size()));
}

void draw_junction(SchematicCanvas& canvas, double x, double y) {
    canvas.markup += "<circle class=\"tnp-kd\"";
    append_attribute(canvas.markup, "cx", x);
    append_attribute(canvas.markup, "cy", y);
    canvas.markup += " r=\"3.2\"/>";
}

void draw_terminal(SchematicCanvas& canvas, double x, double y, std::string_view label) {
    canvas.markup += "<circle class=\"tnp-k\"";
    append_attribute(canvas.markup, "cx", x);
    append_attribute(canvas.markup, "cy", y);
    canvas.markup += " r=\"4\"/>";
    if (!label.empty()) draw_text_label(canvas, x, y - 10, TextAnchor::Middle, TextClass::Label, label);
}

void draw_text_label(SchematicCanvas& canvas, double x, double y, TextAnchor anchor, TextClass text_class,
                     std::string_view text) {
    if (text.empty()) return;
    const double w = label_width(text_class, text);
    const double left = label_left(anchor, x, w);
    const double xs = x + label_shift(left, w, canvas.width);
    // Not std::clamp: a canvas below 18 high would give it an empty range.
    const double ys = std::max(label_top, std::min(y, canvas.height - label_margin));
    std::string& out = canvas.markup;
    out += "<text class=\"";
    out += class_attribute(text_class);
    out += '"';
    append_attribute(out, "x", xs);
    append_attribute(out, "y", ys);
    out += " text-anchor=\"";
    out += anchor_attribute(anchor);
    out += "\">";
    out += svg_escape(text);
    out += "</text>";
}

void draw_name_value_label(SchematicCanvas& canvas, double x, double y, TextAnchor anchor,
                           std::string_view name, std::string_view value) {
    draw_text_label(canvas, x, y - 3, anchor, TextClass::Label, name);
    draw_text_label(canvas, x, y + 13, anchor, TextClass::Value, value);
}

void draw_circle_label(SchematicCanvas& canvas, double cx, double cy, double r, std::string_view text) {
    canvas.markup += "<circle class=\"tnp-k\"";
    append_attribute(canvas.markup, "cx", cx);
    append_attribute(canvas.markup, "cy", cy);
    append_attribute(canvas.markup, "r", r);
    canvas.markup += "/>";
    draw_text_label(canvas, cx, cy + 5, TextAnchor::Middle, TextClass::Bold, text);
}

void draw_arrowhead(SchematicCanvas& canvas, double tip_x, double tip_y, double ux, double uy, double nx,
                    double ny) {
    const double bx = tip_x - schematic_arrowhead_length * ux;
    const double by = tip_y - schematic_arrowhead_length * uy;
    std::string& out = canvas.markup;
    out += "<path class=\"tnp-kd\" d=\"M";
    append_xy(out, tip_x, tip_y);
    out += " L";
    append_xy(out, bx + schematic_arrowhead_half_width * nx, by + schematic_arrowhead_half_width * ny);
    out += " L";
    append_xy(out, bx - schematic_arrowhead_half_width * nx, by - schematic_arrowhead_half_width * ny);
    out += " Z\"/>";
}

void draw_arrowhead(SchematicCanvas& canvas, SchematicPoint tip, SchematicPoint direction) {
    draw_arrowhead(canvas, tip.x, tip.y, direction.x, direction.y, -direction.y, direction.x);
}

void draw_arrow(SchematicCanvas& canvas, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::max(std::hypot(dx, dy), 1e-9);
    const double ux = dx / length;
    const double uy = dy / length;
    // The shaft stops inside the arrowhead so that its round cap does not show past the tip.
    draw_wire(canvas, {{x1, y1}, {x2 - arrow_shaft_gap * ux, y2 - arrow_shaft_gap * uy}});
    draw_arrowhead(canvas, x2, y2, ux, uy, -uy, ux);
}

void draw_dashed_guide(SchematicCanvas& canvas) {
    canvas.markup += "<path class=\"tnp-c4\" stroke-dasharray=\"5 4\" d=\"M180.0,160.0 L380.0,160.0\"/>";
}

}  // namespace tn
