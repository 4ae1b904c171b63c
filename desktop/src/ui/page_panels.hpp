// The panels and windows the frame lays out: the top bar, the central content
// (model page or capability page) and the two floating windows' contents.
// Each draws into the current toolkit window and queues actions on the App.
#pragma once
#include <optional>

#include "app/app.hpp"
#include "app/page_arrangement.hpp"
#include "data/catalogue.hpp"
#include "ui/theme.hpp"

namespace torven {

void draw_top_bar(App& app, const Theme& theme, bool wide, const Box& screen);
void show_central_content(App& app, const Theme& theme, const Box& area);
void show_model_page(App& app, const Theme& theme, std::string_view model, const Box& area);
// The clicked capability's key, if any.
void show_topic_cards(const IndexModel& model, const Theme& theme, ScreenRegions& regions,
                      std::optional<std::string>& clicked);
// True when Close was clicked.
bool draw_about(const Theme& theme, Renderer renderer);
// The action its pager or Close chose in this frame.
std::optional<Action> draw_enlarged_figure(App& app, const Theme& theme, const Box& window);

// The model page's topic columns for an available width: 1 to 3.
int topic_columns(float available_width);
// "1,234,567"
std::string group_thousands(std::uint64_t count);
// "Drawn with OpenGL (opengl)."
std::string drawn_with_line(std::optional<Renderer> current, Renderer renderer);

}  // namespace torven
