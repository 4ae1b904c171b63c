// A scroll request is taken once: to the top, to the end, or by an amount from
// the offset recorded in the last frame, never above the top.
#include "ui/scroll_area.hpp"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/text_record.hpp"

namespace torven {

std::optional<float> apply_scroll_request(App& app, std::string_view area) {
    if (!app.scroll_request || app.scroll_request->area != area) return std::nullopt;
    const ScrollRequest request = *std::exchange(app.scroll_request, std::nullopt);
    if (request.how == 1) return 0.0f;
    if (request.how != 0) return 10000000.0f;
    const auto last = app.last_regions.scroll_offsets.find(std::string(area));
    const float from = last == app.last_regions.scroll_offsets.end() ? 0.0f : last->second;
    return std::max(from + request.amount, 0.0f);
}

void record_scroll_offset(ScreenRegions& regions, std::string_view area, float offset) {
    regions.scroll_offsets[std::string(area)] = offset;
}

namespace {

// A line is cut when it reaches across an edge by more than this, in points.
constexpr float cut_tolerance = 0.5f;

// The lines of a recorded text: one per `size` of its height, at least one.
template <typename Visit>
void each_line(const DrawnText& text, Visit visit) {
    const float size = text.size > 0 ? text.size : text.rect.height;
    const int lines = std::max(1, static_cast<int>(std::lround(text.rect.height / std::max(size, 1.0f))));
    const float height = text.rect.height / static_cast<float>(lines);
    for (int k = 0; k < lines; ++k) visit(text.rect.y + static_cast<float>(k) * height, height);
}

bool crosses(float edge, float top, float height) {
    return top < edge - cut_tolerance && top + height > edge + cut_tolerance;
}

// Hides what the content drew outside the band: its draw commands are clipped
// to it, and so are the recorded texts' visible rectangles.
void clip_to_band(ImDrawList* list, int first_command, const ImVec2& low, const ImVec2& high, Band band,
                  std::vector<DrawnText>* texts, const std::vector<std::size_t>& which) {
    for (int i = std::max(first_command, 0); i < list->CmdBuffer.Size; ++i) {
        ImVec4& clip = list->CmdBuffer[i].ClipRect;
        // The area's own scrollbar lies outside its content's clip and keeps its size.
        const bool content = clip.x >= low.x - cut_tolerance && clip.z <= high.x + cut_tolerance &&
                             clip.y >= low.y - cut_tolerance && clip.w <= high.y + cut_tolerance;
        if (!content) continue;
        clip.y = std::max(clip.y, band.top);
        clip.w = std::min(clip.w, band.bottom);
    }
    if (texts == nullptr) return;
    for (std::size_t i : which) {
        DrawnRect& clip = (*texts)[i].clip;
        const float top = std::max(clip.y, band.top), bottom = std::min(clip.y + clip.height, band.bottom);
        clip.y = top;
        clip.height = std::max(bottom - top, 0.0f);
    }
}

}  // namespace

Band whole_line_band(Band band, const std::vector<DrawnText>& texts, const LineCollection& lines) {
    const auto trimmed = [&](bool with_items) {
        Band b = band;
        bool moved = true;
        const auto trim = [&](float top, float height) {
            if (crosses(b.bottom, top, height)) b.bottom = top, moved = true;
            if (crosses(b.top, top, height)) b.top = top + height, moved = true;
        };
        // Raising the bottom edge to a cut line's top can make it cut a taller line
        // beside it: repeat until no line crosses. Likewise for the top edge.
        while (moved) {
            moved = false;
            for (std::size_t i : lines.texts) each_line(texts[i], trim);
            if (with_items)
                for (const DrawnRect& item : lines.items) trim(item.y, item.height);
        }
        return b;
    };
    // An area lower than any whole item still shows the whole lines that fit.
    for (const bool with_items : {true, false})
        if (const Band b = trimmed(with_items); b.bottom > b.top) return b;
    return band;
}

Band scroll_area(App& app, std::string_view id, std::string_view name, const Box& box,
                 const std::function<void()>& content, Edges edges) {
    const auto offset = apply_scroll_request(app, name);
    ImGui::SetCursorScreenPos({box.left, box.top});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    const std::string child_id(id);
    Band shown{box.top, box.top};
    if (ImGui::BeginChild(child_id.c_str(), {std::max(box.width(), 1.0f), std::max(box.height(), 1.0f)},
                          false, ImGuiWindowFlags_NoBackground)) {
        if (offset) ImGui::SetScrollY(*offset);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int first_command = list->CmdBuffer.Size - 1;
        const ImVec2 low = list->GetClipRectMin(), high = list->GetClipRectMax();
        shown = {low.y, high.y};
        if (edges == Edges::WholeLines) {
            begin_line_collection();
            content();
            const LineCollection lines = end_line_collection();
            DrawingRecord* record = current_text_record();
            static const std::vector<DrawnText> no_texts;
            shown = whole_line_band(shown, record != nullptr ? record->texts : no_texts, lines);
            clip_to_band(list, first_command, low, high, shown, record != nullptr ? &record->texts : nullptr,
                         lines.texts);
        } else {
            content();
        }
        record_scroll_offset(app.regions, name, ImGui::GetScrollY());
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
    return shown;
}

}  // namespace torven
