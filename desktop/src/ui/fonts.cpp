// Dear ImGui bakes fixed sizes into one atlas texture, so a family with
// fallbacks is one merged font per baked size: a merged font never replaces a
// glyph that an earlier font gave, which is the fallback order. The glyph sets
// are Latin-1, Greek and every character of the built-in texts, so that none
// of those draws the replacement glyph.
#include "ui/fonts.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <imgui.h>

#include "data/model_index.hpp"
#include "embed/catalogue.hpp"
#include "embed/font_dejavu_sans.hpp"
#include "embed/font_dejavu_sans_bold.hpp"
#include "embed/font_dejavu_sans_mono.hpp"
#include "embed/font_dejavu_serif.hpp"
#include "embed/font_dejavu_serif_bold.hpp"
#include "embed/font_dejavu_serif_italic.hpp"
#include "embed/font_liberation_sans.hpp"
#include "embed/font_liberation_sans_bold.hpp"
#include "embed/font_noto_sans_mono.hpp"
#include "tn/json_text.hpp"
#include "ui/font_builder.hpp"

namespace torven {

namespace {

struct FontFile {
    std::string_view key;
    std::string_view (*bytes)();
};
constexpr std::array<FontFile, 9> font_files = {{
    {"ui", tn::embedded::font_liberation_sans},
    {"ui-bold", tn::embedded::font_liberation_sans_bold},
    {"ui-mono", tn::embedded::font_noto_sans_mono},
    {"sans", tn::embedded::font_dejavu_sans},
    {"bold", tn::embedded::font_dejavu_sans_bold},
    {"mono", tn::embedded::font_dejavu_sans_mono},
    {"serif", tn::embedded::font_dejavu_serif},
    {"serif-it", tn::embedded::font_dejavu_serif_italic},
    {"serif-bf", tn::embedded::font_dejavu_serif_bold},
}};
constexpr std::string_view toolkit_default = "default";  // ImGui's own font, behind the program's

// Each family's fonts in fallback order. A font repeated further down a list can give
// nothing new, so each appears once.
constexpr std::string_view proportional_keys[] = {"ui", "sans", toolkit_default};
constexpr std::string_view monospace_keys[] = {"ui-mono", "mono", toolkit_default, "sans"};
constexpr std::string_view bold_keys[] = {"ui-bold", "bold", "sans", "ui", toolkit_default};
constexpr std::string_view math_keys[] = {"serif", "ui", "sans", toolkit_default};
constexpr std::string_view math_it_keys[] = {"serif-it", "serif", "ui", "sans", toolkit_default};
constexpr std::string_view math_bf_keys[] = {"serif-bf", "serif", "ui", "sans", toolkit_default};

// Baked sizes in points: the text families at the sizes the panels name (others draw from
// the next larger one); the formula families on a ladder of 20 % steps up to 21, from under
// the smallest script size. Only the big operators grow past 21, up to 1.75 x 21 for an
// integral in display style, so the upper rungs hold their glyphs alone.
constexpr float text_sizes[] = {11.5f, 13.5f, 14.5f, 20.0f, 22.0f};
constexpr float mono_sizes[] = {12.5f, 13.5f, 14.0f, 16.0f, 20.0f};
constexpr float formula_sizes[] = {8.44f, 10.13f, 12.15f, 14.58f, 17.5f, 21.0f};
constexpr float big_operator_sizes[] = {25.2f, 30.24f, 36.75f};

// What a font bakes: the interface's texts, or the characters that one kind of formula
// run uses (the tags that the family draws), or the big operators.
enum class GlyphSet { Text, Upright, Italic, Bold, BigOperators };
struct Band {
    std::span<const float> sizes;
    GlyphSet glyphs;
};
struct Family {
    std::string_view name;
    std::span<const std::string_view> keys;
    std::vector<Band> bands;
};
const Family families[] = {
    {"proportional", proportional_keys, {{text_sizes, GlyphSet::Text}}},
    {"monospace", monospace_keys, {{mono_sizes, GlyphSet::Text}}},
    {"bold", bold_keys, {{text_sizes, GlyphSet::Text}}},
    {"math", math_keys, {{formula_sizes, GlyphSet::Upright}, {big_operator_sizes, GlyphSet::BigOperators}}},
    {"math-it", math_it_keys, {{formula_sizes, GlyphSet::Italic}}},
    {"math-bf", math_bf_keys, {{formula_sizes, GlyphSet::Bold}}},
};

const Family& family_named(std::string_view name) {
    if (name == "prose") return families[0];
    for (const Family& f : families)
        if (f.name == name) return f;
    return families[0];
}

// Characters beyond the built-in data that the interface and the formula constructs draw.
constexpr std::string_view interface_characters = "…•–—‘’“”′″‴−×·±√∞≤≥≈≠→←↑↓⇒⇔✓✕▸▾☰☾☀‹›";
constexpr std::string_view construct_characters = "′″‴()[]{}|‖⌈⌉⌊⌋⟨⟩∂ℓ";  // and the tall set's symbols
constexpr std::string_view big_operator_characters = "∑∏∫∬∭∮∯";

void add_text(ImFontGlyphRangesBuilder& builder, std::string_view text) {
    builder.AddText(text.data(), text.data() + text.size());
}

void add_strings(ImFontGlyphRangesBuilder& builder, const tn::JsonValue& value) {
    if (value.is_string()) add_text(builder, value.as_string());
    if (value.is_array())
        for (const tn::JsonValue& item : value.items()) add_strings(builder, item);
    if (value.is_object())
        for (const tn::JsonMember& member : value.members()) add_strings(builder, member.value);
}

// The texts of a formula tree that a glyph set draws: by tag for the runs, the delimiter
// texts of "d" and "m", the operator of "L".
void add_formula_texts(ImFontGlyphRangesBuilder& builder, const tn::JsonValue& node, GlyphSet set) {
    if (!node.is_array() || node.items().empty()) return;
    const auto& items = node.items();
    const std::string_view tag = items[0].is_string() ? std::string_view(items[0].as_string()) : "";
    auto text_at = [&](std::size_t k) {
        if (k < items.size() && items[k].is_string()) add_text(builder, items[k].as_string());
    };
    const bool is_upright_run = tag == "n" || tag == "o" || tag == "p" || tag == "r";
    if ((set == GlyphSet::Italic && tag == "i") || (set == GlyphSet::Bold && tag == "k") ||
        (set == GlyphSet::Upright && (is_upright_run || tag == "L")) ||
        (set == GlyphSet::BigOperators && tag == "L"))
        text_at(1);
    if (set == GlyphSet::Upright && tag == "d") text_at(1), text_at(2);
    if (set == GlyphSet::Upright && tag == "m") text_at(2), text_at(3);
    for (std::size_t k = 1; k < items.size(); ++k) {
        add_formula_texts(builder, items[k], set);
        if (items[k].is_array())
            for (const tn::JsonValue& cell : items[k].items()) add_formula_texts(builder, cell, set);
    }
}

void add_model_texts(ImFontGlyphRangesBuilder& builder, GlyphSet set) {
    for (std::size_t row = 0; row < model_rows().size(); ++row) {
        if (set == GlyphSet::Text) {
            if (auto doc = tn::json_parse(model_rows()[row].index())) add_strings(builder, *doc);
            continue;
        }
        for (const auto& [id, cap] : load_model_index(row).caps) {
            if (cap.math) add_formula_texts(builder, *cap.math, set);
            for (const auto& tree : cap.cond_math)
                if (tree) add_formula_texts(builder, *tree, set);
        }
    }
}

ImVector<ImWchar> glyph_ranges(GlyphSet set) {
    ImFontGlyphRangesBuilder builder;
    static const ImWchar latin1_greek[] = {0x0020, 0x00FF, 0x0391, 0x03C9, 0x03D1, 0x03D1,
                                           0x03D5, 0x03D5, 0x03F5, 0x03F5, 0};
    static const ImWchar letters_digits[] = {0x0030, 0x0039, 0x0041, 0x005A, 0x0061, 0x007A, 0};
    switch (set) {
        case GlyphSet::Text:
            builder.AddRanges(latin1_greek);
            add_text(builder, interface_characters);
            if (auto doc = tn::json_parse(tn::embedded::catalogue())) add_strings(builder, *doc);
            builder.AddChar(0x2026);  // the ellipsis that cut texts end in
            break;
        case GlyphSet::Upright:
            builder.AddRanges(letters_digits);
            add_text(builder, construct_characters);
            add_text(builder, big_operator_characters);
            break;
        case GlyphSet::Italic:
        case GlyphSet::Bold: builder.AddRanges(letters_digits); break;
        case GlyphSet::BigOperators: add_text(builder, big_operator_characters); break;
    }
    add_model_texts(builder, set);
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    return ranges;
}

// The fonts baked for one atlas: each family's sizes in ascending order.
struct FontLibrary {
    const ImFont* first = nullptr;  // tells a library from a stale one at a reused address
    ImFont* body = nullptr;         // the context's default font
    float pixels_per_point = 1;
    std::map<std::string_view, std::vector<std::pair<float, ImFont*>>> sizes;
    std::map<GlyphSet, ImVector<ImWchar>> ranges;
};

std::mutex libraries_lock;
std::map<const ImFontAtlas*, FontLibrary> libraries;

const FontLibrary* current_library() {
    if (ImGui::GetCurrentContext() == nullptr) return nullptr;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const std::lock_guard lock(libraries_lock);
    const auto found = libraries.find(atlas);
    if (found == libraries.end() || atlas->Fonts.empty() || found->second.first != atlas->Fonts[0])
        return nullptr;
    return &found->second;
}

const FontFile* font_file(std::string_view key) {
    for (const FontFile& file : font_files)
        if (file.key == key) return &file;
    return nullptr;
}

ImFont* add_font(ImFontAtlas& atlas, std::string_view key, float pixels, bool merge, const ImWchar* ranges) {
    ImFontConfig config;
    config.MergeMode = merge;
    config.OversampleH = 1;  // baked at the pixel density itself, so no sub-pixel copies
    config.OversampleV = 1;
    config.SizePixels = pixels;
    config.GlyphRanges = ranges;
    if (key == toolkit_default) return atlas.AddFontDefault(&config);
    // The atlas copies font data that it does not own, some 100 MB over all the families'
    // fonts. It is handed the embedded bytes as its own and then told at once that they are
    // not, so that it reads them in place and never frees them.
    config.FontDataOwnedByAtlas = true;
    const std::string_view bytes = font_file(key)->bytes();
    ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()),
                                              pixels, &config, ranges);
    atlas.ConfigData.back().FontDataOwnedByAtlas = false;
    return font;
}

