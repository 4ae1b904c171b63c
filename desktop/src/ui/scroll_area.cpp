// A scroll request is taken once: to the top, to the end, or by an amount from
// the offset recorded in the last frame, never above the top.
#include "ui/scroll_area.hpp"

#include <algorithm>

#include <imgui.h>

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

void scroll_area(App& app, std::string_view id, std::string_view name, const Box& box,
                 const std::function<void()>& content) {
    const auto offset = apply_scroll_request(app, name);
    ImGui::SetCursorScreenPos({box.left, box.top});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    const std::string child_id(id);
    if (ImGui::BeginChild(child_id.c_str(), {std::max(box.width(), 1.0f), std::max(box.height(), 1.0f)},
                          false, ImGuiWindowFlags_NoBackground)) {
        if (offset) ImGui::SetScrollY(*offset);
        content();
        record_scroll_offset(app.regions, name, ImGui::GetScrollY());
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

}  // namespace torven
