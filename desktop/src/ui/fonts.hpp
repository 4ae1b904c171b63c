// The window's fonts: the nine embedded font files installed into the toolkit
// under their keys, merged into the families that panels and formulas ask for
// by name, each baked at a few sizes at the window's pixels per point. A text
// at another size is drawn from the nearest larger baked size, scaled down.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "math/font_set.hpp"

struct ImFont;
struct ImFontAtlas;

namespace torven {

// The families: "proportional", "monospace", "bold", "math", "math-it", "math-bf";
// the formula layout's "prose" is the proportional family.

// Replaces the current toolkit context's fonts with the program's and builds the atlas.
void install_fonts(float pixels_per_point);
// Forgets the current context's fonts; called before the context goes.
void forget_fonts();

// The same fonts baked into an atlas of their own, texture pixels included, for a context
// made later to take over (ImGui::CreateContext(atlas)). It may run on another thread only
// while no toolkit context exists: the toolkit counts every allocation in the current one.
ImFontAtlas* bake_fonts(float pixels_per_point);
// Makes the baked fonts' body text the current context's default font.
void use_baked_fonts();
// Frees a baked atlas once no context uses it.
void free_baked_fonts(ImFontAtlas* atlas);

// The font that draws `family` at `size` points in the current context; an unknown family gives the
// proportional.
ImFont* family_font(std::string_view family, float size);
// The font keys of a family in fallback order ("ui", "sans", then the toolkit's "default").
std::span<const std::string_view> family_keys(std::string_view family);
// True when a font of the family has a real glyph for c (not the replacement).
bool family_has_glyph(std::string_view family, char32_t c);
// The advance of c in the family at its baked size nearest `size`, in points; none without a glyph.
std::optional<float> family_advance(std::string_view family, float size, char32_t c);
// The advance of c in the one font file of `key` alone, at `size` points; none when the file lacks it.
std::optional<float> font_key_advance(std::string_view key, float size, char32_t c);

struct AtlasFacts {
    int width = 0, height = 0;  // pixels
    std::size_t glyphs = 0;
    std::size_t fonts = 0;
};
AtlasFacts font_atlas_facts();

// The formula layout's metrics from the current context's fonts.
class ToolkitFontSet final : public FontSet {
  public:
    float line_width(std::string_view family, float size, std::string_view text) const override;
    std::optional<float> first_baseline(std::string_view family, float size,
                                        std::string_view text) const override;
};

}  // namespace torven
