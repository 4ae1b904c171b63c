// The toolkit's stb_truetype builder (Dear ImGui 1.86) in its own order: the
// sources' glyphs are found, measured and packed on the calling thread as there
// (the packing by a copy of the library's, which skips what cannot change a choice),
// and only the rasterising into the packed rectangles, which no two sources share,
// is spread over threads. Everything that decides a pixel or a glyph's place is
// the same call with the same arguments, so the atlas does not depend on how the
// work was shared out. The steps follow Dear ImGui's ImFontAtlasBuildWithStbTruetype
// (imgui_draw.cpp, MIT licence, copyright Omar Cornut) and stb_rect_pack's skyline
// packer (Sean Barrett, public domain or MIT).
#include "ui/font_builder.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "platform/threads.hpp"

namespace torven {

namespace {

constexpr unsigned most_threads = 4;
constexpr int tex_height_max = 1024 * 32;

struct SourceData {
    stbtt_fontinfo font_info{};
    stbtt_pack_range pack_range{};
    stbrp_rect* rects = nullptr;
    stbtt_packedchar* packed_chars = nullptr;
    const ImWchar* src_ranges = nullptr;
    int dst_index = -1;
    int glyphs_highest = 0;
    int glyphs_count = 0;
    ImBitVector glyphs_set;
    std::vector<int> glyphs_list;
};

struct DestinationData {
    int src_count = 0;
    int glyphs_highest = 0;
    int glyphs_count = 0;
    ImBitVector glyphs_set;
};

void unpack_bits(const ImBitVector& bits, std::vector<int>& out) {
    const ImU32* begin = bits.Storage.begin();
    for (const ImU32* it = begin; it < bits.Storage.end(); ++it)
        if (const ImU32 entries = *it)
            for (ImU32 bit = 0; bit < 32; ++bit)
                if (entries & (ImU32{1} << bit)) out.push_back(static_cast<int>(((it - begin) << 5) + bit));
}

// Steps 1-3: each source's font read, and the codepoints it gives that no earlier source of
// its destination font gave.
bool find_glyphs(ImFontAtlas& atlas, std::vector<SourceData>& sources, int& total_glyphs) {
    std::vector<DestinationData> destinations(static_cast<std::size_t>(atlas.Fonts.Size));
    for (int i = 0; i < atlas.ConfigData.Size; ++i) {
        SourceData& src = sources[static_cast<std::size_t>(i)];
        ImFontConfig& cfg = atlas.ConfigData[i];
        for (int out = 0; out < atlas.Fonts.Size && src.dst_index == -1; ++out)
            if (cfg.DstFont == atlas.Fonts[out]) src.dst_index = out;
        if (src.dst_index == -1) return false;
        const auto* data = static_cast<const unsigned char*>(cfg.FontData);
        const int offset = stbtt_GetFontOffsetForIndex(data, cfg.FontNo);
        if (offset < 0 || !stbtt_InitFont(&src.font_info, data, offset)) return false;
        DestinationData& dst = destinations[static_cast<std::size_t>(src.dst_index)];
        src.src_ranges = cfg.GlyphRanges ? cfg.GlyphRanges : atlas.GetGlyphRangesDefault();
        for (const ImWchar* range = src.src_ranges; range[0] && range[1]; range += 2)
            src.glyphs_highest = std::max(src.glyphs_highest, static_cast<int>(range[1]));
        ++dst.src_count;
        dst.glyphs_highest = std::max(dst.glyphs_highest, src.glyphs_highest);
    }
    total_glyphs = 0;
    for (SourceData& src : sources) {
        DestinationData& dst = destinations[static_cast<std::size_t>(src.dst_index)];
        src.glyphs_set.Create(src.glyphs_highest + 1);
        if (dst.glyphs_set.Storage.empty()) dst.glyphs_set.Create(dst.glyphs_highest + 1);
        for (const ImWchar* range = src.src_ranges; range[0] && range[1]; range += 2)
            for (unsigned codepoint = range[0]; codepoint <= range[1]; ++codepoint) {
                // A glyph that an earlier source gave stays, which is the fallback order.
                if (dst.glyphs_set.TestBit(static_cast<int>(codepoint))) continue;
                if (!stbtt_FindGlyphIndex(&src.font_info, static_cast<int>(codepoint))) continue;
                ++src.glyphs_count;
                ++dst.glyphs_count;
                src.glyphs_set.SetBit(static_cast<int>(codepoint));
                dst.glyphs_set.SetBit(static_cast<int>(codepoint));
                ++total_glyphs;
            }
    }
    for (SourceData& src : sources) {
        src.glyphs_list.reserve(static_cast<std::size_t>(src.glyphs_count));
        unpack_bits(src.glyphs_set, src.glyphs_list);
        src.glyphs_set.Clear();
    }
    return true;
}

// Step 4: the rectangle each glyph takes; the total surface.
int measure_glyphs(const ImFontAtlas& atlas, std::vector<SourceData>& sources, std::vector<stbrp_rect>& rects,
                   std::vector<stbtt_packedchar>& packed) {
    int surface = 0;
    std::size_t used = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SourceData& src = sources[i];
        if (src.glyphs_count == 0) continue;
        src.rects = &rects[used];
        src.packed_chars = &packed[used];
        used += static_cast<std::size_t>(src.glyphs_count);
        const ImFontConfig& cfg = atlas.ConfigData[static_cast<int>(i)];
        src.pack_range.font_size = cfg.SizePixels;
        src.pack_range.first_unicode_codepoint_in_range = 0;
        src.pack_range.array_of_unicode_codepoints = src.glyphs_list.data();
        src.pack_range.num_chars = static_cast<int>(src.glyphs_list.size());
        src.pack_range.chardata_for_range = src.packed_chars;
        src.pack_range.h_oversample = static_cast<unsigned char>(cfg.OversampleH);
        src.pack_range.v_oversample = static_cast<unsigned char>(cfg.OversampleV);
        const float scale = cfg.SizePixels > 0
                                ? stbtt_ScaleForPixelHeight(&src.font_info, cfg.SizePixels)
                                : stbtt_ScaleForMappingEmToPixels(&src.font_info, -cfg.SizePixels);
        const int padding = atlas.TexGlyphPadding;
        for (std::size_t g = 0; g < src.glyphs_list.size(); ++g) {
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            const int glyph = stbtt_FindGlyphIndex(&src.font_info, src.glyphs_list[g]);
            stbtt_GetGlyphBitmapBoxSubpixel(
                &src.font_info, glyph, scale * static_cast<float>(cfg.OversampleH),
                scale * static_cast<float>(cfg.OversampleV), 0, 0, &x0, &y0, &x1, &y1);
            src.rects[g].w = static_cast<stbrp_coord>(x1 - x0 + padding + cfg.OversampleH - 1);
            src.rects[g].h = static_cast<stbrp_coord>(y1 - y0 + padding + cfg.OversampleV - 1);
            surface += src.rects[g].w * src.rects[g].h;
        }
    }
    return surface;
}

// stb_rect_pack's bottom-left skyline packing, step for step, which gives every rectangle the
// place the library would: the lowest over the skyline, the leftmost of equals. It leaves out
// only what cannot change a choice: a spot whose own node is already no lower than the best
// found, and the rest of a spot's span once it rises that high.
int skyline_min_y(const stbrp_node* first, int width, int best_y) {
    const int x1 = first->x + width;
    int min_y = 0;
    for (const stbrp_node* node = first; node->x < x1 && min_y < best_y; node = node->next)
        min_y = std::max(min_y, node->y);
    return min_y;
}

// The link to the node the rectangle starts at, and its place; no link when none fits.
struct SkylinePlace {
    stbrp_node** link = nullptr;
    int x = 0, y = 0;
};

SkylinePlace skyline_best_place(stbrp_context& context, int width, int height) {
    if (width > context.width || height > context.height) return {};
    SkylinePlace best;
    best.y = 1 << 30;
    stbrp_node** link = &context.active_head;
    for (stbrp_node* node = context.active_head; node->x + width <= context.width; node = node->next) {
        if (node->y < best.y) {
            const int y = skyline_min_y(node, width, best.y);
            if (y < best.y) {
                best.y = y;
                best.link = link;
            }
        }
        link = &node->next;
    }
    best.x = best.link == nullptr ? 0 : (*best.link)->x;
    return best;
}

// The rectangle put on the skyline: one node for its top, the nodes it covers given back.
std::optional<std::pair<int, int>> skyline_pack(stbrp_context& context, int width, int height) {
    const SkylinePlace place = skyline_best_place(context, width, height);
    if (place.link == nullptr || place.y + height > context.height || context.free_head == nullptr)
        return std::nullopt;
    stbrp_node* node = context.free_head;
    node->x = place.x;
    node->y = place.y + height;
    context.free_head = node->next;
    stbrp_node* cur = *place.link;
    if (cur->x < place.x) {
        stbrp_node* next = cur->next;
        cur->next = node;
        cur = next;
    } else {
        *place.link = node;
    }
    while (cur->next != nullptr && cur->next->x <= place.x + width) {
        stbrp_node* next = cur->next;
        cur->next = context.free_head;
        context.free_head = cur;
        cur = next;
    }
    node->next = cur;
    if (cur->x < place.x + width) cur->x = place.x + width;
    return std::pair{place.x, place.y};
}

// The library's order: taller first, then wider; qsort as the library calls it, so that equal
// rectangles keep the order the library gives them.
int taller_first(const void* a, const void* b) {
    const auto* p = static_cast<const stbrp_rect*>(a);
    const auto* q = static_cast<const stbrp_rect*>(b);
    if (p->h != q->h) return p->h > q->h ? -1 : 1;
    return p->w > q->w ? -1 : (p->w < q->w ? 1 : 0);
}

int in_original_order(const void* a, const void* b) {
    const auto* p = static_cast<const stbrp_rect*>(a);
    const auto* q = static_cast<const stbrp_rect*>(b);
    return p->was_packed < q->was_packed ? -1 : (p->was_packed > q->was_packed ? 1 : 0);
}

constexpr int not_packed = 0x7fffffff;

void pack_rects(stbrp_context& context, stbrp_rect* rects, int count) {
    // Only the bottom-left rule on whole-pixel steps is written out here.
    if (context.heuristic != STBRP_HEURISTIC_Skyline_BL_sortHeight || context.align != 1) {
        stbrp_pack_rects(&context, rects, count);
        return;
    }
    for (int i = 0; i < count; ++i) rects[i].was_packed = i;
    std::qsort(rects, static_cast<std::size_t>(count), sizeof(rects[0]), taller_first);
    for (int i = 0; i < count; ++i) {
        stbrp_rect& r = rects[i];
        if (r.w == 0 || r.h == 0) {
            r.x = r.y = 0;
        } else if (const auto place = skyline_pack(context, r.w, r.h)) {
            std::tie(r.x, r.y) = *place;
        } else {
            r.x = r.y = not_packed;
        }
    }
    std::qsort(rects, static_cast<std::size_t>(count), sizeof(rects[0]), in_original_order);
    for (int i = 0; i < count; ++i)
        rects[i].was_packed = !(rects[i].x == not_packed && rects[i].y == not_packed);
}

// Step 8 for one source: its glyphs drawn into its own rectangles, with its own copy of the
// packing context, whose oversampling the call sets and restores.
void render_source(stbtt_pack_context context, const ImFontAtlas& atlas, const ImFontConfig& cfg,
                   SourceData& src) {
    stbtt_PackFontRangesRenderIntoRects(&context, &src.font_info, &src.pack_range, 1, src.rects);
    if (cfg.RasterizerMultiply == 1.0f) return;
    unsigned char table[256];
    ImFontAtlasBuildMultiplyCalcLookupTable(table, cfg.RasterizerMultiply);
    for (int g = 0; g < src.glyphs_count; ++g) {
        const stbrp_rect& r = src.rects[g];
        if (r.was_packed)
            ImFontAtlasBuildMultiplyRectAlpha8(table, atlas.TexPixelsAlpha8, r.x, r.y, r.w, r.h,
                                               atlas.TexWidth);
    }
}

// The sources with glyphs, largest first, taken in turn by the caller and its helpers.
void render_sources(const stbtt_pack_context& context, const ImFontAtlas& atlas,
                    std::vector<SourceData>& sources) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].glyphs_count > 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sources[a].glyphs_count > sources[b].glyphs_count;
    });
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t k = next++; k < order.size(); k = next++)
            render_source(context, atlas, atlas.ConfigData[static_cast<int>(order[k])], sources[order[k]]);
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, most_threads);
    std::vector<ThreadHandle> helpers;
    for (unsigned t = 1; t < threads && t < order.size(); ++t)
        if (auto started = start_joinable_thread("fonts", default_stack_bytes, work))
            helpers.push_back(*started);
    work();
    for (ThreadHandle helper : helpers) join_thread(helper);
}

