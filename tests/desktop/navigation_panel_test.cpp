// The navigation panel with the real App, catalogue and search: the search
// field's keys, its results and the tree with its reveal, the window widths
// that show the panel, and the top bar's toggle.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_operations.hpp"
#include "automation/perform_action.hpp"
#include "bridge/capability_search.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "frame_harness.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;
using namespace torven_test;

// The helper turns off the ask box's request, raises the search field's own, and draws frames
// until the App reports the focus. An ASSERT in a void helper returns from the helper alone, so a
// failure is recorded here while the calling test goes on.
void focus_search_field(FrameHarness& h) {
    h.app->focus_ask = false;  // the ask box asks for the keyboard at start
    h.app->focus_search = true;
    // The focus shows up as a result of drawing, so the flag is polled after each frame. The bound
    // of four keeps a field that never gets the keyboard from hanging the test.
    for (int i = 0; i < 4 && !h.app->search_focused; ++i) h.frame();
    ASSERT_TRUE(h.app->search_focused);
}

// The first frame delivers the key and the second, without input, lets its effect reach the App's
// state before the caller checks it.
void press(FrameHarness& h, SessionKey key) {
    h.frame({}, {.keys = {key}});
    h.frame();
}

// The pointer leads into the App's own list of rows and owns nothing. Look the row up again after
// drawing a frame, as the tests below do, instead of holding the pointer across it.
const NavRow* nav_row_named(const App& app, std::string_view kind, std::string_view label) {
    for (const NavRow& row : app.regions.navigation_rows)
        if (row.kind == kind && row.label == label) return &row;
    // A missing row gives null, so callers assert on the result before they read through it.
    return nullptr;
}

TEST(NavigationPanel, TypingResetsTheSelectionAndTheArrowsStopAtBothEnds) {
    FrameHarness h;
    focus_search_field(h);
    // A selection other than 0 is planted first; without it the later check for 0 would pass even
    // if typing reset nothing.
    h.app->search_selection = 4;
    h.frame({}, {.typed = "voltage"});
    h.frame();
    EXPECT_EQ(h.app->searching, "voltage");
    EXPECT_EQ(h.app->search_selection, 0u);
    // The expected count comes from the same search the panel presents, with a limit of 60, so the
    // test follows the catalogue when capabilities are added. If the panel listed a different
    // number, the check on the last selection would fail.
    const std::size_t count = search_capabilities("voltage", 60).size();
    // With fewer than two results the arrows would have nowhere to go, and the checks on both ends
    // would prove nothing.
    ASSERT_GE(count, 2u);
    EXPECT_TRUE(h.app->regions.regions.contains("result:1"));
    // The selection is unsigned and stands at 0, so a plain decrement would wrap to a huge index.
    // It has to stay at 0.
    press(h, SessionKey::Up);
    EXPECT_EQ(h.app->search_selection, 0u);
    // Three presses more than there are results. With 5 results, 8 presses leave 0, reach index 4
    // after the fourth, and the other four must not move it.
    for (std::size_t i = 0; i < count + 3; ++i) press(h, SessionKey::Down);
    EXPECT_EQ(h.app->search_selection, count - 1);
    // Enter opens the one selected.
    const SearchItem last = search_capabilities("voltage", 60).back();
    // The selection now stands at count - 1, so the page that opens must carry the key of the last
    // search result.
    press(h, SessionKey::Enter);
    ASSERT_NE(capability_page(*h.app), nullptr);
    EXPECT_EQ(capability_page(*h.app)->key, last.key);
}

TEST(NavigationPanel, EnterWithoutResultsQueuesNothing) {
    FrameHarness h;
    focus_search_field(h);
    // A word that no capability matches: the panel shows its message instead of a list, and Enter
    // then has no selected result to open.
    h.frame({}, {.typed = "qqzzxxvv"});
    h.frame();
    EXPECT_TRUE(h.has_text("Nothing matches. Try fewer or shorter words."));
    press(h, SessionKey::Enter);
    // The page is a variant, and still holding HomePage shows that Enter did not open a
    // capability.
    EXPECT_TRUE(std::holds_alternative<HomePage>(h.app->page));
}

