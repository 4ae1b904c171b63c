// The frame update with the real App, workers and fonts: what the workers send
// is kept only for the page and figure list it was made for, edits collapse
// into one compute, and a worker that cannot start leaves nothing waiting.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "automation/perform_action.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "frame_harness.hpp"
#include "ui/capability_panels.hpp"
#include "ui/caret_blink.hpp"
#include "workers/workers.hpp"

namespace {

using namespace torven;
using namespace torven_test;
using std::chrono::milliseconds;

// Runs the real App through the harness and checks what one or more frames leave in the page, the
// texture slots, the recorded texts and the caret. A test either opens a page with a real compute
// and calls settle, or opens one without a compute and sends a hand-made answer on worker_tx,
// which the next frame takes in. Such an answer counts only if its generation equals the App's
// compute_generation at that frame. Two clocks are in play: advance moves the App's clock, which
// edits and the caret follow, while loops that wait for real raster workers are bounded by
// steady_clock.
constexpr std::string_view divider = "voltage_divider";

// The byte count has to fit the dimensions: 2 x 2 pixels at 4 bytes each make the 16 bytes
// assigned here. The size of 520 x 340 is separate from the pixel dimensions and need not match
// them.
FigureRaster small_raster() {
    FigureRaster raster;
    raster.width = raster.height = 2;
    raster.size[0] = 520, raster.size[1] = 340;
    raster.pixels.assign(16, 200);
    return raster;
}

// Each image gets a raster of its own rather than a shared one, so n figures can lead to n
// separate textures, which the tests that count live textures rely on.
std::vector<FigureImage> images(std::size_t n) {
    std::vector<FigureImage> list;
    for (std::size_t i = 0; i < n; ++i)
        list.push_back({"f" + std::to_string(i), "Figure " + std::to_string(i), "", "<svg/>",
                        std::make_shared<FigureRaster>(small_raster())});
    return list;
}

// Stands in for a worker's successful answer. The caller picks the generation, and so decides
// whether the App will keep the answer or drop it as out of date.
Computed computed(std::uint64_t generation, std::size_t figures) {
    ComputeResult result;
    result.outcome = "OK";
    result.solved = true;
    result.rows.push_back({"Vout", "output", "8", "8", "V"});
    return {result, images(figures), generation, false};
}

// A capability page whose compute is under way, without a worker: the test answers for it.
void open_without_compute(App& app) {
    open_capability(app, model_id, divider, false);
    // Raising the generation and setting computing by hand puts the page in the state of a running
    // compute. Answers must then be made with the value that compute_generation has after this
    // call, not one read before it.
    ++app.compute_generation;
    capability_page(app)->computing = true;
}

TEST(FrameUpdate, OpensTheDividerAndShowsItsWorkedExample) {
    // The wide arrangement needs the room the navigation and the ask box leave of a larger window.
    FrameHarness h(1600, 1000);
    open_capability(*h.app, model_id, divider, true);
    // Here the compute and the figure rasters are real, so the page is read only once settle has
    // seen the App idle after two frames in a row.
    ASSERT_TRUE(h.settle());
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->answer && page->answer->solved);
    EXPECT_EQ(page->answer->rows.front().symbol, "Vout");
    EXPECT_EQ(page->answer->rows.front().display, "8");
    EXPECT_EQ(page->answer->rows.at(1).symbol, "I");
    EXPECT_FALSE(page->figures.empty());
    EXPECT_EQ(h.app->regions.layout, layout_wide);
    for (const char* region :
         {"top_bar", "content", "answer", "inputs", "figures", "explanation", "compute_button",
          "reset_button", "capability_name", "copy_button", "input:Vin", "input:R1", "input:R2"})
        EXPECT_TRUE(h.app->regions.regions.contains(region)) << region;
    const auto& texts = h.app->drawn.texts;
    // The name may be drawn in more than one place, so the bold family is part of the search; the
    // size check below then applies to the first bold one.
    const auto title = std::ranges::find_if(
        texts, [](const DrawnText& t) { return t.text == "Voltage divider" && t.family == "bold"; });
    ASSERT_NE(title, texts.end());
    EXPECT_FLOAT_EQ(title->size, 23);
    const DrawnText* answer = h.text("Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->colour, theme_for(false).good);
    EXPECT_TRUE(h.has_text("HOLDS WHEN"));
}

TEST(FrameUpdate, KeepsOnlyResultsOfTheCurrentGenerations) {
    struct Case {
        const char* name;
        bool on_page;
        std::uint64_t generation_offset;  // from the App's compute generation
        bool kept;
    };
    for (const Case c : {Case{"current", true, 0, true}, Case{"older", true, 1, false},
                         Case{"off the capability page", false, 0, false}}) {
        SCOPED_TRACE(c.name);
        FrameHarness h;
        open_without_compute(*h.app);
        // The offset is subtracted: 0 gives the generation the App waits for, 1 the one before it.
        // The generation is unsigned, but opening the page has just raised it, so taking 1 away
        // does not wrap.
        const std::uint64_t generation = h.app->compute_generation - c.generation_offset;
        if (!c.on_page) h.app->page = HomePage{};
        ASSERT_TRUE(h.app->worker_tx.send(computed(generation, 2)));
        h.frame();
        const CapabilityPage* page = capability_page(*h.app);
        EXPECT_EQ(page != nullptr && page->answer.has_value(), c.kept);
        if (c.on_page) {
            // A dropped answer must not end the wait: with the older generation the page goes on
            // computing, because the answer it is waiting for is still to come.
            EXPECT_EQ(page->computing, !c.kept);
        }
    }
}

// Three figures arrive, so valid indexes run from 0 to 2: a request for 5 is dropped, and 2, the
// last one, is honoured. In both cases the request is used up, so it cannot enlarge a figure of
// some later answer.
TEST(FrameUpdate, PendingEnlargeBeyondTheFiguresIsDropped) {
    for (const auto& [pending, enlarged] :
         std::vector<std::pair<std::uint64_t, std::optional<std::size_t>>>{{5, std::nullopt}, {2, 2}}) {
        FrameHarness h;
        h.app->pending_enlarge = pending;
        open_without_compute(*h.app);
        ASSERT_TRUE(h.app->worker_tx.send(computed(h.app->compute_generation, 3)));
        h.frame();
        EXPECT_EQ(h.app->enlarged, enlarged) << pending;
        EXPECT_FALSE(h.app->pending_enlarge);
    }
}

// A theme switch during a new compute redraws the figures still on screen; their
// redraws must not land in the figure list that the new compute brings.
TEST(FrameUpdate, RedrawOfAnOlderFigureListIsDropped) {
    FrameHarness h;
    open_without_compute(*h.app);
    const std::uint64_t first = h.app->compute_generation;
    ASSERT_TRUE(h.app->worker_tx.send(computed(first, 2)));
    h.frame();
    // A new compute started, whose answer the test sends: a real worker's answer could land
    // between the frames below and replace the list they look at.
    ++h.app->compute_generation;
    const std::uint64_t second = h.app->compute_generation;
    ASSERT_GT(second, first);
    ASSERT_TRUE(h.app->worker_tx.send(computed(second, 2)));
    // Sent after the new list and before any frame, so one frame meets both. Figure 0 and slot 0
    // exist in the new list too, so only the generation tells that this picture belongs to the old
    // one. The width 999 marks it.
    ASSERT_TRUE(h.app->worker_tx.send(Redrawn{small_raster(), first, 0, 0, 999, true}));
    h.frame();
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_EQ(page->figures_generation, second);
    EXPECT_NE(page->figures[0].slots[0].drawn_width, 999u)
        << "the old list's picture was taken into the new one";
    // The new list's own rasters land first, so that none of them comes after the one sent here.
    ASSERT_TRUE(h.settle());
    // The same message with the list's own generation is accepted, which shows that the
    // generation, and nothing else about the message, caused the refusal above.
    ASSERT_TRUE(h.app->worker_tx.send(Redrawn{small_raster(), second, 0, 0, 999, true}));
    h.frame();
    EXPECT_EQ(page->figures[0].slots[0].drawn_width, 999u);
}

TEST(FrameUpdate, RasterJobsCarryTheGenerationOfTheShownList) {
    FrameHarness h;
    open_capability(*h.app, model_id, divider, true);
    ASSERT_TRUE(h.settle());
    // From here two numbers differ: the list on screen keeps this generation while the App's own
    // is one ahead. A raster job stamped with the App's number would come back not matching the
    // list and be dropped, leaving the slot in the light theme.
    const std::uint64_t shown = capability_page(*h.app)->figures_generation;
    ++h.app->compute_generation;  // a compute started and not answered yet
    h.app->dark = true;
    h.frame();
    // Waits on the slot itself, in real time, since the raster comes from a real worker; the
    // deadline keeps a lost job from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const CapabilityPage* page = capability_page(*h.app);
    while (page->figures[0].slots[0].in_flight && std::chrono::steady_clock::now() < deadline) h.frame();
    EXPECT_EQ(page->figures_generation, shown);
    EXPECT_TRUE(page->figures[0].slots[0].drawn_dark) << "the redraw for the list on screen was dropped";
}

// Each edit starts the 350 ms wait anew. The edits fall at 0, 100 and 200 ms, so the compute is
// due at 550 ms, and none may start at 350, where the first edit alone would have put it.
TEST(FrameUpdate, ThreeQuickEditsStartOneCompute) {
    FrameHarness h;
    open_without_compute(*h.app);
    const std::uint64_t before = h.app->compute_generation;
    CapabilityPage& page = *capability_page(*h.app);
    for (int edit = 0; edit < 3; ++edit) {
        note_input_edit(*h.app, page);
        h.frame();
        h.advance(milliseconds(100));
    }
    // The last edit was 100 ms ago.
    h.advance(milliseconds(249));
    // The clock stands at 549 ms, 349 after the last edit: no compute yet, and the frame must ask
    // to be run again in exactly the 1 ms that remains, or nothing would wake the window for it.
    h.frame();
    EXPECT_EQ(h.app->compute_generation, before);
    ASSERT_TRUE(h.last_delay);
    EXPECT_EQ(*h.last_delay, milliseconds(1));
    h.advance(milliseconds(1));
    h.frame();
    EXPECT_EQ(h.app->compute_generation, before + 1);
    EXPECT_FALSE(h.app->compute_due);
}

// An edit and then Home within 350 ms once left the compute due for good.
TEST(FrameUpdate, ADueComputeIsClearedOffTheCapabilityPage) {
    FrameHarness h;
    open_without_compute(*h.app);
    note_input_edit(*h.app, *capability_page(*h.app));
    ASSERT_TRUE(perform_action(*h.app, act::Home{}));
    // 400 ms is past the 350 ms wait, so the compute has come due by the time this frame runs,
    // with no capability page left to run it for.
    h.advance(milliseconds(400));
    h.frame();
    EXPECT_FALSE(h.app->compute_due);
    EXPECT_FALSE(app_is_busy(*h.app));
}

TEST(FrameUpdate, AComputeThatCannotStartStopsComputing) {
    FrameHarness h;
    {
        // The refusal lasts for this block only and covers the open, which is where the compute is
        // started. The frame after it runs with workers allowed again.
        const ScopedWorkerRefusal refusal;
        open_capability(*h.app, model_id, divider, true);
    }
    h.frame();
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_NE(page, nullptr);
    // Were computing left set, the page would wait for an answer that no worker is going to send;
    // an error answer takes its place.
    EXPECT_FALSE(page->computing);
    ASSERT_TRUE(page->answer);
    EXPECT_EQ(page->answer->outcome, "INTERNAL_ERROR");
    EXPECT_EQ(page->answer->message, compute_stopped_message);
}

TEST(FrameUpdate, ARasterJobThatCannotStartLeavesTheSlotIdle) {
    FrameHarness h;
    open_capability(*h.app, model_id, divider, true);
    ASSERT_TRUE(h.settle());
    h.app->dark = true;  // every picture now wants a redraw
    {
        // Raster jobs are started while a frame draws the figures, so here the refusal has to
        // surround the frame and not the open.
        const ScopedWorkerRefusal refusal;
        h.frame();
    }
    for (const ShownFigure& figure : capability_page(*h.app)->figures)
        EXPECT_FALSE(figure.slots[0].in_flight);
    // A slot still marked in flight would keep the App busy for good, and settle as well as a
    // scripted screenshot would wait for it in vain.
    EXPECT_FALSE(app_is_busy(*h.app));
}

// Under a renderer that makes no textures, a picture once redrawn without one is
// not asked for again every frame.
TEST(FrameUpdate, APictureWithoutTextureIsTriedOncePerWidth) {
    FrameHarness h;
    // Comes after the harness has installed its own maker, and before the first figures arrive, so
    // that no texture is ever made for them.
    set_texture_maker(nullptr);
    open_without_compute(*h.app);
    ASSERT_TRUE(h.app->worker_tx.send(computed(h.app->compute_generation, 1)));
    h.frame();
    const TextureSlot& slot = capability_page(*h.app)->figures.at(0).slots[0];
    ASSERT_TRUE(slot.in_flight);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (slot.in_flight && std::chrono::steady_clock::now() < deadline) h.frame();
    ASSERT_FALSE(slot.in_flight);
    // One more frame after the raster's return is the point of the test: the slot still has no
    // texture, and must not take that as a reason to ask again at the same width.
    h.frame();
    EXPECT_FALSE(slot.in_flight);
    EXPECT_FALSE(slot.texture);
}

TEST(FrameUpdate, FigureTexturesRefuseAWrongByteCount) {
    FrameHarness h;
    FigureRaster raster = small_raster();
    EXPECT_TRUE(load_figure_texture("fig-1-0-first", raster));
    // Leaves 15 bytes where 2 x 2 pixels need 16. Nothing else differs from the call that
    // succeeded, the name included, so the refusal can only come from the count.
    raster.pixels.pop_back();
    EXPECT_FALSE(load_figure_texture("fig-1-0-first", raster));
}

TEST(FrameUpdate, OnlyThePageOnScreenKeepsTextures) {
    FrameHarness h;
    const std::size_t before = live_texture_count();
    for (int round = 0; round < 200; ++round) {
        open_without_compute(*h.app);
        // Each round replaces the page and its three figures. If old pages kept their textures the
        // count would climb towards 600; it has to end at the 3 of the last round.
        ASSERT_TRUE(h.app->worker_tx.send(computed(h.app->compute_generation, 3)));
        h.frame();
    }
    EXPECT_EQ(live_texture_count() - before, 3u);
    h.app->page = HomePage{};
    // No frame runs in between: replacing the page destroys its slots, and their handles free the
    // textures at once.
    EXPECT_EQ(live_texture_count(), before);
}

// A theme switch draws the shown figures again; switching back shows the pictures
// kept from before at once, with no raster job.
TEST(FrameUpdate, SwitchingTheThemeBackShowsTheKeptPictures) {
    FrameHarness h;
    h.app->focus_ask = false;
    open_capability(*h.app, model_id, divider, true);
    ASSERT_TRUE(h.settle());
    const TextureSlot& slot = capability_page(*h.app)->figures.at(0).slots[0];
    // A copy of the handle, so the light picture can still be recognised after the slot has moved
    // it to other_theme.
    const TextureHandle light = slot.texture;
    ASSERT_TRUE(light);
    h.app->actions.push_back(act::Theme{ThemeChoice::Dark});
    h.frame();
    h.frame();
    EXPECT_TRUE(slot.in_flight) << "drawn again in the dark theme";
    ASSERT_TRUE(h.settle());
    EXPECT_TRUE(slot.drawn_dark);
    EXPECT_NE(slot.texture, light);
    // The slot holds one picture per theme: the shown one in texture, the previous theme's in
    // other_theme. Switching back swaps the two, so afterwards light is shown and dark is the one
    // kept.
    EXPECT_EQ(slot.other_theme, light);
    const TextureHandle dark = slot.texture;
    h.app->actions.push_back(act::Theme{ThemeChoice::Light});
    h.frame();
    h.frame();
    // Idle right after the switch, without a settle in between: the picture came from other_theme
    // and not from a new job.
    EXPECT_FALSE(slot.in_flight);
    EXPECT_FALSE(app_is_busy(*h.app));
    EXPECT_EQ(slot.texture, light);
    EXPECT_EQ(slot.other_theme, dark);
    EXPECT_FALSE(slot.drawn_dark);
}

TEST(RawInput, AutomationKeepsOnlyTheWindowsOwnEvents) {
    App app;
    // The second number of each event is its position in the list, so the events that survive can
    // be told apart afterwards.
    RawInput input{{{RawEventKind::Key, 0},
                    {RawEventKind::Pointer, 1},
                    {RawEventKind::Screenshot, 2},
                    {RawEventKind::Button, 3},
                    {RawEventKind::Window, 4},
                    {RawEventKind::FileDrop, 5}}};
    // The filter changes its argument in place, so the run without automation needs a copy of its
    // own.
    RawInput untouched = input;
    filter_raw_input(app, untouched);
    EXPECT_EQ(untouched.events.size(), 6u);
    EXPECT_FALSE(untouched.pointer_gone);
    app.automated = true;
    filter_raw_input(app, input);
    // Only the screenshot reply (2) and the window event (4) remain. Key, pointer, button and file
    // drop are removed, and the flags below let go of a pointer position or modifier key held from
    // before.
    ASSERT_EQ(input.events.size(), 2u);
    EXPECT_EQ(input.events[0].source, 2u);
    EXPECT_EQ(input.events[1].source, 4u);
    EXPECT_TRUE(input.pointer_gone);
    EXPECT_TRUE(input.clear_modifiers);
}

TEST(FrameUpdate, CtrlEnterComputesOnACapabilityPage) {
    FrameHarness h;
    h.frame({.ctrl_enter = true});
    EXPECT_EQ(h.app->compute_generation, 0u) << "no capability page";
    open_without_compute(*h.app);
    // Read after the helper, which raises the generation itself; the one step counted below is
    // then the shortcut's alone. The page is already computing at this point, and the shortcut
    // starts a new compute all the same.
    const std::uint64_t before = h.app->compute_generation;
    h.frame({.ctrl_enter = true});
    EXPECT_EQ(h.app->compute_generation, before + 1);
}

// Every capability of the model in turn, with its real answer and figures: after
// each open, the textures alive are exactly those the page on screen holds.
TEST(FrameUpdate, TwoHundredOpensLeaveOnlyThePageOnScreensTextures) {
    FrameHarness h;
    const std::size_t before = live_texture_count();
    std::vector<std::string> keys;
    for (const auto& [key, cap] : load_model_index(0).caps) keys.push_back(key);
    // Sorted so that the opens come in the same order on each run. With 64 keys, 200 opens go
    // round three times and then take the first 8 again.
    std::ranges::sort(keys);
    ASSERT_EQ(keys.size(), 64u);
    std::size_t with_figures = 0;
    for (std::size_t open = 0; open < 200; ++open) {
        const std::string& key = keys[open % keys.size()];
        open_capability(*h.app, model_id, key, true);
        ASSERT_TRUE(h.settle()) << key;
        // A set of addresses, so a texture reached through more than one handle counts once, as it
        // does among the live ones.
        std::set<const void*> held;
        for (const ShownFigure& figure : capability_page(*h.app)->figures)
            for (const TextureSlot& slot : figure.slots)
                for (const TextureHandle& texture : {slot.texture, slot.other_theme})
                    if (texture) held.insert(texture.get());
        with_figures += held.empty() ? 0 : 1;
        ASSERT_EQ(live_texture_count() - before, held.size()) << key;
    }
    // Without this the test could pass on empty pages, where no textures alive equals none held.
    EXPECT_GT(with_figures, 50u) << "the opens should show figures";
    h.app->page = HomePage{};
    EXPECT_EQ(live_texture_count(), before);
}

// Empty when there is no caret to speak of. An empty value equals neither true nor false, so the
// comparisons in the tests also fail when no field is active.
std::optional<bool> caret_shown() {
    return caret_drawn();
}

// Clicks into the value box of Vin, which makes it the active text field.
void activate_vin(FrameHarness& h) {
    const CapabilityPage& page = *capability_page(*h.app);
    const auto vin = std::ranges::find(page.record.inputs, "Vin", &InputField::symbol);
    ASSERT_NE(vin, page.record.inputs.end());
    // The box is found by its drawn text: the input's current value at the size 14.5. The first
    // match is taken, as the same value may be drawn again further on.
    const DrawnText* value = nullptr;
    for (const DrawnText& t : h.app->drawn.texts)
        if (t.text == vin->value && t.size == 14.5f && value == nullptr) value = &t;
    ASSERT_NE(value, nullptr);
    const float x = value->rect.x + value->rect.width / 2, y = value->rect.y + value->rect.height / 2;
    // Move, press and release each take a frame. The test clock stands still throughout, so the
    // moment of activation is the zero from which the blink steps count.
    h.frame({}, {x, y, false});
    h.frame({}, {x, y, true});
    h.frame({}, {x, y, false});
    ASSERT_TRUE(caret_shown());
}

TEST(CaretBlink, HalfASecondOnAndOffWithARepaintAtEachChange) {
    FrameHarness h;
    h.app->focus_ask = false;  // the ask box takes the keyboard at start otherwise
    open_capability(*h.app, model_id, divider, true);
    ASSERT_TRUE(h.settle());
    h.last_delay.reset();
    h.frame();
    EXPECT_FALSE(h.last_delay) << "no field is active: nothing to repaint";
    activate_vin(h);
    struct Step {
        int at_ms;  // since the field became active
        bool shown;
        int next_repaint_ms;
    };
    // Shown for the first 500 ms of each second and hidden for the rest, with the repaint due at
    // the next change. At 10600 ms the caret is 600 into its second: hidden, and 400 short of
    // 11000. The jump from 1500 to 10000 shows that the phase follows the elapsed time and not the
    // number of frames.
    const Step steps[] = {{0, true, 500},     {250, true, 250},    {499, true, 1},    {500, false, 500},
                          {750, false, 250},  {1000, true, 500},   {1499, true, 1},   {1500, false, 500},
                          {10000, true, 500}, {10600, false, 400}, {10999, false, 1}, {11000, true, 500}};
    int at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at_ms);
        h.advance(milliseconds(step.at_ms - at));
        at = step.at_ms;
        h.last_delay.reset();
        h.frame();
        EXPECT_EQ(caret_shown(), step.shown);
        ASSERT_TRUE(h.last_delay);
        EXPECT_EQ(*h.last_delay, milliseconds(step.next_repaint_ms));
    }
}

