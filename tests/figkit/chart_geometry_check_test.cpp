// The geometry check of the figure walk sees the faults a person sees: a label
// on a curve, legend entries run together, a title past the edge, a text across
// the chart's frame.
#include <gtest/gtest.h>

#include <string>

#include "figure_geometry.hpp"
#include "tn/figure_kit.hpp"

namespace {

std::string document(const std::string& body) {
    return tn::svg_document("f", "t", "c", body, 340);
}

const std::string diagonal = R"(<path class="tnp-c" d="M96.0,278.0 L504.0,44.0"/>)";

TEST(ChartGeometryCheck, SeesALabelOnACurve) {
    // The old rule: 10 right of and 10 above the point, whatever is there.
    const std::string on_curve = diagonal + R"(<text class="tnp-mt" x="310.0" y="148.0">Vout = 6 V</text>)";
    EXPECT_FALSE(tn_test::geometry_faults(document(on_curve)).empty());
    const std::string clear = diagonal + R"(<text class="tnp-mt" x="310.0" y="240.0">Vout = 6 V</text>)";
    EXPECT_TRUE(tn_test::geometry_faults(document(clear)).empty());
}

TEST(ChartGeometryCheck, SeesALegendPlacedByTheOldEstimate) {
    // 7n + 22 px an entry: "Wide Wow" is 8 characters but some 62 px at 13 px.
    std::string legend;
    double x = 504.0;
    for (const char* name : {"Wide Wow", "MMMM WW"}) {
        x -= 7.0 * static_cast<double>(std::string(name).size()) + 22.0;
        legend += R"(<rect class="tnp-b" x=")" + tn::svg_f1(x) + R"(" y="28" width="12" height="10"/>)";
        legend += R"(<text class="tnp-lt" x=")" + tn::svg_f1(x + 16.0) + R"(" y="37">)" + name + "</text>";
    }
    EXPECT_FALSE(tn_test::geometry_faults(document(legend)).empty());
}

TEST(ChartGeometryCheck, SeesATitleOneCharacterTooLong) {
    // 46 monospace cells of 9.03 px from x 96 end at 511.5; 47 pass 520.
    auto title = [](std::size_t n) {
        return R"(<text class="tnp-mt" x="96" y="20">)" + std::string(n, 'T') + "</text>";
    };
    EXPECT_TRUE(tn_test::geometry_faults(document(title(46))).empty());
    EXPECT_FALSE(tn_test::geometry_faults(document(title(47))).empty());
}

TEST(ChartGeometryCheck, SeesASeriesHiddenUnderAnother) {
    const std::string same = diagonal + R"(<path class="tnp-c2" d="M96.0,278.0 L504.0,44.0"/>)";
    EXPECT_FALSE(tn_test::geometry_faults(document(same)).empty());
    const std::string apart = diagonal + R"(<path class="tnp-c2" d="M96.0,200.0 L504.0,100.0"/>)";
    EXPECT_TRUE(tn_test::geometry_faults(document(apart)).empty());
}

TEST(ChartGeometryCheck, SeesATextOnAWireOrSymbol) {
    // A resistor's zigzag from y 136 to 184 at x 420, as the schematics draw it, and a
    // label pushed back from the right edge onto it.
    const std::string resistor =
        R"(<path class="tnp-k" d="M420.0,136.0 L428.0,140.0 L412.0,148.0 L428.0,156.0 L412.0,164.0 L428.0,172.0 L412.0,180.0 L420.0,184.0"/>)";
    const std::string pushed = resistor + R"(<text class="tnp-vt" x="429.1" y="180.0">IL = 5.1 mA</text>)";
    EXPECT_FALSE(tn_test::geometry_faults(document(pushed)).empty());
    const std::string beside = resistor + R"(<text class="tnp-vt" x="440.0" y="180.0">5.1 mA</text>)";
    EXPECT_TRUE(tn_test::geometry_faults(document(beside)).empty());
    // A source's ring: its own sign inside is fine, a label across its outline is not.
    const std::string ring = R"(<circle class="tnp-k" cx="100.0" cy="150.0" r="18"/>)";
    EXPECT_TRUE(tn_test::geometry_faults(
                    document(ring + R"(<text class="tnp-bt" x="100" y="155" text-anchor="middle">V</text>)"))
                    .empty());
    EXPECT_FALSE(
        tn_test::geometry_faults(document(ring + R"(<text class="tnp-vt" x="110" y="140">12 V</text>)"))
            .empty());
    // A closed triangle (an op-amp, an arrowhead) has its third side too.
    const std::string triangle = R"(<path class="tnp-k" d="M250.0,122.0 L250.0,198.0 L326.0,160.0 Z"/>)";
    EXPECT_FALSE(
        tn_test::geometry_faults(document(triangle + R"(<text class="tnp-lt" x="270" y="132">gain</text>)"))
            .empty());
}

TEST(ChartGeometryCheck, SeesATextAcrossTheFrame) {
    const std::string frame = R"(<rect class="tnp-f" x="96" y="44" width="408" height="234"/>)";
    // A bar's value 13 under its end, the end 12 above the frame's lower line.
    const std::string across =
        frame + R"(<text class="tnp-bt" x="198" y="279" text-anchor="middle">-2</text>)";
    EXPECT_FALSE(tn_test::geometry_faults(document(across)).empty());
    const std::string inside =
        frame + R"(<text class="tnp-bt" x="198" y="272" text-anchor="middle">-2</text>)";
    EXPECT_TRUE(tn_test::geometry_faults(document(inside)).empty());
    const std::string below = frame + R"(<text class="tnp-t" x="198" y="298" text-anchor="middle">2</text>)";
    EXPECT_TRUE(tn_test::geometry_faults(document(below)).empty());
}

}  // namespace