TEST(NavigationPanel, EscapeClearsTheFieldOnlyWhileItHasTheKeyboard) {
    FrameHarness h;
    h.app->focus_ask = false;
    // The text is set directly, not typed, so that the field holds something while the keyboard is
    // elsewhere.
    h.app->searching = "diode";
    h.frame();
    ASSERT_FALSE(h.app->search_focused);
    // Escape without the focus has to leave the text alone; the same key after focus_search_field
    // empties it. Both halves use one App, so the focus is what differs between them.
    press(h, SessionKey::Escape);
    EXPECT_EQ(h.app->searching, "diode");
    focus_search_field(h);
    press(h, SessionKey::Escape);
    EXPECT_EQ(h.app->searching, "");
    // With the field empty the tree is back, which its overview row proves.
    EXPECT_TRUE(h.has_text("Overview · 64 capabilities"));
}

TEST(NavigationPanel, BlanksShowTheTreeAndTheOverviewCountsTheCatalogue) {
    FrameHarness h;
    // Three blanks are not a search: neither results nor the message for no matches may appear,
    // and the tree stays.
    h.app->searching = "   ";
    h.frame();
    EXPECT_FALSE(h.has_text("Nothing matches. Try fewer or shorter words."));
    const NavRow* overview = nav_row_named(*h.app, "overview", "Overview · 64 capabilities");
    ASSERT_NE(overview, nullptr);
    // The overview row leads to the model itself, so its target is the bare model id, where a
    // capability's row has the id, a slash and the key.
    EXPECT_EQ(overview->target, std::optional<std::string>(model_id));
    // The model index lists as many capabilities as the catalogue's topics hold.
    const auto position = model_row_position(model_id);
    // The position is optional and is dereferenced on the next line, so a model that is not listed
    // must stop the test here.
    ASSERT_TRUE(position);
    EXPECT_EQ(load_model_index(*position).caps.size(), 64u);
    // The projection &NavRow::kind compares each row's kind with "topic", which counts topic rows
    // and passes over the overview row.
    const auto topics =
        std::ranges::count(h.app->regions.navigation_rows, std::string("topic"), &NavRow::kind);
    EXPECT_EQ(topics, 7);
    // Nothing has been opened yet, so each topic has to start closed; this is the state that the
    // reveal test below changes.
    EXPECT_TRUE(std::ranges::none_of(h.app->regions.navigation_rows,
                                     [](const NavRow& r) { return r.kind == "topic" && r.open != 0; }));
}

TEST(NavigationPanel, OpeningACapabilityRevealsItsRowOnceAtTheCentre) {
    FrameHarness h;
    h.frame();
    // The last capability of the tree's longest topic, well below the panel's first screen.
    open_capability(*h.app, model_id, "wye_to_delta", false);
    // This frame takes the pending reveal: it opens the topic that holds the capability. The row's
    // final place is known one frame later.
    h.frame();
    const NavRow* topic = nav_row_named(*h.app, "topic", "DC circuits");
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->open, 1);
    // The request is spent once it has been acted on. If it stayed set, the panel would go on
    // opening the topic and scrolling to the row, against the user's own scrolling and closing.
    EXPECT_FALSE(h.app->reveal);
    h.frame();  // the scroll lands in the next frame
    // The row is found by its target, the model id and the key joined by a slash, and not by its
    // label. The search runs after the second frame because the earlier rows had the old scroll
    // offset.
    const auto row = std::ranges::find_if(h.app->regions.navigation_rows, [](const NavRow& r) {
        return r.target == "electrical_engineering/wye_to_delta";
    });
    ASSERT_NE(row, h.app->regions.navigation_rows.end());
    EXPECT_EQ(row->selected, 1);
    EXPECT_EQ(row->visible, 1);
    // The rectangle is copied, so it stays usable whatever later frames do to the regions.
    const DrawnRect panel = h.app->regions.regions.at("navigation");
    const float centre = row->rect.y + row->rect.height / 2;
    // The list begins under the search field; its centre is within a row of the panel's lower part.
    EXPECT_GT(centre, panel.y + 150);
    // Both bounds keep the row's middle at least 150 points from the panel's top and bottom. A
    // scroll that merely brought the row into view at an edge would fail one of them.
    EXPECT_LT(centre, panel.y + panel.height - 150);
    // Closed by the user, the topic stays closed: back to the top, where its header is.
    h.app->scroll_request = ScrollRequest{"navigation", 1, 0};
    // One frame takes the scroll request and the next draws the rows at the new offset, so the
    // header's rectangle is read after both.
    h.frame();
    h.frame();
    ASSERT_NE(nav_row_named(*h.app, "topic", "DC circuits"), nullptr);
    // Copied by value, since the three pointer frames below draw the rows anew while the same
    // point is still needed.
    const DrawnRect header = nav_row_named(*h.app, "topic", "DC circuits")->rect;
    // The header must lie inside the panel's view, or the click below would land on something
    // else.
    ASSERT_GT(header.y, panel.y);
    // A click is played as three frames at one point: pointer over the header, button down, button
    // up. The x is 20 points in from the header's left and the y is its middle.
    h.frame({}, {header.x + 20, header.y + header.height / 2, false});
    h.frame({}, {header.x + 20, header.y + header.height / 2, true});
    h.frame({}, {header.x + 20, header.y + header.height / 2, false});
    // Two further frames give a leftover reveal the chance to open the topic again; the check for
    // 0 comes after them.
    h.frame();
    h.frame();
    ASSERT_NE(nav_row_named(*h.app, "topic", "DC circuits"), nullptr);
    EXPECT_EQ(nav_row_named(*h.app, "topic", "DC circuits")->open, 0);
}