void add_family(ImFontAtlas& atlas, FontLibrary& library, const Family& family) {
    for (const Band& band : family.bands) {
        ImVector<ImWchar>& ranges = library.ranges[band.glyphs];
        if (ranges.empty()) ranges = glyph_ranges(band.glyphs);
        for (float points : band.sizes) {
            ImFont* font = nullptr;
            for (std::size_t k = 0; k < family.keys.size(); ++k) {
                ImFont* added =
                    add_font(atlas, family.keys[k], points * library.pixels_per_point, k > 0, ranges.Data);
                if (k == 0) font = added;
            }
            font->Scale = 1.0f / library.pixels_per_point;  // the toolkit's sizes stay in points
            library.sizes[family.name].emplace_back(points, font);
        }
    }
}

ImFont* font_at(const FontLibrary& library, std::string_view family, float size) {
    const auto found = library.sizes.find(family_named(family).name);
    if (found == library.sizes.end() || found->second.empty()) return nullptr;
    for (const auto& [points, font] : found->second)
        if (points >= size - 1e-3f) return font;
    return found->second.back().second;
}

const ImFontGlyph* real_glyph(const ImFont* font, char32_t c) {
    if (font == nullptr || c > 0xFFFF) return nullptr;
    return font->FindGlyphNoFallback(static_cast<ImWchar>(c));
}

