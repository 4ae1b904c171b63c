// Schematic symbols, wires, dots, terminals and labels against the same geometry computed in python3
// floats, and labels kept inside the canvas by widths measured with the faces' advances.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "tn/schematic.hpp"

namespace {

using Draw = void (*)(tn::SchematicCanvas&);

// Each case pairs a draw call with the exact markup it must append. Lambdas without captures
// convert to the plain function pointer, so a case must name its coordinates inside the lambda and
// cannot capture locals. The views point at string literals, which live as long as the program.
struct DrawCase {
    Draw draw;
    std::string_view markup;
};

// Gives every call a fresh canvas with empty markup, so nothing drawn by one case can reach the
// next. The canvas is 520 wide and 280 high unless a height is passed, and the result is the
// appended markup alone, without an enclosing svg element.
std::string drawn(Draw draw, double height = 280) {
    tn::SchematicCanvas canvas{"", 520, height};
    draw(canvas);
    return canvas.markup;
}

// Expected markup from the same geometry computed in python3 floats (math.hypot,
// format(x, '.1f')), the fixed examples of the symbols' layouts included.
TEST(KitSchematic, SymbolsAndArrows) {
    // Two-terminal symbols are centred between their ends and joined to them by straight leads. A
    // resistor over 100 units has a 48 long body, from 126 to 174, with zigzag steps of 4, five
    // times 8, and 4. When the ends are too close the body shrinks to 0.9 of the distance: over 40
    // units it is 36 long, from 12 to 48, but the swing of 8 to each side stays. The capacitor
    // follows the same rule, its gap of 10 becoming 5.4 over 6 units.
    const DrawCase cases[] = {
        {[](tn::SchematicCanvas& canvas) { tn::draw_resistor(canvas, 100, 100, 200, 100); },
         "<path class=\"tnp-k\" d=\"M100.0,100.0 L126.0,100.0\"/><path class=\"tnp-k\" d=\"M174.0,100.0 "
         "L200.0,100.0\"/><path class=\"tnp-k\" d=\"M126.0,100.0 L130.0,108.0 L138.0,92.0 L146.0,108.0 "
         "L154.0,92.0 L162.0,108.0 L170.0,92.0 L174.0,100.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_resistor(canvas, 100, 70, 100, 230); },
         "<path class=\"tnp-k\" d=\"M100.0,70.0 L100.0,126.0\"/><path class=\"tnp-k\" d=\"M100.0,174.0 "
         "L100.0,230.0\"/><path class=\"tnp-k\" d=\"M100.0,126.0 L92.0,130.0 L108.0,138.0 L92.0,146.0 "
         "L108.0,154.0 L92.0,162.0 L108.0,170.0 L100.0,174.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_resistor(canvas, 10, 50, 50, 50); },
         "<path class=\"tnp-k\" d=\"M10.0,50.0 L12.0,50.0\"/><path class=\"tnp-k\" d=\"M48.0,50.0 "
         "L50.0,50.0\"/><path class=\"tnp-k\" d=\"M12.0,50.0 L15.0,58.0 L21.0,42.0 L27.0,58.0 L33.0,42.0 "
         "L39.0,58.0 L45.0,42.0 L48.0,50.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_resistor(canvas, 300, 210, 420.5, 97.25); },
         "<path class=\"tnp-k\" d=\"M300.0,210.0 L342.7,170.0\"/><path class=\"tnp-k\" d=\"M377.8,137.2 "
         "L420.5,97.2\"/><path class=\"tnp-k\" d=\"M342.7,170.0 L351.1,173.1 L346.0,156.0 L362.8,162.2 "
         "L357.7,145.1 L374.5,151.3 L369.4,134.1 L377.8,137.2\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_capacitor(canvas, 100, 100, 100, 200); },
         "<path class=\"tnp-k\" d=\"M100.0,100.0 L100.0,145.0\"/><path class=\"tnp-k\" d=\"M100.0,155.0 "
         "L100.0,200.0\"/><path class=\"tnp-k\" d=\"M85.0,145.0 L115.0,145.0\"/><path class=\"tnp-k\" "
         "d=\"M85.0,155.0 L115.0,155.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_capacitor(canvas, 40, 80, 46, 80); },
         "<path class=\"tnp-k\" d=\"M40.0,80.0 L40.3,80.0\"/><path class=\"tnp-k\" d=\"M45.7,80.0 "
         "L46.0,80.0\"/><path class=\"tnp-k\" d=\"M40.3,95.0 L40.3,65.0\"/><path class=\"tnp-k\" "
         "d=\"M45.7,95.0 L45.7,65.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_inductor(canvas, 100, 100, 200, 100); },
         "<path class=\"tnp-k\" d=\"M100.0,100.0 L126.0,100.0\"/><path class=\"tnp-k\" d=\"M174.0,100.0 "
         "L200.0,100.0\"/><path class=\"tnp-k\" d=\"M126.0,100.0 A6.0,6.0 0 0 1 138.0,100.0 A6.0,6.0 0 0 1 "
         "150.0,100.0 A6.0,6.0 0 0 1 162.0,100.0 A6.0,6.0 0 0 1 174.0,100.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_inductor(canvas, 380, 230, 380, 70); },
         "<path class=\"tnp-k\" d=\"M380.0,230.0 L380.0,174.0\"/><path class=\"tnp-k\" d=\"M380.0,126.0 "
         "L380.0,70.0\"/><path class=\"tnp-k\" d=\"M380.0,174.0 A6.0,6.0 0 0 1 380.0,162.0 A6.0,6.0 0 0 1 "
         "380.0,150.0 A6.0,6.0 0 0 1 380.0,138.0 A6.0,6.0 0 0 1 380.0,126.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_inductor(canvas, 50, 50, 50, 50); },
         "<path class=\"tnp-k\" d=\"M50.0,50.0 L50.0,50.0\"/><path class=\"tnp-k\" d=\"M50.0,50.0 "
         "L50.0,50.0\"/><path class=\"tnp-k\" d=\"M50.0,50.0 A0.0,0.0 0 0 0 50.0,50.0 A0.0,0.0 0 0 0 "
         "50.0,50.0 A0.0,0.0 0 0 0 50.0,50.0 A0.0,0.0 0 0 0 50.0,50.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_voltage_source(canvas, 80, 70, 80, 230, false); },
         "<path class=\"tnp-k\" d=\"M80.0,70.0 L80.0,132.0\"/><path class=\"tnp-k\" d=\"M80.0,168.0 "
         "L80.0,230.0\"/><circle class=\"tnp-k\" cx=\"80.0\" cy=\"150.0\" r=\"18\"/><path class=\"tnp-k\" "
         "d=\"M76.0,141.0 L84.0,141.0\"/><path class=\"tnp-k\" d=\"M80.0,137.0 L80.0,145.0\"/><path "
         "class=\"tnp-k\" d=\"M76.0,159.0 L84.0,159.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_voltage_source(canvas, 60, 150, 200, 150, true); },
         "<path class=\"tnp-k\" d=\"M60.0,150.0 L112.0,150.0\"/><path class=\"tnp-k\" d=\"M148.0,150.0 "
         "L200.0,150.0\"/><circle class=\"tnp-k\" cx=\"130.0\" cy=\"150.0\" r=\"18\"/><path class=\"tnp-k\" "
         "d=\"M120.0,150.0 q5,-12 10,0 t10,0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_voltage_source(canvas, 200, 230, 130, 160, false); },
         "<path class=\"tnp-k\" d=\"M200.0,230.0 L177.7,207.7\"/><path class=\"tnp-k\" d=\"M152.3,182.3 "
         "L130.0,160.0\"/><circle class=\"tnp-k\" cx=\"165.0\" cy=\"195.0\" r=\"18\"/><path class=\"tnp-k\" "
         "d=\"M167.4,201.4 L175.4,201.4\"/><path class=\"tnp-k\" d=\"M171.4,197.4 L171.4,205.4\"/><path "
         "class=\"tnp-k\" d=\"M154.6,188.6 L162.6,188.6\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_diode(canvas, 200, 230, 200, false); },
         "<path class=\"tnp-k\" d=\"M200.0,230.0 L200.0,161.0\"/><path class=\"tnp-k\" d=\"M200.0,139.0 "
         "L200.0,70.0\"/><path class=\"tnp-k\" d=\"M211.0,161.0 L189.0,161.0 L200.0,139.0 Z\"/><path "
         "class=\"tnp-k\" d=\"M211.0,139.0 L189.0,139.0\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_diode(canvas, 150, 230, 260, true); },
         "<path class=\"tnp-k\" d=\"M150.0,230.0 L198.8,159.1\"/><path class=\"tnp-k\" d=\"M211.2,140.9 "
         "L260.0,70.0\"/><path class=\"tnp-k\" d=\"M207.8,165.3 L189.7,152.8 L211.2,140.9 Z\"/><path "
         "class=\"tnp-k\" d=\"M217.5,151.3 L220.3,147.2 L202.2,134.7 L205.0,130.6\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_arrow(canvas, 0, 0, 0, 0); },
         "<path class=\"tnp-k\" d=\"M0.0,0.0 L0.0,0.0\"/><path class=\"tnp-kd\" d=\"M0.0,0.0 L0.0,0.0 "
         "L0.0,0.0 Z\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_arrow(canvas, 62, 100, 116, 100); },
         "<path class=\"tnp-k\" d=\"M62.0,100.0 L110.0,100.0\"/><path class=\"tnp-kd\" d=\"M116.0,100.0 "
         "L108.0,104.5 L108.0,95.5 Z\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_arrow(canvas, 300, 40, 210.5, 133.3); },
         "<path class=\"tnp-k\" d=\"M300.0,40.0 L214.7,129.0\"/><path class=\"tnp-kd\" d=\"M210.5,133.3 "
         "L212.8,124.4 L219.3,130.6 Z\"/>"},
        {[](tn::SchematicCanvas& canvas) {
             // The overload taking a point and a direction must find the sideways vector itself:
             // direction (1, 0) puts the first corner at y + 4.5. The next case passes that vector
             // explicitly, (1, 0) for an upward tip, so its first corner lies at x + 4.5. Both
             // heads are 8 long. In the draw_arrow cases the shaft ends 6 before the tip, at 110
             // for a tip at 116, so it overlaps the head by 2 and leaves no gap.
             tn::draw_arrowhead(canvas, {116, 100}, {1, 0});
         },
         "<path class=\"tnp-kd\" d=\"M116.0,100.0 L108.0,104.5 L108.0,95.5 Z\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_arrowhead(canvas, 100, 140, 0, -1, 1, 0); },
         "<path class=\"tnp-kd\" d=\"M100.0,140.0 L104.5,148.0 L95.5,148.0 Z\"/>"},
        {[](tn::SchematicCanvas& canvas) { tn::draw_ground(canvas, 100, 230); },
         "<path class=\"tnp-k\" d=\"M100.0,230.0 L100.0,242.0\"/><path class=\"tnp-k\" d=\"M87.2,242.0 "
         "L112.8,242.0\"/><path class=\"tnp-k\" d=\"M92.0,246.0 L108.0,246.0\"/><path class=\"tnp-k\" "
         "d=\"M96.8,250.0 L103.2,250.0\"/>"},
    };
    // The comparison is byte for byte, so the order of the elements, the spacing and the single
    // decimal all count. A failed expectation does not end the loop, so one run reports each
    // symbol that differs. The zero-length inductor and arrow belong to this check too: they must
    // give collapsed points, not the nan that a division by the length would print.
    for (const DrawCase& c : cases) EXPECT_EQ(drawn(c.draw), c.markup);
}

// A wire is one path through all its points, one M followed by an L per further point. It is
// called both with a braced list and with a vector, so a change to the parameter type has to keep
// both forms working.
TEST(KitSchematic, Wires) {
    // 30.25 is exact in binary and lies halfway between two decimals, so it is rounded to the even
    // digit, 30.2. Rounding halves upward would print 30.3 and break this line.
    EXPECT_EQ(drawn([](tn::SchematicCanvas& c) {
                  tn::draw_wire(c, {{10, 20}, {30.25, 20}});
              }),
              "<path class=\"tnp-k\" d=\"M10.0,20.0 L30.2,20.0\"/>");
    // These points pin the number format: -0.04 keeps its sign as -0.0, 1e3 is written out as
    // 1000.0 without an exponent, and 2.25 is a tie that goes to 2.2.
    const std::vector<tn::SchematicPoint> points = {{0, 0}, {-0.04, 5}, {1e3, 2.25}};
    // Built without arguments on purpose, so that the default width is covered as well as the
    // path.
    tn::SchematicCanvas canvas;
    tn::draw_wire(canvas, points);
    EXPECT_EQ(canvas.markup, "<path class=\"tnp-k\" d=\"M0.0,0.0 L-0.0,5.0 L1000.0,2.2\"/>");
    // The default width is 520, the same as the other canvases here pass explicitly, and a wire
    // running out to x = 1000 does not widen it.
    EXPECT_EQ(canvas.width, 520.0);
}

TEST(KitSchematic, DotsTerminalsAndGuide) {
    // 160.25 is another exact tie and is written 160.2. The radius is 3.2, smaller than the 4 of a
    // terminal.
    EXPECT_EQ(drawn([](tn::SchematicCanvas& c) { tn::draw_junction(c, 370, 160.25); }),
              "<circle class=\"tnp-kd\" cx=\"370.0\" cy=\"160.2\" r=\"3.2\"/>");
    // An empty name must leave out the text element altogether, not write an empty one.
    EXPECT_EQ(drawn([](tn::SchematicCanvas& c) { tn::draw_terminal(c, 444, 160, ""); }),
              "<circle class=\"tnp-k\" cx=\"444.0\" cy=\"160.0\" r=\"4\"/>");
    // The name is centred over the terminal, its baseline 10 above the centre: 100 - 10 = 90.
    EXPECT_EQ(drawn([](tn::SchematicCanvas& c) { tn::draw_terminal(c, 60, 100, "A"); }),
              "<circle class=\"tnp-k\" cx=\"60.0\" cy=\"100.0\" r=\"4\"/>"
              "<text class=\"tnp-lt\" x=\"60.0\" y=\"90.0\" text-anchor=\"middle\">A</text>");
    // Called without coordinates, so the default end points (180, 160) and (380, 160) are part of
    // what is checked.
    EXPECT_EQ(drawn([](tn::SchematicCanvas& c) { tn::draw_dashed_guide(c); }),
              "<path class=\"tnp-c4\" stroke-dasharray=\"5 4\" d=\"M180.0,160.0 L380.0,160.0\"/>");
}

// One label request and its expected markup. The position is the one asked for, before any shift,
// so comparing it with the x and y in the markup shows how far the label was moved.
struct LabelCase {
    double x;
    // The baseline is kept between 14 and the canvas height less 4. At a height of 280, a request
    // for 5 becomes 14 and one for 300 becomes 276.
    double y;
    tn::TextAnchor anchor;
    tn::TextClass text_class;
    std::string_view text;
    // Varies by case because the lowest baseline depends on it. At a height of 10 that limit would
    // be 6, above the top line of 14, and the top line wins.
    double height;
    std::string_view markup;
};

// Widths measured with the faces' advances (python3 over the width table), not
// an estimate per character: the shift is as large as the text needs.
TEST(KitSchematic, TextLabelsStayInsideTheCanvas) {
    // Horizontally a label keeps 4 units free at each side, and the anchor decides which edge is
    // computed. Ten digits measure 82.7 in the Label face, so anchored at their end they cannot
    // sit left of 4 + 82.7 = 86.7. Twenty digits measure 165.4, so anchored at their start they go
    // no further right than 520 - 4 - 165.4 = 350.6. A label that already fits keeps its x, as the
    // one ending at 512 does.
    const LabelCase cases[] = {
        {30, 100, tn::TextAnchor::Middle, tn::TextClass::Value, "R1 = 4.7 k\u03A9", 280,
         "<text class=\"tnp-vt\" x=\"47.0\" y=\"100.0\" text-anchor=\"middle\">R1 = 4.7 k\u03A9</text>"},
        {10, 100, tn::TextAnchor::End, tn::TextClass::Label, "0123456789", 280,
         "<text class=\"tnp-lt\" x=\"86.7\" y=\"100.0\" text-anchor=\"end\">0123456789</text>"},
        {450, 100, tn::TextAnchor::Start, tn::TextClass::Label, "01234567890123456789", 280,
         "<text class=\"tnp-lt\" x=\"350.6\" y=\"100.0\" text-anchor=\"start\">01234567890123456789</text>"},
        {200, 5, tn::TextAnchor::Start, tn::TextClass::Bold, "top", 280,
         "<text class=\"tnp-bt\" x=\"200.0\" y=\"14.0\" text-anchor=\"start\">top</text>"},
        {200, 300, tn::TextAnchor::Start, tn::TextClass::Title, "low", 280,
         "<text class=\"tnp-mt\" x=\"200.0\" y=\"276.0\" text-anchor=\"start\">low</text>"},
        // Value and Title are monospace, Label and Bold proportional: the widths differ at the edge.
        {10, 100, tn::TextAnchor::Middle, tn::TextClass::Title, "abcd", 280,
         "<text class=\"tnp-mt\" x=\"22.1\" y=\"100.0\" text-anchor=\"middle\">abcd</text>"},
        {10, 100, tn::TextAnchor::Middle, tn::TextClass::Bold, "abcd", 280,
         "<text class=\"tnp-bt\" x=\"21.5\" y=\"100.0\" text-anchor=\"middle\">abcd</text>"},
        // Width is counted on the unescaped text: 3 characters, not 11.
        {512, 50, tn::TextAnchor::End, tn::TextClass::Label, "a<&", 280,
         "<text class=\"tnp-lt\" x=\"512.0\" y=\"50.0\" text-anchor=\"end\">a&lt;&amp;</text>"},
        {515, 50, tn::TextAnchor::Start, tn::TextClass::Label, "a<&", 280,
         "<text class=\"tnp-lt\" x=\"487.0\" y=\"50.0\" text-anchor=\"start\">a&lt;&amp;</text>"},
        // Wider than the canvas: the left margin wins.
        {260, 50, tn::TextAnchor::Middle, tn::TextClass::Label,
         std::string_view("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"), 280,
         "<text class=\"tnp-lt\" x=\"288.7\" y=\"50.0\" "
         "text-anchor=\"middle\">xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx</"
         "text>"},
        {100, 100, tn::TextAnchor::Middle, tn::TextClass::Label, "", 280, ""},
        // A canvas lower than 18 still gives a text, kept at the top line.
        {100, 3, tn::TextAnchor::Start, tn::TextClass::Label, "x", 10,
         "<text class=\"tnp-lt\" x=\"100.0\" y=\"14.0\" text-anchor=\"start\">x</text>"},
    };
    // The canvas is rebuilt for every case because the heights differ and because drawing appends
    // to the markup.
    for (const LabelCase& c : cases) {
        tn::SchematicCanvas canvas{"", 520, c.height};
        tn::draw_text_label(canvas, c.x, c.y, c.anchor, c.text_class, c.text);
        // The text is added to the failure message to tell the cases apart. The case with empty
        // text expects empty markup, so its message names nothing.
        EXPECT_EQ(canvas.markup, c.markup) << c.text;
    }
}

// Covers the helpers that place text relative to one point. They share one canvas here, so the
// markup has to be emptied between the calls.
TEST(KitSchematic, NameValueAndCircleLabels) {
    tn::SchematicCanvas canvas{"", 520, 230};
    // The point lies between the two lines: the name goes 3 above it, at 97, and the value 13
    // below it, at 113. Both use the same x and anchor.
    tn::draw_name_value_label(canvas, 150, 100, tn::TextAnchor::Start, "R1", "4.7 k\u03A9");
    EXPECT_EQ(canvas.markup,
              "<text class=\"tnp-lt\" x=\"150.0\" y=\"97.0\" text-anchor=\"start\">R1</text>"
              "<text class=\"tnp-vt\" x=\"150.0\" y=\"113.0\" text-anchor=\"start\">4.7 k\u03A9</text>");
    // Drawing appends, so without this the next comparison would still see the two earlier texts.
    // Width and height stay as they were.
    canvas.markup.clear();
    // With no name the value keeps its place at 113 instead of moving up, so values stay aligned
    // across parts with and without names.
    tn::draw_name_value_label(canvas, 150, 100, tn::TextAnchor::Start, "", "5 V");
    EXPECT_EQ(canvas.markup,
              "<text class=\"tnp-vt\" x=\"150.0\" y=\"113.0\" text-anchor=\"start\">5 V</text>");
    canvas.markup.clear();
    // The text is centred on the circle, its baseline 5 below the centre to balance the height of
    // the letters. The radius goes through the one-decimal format as well, so 16.25 becomes 16.2.
    tn::draw_circle_label(canvas, 120, 80, 16.25, "M");
    EXPECT_EQ(canvas.markup,
              "<circle class=\"tnp-k\" cx=\"120.0\" cy=\"80.0\" r=\"16.2\"/>"
              "<text class=\"tnp-bt\" x=\"120.0\" y=\"85.0\" text-anchor=\"middle\">M</text>");
}

// The default position is a vertical branch at x = 100 from y = 230 up to 70. The leads stop at
// the circle, 18 from its centre at 150. Unlike in draw_arrow, the inner shaft runs right up to
// the tip at 140. The head has the same points as the explicit arrowhead case above.
TEST(KitSchematic, CurrentSource) {
    EXPECT_EQ(
        drawn([](tn::SchematicCanvas& c) { tn::draw_current_source(c); }),
        "<path class=\"tnp-k\" d=\"M100.0,230.0 L100.0,168.0\"/><path class=\"tnp-k\" d=\"M100.0,132.0 "
        "L100.0,70.0\"/><circle class=\"tnp-k\" cx=\"100.0\" cy=\"150.0\" r=\"18\"/><path class=\"tnp-k\" "
        "d=\"M100.0,160.0 L100.0,140.0\"/><path class=\"tnp-kd\" d=\"M100.0,140.0 L104.5,148.0 L95.5,148.0 "
        "Z\"/>");
}

// Checks the drawing and the returned connection points together, since wires are joined to the
// symbol through those points. If a lead moved and its pin did not, a gap would appear in the
// figure.
TEST(KitSchematic, OpampTriangle) {
    tn::SchematicCanvas canvas{"", 520, 230};
    // The triangle is centred on y = 160, with the inputs 18 above and below that line. The minus
    // mark stands beside the upper one and the plus mark beside the lower one.
    const tn::OpampTerminals pins = tn::draw_opamp_triangle(canvas);
    EXPECT_EQ(canvas.markup,
              "<path class=\"tnp-k\" d=\"M250.0,122.0 L250.0,198.0 L326.0,160.0 Z\"/>"
              "<path class=\"tnp-k\" d=\"M256.0,142.0 L264.0,142.0\"/>"
              "<path class=\"tnp-k\" d=\"M256.0,178.0 L264.0,178.0\"/>"
              "<path class=\"tnp-k\" d=\"M260.0,174.0 L260.0,182.0\"/>"
              "<path class=\"tnp-k\" d=\"M236.0,142.0 L250.0,142.0\"/>"
              "<path class=\"tnp-k\" d=\"M236.0,178.0 L250.0,178.0\"/>"
              "<path class=\"tnp-k\" d=\"M326.0,160.0 L340.0,160.0\"/>");
    // The pins are the outer ends of the 14 long leads, not points on the triangle: 250 - 14 = 236
    // for the inputs and 326 + 14 = 340 for the output. Exact comparison works because these are
    // whole numbers.
    EXPECT_EQ(pins.inverting.x, 236.0);
    EXPECT_EQ(pins.inverting.y, 142.0);
    EXPECT_EQ(pins.non_inverting.x, 236.0);
    EXPECT_EQ(pins.non_inverting.y, 178.0);
    EXPECT_EQ(pins.output.x, 340.0);
    EXPECT_EQ(pins.output.y, 160.0);
}

// The collector and emitter branches mirror each other about y = 170. The arrowhead sits on the
// slanted part of the emitter, pointing away from the base, its tip at (264.0, 188.8) just before
// the bend at (266, 190).
TEST(KitSchematic, NpnTransistor) {
    tn::SchematicCanvas canvas{"", 520, 280};
    const tn::NpnTerminals pins = tn::draw_npn_transistor(canvas);
    EXPECT_EQ(canvas.markup,
              "<circle class=\"tnp-k\" cx=\"254.0\" cy=\"170.0\" r=\"25\"/>"
              "<path class=\"tnp-k\" style=\"stroke-width:3\" d=\"M242.0,184.0 L242.0,156.0\"/>"
              "<path class=\"tnp-k\" d=\"M216.0,170.0 L242.0,170.0\"/>"
              "<path class=\"tnp-k\" d=\"M242.0,164.0 L266.0,150.0 L266.0,134.0\"/>"
              "<path class=\"tnp-k\" d=\"M242.0,176.0 L266.0,190.0 L266.0,206.0\"/>"
              "<path class=\"tnp-kd\" d=\"M264.0,188.8 L254.8,188.7 L259.4,180.9 Z\"/>");
    // As with the amplifier, these are the free ends of the leads. The collector is 36 above the
    // base line and the emitter 36 below it, both at x = 266, so a vertical branch can run through
    // the transistor.
    EXPECT_EQ(pins.base.x, 216.0);
    EXPECT_EQ(pins.base.y, 170.0);
    EXPECT_EQ(pins.collector.x, 266.0);
    EXPECT_EQ(pins.collector.y, 134.0);
    EXPECT_EQ(pins.emitter.x, 266.0);
    EXPECT_EQ(pins.emitter.y, 206.0);
}

}  // namespace
