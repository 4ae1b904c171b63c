// Stacked panels keep their clip ids apart; the short labels of quantities and
// of plotted outputs.
#include <gtest/gtest.h>

#include <cmath>

#include "chart_markup.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace {

// Each panel's CLIPID gains the panel's number at both the definition and its reference; with one
// shared id, both groups would refer to the same clip path. A panel is 340 px high, so the second
// moves down by 340 and the stack is 680.
TEST(ChartPanels, StackKeepsClipIdsApart) {
    const std::string top = R"svg(<clipPath id="CLIPID"/><g clip-path="url(#CLIPID)"></g>)svg";
    const tn::ChartBody stacked = tn::stack_two_panels(top, top);
    EXPECT_EQ(stacked.height, 680.0);
    EXPECT_EQ(
        stacked.svg,
        R"svg(<g transform="translate(0,0)"><clipPath id="CLIPID0"/><g clip-path="url(#CLIPID0)"></g></g>)svg"
        R"svg(<g transform="translate(0,340)"><clipPath id="CLIPID1"/><g clip-path="url(#CLIPID1)"></g></g>)svg");
    // The document puts its own id and "-k" in place of CLIPID and leaves the digit, so CLIPID1
    // ends as tnm-bode-k1.
    const std::string document = tn::svg_document("tnm-bode", "t", "c", stacked.svg, stacked.height);
    EXPECT_NE(document.find(R"svg(<clipPath id="tnm-bode-k0"/><g clip-path="url(#tnm-bode-k0)">)svg"),
              std::string::npos);
    EXPECT_NE(document.find(R"svg(<clipPath id="tnm-bode-k1"/><g clip-path="url(#tnm-bode-k1)">)svg"),
              std::string::npos);
    // An empty panel still gets its group.
    EXPECT_EQ(tn::stack_two_panels("<rect/>", "").svg,
              R"svg(<g transform="translate(0,0)"><rect/></g><g transform="translate(0,340)"></g>)svg");
}

TEST(ChartPanels, QuantityLabels) {
    struct Case {
        std::string_view name;
        double value;
        std::string_view unit;
        std::string_view text;
    };
    // Values keep four significant digits after the prefix is chosen, so 0.0012345 A reads 1.234
    // mA; the unit "1" prints nothing.
    const Case cases[] = {
        {"R", 4700, "ohm", "R = 4.7 kΩ"},
        {"Vout", -2, "V", "Vout = -2 V"},
        {"IC", 0.0012345, "A", "IC = 1.234 mA"},
        {"gain", 3, "1", "gain = 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(tn::quantity_label(c.name, c.value, c.unit), c.text);
}

TEST(ChartPanels, SelectorLabels) {
    // The index counts from 0, the label from 1.
    EXPECT_EQ(tn::selector_label("z", 0), "z[1]");
    EXPECT_EQ(tn::selector_label("poles", 3), "poles[4]");
    EXPECT_EQ(tn::selector_label("Vout", std::nullopt), "Vout");
}

}  // namespace
