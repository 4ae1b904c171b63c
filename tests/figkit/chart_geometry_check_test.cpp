// The geometry check of the figure walk sees the faults a person sees: a label
// on a curve, legend entries run together, a title past the edge.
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

}  // namespace
