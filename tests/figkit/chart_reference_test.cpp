// Whole bodies of mid-sized charts against a second computation: the
// expected markup was written by an independent python3 rendering of the same
// geometry (logarithmic frequency sweep, 5 x 5 heat map, three bar series).
#include <gtest/gtest.h>

#include <cmath>

#include "figkit/chart_scale.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace {

// Compares the whole body of a line chart with a logarithmic x axis and a marked point, as one
// exact string. The frame part of the expected text comes from draw_chart_frame itself, so a
// mistake inside the frame would show on both sides and pass here. What this test pins is the axis
// ranges handed to the frame, the curve, the marker and the order in which they are written.
TEST(ChartReference, LogarithmicSweepWithMarker) {
    // 61 samples evenly spaced in log x give 60 steps over the 408 px plot width, so neighbours
    // lie 6.8 px apart: 96.0, 102.8, 109.6 and on to 504.0. Changing the count or the range moves
    // the x of nearly every point in the expected path.
    const std::vector<double> w = tn::sample_values(0.01, 100, 61, true);
    tn::XYSeries magnitude{"|G|", {}};
    // This is the decibel magnitude of a first-order low pass with its corner at x = 1: about
    // -0.0004 at 0.01, -3.01 at 1 and -40.0004 at 100. The curve is therefore flat on the left and
    // falls 20 dB per decade on the right, which is close to 7 px per sample in the path below.
    for (const double x : w) magnitude.points.emplace_back(x, -10 * std::log10(1 + x * x));
    // The exact value of the curve at x = 1, not the rounded -3.01 of the label, so the marker
    // sits on the curve: its centre 300.0, 72.3 is also the 31st point of the path.
    const double marker_y = -10 * std::log10(2.0);
    // The two flags at the end choose a logarithmic x axis and a linear y axis, matching the axes
    // given to the expected frame. The empty strings leave out the titles, so no title markup has
    // to be expected.
    const std::string body =
        tn::draw_series_chart({magnitude}, "", "", "", tn::ChartPoint{1, marker_y}, "-3.01 dB", true, false);
    std::string expected;
    // The x range is that of the data, without padding. The y range is widened by 6 % of its span
    // at each end: the data run from -40.0004 to -0.0004, a span of 40, so 2.4 is added on both
    // sides. The y pixels run from 278 down to 44 because SVG y grows downwards. The limits keep
    // all their digits so that they agree with what the chart derives from the data.
    tn::draw_chart_frame(expected, tn::ChartAxis{0.01, 100, 96, 504, true},
                         tn::ChartAxis{-42.40043427276863, 2.3995657272313733, 278, 44, false}, "", "", "");
    // The curve is drawn inside a clip group. The constant only opens that group; the closing tag
    // has to follow the path in the text below.
    expected += tn::chart::plot_clip_group;
    // Coordinates carry one decimal. The first y follows from the padding: 2.4 of a 44.8 range
    // over 234 px is 12.5 px, so the curve starts at 44 + 12.5 = 56.5, and by symmetry it ends at
    // 278 - 12.5 = 265.5.
    expected +=
        R"svg(<path class="tnp-c" d=")svg"
        "M96.0,56.5 L102.8,56.5 L109.6,56.5 L116.4,56.5 L123.2,56.5 L130.0,56.5 L136.8,56.5 L143.6,56.6 "
        "L150.4,56.6 L157.2,56.6 L164.0,56.6 L170.8,56.6 L177.6,56.6 L184.4,56.7 L191.2,56.7 L198.0,56.8 "
        "L204.8,56.8 L211.6,56.9 L218.4,57.1 L225.2,57.3 L232.0,57.6 L238.8,57.9 L245.6,58.4 L252.4,59.0 "
        "L259.2,59.9 L266.0,61.0 L272.8,62.4 L279.6,64.1 L286.4,66.3 L293.2,69.0 L300.0,72.3 L306.8,76.0 "
        "L313.6,80.3 L320.4,85.0 L327.2,90.2 L334.0,95.8 L340.8,101.7 L347.6,107.8 L354.4,114.1 L361.2,120.6 "
        "L368.0,127.2 L374.8,133.9 L381.6,140.7 L388.4,147.5 L395.2,154.3 L402.0,161.2 L408.8,168.1 "
        "L415.6,175.0 L422.4,182.0 L429.2,188.9 L436.0,195.9 L442.8,202.8 L449.6,209.8 L456.4,216.7 "
        "L463.2,223.7 L470.0,230.7 L476.8,237.6 L483.6,244.6 L490.4,251.5 L497.2,258.5 L504.0,265.5";
    // The group closes before the marker, so the circle and its label are not subject to the clip.
    // The label starts 10 px right of the marker's centre and 10 px above it: 300.0, 72.3 becomes
    // 310.0, 62.3.
    expected += R"svg("/></g>)svg"
                R"svg(<circle class="tnp-m" cx="300.0" cy="72.3" r="6"/>)svg"
                R"svg(<text class="tnp-mt" x="310.0" y="62.3" text-anchor="start">-3.01 dB</text>)svg";
    EXPECT_EQ(body, expected);
}

