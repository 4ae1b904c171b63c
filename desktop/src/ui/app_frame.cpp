// Whether the toolkit's current style is a dark one, judged by the window
// background's brightness, for a start before the program's theme is chosen.
#include "ui/app_frame.hpp"

#include <imgui.h>

namespace torven {

bool toolkit_style_is_dark() {
    const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
    return background.x + background.y + background.z < 1.5f;
}

}  // namespace torven
