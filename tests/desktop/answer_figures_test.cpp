// An answer's figures as the compute worker makes them, solved and drawn to pixels on one thread:
// the same list that the engine's figure entry gives, curves and greys in each theme's colours, and
// when a page's figure titles are recomputed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/answer_figures.hpp"
#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/model_index.hpp"
#include "intent/intent_page.hpp"
#include "intent/page_effects.hpp"
#include "on_worker.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace {

using torven::FigureImage;
using torven::FigureRaster;
using torven_test::on_worker;

const torven::ModelRow& this_model() {
    return torven::model_rows()[0];
}

// The request with the figures' 250 ms wall clock off and the clock's own count of
// 400 solves: on a loaded machine the clock cuts the sweeps short at a different
// point in every run, so only a request without it gives the same figures twice.
std::string without_clock(std::string request) {
    EXPECT_TRUE(!request.empty() && request.back() == '}') << request;
    if (!request.empty()) request.insert(request.size() - 1, R"(,"clock":false,"budget":400)");
    return request;
}

enum class Clock { on, off };

// The figures of a computation as the compute worker makes them: the same thread
// solves and then draws.
struct Drawn {
    torven::ComputeResult result;
    std::string figures_request;
    std::vector<FigureImage> images;
};
Drawn compute_and_draw(std::string_view key, bool dark, Clock clock = Clock::on) {
    return on_worker([&] {
        Drawn d;
        const auto record = torven::load_capability(key);
        if (!record) return d;
        d.result = torven::compute_capability(this_model(), *record);
        d.figures_request = clock == Clock::on ? d.result.request_text : without_clock(d.result.request_text);
        if (d.result.solved)
            d.images = torven::draw_answer_figures(this_model().accessor, d.figures_request, dark, 2.0F);
        return d;
    });
}

