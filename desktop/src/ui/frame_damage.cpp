// Each draw list is compared as the sequence of triangles it paints, with
// their texture and clip: the triangles that both frames begin and end with
// paint the same_triangle pixels in the same_triangle order, so only those in between, old and
// new, can change a pixel. A caret that appears adds two triangles in the
// middle of its field's list; everything after them is equal again. Lists are
// matched by their window: the toolkit leaves out a window that draws nothing
// (a field's own window once its caret hides), and one that comes or goes
// changes only what it paints, as long as the others keep their order.
#include "ui/frame_damage.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

namespace torven {

namespace {

using DrawnTriangle = FrameDamage::Triangle;
static_assert(sizeof(DrawnTriangle) == (12 + 3 + 4 + 2) * 4);

bool same_triangle(const DrawnTriangle& a, const DrawnTriangle& b) {
    return std::memcmp(&a, &b, sizeof(DrawnTriangle)) == 0;
}

std::vector<DrawnTriangle> drawn_triangles(const ImDrawList& list) {
    std::vector<DrawnTriangle> out;
    out.reserve(static_cast<std::size_t>(list.IdxBuffer.Size / 3));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        std::uint64_t texture = 0;
        std::memcpy(&texture, &cmd.TextureId, std::min(sizeof(texture), sizeof(cmd.TextureId)));
        for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
            DrawnTriangle t;
            for (unsigned k = 0; k < 3; ++k) {
                const ImDrawVert& v = list.VtxBuffer[static_cast<int>(
                    cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + e + k)])];
                t.corners[k][0] = v.pos.x;
                t.corners[k][1] = v.pos.y;
                t.corners[k][2] = v.uv.x;
                t.corners[k][3] = v.uv.y;
                t.colours[k] = v.col;
            }
            t.clip[0] = cmd.ClipRect.x;
            t.clip[1] = cmd.ClipRect.y;
            t.clip[2] = cmd.ClipRect.z;
            t.clip[3] = cmd.ClipRect.w;
            t.texture[0] = static_cast<std::uint32_t>(texture);
            t.texture[1] = static_cast<std::uint32_t>(texture >> 32);
            out.push_back(t);
        }
    }
    return out;
}

bool has_draw_callback(const ImDrawList& list) {
    return std::ranges::any_of(list.CmdBuffer,
                               [](const ImDrawCmd& cmd) { return cmd.UserCallback != nullptr; });
}

// A box in the toolkit's coordinates, grown to take in more.
struct PaintedBox {
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    bool is_empty() const { return !(left < right && top < bottom); }
    void add(const PaintedBox& b) {
        if (b.is_empty()) return;
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
};

// What the triangle can paint: its corners' box within its clip.
PaintedBox painted_area(const DrawnTriangle& t) {
    PaintedBox b;
    for (const auto& corner : t.corners) {
        b.left = std::min(b.left, corner[0]);
        b.top = std::min(b.top, corner[1]);
        b.right = std::max(b.right, corner[0]);
        b.bottom = std::max(b.bottom, corner[1]);
    }
    return {std::max(b.left, t.clip[0]), std::max(b.top, t.clip[1]), std::min(b.right, t.clip[2]),
            std::min(b.bottom, t.clip[3])};
}

// What the triangles between the common start and the common end paint, in either list.
PaintedBox painted_area(const std::vector<DrawnTriangle>& list) {
    PaintedBox b;
    for (const DrawnTriangle& t : list) b.add(painted_area(t));
    return b;
}

PaintedBox changed_area(const std::vector<DrawnTriangle>& before, const std::vector<DrawnTriangle>& after) {
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t start = 0;
    while (start < shorter && same_triangle(before[start], after[start])) ++start;
    std::size_t end = 0;
    while (end < shorter - start &&
           same_triangle(before[before.size() - 1 - end], after[after.size() - 1 - end]))
        ++end;
    PaintedBox changed;
    for (std::size_t i = start; i < before.size() - end; ++i) changed.add(painted_area(before[i]));
    for (std::size_t i = start; i < after.size() - end; ++i) changed.add(painted_area(after[i]));
    return changed;
}

// What the lists of two frames paint differently; none when the windows that both
// draw changed their order, or a name repeats, which leaves nothing to match by.
std::optional<PaintedBox> changed_area_of_lists(const std::vector<std::string>& before_names,
                                                const std::vector<std::vector<DrawnTriangle>>& before,
                                                const std::vector<std::string>& after_names,
                                                const std::vector<std::vector<DrawnTriangle>>& after) {
    std::map<std::string_view, std::size_t> old_index;
    for (std::size_t i = 0; i < before_names.size(); ++i)
        if (!old_index.emplace(before_names[i], i).second) return std::nullopt;
    std::vector<bool> matched(before.size(), false);
    PaintedBox changed;
    std::size_t next_old = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const auto found = old_index.find(after_names[i]);
        if (found == old_index.end()) {
            changed.add(painted_area(after[i]));
            continue;
        }
        if (found->second < next_old || matched[found->second]) return std::nullopt;
        next_old = found->second + 1;
        matched[found->second] = true;
        changed.add(changed_area(before[found->second], after[i]));
    }
    for (std::size_t j = 0; j < before.size(); ++j)
        if (!matched[j]) changed.add(painted_area(before[j]));
    return changed;
}

}  // namespace

