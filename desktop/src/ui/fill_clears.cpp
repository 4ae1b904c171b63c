// A fill drawn by a list opens its first command as two triangles over the four
// corners of a rectangle. Its pixels are those of the rectangle, cut to the
// command's scissor box as the toolkit's OpenGL backend truncates it; the
// triangles that come before it are tested by the box of pixels they can
// reach, which can only refuse a fill that would have been safe.
#include "ui/fill_clears.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace torven {

namespace {

// The scissor box the toolkit's OpenGL backend sets for a clip, as rows from the top.
DamageRect scissor_of(const ImVec4& clip, const ImDrawData& data, int framebuffer_height) {
    const float min_x = (clip.x - data.DisplayPos.x) * data.FramebufferScale.x;
    const float min_y = (clip.y - data.DisplayPos.y) * data.FramebufferScale.y;
    const float max_x = (clip.z - data.DisplayPos.x) * data.FramebufferScale.x;
    const float max_y = (clip.w - data.DisplayPos.y) * data.FramebufferScale.y;
    if (max_x <= min_x || max_y <= min_y) return {};
    const int height = static_cast<int>(max_y - min_y);
    const int bottom_row = static_cast<int>(static_cast<float>(framebuffer_height) - max_y);
    return {static_cast<int>(min_x), framebuffer_height - bottom_row - height,
            static_cast<int>(max_x - min_x), height};
}

DamageRect intersected(const DamageRect& a, const DamageRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width),
              bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

bool overlaps(const DamageRect& a, const DamageRect& b) {
    return intersected(a, b).width > 0;
}

struct PixelPoint {
    float x, y;
};

PixelPoint pixel_of(const ImDrawVert& v, const ImDrawData& data) {
    return {(v.pos.x - data.DisplayPos.x) * data.FramebufferScale.x,
            (v.pos.y - data.DisplayPos.y) * data.FramebufferScale.y};
}

// A box of frame pixels to whole pixels outward, within the command's scissor and the frame.
DamageRect pixels_within(float left, float top, float right, float bottom, const ImDrawCmd& cmd,
                         const ImDrawData& data, const DamageRect& frame) {
    // Far outside the frame, a float would not fit an int: the frame bounds it first.
    const auto clamp_x = [&](float v) { return std::clamp(v, -1.0f, static_cast<float>(frame.width) + 1); };
    const auto clamp_y = [&](float v) { return std::clamp(v, -1.0f, static_cast<float>(frame.height) + 1); };
    const int x0 = static_cast<int>(std::floor(clamp_x(left))),
              y0 = static_cast<int>(std::floor(clamp_y(top)));
    const int x1 = static_cast<int>(std::ceil(clamp_x(right))),
              y1 = static_cast<int>(std::ceil(clamp_y(bottom)));
    return intersected(intersected({x0, y0, x1 - x0, y1 - y0}, scissor_of(cmd.ClipRect, data, frame.height)),
                       frame);
}

// The pixels a command can paint: its vertices' box, to whole pixels outward, within its scissor.
DamageRect reach_of(const ImDrawList& list, const ImDrawCmd& cmd, const ImDrawData& data,
                    const DamageRect& frame) {
    if (cmd.UserCallback != nullptr) return frame;  // it may draw anything
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (unsigned e = 0; e < cmd.ElemCount; ++e) {
        const PixelPoint p =
            pixel_of(list.VtxBuffer[static_cast<int>(cmd.VtxOffset +
                                                     list.IdxBuffer[static_cast<int>(cmd.IdxOffset + e)])],
                     data);
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    if (!(left < right && top < bottom)) return {};
    return pixels_within(left, top, right, bottom, cmd, data, frame);
}

bool is_whole(float v) {
    return std::floor(v) == v && std::abs(v) < float(1 << 24);
}

// The fill that opens the list: the pixels and colour of its first two triangles, when they
// are an opaque solid rectangle on whole pixels.
std::optional<FillClear> opening_fill(const ImDrawList& list, const ImDrawData& data, void* font_texture,
                                      float white_u, float white_v, const DamageRect& frame) {
    if (list.CmdBuffer.Size == 0) return std::nullopt;
    const ImDrawCmd& cmd = list.CmdBuffer[0];
    if (cmd.UserCallback != nullptr || cmd.TextureId != font_texture || cmd.ElemCount < 6)
        return std::nullopt;
    const ImDrawVert* corners[6];
    for (int k = 0; k < 6; ++k) {
        corners[k] = &list.VtxBuffer[static_cast<int>(cmd.VtxOffset +
                                                      list.IdxBuffer[static_cast<int>(cmd.IdxOffset) + k])];
        const ImDrawVert& v = *corners[k];
        if (v.uv.x != white_u || v.uv.y != white_v || v.col != corners[0]->col) return std::nullopt;
    }
    if ((corners[0]->col >> IM_COL32_A_SHIFT & 0xff) != 0xff) return std::nullopt;
    PixelPoint p[6];
    for (int k = 0; k < 6; ++k) p[k] = pixel_of(*corners[k], data);
    const float left = std::min({p[0].x, p[1].x, p[2].x}), right = std::max({p[0].x, p[1].x, p[2].x});
    const float top = std::min({p[0].y, p[1].y, p[2].y}), bottom = std::max({p[0].y, p[1].y, p[2].y});
    if (!(left < right && top < bottom) || !is_whole(left) || !is_whole(right) || !is_whole(top) ||
        !is_whole(bottom))
        return std::nullopt;
    // Each triangle takes three of the rectangle's corners; the ones they leave out are
    // opposite each other, so that the two halves meet on one diagonal and cover it all.
    const auto left_out = [&](int first) -> std::optional<PixelPoint> {
        bool taken[2][2] = {};
        for (int k = first; k < first + 3; ++k) {
            const bool at_right = p[k].x == right, at_bottom = p[k].y == bottom;
            if ((!at_right && p[k].x != left) || (!at_bottom && p[k].y != top)) return std::nullopt;
            if (taken[at_right][at_bottom]) return std::nullopt;
            taken[at_right][at_bottom] = true;
        }
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                if (!taken[i][j]) return PixelPoint{i ? right : left, j ? bottom : top};
        return std::nullopt;
    };
    const auto a = left_out(0), b = left_out(3);
    if (!a || !b || a->x == b->x || a->y == b->y) return std::nullopt;
    for (int k = 3; k < 6; ++k)
        if (p[k].x < left || p[k].x > right || p[k].y < top || p[k].y > bottom) return std::nullopt;
    return FillClear{pixels_within(left, top, right, bottom, cmd, data, frame), corners[0]->col};
}

}  // namespace

FillsAsClears::FillsAsClears(ImDrawData& data, void* font_texture, float white_u, float white_v)
    : data_(data) {
    const DamageRect frame{0, 0, static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x),
                           static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y)};
    if (frame.width <= 0 || frame.height <= 0) return;
    std::vector<DamageRect> reached;  // by every command drawn so far
    for (int n = 0; n < data.CmdListsCount; ++n) {
        ImDrawList& list = *data.CmdLists[n];
        const auto fill = opening_fill(list, data, font_texture, white_u, white_v, frame);
        if (fill && std::none_of(reached.begin(), reached.end(),
                                 [&](const DamageRect& r) { return overlaps(r, fill->rect); })) {
            list.CmdBuffer[0].IdxOffset += 6;
            list.CmdBuffer[0].ElemCount -= 6;
            taken_from_.push_back(n);
            if (fill->rect.width > 0) fills_.push_back(*fill);
        }
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const DamageRect reach = reach_of(list, cmd, data, frame);
            if (reach.width > 0) reached.push_back(reach);
        }
    }
}

FillsAsClears::~FillsAsClears() {
    for (const int n : taken_from_) {
        ImDrawCmd& cmd = data_.CmdLists[n]->CmdBuffer[0];
        cmd.IdxOffset -= 6;
        cmd.ElemCount += 6;
    }
}

}  // namespace torven
