// The session owns its toolkit context and fonts; a stand-in texture id lets
// frames run without a renderer, and each frame gets the caller's size, time
// step and mouse, so that layouts are the same from run to run.
#include "ui/toolkit_session.hpp"

#include <imgui.h>

#include <algorithm>
#include <iterator>

#include "ui/fonts.hpp"
#include "ui/text_record.hpp"

namespace torven {

namespace {

// Without a renderer no texture exists; any non-null id lets the frames run.
const ImTextureID no_texture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1));

// The result indexes KeysDown directly, which works because the constructor maps each named key to
// itself.
int toolkit_key(SessionKey key) {
    switch (key) {
        case SessionKey::Tab: return ImGuiKey_Tab;
        case SessionKey::Up: return ImGuiKey_UpArrow;
        case SessionKey::Down: return ImGuiKey_DownArrow;
        case SessionKey::Enter: return ImGuiKey_Enter;
        case SessionKey::Escape: return ImGuiKey_Escape;
        case SessionKey::Space: return ImGuiKey_Space;
    }
    return ImGuiKey_Space;
}

}  // namespace

ToolkitSession::ToolkitSession(float width, float height, float pixels_per_point)
    : width_(width), height_(height), pixels_per_point_(pixels_per_point) {
    context_ = ImGui::CreateContext();
    // Creating a context makes it current only when there was none, so a second session must
    // select its own explicitly.
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // A null name keeps the toolkit from loading or saving window settings, so no run depends on
    // an earlier one.
    io.IniFilename = nullptr;
    // The keyboard moves between widgets as in the window.
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    io.LogFilename = nullptr;
    io.DisplaySize = {width, height};
    io.DisplayFramebufferScale = {pixels_per_point, pixels_per_point};
    // Named keys are their own indices here, as the frames' input gives them.
    for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = key;
    install_fonts(pixels_per_point);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Called for its effect: it builds the font atlas, which must exist before the first frame.
    // The pixels themselves are not used here, and the fonts must be installed beforehand.
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    io.Fonts->SetTexID(no_texture);
}

ToolkitSession::~ToolkitSession() {
    // The thread's record pointer may still refer to this object's member, for instance when a
    // callback threw in mid-frame. Clearing it prevents later texts from being written to a
    // destroyed record; another session's record is left alone.
    if (current_text_record() == &record_) begin_text_record(nullptr);
    ImGui::SetCurrentContext(context_);
    // Done while this session's context is still alive and current.
    forget_fonts();
    ImGui::DestroyContext(context_);
}

const DrawingRecord& ToolkitSession::run_frame(const std::function<void()>& draw, const FrameInput& input) {
    return frame(draw, input, true);
}

const DrawingRecord& ToolkitSession::run_bare_frame(const std::function<void()>& draw,
                                                    const FrameInput& input) {
    return frame(draw, input, false);
}

const DrawingRecord& ToolkitSession::frame(const std::function<void()>& draw, const FrameInput& input,
                                           bool in_window) {
    // Sessions may take turns, so each frame selects its own context, which stays current
    // afterwards. All input is set before NewFrame, which reads it.
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {width_, height_};
    // The toolkit needs a positive time step, so zero or less becomes a sixtieth of a second.
    io.DeltaTime = input.seconds > 0 ? input.seconds : 1.0f / 60;
    // One negative coordinate is enough to mean no pointer; the toolkit's own sign for that is the
    // lowest float in both.
    io.MousePos = input.mouse_x < 0 || input.mouse_y < 0 ? ImVec2(-FLT_MAX, -FLT_MAX)
                                                         : ImVec2(input.mouse_x, input.mouse_y);
    io.MouseDown[0] = input.mouse_down;
    // Keys do not carry over: one is down only in frames that list it. Pressing it afresh
    // therefore takes a frame without it in between.
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    for (SessionKey key : input.keys) io.KeysDown[toolkit_key(key)] = true;
    io.KeyShift = input.shift;
    io.KeyCtrl = input.ctrl;
    if (!input.typed.empty()) io.AddInputCharactersUTF8(input.typed.c_str());
    // The returned reference is to this same member, so the next frame overwrites it; a caller
    // comparing two frames must copy the first.
    record_ = {};
    begin_text_record(&record_);
    ImGui::NewFrame();
    if (!in_window) {
        draw();
    } else {
        open_window(draw);
    }
    // The toolkit resets the requested cursor at the start of each frame, so it is read after the
    // drawing.
    hand_cursor_ = ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand;
    ImGui::Render();
    // Detached again, so that texts drawn between frames are not added to the finished record.
    begin_text_record(nullptr);
    return record_;
}

void ToolkitSession::open_window(const std::function<void()>& draw) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({width_, height_});
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus;
    // End is owed whether or not Begin reports the window visible, so it stands outside the
    // condition.
    if (ImGui::Begin("session", nullptr, flags)) draw();
    ImGui::End();
}

ImDrawData* ToolkitSession::draw_data() const {
    ImGui::SetCurrentContext(context_);
    // Null until a first frame has been rendered; afterwards valid until the next frame begins.
    return ImGui::GetDrawData();
}

bool ToolkitSession::has_open_popup() const {
    ImGui::SetCurrentContext(context_);
    // The two flags ask about a pop-up of whatever identity, at whatever depth of the stack.
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
}

std::vector<std::pair<float, float>> ToolkitSession::separator_points() const {
    ImGui::SetCurrentContext(context_);
    // Vertices are matched by packed colour alone. apply_theme gives borders the same colour as
    // separators, so the vertices of border outlines are returned too.
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Separator);
    std::vector<std::pair<float, float>> points;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int n = 0; data != nullptr && n < data->CmdListsCount; ++n)
        for (const ImDrawVert& vertex : data->CmdLists[n]->VtxBuffer)
            if (vertex.col == colour) points.emplace_back(vertex.pos.x, vertex.pos.y);
    return points;
}

}  // namespace torven