// Under libraries_lock. The atlas keeps pointers to the glyph ranges for its later builds:
// they live in the library's own place in the map, which never moves.
const FontLibrary& bake_into(ImFontAtlas& atlas, float pixels_per_point) {
    atlas.Clear();
    atlas.TexDesiredWidth = 4096;
    FontLibrary& library = libraries[&atlas];
    library = FontLibrary{};
    library.pixels_per_point = pixels_per_point > 0 ? pixels_per_point : 1.0f;
    for (const Family& family : families) add_family(atlas, library, family);
    library.body = font_at(library, "proportional", 14.5f);
    atlas.FontBuilderIO = parallel_font_builder();
    atlas.Build();
    library.first = atlas.Fonts.empty() ? nullptr : atlas.Fonts[0];
    return library;
}

}  // namespace

void install_fonts(float pixels_per_point) {
    const std::lock_guard lock(libraries_lock);
    ImGui::GetIO().FontDefault = bake_into(*ImGui::GetIO().Fonts, pixels_per_point).body;
}

ImFontAtlas* bake_fonts(float pixels_per_point) {
    auto* atlas = IM_NEW(ImFontAtlas)();
    {
        const std::lock_guard lock(libraries_lock);
        (void)bake_into(*atlas, pixels_per_point);
    }
    return atlas;
}

