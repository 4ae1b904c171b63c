// Every drawing over awkward data (gaps, NaN and infinite entries, single
// samples, reversed or equal ends, values far apart) gives well-formed markup
// with no NaN or infinite number in it, so the figure is never thrown away.
#include <gtest/gtest.h>

#include <limits>

#include "chart_markup.hpp"
#include "tn/chart_kit.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace chart_awkward_data_test {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

void expect_clean(const std::string& body) {
    EXPECT_TRUE(chart_test::well_formed(body));
    EXPECT_FALSE(chart_test::has_non_finite(body)) << body;
}

TEST(ChartAwkwardData, LineAndSeriesCharts) {
    const std::vector<std::vector<tn::ChartPoint>> cases = {
        {{0, nan}, {1, inf}, {2, -inf}, {3, 1}},
        {{1, 1}},
        {{1e-9, 1e9}, {1e9, 1e-9}},
        {{-5, 0}, {5, 0}},
        {{0, -1e300}, {1, 1e300}},
        {{nan, 1}, {2, 2}, {inf, 3}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        for (const bool log_x : {false, true}) {
            const tn::XYSeries series{"a<b", cases[i]};
            expect_clean(tn::draw_series_chart({series, series}, "x", "y", "t & u", tn::ChartPoint{1, nan},
                                               "m", log_x, false));
            expect_clean(
                tn::draw_series_chart({series}, "x", "y", "", tn::ChartPoint{1, 2}, "m", log_x, false));
        }
    }
    // A logarithmic x axis with dots at points it cannot show.
    tn::LineSeries mixed{"s",
                         {tn::ChartPoint{-1, 1}, std::nullopt, tn::ChartPoint{0, 2}, tn::ChartPoint{10, 3}}};
    expect_clean(tn::draw_line_chart({mixed}, {{-1, "a"}, {10, "b"}}, 1, 10, "", "", std::nullopt, "", "",
                                     true, true, false));
    expect_clean(tn::draw_line_chart({tn::LineSeries{"all NaN", {tn::ChartPoint{0, nan}}}}, {}, 0, 1, "", "",
                                     std::nullopt, "", "", false, false, false));
}

TEST(ChartAwkwardData, BarsHeatMapsAndGrids) {
    expect_clean(tn::draw_bar_chart({"a", "b", "c"}, {tn::BarSeries{"s", {nan, inf, 2.0}}}, {7}, "", "", ""));
    EXPECT_EQ(tn::draw_bar_chart({"a"}, {tn::BarSeries{"s", {nan}}}, {}, "", "", ""), "");
    expect_clean(tn::draw_simple_bar_chart({"a", "b"}, {-1e-300, 1e-300}, {}, "", "", ""));
    expect_clean(tn::draw_simple_bar_chart({"a", "b"}, {5, 5}, {}, "", "", ""));

    expect_clean(tn::draw_matrix_heat_map({{nan, inf}, {-inf, nan}}, {"r"}, {"c"}, ""));
    expect_clean(tn::draw_heat_map({{1, 2, 3}, {}, {4}}, {"a", "b", "c"}, {"x"}, ""));
    expect_clean(tn::draw_heat_map({{}}, {}, {}, ""));

    expect_clean(
        tn::draw_cell_grid({3, 1}, {0, 0}, {{0, 0, "a"}, {1, 1, "b"}}, {"a", "b"}, nan, 0, "", "", ""));
    expect_clean(tn::draw_cell_grid({1e-300}, {-1e300, 1e300}, {{0, 1, "x"}}, {}, 0, 0, "", "", ""));
}

TEST(ChartAwkwardData, Planes) {
    expect_clean(tn::draw_plane_vectors({}, "", "x", "y"));
    expect_clean(tn::draw_roots_plane({{"r", {{nan, 1}, {1, nan}, {2, 2}}}}, {}, false, ""));
    expect_clean(tn::draw_roots_plane({}, {}, false, ""));
    expect_clean(tn::draw_complex_plane({{nan, nan}}, {{"m", 1e-300, -1e-300}}, ""));
}

}  // namespace
}  // namespace chart_awkward_data_test
