// A texture let go while the GPU may still draw frames that use it is released
// only once those frames have finished: each fence finishes its slot's frame
// and every frame submitted before it, never a later one.
#include <gtest/gtest.h>

#include <string>

#include "ui/frames_in_flight.hpp"

namespace {

using torven::FramesInFlight;
using torven::Retired;

// One step on a queue with three swapchain slots.
struct Step {
    enum Kind { Submit, Finish, Idle, LetGo } kind;
    std::size_t slot = 0;  // Submit and Finish
    std::string thing;     // LetGo
    std::string released;  // what the step releases, in order
};

TEST(FramesInFlight, ReleasesOnlyWhatNoUnfinishedFrameCanUse) {
    const std::vector<std::vector<Step>> sequences = {
        // Let go with no frame in flight: at once.
        {{Step::LetGo, 0, "a", "a"}},
        // Frames 1 (slot 0) and 2 (slot 1) may draw a; slot 0's fence finishes only frame 1.
        {{Step::Submit, 0},
         {Step::Submit, 1},
         {Step::LetGo, 0, "a", ""},
         {Step::Finish, 0, "", ""},
         {Step::Finish, 1, "", "a"}},
        // Slot 2's fence (frame 3) finishes the frames before it too.
        {{Step::Submit, 0},
         {Step::Submit, 1},
         {Step::LetGo, 0, "a", ""},
         {Step::Submit, 2},
         {Step::LetGo, 0, "b", ""},
         {Step::Finish, 2, "", "ab"}},
        // A frame submitted after the letting go does not hold it back.
        {{Step::Submit, 0},
         {Step::LetGo, 0, "a", ""},
         {Step::Submit, 1},
         {Step::LetGo, 0, "b", ""},
         {Step::Finish, 0, "", "a"},
         {Step::Finish, 1, "", "b"}},
        // The slot reused: its fence now stands for its newer frame.
        {{Step::Submit, 0},
         {Step::Finish, 0, "", ""},
         {Step::Submit, 0},
         {Step::LetGo, 0, "a", ""},
         {Step::Finish, 1, "", ""},
         {Step::Finish, 0, "", "a"}},
        // An idle queue finishes everything.
        {{Step::Submit, 0}, {Step::Submit, 1}, {Step::LetGo, 0, "a", ""}, {Step::Idle, 0, "", "a"}},
    };
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        SCOPED_TRACE(s);
        FramesInFlight frames;
        frames.reset_slots(3);
        Retired<std::string> retired;
        for (std::size_t k = 0; k < sequences[s].size(); ++k) {
            SCOPED_TRACE(k);
            const Step& step = sequences[s][k];
            switch (step.kind) {
                case Step::Submit: frames.submitted(step.slot); break;
                case Step::Finish: frames.slot_finished(step.slot); break;
                case Step::Idle: frames.all_finished(); break;
                case Step::LetGo: retired.let_go(step.thing, frames); break;
            }
            std::string released;
            retired.release_finished(frames, [&](const std::string& thing) { released += thing; });
            EXPECT_EQ(released, step.released);
        }
        EXPECT_EQ(retired.size(), 0u);
    }
}

TEST(FramesInFlight, FindsTheSlotOfAFrame) {
    FramesInFlight frames;
    frames.reset_slots(2);
    EXPECT_EQ(frames.submitted(1), 1u);
    EXPECT_EQ(frames.submitted(0), 2u);
    EXPECT_EQ(frames.submitted(1), 3u);
    EXPECT_EQ(frames.slot_of(2), 0u);
    EXPECT_EQ(frames.slot_of(3), 1u);
    EXPECT_EQ(frames.slot_of(1), frames.slots()) << "slot 1 has moved on to frame 3";
}

}  // namespace