void use_baked_fonts() {
    const FontLibrary* library = current_library();
    if (library != nullptr) ImGui::GetIO().FontDefault = library->body;
}

void free_baked_fonts(ImFontAtlas* atlas) {
    if (atlas == nullptr) return;
    {
        const std::lock_guard lock(libraries_lock);
        libraries.erase(atlas);
    }
    // A context's frames lock the atlas they draw with, and one that shares it leaves it locked.
    atlas->Locked = false;
    IM_DELETE(atlas);
}

void forget_fonts() {
    if (ImGui::GetCurrentContext() == nullptr) return;
    const std::lock_guard lock(libraries_lock);
    libraries.erase(ImGui::GetIO().Fonts);
}

ImFont* family_font(std::string_view family, float size) {
    const FontLibrary* library = current_library();
    if (library == nullptr) return ImGui::GetCurrentContext() ? ImGui::GetFont() : nullptr;
    return font_at(*library, family, size);
}

std::span<const std::string_view> family_keys(std::string_view family) {
    return family_named(family).keys;
}

bool family_has_glyph(std::string_view family, char32_t c) {
    return real_glyph(family_font(family, 0), c) != nullptr;
}

std::optional<float> family_advance(std::string_view family, float size, char32_t c) {
    const ImFont* font = family_font(family, size);
    const ImFontGlyph* glyph = real_glyph(font, c);
    if (glyph == nullptr) return std::nullopt;
    return glyph->AdvanceX * font->Scale;
}

std::optional<float> font_key_advance(std::string_view key, float size, char32_t c) {
    if (c > 0xFFFF || (key != toolkit_default && font_file(key) == nullptr)) return std::nullopt;
    ImFontAtlas atlas;
    const ImWchar ranges[] = {static_cast<ImWchar>(c), static_cast<ImWchar>(c), 0};
    const FontLibrary* library = current_library();
    const float ppp = library ? library->pixels_per_point : 1.0f;
    ImFont* font = add_font(atlas, key, size * ppp, false, ranges);
    atlas.Build();
    const ImFontGlyph* glyph = real_glyph(font, c);
    if (glyph == nullptr) return std::nullopt;
    return glyph->AdvanceX / ppp;
}

AtlasFacts font_atlas_facts() {
    AtlasFacts facts;
    if (ImGui::GetCurrentContext() == nullptr) return facts;
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    facts.width = atlas.TexWidth;
    facts.height = atlas.TexHeight;
    facts.fonts = static_cast<std::size_t>(atlas.Fonts.Size);
    for (const ImFont* font : atlas.Fonts) facts.glyphs += static_cast<std::size_t>(font->Glyphs.Size);
    return facts;
}

float ToolkitFontSet::line_width(std::string_view family, float size, std::string_view text) const {
    const ImFont* font = family_font(family, size);
    if (font == nullptr || text.empty()) return 0;
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

std::optional<float> ToolkitFontSet::first_baseline(std::string_view family, float size,
                                                    std::string_view text) const {
    const ImFont* font = family_font(family, size);
    if (font == nullptr || text.empty()) return std::nullopt;
    return font->Ascent * size / font->FontSize;
}

}  // namespace torven
