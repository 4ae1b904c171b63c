// A column 460 points wide; the renderer line names the one drawing now and
// the one the window was started with, which differ only while a start fails.
#include <fmt/format.h>

#include <imgui.h>

#include "data/catalogue.hpp"
#include "platform/data_folder.hpp"
#include "program/about_texts.hpp"
#include "program/identity.hpp"
#include "ui/page_helpers.hpp"
#include "ui/page_panels.hpp"
#include "ui/text_record.hpp"
#include "ui/widget_helpers.hpp"

namespace torven {

namespace {

// Draws the About column from top to bottom: title and version, the size of the loaded catalogue,
// keyboard help, renderer and data folder, maker and licence lines, and last a Close button. The
// text helpers only build strings, and draw_about sets them as labels under one common width. Its
// result is true in the frame in which Close was clicked; the closing itself is left to the
// caller.
constexpr float column_width = 460;

// front() is read only when the catalogue holds exactly one model, so an empty catalogue takes the
// last return and reads "0 models, 0 capabilities."
std::string model_size_line() {
    const auto& models = load_catalogue();
    std::uint64_t total = 0;
    for (const IndexModel& model : models)
        for (const IndexTopic& topic : model.topics) total += topic.caps.size();
    if (models.size() == 1)
        return fmt::format("{} capabilities in {} topics (model version {}).{}", group_thousands(total),
                           models.front().topics.size(), models.front().version, about_download_sentence);
    return fmt::format("{} models, {} capabilities.", models.size(), group_thousands(total));
}

}  // namespace

std::string group_thousands(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits still to come, this one included, are a
        // multiple of three. For 12345 that is at i = 2, with three left, which gives 12,345; the
        // test on i keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string drawn_with_line(std::optional<Renderer> current, Renderer renderer) {
    return fmt::format("Drawn with {} ({}).", renderer_title(current), renderer_name(renderer));
}

bool draw_about(const Theme& theme, Renderer renderer, ScreenRegions& regions) {
    constexpr float body = 14.5f, small = 12.5f;
    // An item without height that claims the whole column width, so the content stays 460 wide
    // however short the texts are.
    ImGui::Dummy({column_width, 0});
    text_label(app_title(), theme.accent, "bold", 24);
    text_label(fmt::format("Version {}", version), theme.text_muted, "proportional", body);
    vertical_gap(8);
    wrapped_label(model_size_line(), theme.text, "proportional", body, column_width);
    wrapped_label("Everything is computed on this computer. The app makes no network connection.", theme.text,
                  "proportional", body, column_width);
    vertical_gap(8);
    caption_label(theme.text_faint, "Keyboard");
    wrapped_label(
        "Enter ask · Shift+Enter new line · ↑ ↓ earlier questions · Ctrl+K search · Ctrl+L ask box · "
        "Ctrl+Enter compute · Esc close",
        theme.text_muted, "proportional", small, column_width);
    vertical_gap(8);
    caption_label(theme.text_faint, "This computer");
    wrapped_label(drawn_with_line(current_renderer(), renderer), theme.text_muted, "proportional", small,
                  column_width);
    wrapped_label(fmt::format("Crash reports and the log: {}", app_data_dir()), theme.text_muted,
                  "proportional", small, column_width);
    vertical_gap(8);
    wrapped_label(about_maker_line, theme.text, "proportional", small, column_width);
    wrapped_label(about_licence_line, theme.text_faint, "proportional", 11.5f, column_width);
    vertical_gap(8);
    // The cursor is back at the column's left edge here, so adding the column width less the
    // button's own width sets the button flush with the right edge.
    const float start = ImGui::GetCursorPosX();
    ImGui::SetCursorPosX(start + column_width - outline_button_width("Close"));
    const WidgetResponse close = outline_button(theme.border, theme.text_muted, "Close");
    // The Close action's region, as for the enlarged figure's close button.
    record_region(regions, "close_button", close.rect);
    return close.clicked;
}

}  // namespace torven