std::optional<DamageRect> FrameDamage::measure(const ImDrawData& data, const FrameSurroundings& around) {
    Drawn now;
    now.around = around;
    now.origin[0] = data.DisplayPos.x;
    now.origin[1] = data.DisplayPos.y;
    now.scale[0] = data.FramebufferScale.x;
    now.scale[1] = data.FramebufferScale.y;
    bool whole = !last_ || last_->around != around ||
                 std::memcmp(now.origin, last_->origin, sizeof(now.origin)) != 0 ||
                 std::memcmp(now.scale, last_->scale, sizeof(now.scale)) != 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        whole = whole || has_draw_callback(*data.CmdLists[n]);
        const char* name = data.CmdLists[n]->_OwnerName;
        now.names.emplace_back(name != nullptr ? name : "");
        now.lists.push_back(drawn_triangles(*data.CmdLists[n]));
    }
    const DamageRect everything{0, 0, around.width, around.height};
    const std::optional<PaintedBox> changed =
        whole ? std::nullopt : changed_area_of_lists(last_->names, last_->lists, now.names, now.lists);
    last_ = std::move(now);
    if (!changed) return everything;
    if (changed->is_empty()) return std::nullopt;
    // To whole pixels outward, one more for the edges' smoothing, within the framebuffer.
    const auto pixel = [&](float at, int axis) { return (at - last_->origin[axis]) * last_->scale[axis]; };
    const int left = std::max(0, static_cast<int>(std::floor(pixel(changed->left, 0))) - 1);
    const int top = std::max(0, static_cast<int>(std::floor(pixel(changed->top, 1))) - 1);
    const int right = std::min(around.width, static_cast<int>(std::ceil(pixel(changed->right, 0))) + 1);
    const int bottom = std::min(around.height, static_cast<int>(std::ceil(pixel(changed->bottom, 1))) + 1);
    if (right <= left || bottom <= top) return std::nullopt;
    return DamageRect{left, top, right - left, bottom - top};
}

DamageRect united(const DamageRect& a, const DamageRect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    if (b.width <= 0 || b.height <= 0) return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width),
              bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

void RefreshHistory::drawn(const std::optional<DamageRect>& damage) {
    if (damage) since_shown_ = united(since_shown_, *damage);
}

std::optional<DamageRect> RefreshHistory::to_refresh(int age, const DamageRect& whole) const {
    if (age <= 0 || static_cast<std::size_t>(age - 1) > shown_.size()) return whole;
    DamageRect lacking = since_shown_;
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(age); ++i) lacking = united(lacking, shown_[i]);
    // Within the buffer.
    const int left = std::max(lacking.x, whole.x), top = std::max(lacking.y, whole.y);
    const int right = std::min(lacking.x + lacking.width, whole.x + whole.width);
    const int bottom = std::min(lacking.y + lacking.height, whole.y + whole.height);
    if (lacking.width <= 0 || lacking.height <= 0 || right <= left || bottom <= top) return std::nullopt;
    return DamageRect{left, top, right - left, bottom - top};
}

void RefreshHistory::shown() {
    shown_.insert(shown_.begin(), since_shown_);
    if (shown_.size() > kept_frames) shown_.pop_back();
    since_shown_ = {};
}

void RefreshHistory::forget() {
    since_shown_ = everything;
}

ClippedToDamage::ClippedToDamage(ImDrawData& data, const DamageRect& damage) : data_(data) {
    const float left = data.DisplayPos.x + static_cast<float>(damage.x) / data.FramebufferScale.x;
    const float top = data.DisplayPos.y + static_cast<float>(damage.y) / data.FramebufferScale.y;
    const float right = left + static_cast<float>(damage.width) / data.FramebufferScale.x;
    const float bottom = top + static_cast<float>(damage.height) / data.FramebufferScale.y;
    for (int n = 0; n < data.CmdListsCount; ++n)
        for (ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer) {
            kept_.insert(kept_.end(), {cmd.ClipRect.x, cmd.ClipRect.y, cmd.ClipRect.z, cmd.ClipRect.w});
            cmd.ClipRect.x = std::max(cmd.ClipRect.x, left);
            cmd.ClipRect.y = std::max(cmd.ClipRect.y, top);
            cmd.ClipRect.z = std::min(cmd.ClipRect.z, right);
            cmd.ClipRect.w = std::min(cmd.ClipRect.w, bottom);
        }
}

ClippedToDamage::~ClippedToDamage() {
    std::size_t i = 0;
    for (int n = 0; n < data_.CmdListsCount; ++n)
        for (ImDrawCmd& cmd : data_.CmdLists[n]->CmdBuffer) {
            cmd.ClipRect = {kept_[i], kept_[i + 1], kept_[i + 2], kept_[i + 3]};
            i += 4;
        }
}

}  // namespace torven
