// A walk over the pages and their states, with the real App and fonts, that
// finds every region name and family that actions target recorded while its
// control is drawn, each with a rectangle of some size inside the window.
#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/perform_action.hpp"
#include "bridge/question_reading.hpp"
#include "data/model_id.hpp"
#include "frame_harness.hpp"

namespace {

using namespace torven;
using torven_test::FrameHarness;

// Every recorded name that is the name itself, or begins with a family's prefix.
void expect_drawn_inside(const FrameHarness& h, const std::vector<std::string>& names,
                         std::string_view where) {
    // The regions are read as the last drawn frame left them, so a caller must draw, by settle or
    // frame, before calling this.
    const auto& regions = h.app->regions.regions;
    const float width = h.app->screen_width, height = h.app->screen_height;
    for (const std::string& name : names) {
        // A name ending in a colon stands for a family: "figure:" matches figure:1 and figure:3
        // but not figure_tab:1. back() needs a name that is not empty.
        const bool family = name.back() == ':';
        bool found = false;
        for (const auto& [recorded, r] : regions) {
            // The loop does not stop at the first match, so each recorded member of a family has
            // its rectangle checked.
            if (family ? !recorded.starts_with(name) : recorded != name) continue;
            found = true;
            EXPECT_GT(r.width, 0) << where << ": " << recorded;
            EXPECT_GT(r.height, 0) << where << ": " << recorded;
            EXPECT_GE(r.x, 0) << where << ": " << recorded;
            EXPECT_GE(r.y, 0) << where << ": " << recorded;
            // The right and bottom edges get half a unit of slack for float layout: in a window
            // 1320 wide an edge at 1320.4 passes and one at 1320.6 fails.
            EXPECT_LE(r.x + r.width, width + 0.5f) << where << ": " << recorded;
            EXPECT_LE(r.y + r.height, height + 0.5f) << where << ": " << recorded;
        }
        // A missing name is recorded as a failure without ending the loop, so one run reports each
        // name that is absent.
        EXPECT_TRUE(found) << where << ": no region " << name;
    }
}

// A failed ASSERT returns from this helper only, not from the test that called it, so that test
// still runs its later checks.
void open_page(FrameHarness& h, std::string_view key) {
    ASSERT_TRUE(perform_action(*h.app, act::Open{std::string(model_id), std::string(key)}));
    ASSERT_TRUE(h.settle());
}

TEST(RegionWalk, EveryTargetedNameIsDrawnInsideTheWindow) {
    FrameHarness h(1320, 860);
    ASSERT_TRUE(h.settle());
    expect_drawn_inside(h,
                        {"home_button", "search_box", "ask_box", "ask_button", "about_button", "theme_button",
                         "nav_button", "capability:"},
                        "home");
    ASSERT_TRUE(perform_action(*h.app, act::Search{"divider"}));
    ASSERT_TRUE(h.settle());
    expect_drawn_inside(h, {"result:1", "result:2"}, "search");
    ASSERT_TRUE(perform_action(*h.app, act::Search{""}));

    open_page(h, "voltage_divider");
    expect_drawn_inside(h,
                        {"compute_button", "reset_button", "copy_button", "input:Vin", "input:R1", "input:R2",
                         "tab:figures", "tab:explanation", "figure:1", "figure:3"},
                        "divider, wide");
    ASSERT_TRUE(perform_action(*h.app, act::About{}));
    h.frame();
    h.frame();
    expect_drawn_inside(h, {"close_button"}, "the About box");
    // The About box and the enlarged figure both record close_button, so the box is closed before
    // the next check could be met by its button.
    ASSERT_TRUE(perform_action(*h.app, act::Close{}));
    // Figure 2 has a neighbour on each side, which is why both next_button and previous_button are
    // expected.
    ASSERT_TRUE(perform_action(*h.app, act::Enlarge{ItemRef{std::uint64_t{2}}}));
    ASSERT_TRUE(h.settle());
    expect_drawn_inside(h, {"close_button", "next_button", "previous_button", "enlarged_figure"}, "enlarged");
    ASSERT_TRUE(perform_action(*h.app, act::Close{}));

    // A formula's target: every built-in capability is a procedure, so this one is marked in process.
    CapabilityPage& page = *capability_page(*h.app);
    // The page is a reference into the running App, so these writes change what the next frame
    // draws. No action ran, so the frames are drawn by hand.
    page.record.is_formula = true;
    page.record.target = "R2";
    h.frame();
    h.frame();
    expect_drawn_inside(h, {"find"}, "a formula");
}

TEST(RegionWalk, TheNarrowPageShowsItsTabsAndTheFiguresOneAtATime) {
    FrameHarness h(860, 600);
    open_page(h, "voltage_divider");
    expect_drawn_inside(h, {"tab:inputs", "tab:figures", "tab:explanation", "nav_button"}, "narrow");
    ASSERT_TRUE(perform_action(*h.app, act::Tab{PageTab::Figures}));
    ASSERT_TRUE(h.settle());
    // This is asserted first, so that a wide layout is reported as such and not as missing figure
    // tabs.
    ASSERT_TRUE(h.app->last_regions.figures_as_tabs);
    // The bare family "figure:" asks for whichever figure is on show, without fixing its number.
    expect_drawn_inside(h, {"figure_tab:1", "figure_tab:3", "figure:"}, "narrow figures");
}

TEST(RegionWalk, TheReadingsChipsAreDrawnInsideTheWindow) {
    FrameHarness h(1600, 900);
    QuestionRead read;
    read.capability = make_search_item(model_id, "voltage_divider", "", "", 0);
    read.alternatives = {make_search_item(model_id, "current_divider", "", "", 0)};
    read.outcome = "NEEDS_INPUT";
    read.message = "Give R2 as well.";
    {
        // The refusal covers only this block, where the reading is put in place by hand, and has
        // ended before the frames are drawn.
        const ScopedWorkerRefusal no_workers;
        h.app->reading = read;
        h.app->asked_question = "a divider";
        choose_reading(*h.app, model_id, "voltage_divider");
    }
    h.frame();
    h.frame();
    expect_drawn_inside(h, {"reading:1"}, "a reading");
    // The reading and the choice are cleared first, so that the question not read is what the next
    // frames have to show.
    h.app->reading.reset();
    h.app->chosen.reset();
    h.app->unread = UnreadQuestion{"No model reads this question.",
                                   {make_search_item(model_id, "current_divider", "", "", 0)}};
    h.frame();
    h.frame();
    expect_drawn_inside(h, {"closest:1"}, "a question not read");
}

}  // namespace
