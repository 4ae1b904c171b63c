// The answer, inputs and explanation cards show whole lines only: a line of text that
// the edge of the card's scroll area would cut is hidden. First the trimming of
// a band on small fixtures, then every capability's worked answer in both
// themes, at the sizes the window tests use, at the top, scrolled a little and
// scrolled to the end.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/app_operations.hpp"
#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "frame_harness.hpp"
#include "on_worker.hpp"
#include "pack_keys.hpp"
#include "ui/page_helpers.hpp"
#include "ui/scroll_area.hpp"
#include "ui/theme.hpp"

namespace {

using namespace torven;
using torven_test::FrameHarness;

// Lines break at spaces only, never after a full stop or comma inside a number; a byte is one unit wide.
TEST(WrappedText, BreaksLinesAtSpacesOnly) {
    struct Case {
        std::string_view text;
        float width;
        std::string_view lines;
    };
    const Case cases[] = {
        {"the emitter current to 0.00143826 A.", 26, "the emitter current to\n0.00143826 A."},
        {"1,000,000 ohm", 5, "1,000,000\nohm"},  // a word wider than the line stands alone
        {"a b c", 5, "a b c"},
        {"a b c", 4, "a b\nc"},
        {"first\nsecond line", 6, "first\nsecond\nline"},
        {"", 10, ""},
    };
    const auto bytes = [](std::string_view piece) { return static_cast<float>(piece.size()); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(broken_at_spaces(c.text, c.width, bytes), c.lines);
    }
}

DrawnText line_text(float y, float size, int lines = 1) {
    DrawnText t;
    t.text = "x";
    t.size = size;
    t.rect = {0, y, 10, size * static_cast<float>(lines)};
    return t;
}

struct BandCase {
    const char* name;
    std::vector<DrawnText> texts;
    Band band, expected;
    std::vector<DrawnRect> items = {};
};

TEST(WholeLines, TheBandEndsOnTheLinesItDoesNotCut) {
    const BandCase cases[] = {
        {"nothing crosses", {line_text(0, 15), line_text(15, 15)}, {0, 30}, {0, 30}},
        {"the last line is cut: the band ends above it",
         {line_text(0, 15), line_text(20, 15)},
         {0, 30},
         {0, 20}},
        {"a line of a paragraph is cut: the paragraph's lines above it stay",
         {line_text(10, 12.5f, 3)},
         {0, 40},
         {0, 35}},
        {"the edge moved onto a taller text cuts it in turn",
         {line_text(0, 15), line_text(20, 30), line_text(40, 14)},
         {0, 52},
         {0, 20}},
        {"raising the edge to a small line's top cuts the large one beside it",
         {line_text(5, 30), line_text(25, 12)},
         {0, 30},
         {0, 5}},
        {"a line cut by the top edge is hidden too",
         {line_text(-5, 15), line_text(10, 15)},
         {0, 25},
         {10, 25}},
        {"half a point over the edge is no cut", {line_text(0, 15.4f)}, {0, 15}, {0, 15}},
        {"no whole line fits: the band stays", {line_text(-5, 40)}, {0, 30}, {0, 30}},
        {"an item is hidden whole, and the text inside it with it",
         {line_text(0, 14), line_text(22, 14)},
         {0, 40},
         {0, 18},
         {{0, 18, 100, 26}}},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        LineCollection lines{std::vector<std::size_t>(c.texts.size()), c.items};
        for (std::size_t i = 0; i < c.texts.size(); ++i) lines.texts[i] = i;
        const Band got = whole_line_band(c.band, c.texts, lines);
        EXPECT_FLOAT_EQ(got.top, c.expected.top);
        EXPECT_FLOAT_EQ(got.bottom, c.expected.bottom);
    }
}

bool inside(const DrawnRect& inner, const DrawnRect& outer) {
    constexpr float slack = 0.5f;
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

// Every line of a text clipped inside the card is either seen whole or not at all;
// a text is `size` high per line. Only a card too low for any whole line shows
// part of one, rather than nothing. Returns how many texts of the card were looked at.
std::size_t expect_whole_lines(const App& app, const std::string& region, const std::string& where) {
    const auto found = app.regions.regions.find(region);
    if (found == app.regions.regions.end()) return 0;
    const DrawnRect card = found->second;
    std::size_t seen = 0, whole = 0;
    std::vector<std::string> cut;
    for (const DrawnText& t : app.drawn.texts) {
        if (t.clip.height <= 0 || t.size <= 0 || !inside(t.clip, card)) continue;
        // A formula is laid out in a box of its own that clips its runs' line boxes, not their ink.
        if (t.family.starts_with("math")) continue;
        ++seen;
        const int lines = std::max(1, static_cast<int>(std::lround(t.rect.height / t.size)));
        const float height = t.rect.height / static_cast<float>(lines);
        for (int k = 0; k < lines; ++k) {
            const float top = t.rect.y + static_cast<float>(k) * height, bottom = top + height;
            const float shown = std::min(bottom, t.clip.y + t.clip.height) - std::max(top, t.clip.y);
            if (shown >= height - 0.5f)
                ++whole;
            else if (shown > 0.5f)
                cut.push_back(fmt::format("line {} of '{}' shows {} of {} points", k, t.text, shown, height));
        }
    }
    if (whole > 0)
        for (const std::string& line : cut) ADD_FAILURE() << where << " " << region << ": " << line;
    return seen;
}

struct Size {
    float width, height;
};

TEST(WholeLines, EveryCapabilitysCardsEndOnWholeLines) {
    const std::vector<std::string> keys = torven_test::procedure_keys();
    const std::map<std::string, ComputeResult> answers = torven_test::on_worker([&] {
        std::map<std::string, ComputeResult> out;
        for (const std::string& key : keys)
            if (const auto record = load_capability(key))
                out[key] = compute_capability(model_rows()[0], *record);
        return out;
    });
    ASSERT_EQ(answers.size(), keys.size());
    const Size sizes[] = {{1320, 860}, {1280, 800}, {1280, 720}, {1000, 700},
                          {900, 650},  {860, 900},  {800, 600},  {640, 480}};
    std::size_t answer_texts = 0, explanation_texts = 0, input_texts = 0;
    for (const Size size : sizes) {
        for (const bool dark : {false, true}) {
            FrameHarness h(size.width, size.height);
            h.app->dark = dark;
            apply_theme(dark);
            for (const auto& [key, answer] : answers) {
                const std::string where =
                    fmt::format("{} at {}x{} {}", key, size.width, size.height, dark ? "dark" : "light");
                open_capability(*h.app, model_id, key, false);
                CapabilityPage* page = capability_page(*h.app);
                ASSERT_NE(page, nullptr) << where;
                ASSERT_TRUE(answer.solved) << where << ": " << answer.message;
                page->answer = answer;
                h.frame();
                h.frame();
                answer_texts += expect_whole_lines(*h.app, "answer", where + ", at the top");
                // In a window 480 points high the inputs list is lower than one editor, which it
                // then shows in part rather than not at all.
                const bool editors_fit = size.height >= 600;
                if (editors_fit) input_texts += expect_whole_lines(*h.app, "inputs", where + ", at the top");
                explanation_texts += expect_whole_lines(*h.app, "explanation", where + ", at the top");
                for (const std::string area : {"answer", "inputs"}) {
                    if (area == "inputs" && !editors_fit) continue;
                    for (const ScrollRequest& request :
                         {ScrollRequest{area, 0, 7.5f}, ScrollRequest{area, 2, 0}}) {
                        h.app->scroll_request = request;
                        h.frame();
                        h.frame();
                        expect_whole_lines(*h.app, area,
                                           where + (request.how == 2 ? ", at the end" : ", scrolled"));
                    }
                }
                // The explanation behind its tab, where the page shows tabs.
                page->narrow_tab = 2;
                page->wide_tab = 1;
                h.frame();
                h.frame();
                explanation_texts += expect_whole_lines(*h.app, "explanation", where + ", its tab");
                h.app->scroll_request = ScrollRequest{"explanation", 0, 11.25f};
                h.frame();
                h.frame();
                expect_whole_lines(*h.app, "explanation", where + ", its tab scrolled");
            }
        }
    }
    // The walk looked at the cards' texts, not at an empty record.
    EXPECT_GT(answer_texts, answers.size() * std::size(sizes) * 2 * 3);
    EXPECT_GT(explanation_texts, answers.size() * std::size(sizes) * 2);
    EXPECT_GT(input_texts, answers.size() * (std::size(sizes) - 1) * 2);
}

// The navigation list, opened at each capability (which scrolls it to the capability's
// row) and scrolled by a part of a row, shows its rows whole: the first row under the
// search field was once cut through its middle.
TEST(WholeLines, TheNavigationListShowsWholeRows) {
    const std::vector<std::string> keys = torven_test::procedure_keys();
    std::size_t texts = 0;
    for (const Size size : {Size{1320, 860}, Size{1024, 700}, Size{1000, 480}}) {
        FrameHarness h(size.width, size.height);
        for (const std::string& key : keys) {
            const std::string where = fmt::format("{} at {}x{}", key, size.width, size.height);
            open_capability(*h.app, model_id, key, false);
            h.frame();
            h.frame();
            texts += expect_whole_lines(*h.app, "navigation", where);
            h.app->scroll_request = ScrollRequest{"navigation", 0, 7.5f};
            h.frame();
            h.frame();
            expect_whole_lines(*h.app, "navigation", where + ", scrolled");
        }
    }
    EXPECT_GT(texts, keys.size() * 3 * 5);
}

}  // namespace