// Pins cell geometry, sign classes, shading, text colour and label shortening for a small matrix.
// Cells are written row by row, then the row names, then the column names, and the comparison
// depends on that order.
TEST(ChartReference, HeatMapFiveByFive) {
    // The largest magnitude, 5.5, sets the shading scale for both signs. The matrix is not
    // symmetric, so swapping rows and columns would change the result, and the two zeros cover the
    // weakest shade.
    const std::vector<std::vector<double>> m = {{-4.5, -2, 1, 4.5, -4},
                                                {2, 5, -2.5, 0, 3},
                                                {-2, 1.5, 4, -4, -0.5},
                                                {5.5, -3, 0, 3.5, -5},
                                                {1, 4, -3.5, -1, 2}};
    const std::vector<std::string> rows{"node 0", "node 1", "node 2", "node 3", "node 4"};
    // These names are too wide for their columns and lose their beginning, not their end: col_0_x
    // becomes .._0_x. The part that tells the columns apart survives the cut, while the row names
    // are kept whole.
    const std::vector<std::string> columns{"col_0_x", "col_1_x", "col_2_x", "col_3_x", "col_4_x"};
    // Cells repeat every 50.8 px and are 49.8 px wide, leaving a 1 px gap; texts are centred on
    // the 50.8 px pitch, so the first is at 180 + 25.4 = 205.4. The opacity is 0.12 + 0.78 * |v| /
    // 5.5: 0 gives 0.12, 2 gives 0.40 and 5.5 gives 0.90. Zero takes the class of the positive
    // values. The text is white from 0.62 upwards in this data and keeps its class colour at 0.55
    // and below.
    EXPECT_EQ(
        tn::draw_heat_map(m, rows, columns, ""),
        R"svg(<rect class="tnp-hn" x="180.0" y="52.0" width="49.8" height="49.8" fill-opacity="0.76"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="205.4" y="82.3" text-anchor="middle" font-size="14">-4.5</text>)svg"
        R"svg(<rect class="tnp-hn" x="230.8" y="52.0" width="49.8" height="49.8" fill-opacity="0.40"/>)svg"
        R"svg(<text class="tnp-ht" x="256.2" y="82.3" text-anchor="middle" font-size="14">-2</text>)svg"
        R"svg(<rect class="tnp-hp" x="281.6" y="52.0" width="49.8" height="49.8" fill-opacity="0.26"/>)svg"
        R"svg(<text class="tnp-ht" x="307.0" y="82.3" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<rect class="tnp-hp" x="332.4" y="52.0" width="49.8" height="49.8" fill-opacity="0.76"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="357.8" y="82.3" text-anchor="middle" font-size="14">4.5</text>)svg"
        R"svg(<rect class="tnp-hn" x="383.2" y="52.0" width="49.8" height="49.8" fill-opacity="0.69"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="408.6" y="82.3" text-anchor="middle" font-size="14">-4</text>)svg"
        R"svg(<rect class="tnp-hp" x="180.0" y="102.8" width="49.8" height="49.8" fill-opacity="0.40"/>)svg"
        R"svg(<text class="tnp-ht" x="205.4" y="133.1" text-anchor="middle" font-size="14">2</text>)svg"
        R"svg(<rect class="tnp-hp" x="230.8" y="102.8" width="49.8" height="49.8" fill-opacity="0.83"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="256.2" y="133.1" text-anchor="middle" font-size="14">5</text>)svg"
        R"svg(<rect class="tnp-hn" x="281.6" y="102.8" width="49.8" height="49.8" fill-opacity="0.47"/>)svg"
        R"svg(<text class="tnp-ht" x="307.0" y="133.1" text-anchor="middle" font-size="14">-2.5</text>)svg"
        R"svg(<rect class="tnp-hp" x="332.4" y="102.8" width="49.8" height="49.8" fill-opacity="0.12"/>)svg"
        R"svg(<text class="tnp-ht" x="357.8" y="133.1" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<rect class="tnp-hp" x="383.2" y="102.8" width="49.8" height="49.8" fill-opacity="0.55"/>)svg"
        R"svg(<text class="tnp-ht" x="408.6" y="133.1" text-anchor="middle" font-size="14">3</text>)svg"
        R"svg(<rect class="tnp-hn" x="180.0" y="153.6" width="49.8" height="49.8" fill-opacity="0.40"/>)svg"
        R"svg(<text class="tnp-ht" x="205.4" y="183.9" text-anchor="middle" font-size="14">-2</text>)svg"
        R"svg(<rect class="tnp-hp" x="230.8" y="153.6" width="49.8" height="49.8" fill-opacity="0.33"/>)svg"
        R"svg(<text class="tnp-ht" x="256.2" y="183.9" text-anchor="middle" font-size="14">1.5</text>)svg"
        R"svg(<rect class="tnp-hp" x="281.6" y="153.6" width="49.8" height="49.8" fill-opacity="0.69"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="307.0" y="183.9" text-anchor="middle" font-size="14">4</text>)svg"
        R"svg(<rect class="tnp-hn" x="332.4" y="153.6" width="49.8" height="49.8" fill-opacity="0.69"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="357.8" y="183.9" text-anchor="middle" font-size="14">-4</text>)svg"
        R"svg(<rect class="tnp-hn" x="383.2" y="153.6" width="49.8" height="49.8" fill-opacity="0.19"/>)svg"
        R"svg(<text class="tnp-ht" x="408.6" y="183.9" text-anchor="middle" font-size="14">-0.5</text>)svg"
        R"svg(<rect class="tnp-hp" x="180.0" y="204.4" width="49.8" height="49.8" fill-opacity="0.90"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="205.4" y="234.7" text-anchor="middle" font-size="14">5.5</text>)svg"
        R"svg(<rect class="tnp-hn" x="230.8" y="204.4" width="49.8" height="49.8" fill-opacity="0.55"/>)svg"
        R"svg(<text class="tnp-ht" x="256.2" y="234.7" text-anchor="middle" font-size="14">-3</text>)svg"
        R"svg(<rect class="tnp-hp" x="281.6" y="204.4" width="49.8" height="49.8" fill-opacity="0.12"/>)svg"
        R"svg(<text class="tnp-ht" x="307.0" y="234.7" text-anchor="middle" font-size="14">0</text>)svg"
        R"svg(<rect class="tnp-hp" x="332.4" y="204.4" width="49.8" height="49.8" fill-opacity="0.62"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="357.8" y="234.7" text-anchor="middle" font-size="14">3.5</text>)svg"
        R"svg(<rect class="tnp-hn" x="383.2" y="204.4" width="49.8" height="49.8" fill-opacity="0.83"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="408.6" y="234.7" text-anchor="middle" font-size="14">-5</text>)svg"
        R"svg(<rect class="tnp-hp" x="180.0" y="255.2" width="49.8" height="49.8" fill-opacity="0.26"/>)svg"
        R"svg(<text class="tnp-ht" x="205.4" y="285.5" text-anchor="middle" font-size="14">1</text>)svg"
        R"svg(<rect class="tnp-hp" x="230.8" y="255.2" width="49.8" height="49.8" fill-opacity="0.69"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="256.2" y="285.5" text-anchor="middle" font-size="14">4</text>)svg"
        R"svg(<rect class="tnp-hn" x="281.6" y="255.2" width="49.8" height="49.8" fill-opacity="0.62"/>)svg"
        R"svg(<text class="tnp-ht" style="fill:#fff" x="307.0" y="285.5" text-anchor="middle" font-size="14">-3.5</text>)svg"
        R"svg(<rect class="tnp-hn" x="332.4" y="255.2" width="49.8" height="49.8" fill-opacity="0.26"/>)svg"
        R"svg(<text class="tnp-ht" x="357.8" y="285.5" text-anchor="middle" font-size="14">-1</text>)svg"
        R"svg(<rect class="tnp-hp" x="383.2" y="255.2" width="49.8" height="49.8" fill-opacity="0.40"/>)svg"
        R"svg(<text class="tnp-ht" x="408.6" y="285.5" text-anchor="middle" font-size="14">2</text>)svg"
        R"svg(<text class="tnp-lt" x="175.0" y="81.4" text-anchor="end" font-size="12">node 0</text>)svg"
        R"svg(<text class="tnp-lt" x="175.0" y="132.2" text-anchor="end" font-size="12">node 1</text>)svg"
        R"svg(<text class="tnp-lt" x="175.0" y="183.0" text-anchor="end" font-size="12">node 2</text>)svg"
        R"svg(<text class="tnp-lt" x="175.0" y="233.8" text-anchor="end" font-size="12">node 3</text>)svg"
        R"svg(<text class="tnp-lt" x="175.0" y="284.6" text-anchor="end" font-size="12">node 4</text>)svg"
        R"svg(<text class="tnp-lt" x="205.4" y="321.0" text-anchor="middle" font-size="12">.._0_x</text>)svg"
        R"svg(<text class="tnp-lt" x="256.2" y="321.0" text-anchor="middle" font-size="12">.._1_x</text>)svg"
        R"svg(<text class="tnp-lt" x="307.0" y="321.0" text-anchor="middle" font-size="12">.._2_x</text>)svg"
        R"svg(<text class="tnp-lt" x="357.8" y="321.0" text-anchor="middle" font-size="12">.._3_x</text>)svg"
        R"svg(<text class="tnp-lt" x="408.6" y="321.0" text-anchor="middle" font-size="12">.._4_x</text>)svg");
}

