// The opaque rectangles of one colour that open a window's draw list (its
// background, as the panels that tile the window draw it), made by a clear in
// place of two blended, textured triangles. On a software rasteriser those
// backgrounds are a third of every pixel shaded in a frame drawn whole, and a
// clear costs next to nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/frame_damage.hpp"

struct ImDrawData;

namespace torven {

struct FillClear {
    DamageRect rect;     // framebuffer pixels, rows from the top
    std::uint32_t rgba;  // the toolkit's packed colour, red in the low byte
    bool operator==(const FillClear&) const = default;
};

// Takes the fills out of the draw data while it lives; the renderer clears them, in
// order, before it draws the rest. A fill is taken only when its rectangle lies on whole
// pixels and nothing drawn before it touches its pixels, so that clearing first paints
// what drawing it in its place would. Solid shapes sample the font atlas (`font_texture`)
// at its white pixel, `white_u`, `white_v`; the data's clips are those the renderer uses.
class FillsAsClears {
  public:
    FillsAsClears(ImDrawData& data, void* font_texture, float white_u, float white_v);
    ~FillsAsClears();
    FillsAsClears(const FillsAsClears&) = delete;
    FillsAsClears& operator=(const FillsAsClears&) = delete;
    const std::vector<FillClear>& fills() const { return fills_; }

  private:
    ImDrawData& data_;
    std::vector<FillClear> fills_;
    std::vector<int> taken_from_;  // the lists whose first command lost its first two triangles
};

}  // namespace torven
