// Which frames the GPU may still be drawing, and what must outlive them. Frames
// are numbered as they are submitted, and each swapchain slot keeps the number
// of its last; a slot's fence signals only after every earlier submission on
// the queue, so waiting on it finishes every frame up to its number. A thing let
// go is released once the frames submitted while it lived have all finished.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace torven {

class FramesInFlight {
  public:
    void reset_slots(std::size_t slots) { slot_frames_.assign(slots, 0); }
    // The frame just submitted in the slot; its number.
    std::uint64_t submitted(std::size_t slot) { return slot_frames_.at(slot) = ++submitted_; }
    // The slot's fence signalled.
    void slot_finished(std::size_t slot) { completed_ = std::max(completed_, slot_frames_.at(slot)); }
    // The queue or the device went idle.
    void all_finished() { completed_ = submitted_; }
    std::uint64_t last_submitted() const { return submitted_; }
    std::uint64_t last_finished() const { return completed_; }
    // The slot whose last frame has this number, or slots() when none has.
    std::size_t slot_of(std::uint64_t frame) const {
        return static_cast<std::size_t>(std::ranges::find(slot_frames_, frame) - slot_frames_.begin());
    }
    std::size_t slots() const { return slot_frames_.size(); }

  private:
    std::uint64_t submitted_ = 0, completed_ = 0;
    std::vector<std::uint64_t> slot_frames_;
};

// Things let go while frames may still use them.
template <class T>
class Retired {
  public:
    void let_go(T thing, const FramesInFlight& frames) {
        waiting_.emplace_back(std::move(thing), frames.last_submitted());
    }
    // Releases, oldest first, every thing whose frames have all finished.
    template <class Release>
    void release_finished(const FramesInFlight& frames, Release&& release) {
        std::erase_if(waiting_, [&](std::pair<T, std::uint64_t>& waiting) {
            if (waiting.second > frames.last_finished()) return false;
            release(waiting.first);
            return true;
        });
    }
    std::size_t size() const { return waiting_.size(); }

  private:
    std::vector<std::pair<T, std::uint64_t>> waiting_;
};

}  // namespace torven
