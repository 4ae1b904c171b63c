// The capability page's arithmetic against values worked out by hand from the
// arrangement's rules: where the layouts switch, how the answer card shrinks,
// and the sizes of figure pictures and their rasters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/figure_tab_labels.hpp"
#include "app/page_arrangement.hpp"
#include "ui/capability_panels.hpp"
#include "ui/page_panels.hpp"

namespace {

using namespace torven;

// Height over width of a figure 520 points wide and 340 high, about 0.654. Multiplying a width by
// it gives the picture's height.
constexpr float figure_aspect = 340.0f / 520;

TEST(PageArrangement, TwoColumnsFromEightHundredEightyPoints) {
    struct Case {
        float width;
        std::string_view layout;
    };
    // 879.9 stands just under the limit and must already be narrow, so the comparison is made on
    // the unrounded width. There are no figures, which leaves the width as the deciding value.
    for (const Case c : {Case{880, layout_wide}, Case{879.9f, layout_narrow}, Case{1400, layout_wide}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(arrange_page({0, 0, c.width, 700}, 150, 0, 1).layout, c.layout);
    }
}

TEST(PageArrangement, NarrowAnswerKeepsRoomForTheTabs) {
    // min(clamp(150, 130, max(0.38 * 300, 130)), max(300 - 252, 110)) = min(130, 110)
    const PageArrangement a = arrange_page({0, 0, 600, 300}, wanted_answer_height(std::nullopt), 0, 1);
    EXPECT_FLOAT_EQ(a.answer.height(), 110);
    // The tabs are optional, so their presence is asserted before they are read.
    ASSERT_TRUE(a.tabs);
    // The answer starts at 0 and ends at 110; the tabs follow 10 points below it at 120, and the
    // content 42 points below the tabs' top at 162.
    EXPECT_FLOAT_EQ(a.tabs->top, 120);
    EXPECT_FLOAT_EQ(a.content.top, 162);
}

TEST(PageArrangement, RightColumnAsTabsOnlyBelowSixHundredPoints) {
    // Four figures in a right column of 600 - 14 - 360 = 226 points give a best
    // width under 250 whatever the height; only H decides between tabs and stacking.
    struct Case {
        float height;
        std::string_view layout;
    };
    for (const Case c : {Case{599, layout_tabbed}, Case{600, layout_wide}}) {
        SCOPED_TRACE(c.height);
        const float w = 880;  // LW = clamp(0.42 * 880, 360, 600) = 369.6; RW = 496.4
        // The height allowed to the figures is 0.64 * 599 = 383.36 in the first case and 384 in
        // the second. Both lie between the floor of 220 and the page's height less 184, which is
        // 415 and 416.
        const auto best = best_figure_width(
            w - 369.6f - 14, std::min(std::max(0.64f * c.height, 220.0f), c.height - 184), 4, figure_aspect);
        // This holds the test's premise: the best width is under 250 in both cases. If it were
        // not, the layouts below could differ for another reason than the height.
        ASSERT_LT(best.width, 250);
        EXPECT_EQ(arrange_page({0, 0, w, c.height}, 150, 4, figure_aspect).layout, c.layout);
    }
}

TEST(PageArrangement, OneFigureStackedShrinksToThePicture) {
    // RW = 1000 - 420 - 14 = 566; FH = 0.64 * 700 = 448; best = min(530, (448 - 64 - 24) / a) = 530;
    // FH = min(448, 530 * a + 24 + 70) = 440.54
    const PageArrangement a = arrange_page({0, 0, 1000, 700}, 150, 1, figure_aspect);
    EXPECT_EQ(a.layout, layout_wide);
    // The 94 is the 24 and 70 of the working above, and 530 * 340 / 520 is 346.54, which makes
    // 440.54 together.
    EXPECT_NEAR(a.figures.height(), 530 * figure_aspect + 94, 0.01);
    // The explanation starts one gap of 14 points below the shrunken card, so the height the
    // picture does not need goes to the text.
    EXPECT_NEAR(a.explanation.top, a.figures.bottom + 14, 0.01);
}

TEST(PageArrangement, WantedAnswerHeights) {
    ComputeResult solved;
    solved.solved = true;
    solved.rows.push_back({"V", "", std::string(40, '9'), "", "V"});
    // Forty characters are the longest display text that still gets 142 points; the forty-first
    // raises the card to 156.
    EXPECT_FLOAT_EQ(wanted_answer_height(solved), 142);
    solved.rows.front().display = std::string(41, '9');
    EXPECT_FLOAT_EQ(wanted_answer_height(solved), 156);
    solved.rows.push_back({"I", "", "1", "", "A"});
    solved.equation_line = "x";
    EXPECT_FLOAT_EQ(wanted_answer_height(solved), 156 + 30 + 26);
    ComputeResult failed;
    failed.message = std::string(71, 'x');
    // A message of 71 characters counts as two lines of 20 points, on top of 110. The sum is 150,
    // the same as for no answer at all on the next line.
    EXPECT_FLOAT_EQ(wanted_answer_height(failed), 2 * 20 + 110);
    EXPECT_FLOAT_EQ(wanted_answer_height(std::nullopt), 150);
}

TEST(FigureCells, TabsOrGridAsTheExamplesWorkOut) {
    struct Case {
        float width, height;
        float best;
        std::size_t columns;
    };
    // Four 520 x 340 figures; one to four columns allow 75.7, 206.5, 206.5, 216 in 900 x 330
    // and 217.2, 489.4, 458.7, 341 in 1400 x 700.
    for (const Case c : {Case{900, 330, 216.0f, 4}, Case{1400, 700, 489.38f, 2}}) {
        SCOPED_TRACE(c.width);
        // The number of columns that allows the widest picture wins. In the low window that is one
        // row of four at 216; in the tall one it is two by two at 489.38, ahead of three columns
        // at 458.7.
        const BestWidth best = best_figure_cells(c.width, c.height, 4, figure_aspect);
        EXPECT_NEAR(best.width, c.best, 0.05);
        EXPECT_EQ(best.columns, c.columns);
    }
}

TEST(FigureCells, RasterWidthsInStepsOfFortyEight) {
    struct Case {
        float points, pixels_per_point;
        std::uint32_t pixels;
    };
    // Points times pixels per point, rounded up to a multiple of 48 and held between 96 and 4096.
    // So 300 * 1.5 = 450 gives 480, 300 gives 336 and 500 gives 528. 20 and 30 would give 48 and
    // are lifted to 96; 5000 is cut to 4096, which is no multiple of 48. A NaN gives the least
    // width.
    for (const Case c : {Case{300, 1.5f, 480}, Case{300, 1, 336}, Case{20, 1, 96}, Case{500, 1, 528},
                         Case{30, 1, 96}, Case{5000, 1, 4096}, Case{std::nanf(""), 1, 96}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(raster_width_px(c.points, c.pixels_per_point), c.pixels);
    }
}

TEST(EnlargedFigure, NeverBelowAFifthOfItsSize) {
    // The width allows 0.86 * 1280 / 520 = 2.12 and the height (640 - 90) / 340 = 1.62, so the
    // height decides. The 20000-point figure would need about 0.03 and is held at 0.2.
    EXPECT_FLOAT_EQ(enlarged_scale(520, 340, 1280, 800),
                    std::min(0.86f * 1280 / 520, (0.8f * 800 - 90) / 340));
    EXPECT_FLOAT_EQ(enlarged_scale(20000, 20000, 1280, 800), 0.2f);
}

TEST(PageTexts, AnswerAndFigureTexts) {
    EXPECT_EQ(value_text(std::string(1500, '7')), std::string(1500, '7'));
    // The cut comes after 1500 characters, and the blank and the ellipsis are added on top of
    // them.
    EXPECT_EQ(value_text(std::string(1501, '7')), std::string(1500, '7') + " …");
    struct Time {
        double ms;
        std::string_view text;
    };
    // The number of decimals is chosen before rounding. 0.999 is below 1 and keeps two, giving
    // "1.00 ms"; 99.96 is below 100 and keeps one, giving "100.0 ms"; 100 itself has none.
    for (const Time t : {Time{0.999, "1.00 ms"}, Time{99.96, "100.0 ms"}, Time{100, "100 ms"},
                         Time{0.42, "0.42 ms"}, Time{12.3, "12.3 ms"}, Time{250, "250 ms"}}) {
        SCOPED_TRACE(t.ms);
        EXPECT_EQ(elapsed_text(t.ms), t.text);
    }
    const std::string forty = "Output voltage across R2 as R1 is varied";
    // The title's length is asserted because the cut expected below is counted in characters; a
    // reworded title would shift it.
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_EQ(figure_tab_title(forty), forty.substr(0, 32) + "…");
    // 34 characters stay whole although a cut title keeps just 32 and the ellipsis: a title is not
    // cut to save a character or two.
    EXPECT_EQ(figure_tab_title(forty.substr(0, 34)), forty.substr(0, 34));
}

TEST(PageTexts, GroupedThousandsAndColumns) {
    for (const auto& [n, text] : std::vector<std::pair<std::uint64_t, std::string>>{{0, "0"},
                                                                                    {100, "100"},
                                                                                    {999, "999"},
                                                                                    {1000, "1,000"},
                                                                                    {1234567, "1,234,567"},
                                                                                    {1000000, "1,000,000"}})
        EXPECT_EQ(group_thousands(n), text);
    // 685 and 686 lie on both sides of the step to two columns. The count stops at three however
    // wide the page is, and is at least one even for a negative width.
    for (const auto& [width, columns] :
         std::vector<std::pair<float, int>>{{345, 1}, {685, 1}, {686, 2}, {1100, 3}, {2000, 3}, {-5, 1}})
        EXPECT_EQ(topic_columns(width), columns) << width;
    // The name in words comes from the first argument and the one in brackets from the second. An
    // empty first argument reads "none" while the brackets still name the second.
    EXPECT_EQ(drawn_with_line(Renderer::OpenGl, Renderer::OpenGl), "Drawn with OpenGL (opengl).");
    EXPECT_EQ(drawn_with_line(std::nullopt, Renderer::Gl), "Drawn with none (gl).");
}

}  // namespace