// Step 9: the glyphs registered with their fonts, in the sources' order.
void set_up_fonts(ImFontAtlas& atlas, std::vector<SourceData>& sources) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
        SourceData& src = sources[i];
        if (src.glyphs_count == 0) continue;
        ImFontConfig& cfg = atlas.ConfigData[static_cast<int>(i)];
        ImFont* dst_font = cfg.DstFont;
        const float font_scale = stbtt_ScaleForPixelHeight(&src.font_info, cfg.SizePixels);
        int unscaled_ascent = 0, unscaled_descent = 0, unscaled_line_gap = 0;
        stbtt_GetFontVMetrics(&src.font_info, &unscaled_ascent, &unscaled_descent, &unscaled_line_gap);
        const float ascent =
            ImFloor(static_cast<float>(unscaled_ascent) * font_scale + (unscaled_ascent > 0 ? 1.0f : -1.0f));
        const float descent = ImFloor(static_cast<float>(unscaled_descent) * font_scale +
                                      (unscaled_descent > 0 ? 1.0f : -1.0f));
        ImFontAtlasBuildSetupFont(&atlas, dst_font, &cfg, ascent, descent);
        const float off_x = cfg.GlyphOffset.x;
        const float off_y = cfg.GlyphOffset.y + IM_ROUND(dst_font->Ascent);
        for (int g = 0; g < src.glyphs_count; ++g) {
            const stbtt_packedchar& pc = src.packed_chars[g];
            stbtt_aligned_quad q;
            float unused_x = 0, unused_y = 0;
            stbtt_GetPackedQuad(src.packed_chars, atlas.TexWidth, atlas.TexHeight, g, &unused_x, &unused_y,
                                &q, 0);
            dst_font->AddGlyph(&cfg, static_cast<ImWchar>(src.glyphs_list[static_cast<std::size_t>(g)]),
                               q.x0 + off_x, q.y0 + off_y, q.x1 + off_x, q.y1 + off_y, q.s0, q.t0, q.s1, q.t1,
                               pc.xadvance);
        }
    }
}

