// What the formula layout asks of the toolkit's fonts: the width of one line
// of text and the baseline of its first glyph, in a family at a size. The
// toolkit's fonts implement it (ui/fonts.hpp), so layout runs on the real
// metrics without a window.
#pragma once
#include <optional>
#include <string_view>

namespace torven {

class FontSet {
  public:
    virtual ~FontSet() = default;
    // family: "prose" (the proportional family), "math", "math-it", "math-bf"; size in points
    virtual float line_width(std::string_view family, float size, std::string_view text) const = 0;
    // From the top of the laid-out line to the baseline of its first glyph; none without glyphs.
    virtual std::optional<float> first_baseline(std::string_view family, float size,
                                                std::string_view text) const = 0;
};

}  // namespace torven
