// The damage between frames of the real App: none for a frame that repeats
// the last, the caret's few pixels for a blink, the whole window when what
// lies around the drawing changed, and clip rectangles given back as they were.
#include <gtest/gtest.h>

#include "data/model_id.hpp"
#include "frame_harness.hpp"
#include "ui/frame_damage.hpp"

namespace {

using namespace torven;
using std::chrono::milliseconds;
using torven_test::FrameHarness;

constexpr FrameSurroundings window_of(int width, int height, std::uint64_t epoch = 0) {
    return {width, height, epoch, 0xff000000u};
}

TEST(FrameDamage, RepeatsCostNothingAndABlinkOnlyItsCaret) {
    FrameHarness h(1280, 800);
    h.app->focus_ask = false;
    open_capability(*h.app, model_id, "voltage_divider", true);
    ASSERT_TRUE(h.settle());
    FrameDamage damage;
    const FrameSurroundings around = window_of(1280, 800);
    h.frame();
    EXPECT_EQ(damage.measure(*h.session.draw_data(), around), (DamageRect{0, 0, 1280, 800})) << "the first";
    h.frame();
    EXPECT_EQ(damage.measure(*h.session.draw_data(), around), std::nullopt) << "a repeat";

    h.click("input:Vin");
    h.frame();
    (void)damage.measure(*h.session.draw_data(), around);
    const auto field = h.app->regions.regions.at("input:Vin");
    // The caret goes at 500 ms, comes back at 1000, stays at 1250 and goes again at 1500.
    const std::pair<int, bool> steps[] = {{500, true}, {500, true}, {250, false}, {250, true}, {500, true}};
    for (const auto& [step_ms, changes] : steps) {
        SCOPED_TRACE(step_ms);
        h.advance(milliseconds(step_ms));
        h.frame();
        const auto blink = damage.measure(*h.session.draw_data(), around);
        if (!changes) {
            EXPECT_EQ(blink, std::nullopt) << "the caret stayed";
            continue;
        }
        ASSERT_TRUE(blink);
        EXPECT_LE(blink->width, 8);
        EXPECT_LE(blink->height, 24);
        EXPECT_GE(static_cast<float>(blink->x), field.x);
        EXPECT_LE(static_cast<float>(blink->x + blink->width), field.x + field.width);
        EXPECT_GE(static_cast<float>(blink->y), field.y - 1);
        EXPECT_LE(static_cast<float>(blink->y + blink->height), field.y + field.height + 1);
    }
}

// The ask field draws in a window of its own, which the toolkit leaves out of
// the frame while the caret is hidden: the lists after it must still match.
TEST(FrameDamage, TheAskBoxsCaretWhoseWindowComesAndGoes) {
    FrameHarness h(1280, 800);
    open_capability(*h.app, model_id, "voltage_divider", true);
    ASSERT_TRUE(h.settle());
    FrameDamage damage;
    const FrameSurroundings around = window_of(1280, 800);
    h.frame();
    (void)damage.measure(*h.session.draw_data(), around);
    const auto box = h.app->regions.regions.at("ask_box");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        h.advance(milliseconds(500));
        h.frame();
        const auto blink = damage.measure(*h.session.draw_data(), around);
        ASSERT_TRUE(blink);
        EXPECT_LE(blink->width, 8);
        EXPECT_LE(blink->height, 24);
        EXPECT_GE(static_cast<float>(blink->x), box.x);
        EXPECT_LE(static_cast<float>(blink->y + blink->height), box.y + box.height);
    }
}

TEST(FrameDamage, WhatLiesAroundTheDrawingRedrawsItAll) {
    FrameHarness h(1280, 800);
    open_capability(*h.app, model_id, "voltage_divider", true);
    ASSERT_TRUE(h.settle());
    h.frame();
    const FrameSurroundings changed[] = {
        window_of(1280, 801), window_of(1280, 800, 1), {1280, 800, 0, 0xff101010u}};
    for (const FrameSurroundings& around : changed) {
        FrameDamage damage;
        (void)damage.measure(*h.session.draw_data(), window_of(1280, 800));
        EXPECT_EQ(damage.measure(*h.session.draw_data(), around),
                  (DamageRect{0, 0, around.width, around.height}));
        EXPECT_EQ(damage.measure(*h.session.draw_data(), around), std::nullopt);
        damage.forget();
        EXPECT_EQ(damage.measure(*h.session.draw_data(), around),
                  (DamageRect{0, 0, around.width, around.height}));
    }
}

TEST(FrameDamage, ClipsComeBackAsTheyWere) {
    FrameHarness h(1280, 800);
    open_capability(*h.app, model_id, "voltage_divider", true);
    ASSERT_TRUE(h.settle());
    h.frame();
    ImDrawData& data = *h.session.draw_data();
    const FrameSurroundings around = window_of(1280, 800);
    FrameDamage damage;
    (void)damage.measure(data, around);
    {
        ClippedToDamage clipped(data, {10, 10, 4, 4});
        FrameDamage cut;
        (void)cut.measure(data, around);
        EXPECT_NE(damage.measure(data, around), std::nullopt)
            << "cut to 4 x 4 pixels, the drawing is another";
    }
    FrameDamage whole;
    (void)whole.measure(data, around);
    h.frame();
    EXPECT_EQ(whole.measure(*h.session.draw_data(), around), std::nullopt)
        << "given back, they are the frame's own";
}

// A window buffer of some age lacks the damage of every frame drawn since it was
// last shown; the rectangles here are apart, so each union is plain to see.
TEST(RefreshHistory, ABufferLacksWhatChangedSinceItWasShown) {
    const DamageRect whole{0, 0, 1280, 800};
    const DamageRect a{10, 10, 5, 5}, b{100, 200, 10, 4}, c{600, 700, 3, 30}, d{1270, 790, 20, 20};
    RefreshHistory history;
    EXPECT_EQ(history.to_refresh(1, whole), whole) << "nothing shown yet";
    history.drawn(whole);
    history.shown();
    EXPECT_EQ(history.to_refresh(1, whole), std::nullopt) << "the buffer just shown holds it all";
    EXPECT_EQ(history.to_refresh(2, whole), whole) << "the other one was never filled";
    for (const DamageRect& r : {a, b}) {
        history.drawn(r);
        history.shown();
    }
    history.drawn(c);
    history.drawn(std::nullopt);  // a frame that repeats the last adds nothing
    struct Case {
        int age;
        std::optional<DamageRect> lacking;
    };
    const Case cases[] = {
        {1, c},      {2, united(c, b)}, {3, united(united(c, b), a)},
        {4, whole},   // shown before the first fill
        {0, whole},   // an age the system does not tell
        {40, whole},  // older than what is remembered
    };
    for (const Case& k : cases) EXPECT_EQ(history.to_refresh(k.age, whole), k.lacking) << k.age;
    EXPECT_EQ(united(c, b), (DamageRect{100, 200, 503, 530}));
    // Drawn but not shown (a screenshot's frame), then drawn again: both are lacking.
    history.drawn(d);
    EXPECT_EQ(history.to_refresh(1, whole), (DamageRect{600, 700, 680, 100})) << "cut to the buffer";
    history.shown();
    // Uncovered: every buffer is taken as empty, the ones shown before as well.
    history.forget();
    EXPECT_EQ(history.to_refresh(1, whole), whole);
    history.shown();
    EXPECT_EQ(history.to_refresh(1, whole), std::nullopt);
    EXPECT_EQ(history.to_refresh(2, whole), whole);
    EXPECT_EQ(history.to_refresh(3, whole), whole);
}

}  // namespace