TEST(CaretBlink, TypingShowsTheCursorAndStartsTheBlinkAgain) {
    FrameHarness h;
    open_capability(*h.app, model_id, divider, true);
    ASSERT_TRUE(h.settle());
    activate_vin(h);
    h.advance(milliseconds(700));
    h.frame();
    EXPECT_EQ(caret_shown(), false);
    h.frame({}, {.typed = "5"});
    EXPECT_EQ(caret_shown(), true) << "the keystroke's own frame";
    // Counted from the keystroke at 700 ms. Had the old beat gone on, 500 ms later would be 1200
    // on its count, with the caret shown; the new beat has it hidden there.
    const struct {
        int after_ms;
        bool shown;
    } after_typing[] = {{0, true}, {499, true}, {500, false}, {999, false}, {1000, true}};
    int at = 0;
    for (const auto& step : after_typing) {
        SCOPED_TRACE(step.after_ms);
        h.advance(milliseconds(step.after_ms - at));
        at = step.after_ms;
        h.frame();
        EXPECT_EQ(caret_shown(), step.shown);
    }
}

TEST(CaretBlink, UnderAutomationTheCursorStaysAndAsksForNoRepaint) {
    FrameHarness h;
    open_capability(*h.app, model_id, divider, true);
    ASSERT_TRUE(h.settle());
    activate_vin(h);
    h.app->automated = true;
    // The frames fall at 300, 600, 900 and 1200 ms. An ordinary blink would hide the caret at 600
    // and 900, so those two tell the difference.
    for (int i = 0; i < 4; ++i) {
        h.advance(milliseconds(300));
        h.last_delay.reset();
        h.frame();
        EXPECT_FALSE(h.last_delay);
        EXPECT_EQ(caret_shown(), true) << "the cursor stays";
    }
}

