// The record is per thread, so that a self-test's toolkit context on another
// thread keeps its texts apart from the window's frame.
#include "ui/text_record.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <utility>

#include "ui/fonts.hpp"
#include "ui/toolkit_colour.hpp"

namespace torven {

namespace {

// The GUI thread's frame; the self-test's contexts on other threads keep their own.
thread_local DrawingRecord* frame_record = nullptr;

// A null list means no collection is open. The pointer serves only to tell one draw list from
// another.
struct Collecting {
    const ImDrawList* list = nullptr;
    LineCollection lines;
};
thread_local Collecting collection;

// Turns the list's clip corners into a position and a size. With no list to ask, the text's own
// rectangle is given, which counts it as wholly visible.
DrawnRect current_clip(const ImDrawList* list, const DrawnRect& otherwise) {
    if (list == nullptr) return otherwise;
    const ImVec2 low = list->GetClipRectMin(), high = list->GetClipRectMax();
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

void record_into(const ImDrawList* list, std::string_view text, std::string_view family, float size,
                 Rgba colour, DrawnRect rect) {
    if (frame_record == nullptr || text.empty()) return;
    // The index is taken before the text is added, so it is the place the text is about to get.
    // The null test matters: a closed collection also holds a null list, and a text with no window
    // would match it.
    if (list != nullptr && list == collection.list)
        collection.lines.texts.push_back(frame_record->texts.size());
    frame_record->texts.push_back(
        {std::string(text), std::string(family), size, colour, rect, current_clip(list, rect)});
}

}  // namespace

void begin_text_record(DrawingRecord* record) {
    frame_record = record;
}

DrawingRecord* current_text_record() {
    return frame_record;
}

void record_text(std::string_view text, std::string_view family, float size, Rgba colour, DrawnRect rect) {
    if (frame_record == nullptr) return;
    // Outside a window (between frames, or a context of another thread) no clip is known.
    const bool in_window = ImGui::GetCurrentContext() != nullptr && ImGui::GetCurrentWindowRead() != nullptr;
    record_into(in_window ? ImGui::GetWindowDrawList() : nullptr, text, family, size, colour, rect);
}

void begin_line_collection() {
    // Replacing the whole struct also drops whatever an unfinished collection left behind.
    collection = {ImGui::GetWindowDrawList(), {}};
}

// Ignored when no collection is open. Unlike texts, items are not matched against the draw list.
void note_whole_item(const DrawnRect& rect) {
    if (collection.list != nullptr) collection.lines.items.push_back(rect);
}

LineCollection end_line_collection() {
    collection.list = nullptr;
    return std::exchange(collection.lines, {});
}

void draw_text(ImDrawList* list, float x, float y, std::string_view text, std::string_view family, float size,
               Rgba colour) {
    ImFont* font = family_font(family, size);
    if (font == nullptr || text.empty()) return;
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    // The font is looked up under the caller's family, but "prose" enters the record as
    // "proportional".
    record_into(list, text, family == "prose" ? "proportional" : family, size, colour,
                {x, y, extent.x, extent.y});
    list->AddText(font, size, {x, y}, toolkit_u32(colour), text.data(), text.data() + text.size());
}

void text_label(std::string_view text, Rgba colour, std::string_view family, float size) {
    ImFont* font = family_font(family, size);
    if (font == nullptr) return;
    ImGui::PushFont(font);
    // The pushed font has its own size, so the window scale makes up the difference: a font of 20
    // at scale 1 needs 0.725 for 14.5. The scale belongs to the window and is put back to 1 below,
    // or later text would keep it.
    ImGui::SetWindowFontScale(size / (font->FontSize * font->Scale));
    // Position and extent are read before the text is submitted, since that moves the cursor. The
    // extent is measured under the pushed font and scale, so it matches what is drawn.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 extent = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    ImGui::PushStyleColor(ImGuiCol_Text, toolkit_vec4(colour));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    record_text(text, family, size, colour, {at.x, at.y, extent.x, extent.y});
}

}  // namespace torven
