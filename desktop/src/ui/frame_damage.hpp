// What changed on screen from one frame of the toolkit's drawing to the next:
// the rectangle outside which the new frame paints exactly the pixels of the
// last. A renderer that keeps its last picture repaints only inside it, so a
// frame that only blinks a caret costs the caret's few pixels, not the window's.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ImDrawData;

namespace torven {

// Framebuffer pixels, rows from the top; a side of 0 is nothing.
struct DamageRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const DamageRect&) const = default;
};

// What the drawing does not say but the picture depends on.
struct FrameSurroundings {
    int width = 0, height = 0;        // the framebuffer, in pixels
    std::uint64_t texture_epoch = 0;  // counts every texture made or freed
    std::uint32_t clear_rgba = 0;     // the fill under everything
    bool operator==(const FrameSurroundings&) const = default;
};

class FrameDamage {
  public:
    // The damage of this frame against the last one measured: the whole framebuffer
    // at first, after forget() and when the surroundings changed; none when nothing did.
    std::optional<DamageRect> measure(const ImDrawData& data, const FrameSurroundings& around);
    // The next frame is taken as new everywhere (the kept picture was lost).
    void forget() { last_.reset(); }

    // One triangle as drawn: its corners (position, texture place, colour), clip and
    // texture, in plain floats and words without padding, so that equality is the bytes'.
    struct Triangle {
        float corners[3][4];
        std::uint32_t colours[3];
        float clip[4];
        std::uint32_t texture[2];
    };

  private:
    struct Drawn {
        FrameSurroundings around;
        float origin[2] = {0, 0}, scale[2] = {1, 1};
        std::vector<std::string> names;  // of the windows whose lists these are
        std::vector<std::vector<Triangle>> lists;
    };
    std::optional<Drawn> last_;
};

// The smallest rectangle holding both; a side of 0 is nothing.
DamageRect united(const DamageRect& a, const DamageRect& b);

// What of the kept picture the window's buffer lacks before it is shown. A
// buffer shown `age` frames ago (1: the last one shown) lacks what changed in
// every frame since, the ones drawn but not shown included; an age of 0 is one
// the system does not tell, and the whole buffer is refreshed then.
class RefreshHistory {
  public:
    // A frame drawn into the kept picture with this damage (none: nothing changed).
    void drawn(const std::optional<DamageRect>& damage);
    // The part to copy into a buffer of this age; none when it already holds the picture.
    std::optional<DamageRect> to_refresh(int age, const DamageRect& whole) const;
    // The buffer that was refreshed went to the window.
    void shown();
    // Every buffer is taken as empty (the window was uncovered, resized or lost).
    void forget();

  private:
    static constexpr std::size_t kept_frames = 8;
    // Larger than any window: what a forgotten buffer lacks.
    static constexpr DamageRect everything{-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};
    DamageRect since_shown_ = everything;
    std::vector<DamageRect> shown_;  // the most recent first
};

// The draw commands' clip rectangles cut down to the damage while it lives, so
// that the renderer paints nothing outside it (a command left with no area is
// skipped); the next measure sees them as they were.
class ClippedToDamage {
  public:
    ClippedToDamage(ImDrawData& data, const DamageRect& damage);
    ~ClippedToDamage();
    ClippedToDamage(const ClippedToDamage&) = delete;
    ClippedToDamage& operator=(const ClippedToDamage&) = delete;

  private:
    ImDrawData& data_;
    std::vector<float> kept_;  // four floats a command, in order
};

}  // namespace torven
