// The frame is one undecorated panel over the whole viewport; a theme is the
// toolkit's own dark or light style.
#include "ui/app_frame.hpp"

#include <imgui.h>

#include "app/app.hpp"
#include "ui/text_record.hpp"
#include "ui/theme.hpp"

namespace torven {

namespace {

// The window is one panel filling the viewport; the panels of the pages go inside it.
constexpr ImGuiWindowFlags page_flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoBringToFrontOnFocus;

}  // namespace

void draw_app_frame(App& app) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    app.drawn = {};
    begin_text_record(&app.drawn);
    if (ImGui::Begin("torven", nullptr, page_flags)) text_label(app.title, theme_for(app.dark).text);
    ImGui::End();  // always, whatever Begin returned
    begin_text_record(nullptr);
}

bool toolkit_style_is_dark() {
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return background.x + background.y + background.z < 1.5f;
}

void set_toolkit_scale(float scale) {
    ImGui::GetStyle().ScaleAllSizes(scale);
    ImGui::GetIO().FontGlobalScale = scale;
}

}  // namespace torven
