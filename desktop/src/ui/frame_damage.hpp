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