// The enlarged figure covers the tree without taking its place: the offset it
// was left at holds while the figure is shown, paged and closed.
TEST(NavigationPanel, TheTreeKeepsItsOffsetBehindTheEnlargedFigure) {
    // A window only 600 points high makes the tree longer than its panel, which gives it an offset
    // to keep.
    FrameHarness h(1280, 600);
    open_capability(*h.app, model_id, "voltage_divider", true);
    // The figures come with the computed answer, so the page has to settle before they are
    // counted.
    ASSERT_TRUE(h.settle());
    // With a single figure, "next figure" and "previous figure" would not change what is shown.
    ASSERT_GE(capability_page(*h.app)->figures.size(), 2u);
    h.app->scroll_request = ScrollRequest{"navigation", 0, 90};
    h.frame();
    h.frame();
    // The offset is read back and not assumed to be 90, as a list can be too short to scroll that
    // far. Whatever it reached is the value to hold.
    const float offset = h.app->regions.scroll_offsets.at("navigation");
    ASSERT_GT(offset, 0.0f) << "the tree is too short to scroll at this height";
    const auto steps = {"enlarge 1", "next figure", "previous figure", "close"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        const auto action = parse_action(step);
        ASSERT_TRUE(action) << action.error();
        // Each step goes through the text parser and then the action, and continues from the state
        // the step before it left: enlarge, page on, page back, close.
        ASSERT_TRUE(perform_action(*h.app, *action));
        ASSERT_TRUE(h.settle());
        // The cover is present after each step but the last. The string_view makes this a
        // comparison of characters; two const char* would compare addresses.
        EXPECT_EQ(h.app->regions.regions.contains("enlarged"), std::string_view(step) != "close");
        // Exact equality is meant: the offset must be left untouched, not recomputed to something
        // near. The current and the previous frame's regions are both checked, so a loss in either
        // record shows.
        EXPECT_EQ(h.app->regions.scroll_offsets.at("navigation"), offset);
        EXPECT_EQ(h.app->last_regions.scroll_offsets.at("navigation"), offset);
    }
}

// 899 and 900 points sit on both sides of the automatic limit. The other two cases show that an
// override wins in each direction: shown although the window is too narrow, hidden although 1600
// is ample.
TEST(NavigationPanel, ShownFrom900PointsUnlessOverridden) {
    struct Case {
        float width;
        NavigationOverride state;
        bool shown;
    };
    const Case cases[] = {
        {899, NavigationOverride::Automatic, false},
        {900, NavigationOverride::Automatic, true},
        {899, NavigationOverride::Shown, true},
        {1600, NavigationOverride::Hidden, false},
    };
    for (const Case& c : cases) {
        FrameHarness h(c.width, 800);
        // The override is set before the first frame, so the regions checked below come from a
        // frame that already obeyed it.
        h.app->navigation = c.state;
        h.frame();
        EXPECT_EQ(h.app->regions.regions.contains("navigation"), c.shown) << c.width;
        EXPECT_EQ(h.app->regions.regions.contains("search_box"), c.shown) << c.width;
        // The content starts where the panel ends.
        const float content_left = h.app->regions.regions.at("content").x;
        // A shown panel takes 280 points and the content begins right after it; a hidden one
        // leaves no gap, so the content begins at 0.
        EXPECT_FLOAT_EQ(content_left, c.shown ? 280 : 0) << c.width;
    }
}