// Opaque pixels within `tolerance` of a colour; text and strokes are antialiased,
// so only their cores match exactly.
std::size_t pixels_near(const FigureRaster& raster, std::uint32_t rgb, int tolerance) {
    std::size_t n = 0;
    const int want[3] = {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
    for (std::size_t i = 0; i + 3 < raster.pixels.size(); i += 4) {
        if (raster.pixels[i + 3] != 255) continue;
        bool near = true;
        for (int c = 0; c < 3; ++c) near = near && std::abs(int(raster.pixels[i + c]) - want[c]) <= tolerance;
        n += near ? 1 : 0;
    }
    return n;
}

TEST(AnswerFigures, TheDividersFiguresComeAsPixelsFromTheComputingThread) {
    // As the window asks, with the clock: the schematic leads whatever the clock allows after it.
    const Drawn clocked = compute_and_draw("voltage_divider", false);
    ASSERT_TRUE(clocked.result.solved) << clocked.result.message;
    ASSERT_FALSE(clocked.images.empty());
    EXPECT_EQ(clocked.images.front().slug.rfind("voltage-divider-", 0), 0U);
    ASSERT_TRUE(clocked.images.front().raster);
    const Drawn d = compute_and_draw("voltage_divider", false, Clock::off);
    ASSERT_TRUE(d.result.solved) << d.result.message;
    ASSERT_FALSE(d.images.empty());
    // The same request answered again, on another thread, gives the same figures:
    // nothing in the list depends on which thread or solve came first.
    const std::string again = tn::figures_for_request(this_model().accessor(), d.figures_request);
    const auto reply = tn::json_parse(again);
    ASSERT_TRUE(reply && reply->is_array());
    ASSERT_EQ(reply->items().size(), d.images.size());
    for (std::size_t i = 0; i < d.images.size(); ++i) {
        const FigureImage& image = d.images[i];
        SCOPED_TRACE(image.slug);
        EXPECT_EQ(image.slug, torven::json_text(reply->items()[i].find("slug")));
        EXPECT_EQ(image.title, torven::json_text(reply->items()[i].find("title")));
        EXPECT_FALSE(image.caption.empty());
        EXPECT_EQ(image.svg.rfind("<svg ", 0), 0U);
        ASSERT_TRUE(image.raster);
        EXPECT_EQ(image.raster->width, 1040U);  // 520 wide at scale 2
        EXPECT_EQ(image.raster->size[0], 520.0F);
        EXPECT_EQ(image.raster->pixels.size(), std::size_t(image.raster->width) * image.raster->height * 4);
    }
    EXPECT_EQ(d.images.front().slug.rfind("voltage-divider-", 0), 0U);
}

TEST(AnswerFigures, CurvesAndGreysAreDrawnInTheirThemeColours) {
    // Without the clock, so that a loaded machine cannot cut the curve from either theme.
    const Drawn light = compute_and_draw("voltage_divider", false, Clock::off);
    const Drawn dark = compute_and_draw("voltage_divider", true, Clock::off);
    auto curve = [](const Drawn& d) -> const FigureImage* {
        for (const FigureImage& image : d.images)
            if (image.slug.find("-live-") != std::string::npos && image.raster) return &image;
        return nullptr;
    };
    const FigureImage* l = curve(light);
    const FigureImage* k = curve(dark);
    ASSERT_TRUE(l != nullptr && k != nullptr);
    // The first curve's colour is the same in both themes; the frame grey is
    // lighter in the dark one, and the light grey is gone there.
    EXPECT_GT(pixels_near(*l->raster, 0xe0306f, 6), 200U);
    EXPECT_GT(pixels_near(*k->raster, 0xe0306f, 6), 200U);
    EXPECT_GT(pixels_near(*l->raster, 0x8a8794, 3), 200U);
    EXPECT_EQ(pixels_near(*k->raster, 0x8a8794, 3), 0U);
    EXPECT_GT(pixels_near(*k->raster, 0xa19eac, 3), 200U);
    // The tick labels are text in the monospace font: their grey is there too.
    EXPECT_GT(pixels_near(*l->raster, 0x85828f, 8), 20U);
}

TEST(AnswerFigures, AnUnreadableRequestGivesNoFigures) {
    for (std::string_view text :
         {"", "not json", "[1, 2]", R"({"key":"voltage_divider","inputs":{"Vin":"-"}})"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(torven::draw_answer_figures(this_model().accessor, text, false, 1.0F).empty());
    }
}

TEST(RefreshPageFigures, RecomputesTheTitlesOnlyWhenStale) {
    // Each step's titles and mark, taken on the thread the typed-command layer runs on.
    struct Step {
        std::vector<std::string> titles;
        bool stale = true;
    };
    const std::vector<Step> steps = on_worker([] {
        std::vector<Step> out;
        torven::IntentPage page;
        torven::intent_page_open(page, "electrical_engineering", "voltage_divider");
        torven::refresh_page_figures(page);
        out.push_back({page.figure_titles, page.figures_stale});
        // Not stale: nothing is recomputed, whatever the inputs say now.
        page.inputs[0].value = "oops";
        torven::refresh_page_figures(page);
        out.push_back({page.figure_titles, page.figures_stale});
        // Stale with inputs that do not solve: no figures will be drawn, so no titles stay.
        page.figures_stale = true;
        torven::refresh_page_figures(page);
        out.push_back({page.figure_titles, page.figures_stale});
        // The page's own value and unit are the ones solved with: 24 mV gives other curves.
        page.inputs[0].value = "24";
        page.inputs[0].unit = "mV";
        page.figures_stale = true;
        torven::refresh_page_figures(page);
        out.push_back({page.figure_titles, page.figures_stale});
        return out;
    });
    ASSERT_EQ(steps.size(), 4U);
    for (const Step& step : steps) EXPECT_FALSE(step.stale);
    ASSERT_FALSE(steps[0].titles.empty());
    EXPECT_EQ(steps[1].titles, steps[0].titles);
    EXPECT_TRUE(steps[2].titles.empty());
    EXPECT_FALSE(steps[3].titles.empty());
}

TEST(RefreshPageFigures, APageWithoutACapabilityKeepsItsTitles) {
    struct Case {
        std::optional<std::string> path;
    };
    for (const Case& c : {Case{std::nullopt}, Case{"electrical_engineering"}, Case{"other/voltage_divider"},
                          Case{"electrical_engineering/no_such_capability"}}) {
        SCOPED_TRACE(c.path.value_or("(none)"));
        torven::IntentPage page;
        page.page_open = c.path;
        page.figure_titles = {"kept"};
        page.figures_stale = true;
        torven::refresh_page_figures(page);
        EXPECT_FALSE(page.figures_stale);
        EXPECT_EQ(page.figure_titles, std::vector<std::string>{"kept"});
    }
}

}  // namespace