// Pins grouped bars on both sides of zero, including missing values, a zero value, labels that
// have to move to stay within the frame, and the legend.
TEST(ChartReference, ThreeBarSeries) {
    // A missing value and a zero are different cases: nullopt draws neither bar nor label but
    // keeps its slot empty, so the other bars of the group do not shift, while 0.0 gets a bar 0.5
    // px high and the label 0.
    const std::vector<tn::BarSeries> series{
        {"first", {3.5, -1.25, std::nullopt, 7.0, 2.0}},
        {"second", {1.0, 2.0, 3.0, 4.0, 5.0}},
        {"third", {-0.5, std::nullopt, 6.25, 0.0, 1.5}},
    };
    std::string expected;
    // There is no x axis because the categories have names instead of ticks; the bar chart writes
    // those names itself. The y range is the data range -1.25 to 7 widened by 6 % of 8.25, which
    // is 0.495, at each end. That puts zero at y = 233.8, where the bars start.
    tn::draw_chart_frame(expected, std::nullopt, tn::ChartAxis{-1.745, 7.495, 278, 44, false}, "", "", "");
    // Each category has 408 / 5 = 81.6 px, and its three bars share 78 % of that, a pitch of about
    // 21.2 px around the centre: 136.8 - 31.8 = 105.0 for the first bar. Labels normally stand 4
    // px above a positive bar and 13 px below the end of a negative one. The bar of 7 ends at
    // 56.5, near the frame's top at 44, so its label goes 15 px down into the bar, to 71.5. The
    // legend comes last, written from the last series to the first, right to left.
    expected += R"svg(<rect class="tnp-b" x="105.0" y="145.2" width="20.2" height="88.6"/>)svg"
                R"svg(<text class="tnp-bt" x="115.6" y="141.2" text-anchor="middle">3.5</text>)svg"
                R"svg(<rect class="tnp-b2" x="126.2" y="208.5" width="20.2" height="25.3"/>)svg"
                R"svg(<text class="tnp-bt" x="136.8" y="204.5" text-anchor="middle">1</text>)svg"
                R"svg(<rect class="tnp-b3" x="147.4" y="233.8" width="20.2" height="12.7"/>)svg"
                R"svg(<text class="tnp-bt" x="158.0" y="259.5" text-anchor="middle">-0.5</text>)svg"
                R"svg(<text class="tnp-t" x="136.8" y="298" text-anchor="middle">alpha</text>)svg"
                R"svg(<rect class="tnp-b" x="186.6" y="233.8" width="20.2" height="31.7"/>)svg"
                // 13 under the bar's end would cross the frame at 278: over the end instead.
                R"svg(<text class="tnp-bt" x="197.2" y="260.5" text-anchor="middle">-1.25</text>)svg"
                R"svg(<rect class="tnp-b2" x="207.8" y="183.2" width="20.2" height="50.6"/>)svg"
                R"svg(<text class="tnp-bt" x="218.4" y="179.2" text-anchor="middle">2</text>)svg"
                R"svg(<text class="tnp-t" x="218.4" y="298" text-anchor="middle">beta</text>)svg"
                R"svg(<rect class="tnp-b2" x="289.4" y="157.8" width="20.2" height="76.0"/>)svg"
                R"svg(<text class="tnp-bt" x="300.0" y="153.8" text-anchor="middle">3</text>)svg"
                R"svg(<rect class="tnp-b3" x="310.6" y="75.5" width="20.2" height="158.3"/>)svg"
                R"svg(<text class="tnp-bt" x="321.2" y="71.5" text-anchor="middle">6.25</text>)svg"
                R"svg(<text class="tnp-t" x="300.0" y="298" text-anchor="middle">gamma</text>)svg"
                R"svg(<rect class="tnp-b" x="349.8" y="56.5" width="20.2" height="177.3"/>)svg"
                R"svg(<text class="tnp-bt" x="360.4" y="71.5" text-anchor="middle">7</text>)svg"
                R"svg(<rect class="tnp-b2" x="371.0" y="132.5" width="20.2" height="101.3"/>)svg"
                R"svg(<text class="tnp-bt" x="381.6" y="128.5" text-anchor="middle">4</text>)svg"
                R"svg(<rect class="tnp-b3" x="392.2" y="233.8" width="20.2" height="0.5"/>)svg"
                R"svg(<text class="tnp-bt" x="402.8" y="229.8" text-anchor="middle">0</text>)svg"
                R"svg(<text class="tnp-t" x="381.6" y="298" text-anchor="middle">delta</text>)svg"
                R"svg(<rect class="tnp-b" x="431.4" y="183.2" width="20.2" height="50.6"/>)svg"
                R"svg(<text class="tnp-bt" x="442.0" y="179.2" text-anchor="middle">2</text>)svg"
                R"svg(<rect class="tnp-b2" x="452.6" y="107.2" width="20.2" height="126.6"/>)svg"
                R"svg(<text class="tnp-bt" x="463.2" y="103.2" text-anchor="middle">5</text>)svg"
                R"svg(<rect class="tnp-b3" x="473.8" y="195.8" width="20.2" height="38.0"/>)svg"
                R"svg(<text class="tnp-bt" x="484.4" y="191.8" text-anchor="middle">1.5</text>)svg"
                R"svg(<text class="tnp-t" x="463.2" y="298" text-anchor="middle">epsilon</text>)svg"
                R"svg(<rect class="tnp-b3" x="457.5" y="28" width="12" height="10"/>)svg"
                R"svg(<text class="tnp-lt" x="473.5" y="37">third</text>)svg"
                R"svg(<rect class="tnp-b2" x="383.1" y="28" width="12" height="10"/>)svg"
                R"svg(<text class="tnp-lt" x="399.1" y="37">second</text>)svg"
                R"svg(<rect class="tnp-b" x="329.7" y="28" width="12" height="10"/>)svg"
                R"svg(<text class="tnp-lt" x="345.7" y="37">first</text>)svg";
    EXPECT_EQ(tn::draw_bar_chart({"alpha", "beta", "gamma", "delta", "epsilon"}, series, {}, "", "", ""),
              expected);
}

}  // namespace