// Frames slow enough that the driver's 120 ms pass between any two: the frame that takes
// in the figures starts their rasters as it draws them, after the driver has looked, so
// only the frame after the last raster's arrival may be pictured.
TEST(FrameUpdate, AScreenshotWaitsForTheRastersOfFiguresThatJustArrived) {
    FrameHarness h;
    open_without_compute(*h.app);
    auto action = parse_action("screenshot settled.png");
    ASSERT_TRUE(action);
    h.app->automation = script_run({ScriptStep{*action, std::nullopt, true}}, ".");
    // Nobody answers the compute during these 1600 ms, so the page stays busy and the script has
    // to hold back its screenshot.
    for (int i = 0; i < 8; ++i) {
        h.frame();
        h.advance(milliseconds(200));
    }
    ASSERT_TRUE(h.app->worker_tx.send(computed(h.app->compute_generation, 3)));
    h.frame();
    h.advance(milliseconds(200));
    const CapabilityPage& page = *capability_page(*h.app);
    ASSERT_EQ(page.figures.size(), 3u);
    EXPECT_TRUE(page.figures[0].slots[0].in_flight) << "the card asks for a raster at its own width";
    // The compute is answered by now, but the driver must not have moved on: the rasters this
    // frame started still count as work.
    EXPECT_TRUE(std::holds_alternative<AwaitIdle>(h.app->automation->state));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each turn gives the App's clock 200 ms, more than the driver's wait, while the short sleep
    // gives the raster workers real time to finish.
    while (!h.app->automation->picture_wanted && std::chrono::steady_clock::now() < end) {
        h.frame();
        h.advance(milliseconds(200));
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_TRUE(h.app->automation->picture_wanted);
    for (const ShownFigure& figure : page.figures) EXPECT_FALSE(figure.slots[0].in_flight);
    // An idle slot alone would also fit a raster that was never asked for; tried shows that one
    // was asked for and came back.
    EXPECT_TRUE(page.figures[0].slots[0].tried) << "the raster asked for came back before the picture";
}

}  // namespace