// Toggle goes by what is on screen, not by the stored override. Automatic shows no panel at 899
// points, so Toggle gives Shown; at 900 it shows one, so Toggle gives Hidden. Show and Hide set
// their state whatever is on screen, as the case of Show at 900 has it.
TEST(NavigationPanel, TheToggleAndTheNavigationActionFlipWhatIsShown) {
    struct Case {
        float width;
        ShowChoice choice;
        NavigationOverride after;
    };
    const Case cases[] = {
        {899, ShowChoice::Toggle, NavigationOverride::Shown},
        {900, ShowChoice::Toggle, NavigationOverride::Hidden},
        {900, ShowChoice::Show, NavigationOverride::Shown},
        {899, ShowChoice::Hide, NavigationOverride::Hidden},
    };
    for (const Case& c : cases) {
        FrameHarness h(c.width, 800);
        // Toggle depends on the window's width, so a frame of that width is drawn before the
        // action is performed.
        h.frame();
        ASSERT_TRUE(perform_action(*h.app, act::Nav{c.choice}));
        EXPECT_EQ(h.app->navigation, c.after) << c.width;
    }
    FrameHarness h(1280, 800);
    h.frame();
    EXPECT_TRUE(h.has_text("☰"));
    h.click("nav_button");
    EXPECT_EQ(h.app->navigation, NavigationOverride::Hidden);
    // The regions describe a drawn frame, so one is run with the new override before the search
    // box is looked for.
    h.frame();
    EXPECT_FALSE(h.app->regions.regions.contains("search_box"));
    h.click("nav_button");
    // A second click ends at Shown, not back at Automatic: once the toggle has been used, the
    // choice is explicit.
    EXPECT_EQ(h.app->navigation, NavigationOverride::Shown);
}

TEST(NavigationPanel, SearchAndChooseActionsAnswerAsTheyShould) {
    FrameHarness h;
    h.frame();
    // Blanks at the end of the words are dropped, and an empty search gives the bare word "search"
    // with no blank after it.
    EXPECT_EQ(action_text(act::Search{"ohm  "}), "search ohm");
    EXPECT_EQ(action_text(act::Search{""}), "search");
    EXPECT_EQ(action_text(act::Choose{3}), "choose 3");
    EXPECT_EQ(action_text(act::Nav{ShowChoice::Toggle}), "nav toggle");
    // Choose needs a search before it. Without one it returns an error that names the missing
    // step, and the error text is part of what a script sees.
    auto none = perform_action(*h.app, act::Choose{1});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "there are no search results (search first)");
    const auto found = perform_action(*h.app, act::Search{"resistor"});
    ASSERT_TRUE(found);
    // Counted with the same limit of 60 as the action's reply is expected to use, so the number in
    // the JSON follows the catalogue.
    const std::size_t count = search_capabilities("resistor", 60).size();
    ASSERT_GT(count, 0u);
    EXPECT_EQ(tn::json_compact(*found), "{\"results\":" + std::to_string(count) + "}");
    // Choices count from 1, so count + 1 is the first number past the end. With 5 results it is 6,
    // and the reply names both numbers.
    auto beyond = perform_action(*h.app, act::Choose{count + 1});
    ASSERT_FALSE(beyond);
    EXPECT_EQ(beyond.error(),
              "there are " + std::to_string(count) + " search results, not " + std::to_string(count + 1));
    // Number 1 is the first result, index 0 of the same search. The refused choice just before it
    // must not have spoiled the results.
    ASSERT_TRUE(perform_action(*h.app, act::Choose{1}));
    ASSERT_NE(capability_page(*h.app), nullptr);
    EXPECT_EQ(capability_page(*h.app)->key, search_capabilities("resistor", 60).front().key);
}

}  // namespace
