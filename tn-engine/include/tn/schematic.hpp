// The schematic canvas and what circuit drawings are built from: wires, dots,
// terminals, labels kept inside the canvas, arrows, and the component symbols.
// Every primitive appends SVG elements to the canvas's markup and changes
// nothing else; coordinates are SVG user units, y downward.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tn {

struct SchematicPoint {
    double x = 0.0;
    double y = 0.0;
};

// The markup becomes a figure's body, the height its document height (at least 18).
struct SchematicCanvas {
    std::string markup{};
    double width = 520.0;
    double height = 340.0;
};

// Terminal points of the fixed-place symbols
struct OpampTerminals {
    SchematicPoint inverting;      // (236, 142)
    SchematicPoint non_inverting;  // (236, 178)
    SchematicPoint output;         // (340, 160)
};
struct NpnTerminals {
    SchematicPoint base;       // (216, 170)
    SchematicPoint collector;  // (266, 134)
    SchematicPoint emitter;    // (266, 206)
};

// Wires, dots and terminals; a wire takes two or more points
void draw_wire(SchematicCanvas& canvas, std::span<const SchematicPoint> points);
void draw_wire(SchematicCanvas& canvas, std::initializer_list<SchematicPoint> points);
void draw_junction(SchematicCanvas& canvas, double x, double y);
void draw_terminal(SchematicCanvas& canvas, double x, double y, std::string_view label);

// Labels: the end of the text that sits on the point, and the text's look
// (Label and Bold proportional, Value and Title monospace). The text is
// escaped here and kept 4 inside the width.
enum class TextAnchor : std::uint8_t { Start, Middle, End };
enum class TextClass : std::uint8_t { Label, Value, Bold, Title };
void draw_text_label(SchematicCanvas& canvas, double x, double y, TextAnchor anchor, TextClass text_class,
                     std::string_view text);
void draw_name_value_label(SchematicCanvas& canvas, double x, double y, TextAnchor anchor,
                           std::string_view name, std::string_view value);
void draw_circle_label(SchematicCanvas& canvas, double cx, double cy, double r, std::string_view text);

// Arrows. The arrowhead is 8 long and 9 wide; (ux, uy) is its unit direction,
// (nx, ny) a unit normal. The two-point form takes the normal (-uy, ux).
void draw_arrowhead(SchematicCanvas& canvas, double tip_x, double tip_y, double ux, double uy, double nx,
                    double ny);
void draw_arrowhead(SchematicCanvas& canvas, SchematicPoint tip, SchematicPoint direction);
void draw_arrow(SchematicCanvas& canvas, double x1, double y1, double x2, double y2);
void draw_dashed_guide(SchematicCanvas& canvas);  // y 160, x 180 to 380

// Two-terminal symbols between two points, the body centred and scaled to the length
void draw_resistor(SchematicCanvas& canvas, double x1, double y1, double x2, double y2);
void draw_capacitor(SchematicCanvas& canvas, double x1, double y1, double x2, double y2);
void draw_inductor(SchematicCanvas& canvas, double x1, double y1, double x2, double y2);
// The plus sign lies on the side of (x1, y1).
void draw_voltage_source(SchematicCanvas& canvas, double x1, double y1, double x2, double y2,
                         bool alternating);
void draw_diode(SchematicCanvas& canvas, double x1, double y1, double x2, bool zener);  // ends at (x2, 70)

// Symbols at fixed places of the schematics that use them
void draw_current_source(SchematicCanvas& canvas);  // at x 100, from y 230 up to y 70
void draw_ground(SchematicCanvas& canvas, double x, double y);
OpampTerminals draw_opamp_triangle(SchematicCanvas& canvas);
NpnTerminals draw_npn_transistor(SchematicCanvas& canvas);

}  // namespace tn