bool build_atlas(ImFontAtlas* atlas) {
    if (atlas->ConfigData.Size == 0) return false;
    ImFontAtlasBuildInit(atlas);
    atlas->TexID = ImTextureID{};
    atlas->TexWidth = atlas->TexHeight = 0;
    atlas->TexUvScale = ImVec2(0.0f, 0.0f);
    atlas->TexUvWhitePixel = ImVec2(0.0f, 0.0f);
    atlas->ClearTexData();

    std::vector<SourceData> sources(static_cast<std::size_t>(atlas->ConfigData.Size));
    int total_glyphs = 0;
    if (!find_glyphs(*atlas, sources, total_glyphs)) return false;
    std::vector<stbrp_rect> rects(static_cast<std::size_t>(total_glyphs));
    std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(total_glyphs));
    const int surface = measure_glyphs(*atlas, sources, rects, packed);

    const int surface_sqrt = static_cast<int>(ImSqrt(static_cast<float>(surface))) + 1;
    atlas->TexHeight = 0;
    if (atlas->TexDesiredWidth > 0)
        atlas->TexWidth = atlas->TexDesiredWidth;
    else
        atlas->TexWidth = surface_sqrt >= 4096 * 0.7f   ? 4096
                          : surface_sqrt >= 2048 * 0.7f ? 2048
                          : surface_sqrt >= 1024 * 0.7f ? 1024
                                                        : 512;

    // Steps 5-6: the toolkit's own rectangles first, in the upper left, then each source's.
    stbtt_pack_context context{};
    stbtt_PackBegin(&context, nullptr, atlas->TexWidth, tex_height_max, 0, atlas->TexGlyphPadding, nullptr);
    ImFontAtlasBuildPackCustomRects(atlas, context.pack_info);
    for (SourceData& src : sources) {
        if (src.glyphs_count == 0) continue;
        pack_rects(*static_cast<stbrp_context*>(context.pack_info), src.rects, src.glyphs_count);
        for (int g = 0; g < src.glyphs_count; ++g)
            if (src.rects[g].was_packed)
                atlas->TexHeight = std::max(atlas->TexHeight, src.rects[g].y + src.rects[g].h);
    }

    // Step 7: the texture.
    atlas->TexHeight = (atlas->Flags & ImFontAtlasFlags_NoPowerOfTwoHeight)
                           ? atlas->TexHeight + 1
                           : ImUpperPowerOfTwo(atlas->TexHeight);
    atlas->TexUvScale =
        ImVec2(1.0f / static_cast<float>(atlas->TexWidth), 1.0f / static_cast<float>(atlas->TexHeight));
    const auto texture_bytes =
        static_cast<std::size_t>(atlas->TexWidth) * static_cast<std::size_t>(atlas->TexHeight);
    atlas->TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(texture_bytes));
    std::memset(atlas->TexPixelsAlpha8, 0, texture_bytes);
    context.pixels = atlas->TexPixelsAlpha8;
    context.height = atlas->TexHeight;

    render_sources(context, *atlas, sources);
    stbtt_PackEnd(&context);
    set_up_fonts(*atlas, sources);
    ImFontAtlasBuildFinish(atlas);
    return true;
}

}  // namespace

const ImFontBuilderIO* parallel_font_builder() {
    static const ImFontBuilderIO builder{build_atlas};
    return &builder;
}

}  // namespace torven
