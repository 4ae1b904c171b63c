// The panels and windows the frame lays out: the top bar, the central content
// (model page or capability page) and the two floating windows' contents.
// Each draws into the current toolkit window and queues actions on the App.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
bool draw_about(const Theme& theme, Renderer renderer, ScreenRegions& regions);
// The action its pager or Close chose in this frame.
std::optional<Action> draw_enlarged_figure(App& app, const Theme& theme, const Box& window);

// The left panel: the search field, its results or the tree of topics.
void draw_navigation_panel(App& app, const Theme& theme, const Box& area);
void record_nav_row(ScreenRegions& regions, const Box& clip, std::string_view kind, std::string_view label,
                    std::optional<std::string> target, std::uint8_t open, std::uint8_t selected,
                    const DrawnRect& rect);

// Regions the ask box drew, recorded by the frame afterwards.
using AskRegions = std::vector<std::pair<std::string, DrawnRect>>;
void show_ask_box(const Box& area, bool focused, const Theme& theme, bool short_window,
                  std::string_view example, App& app, AskRegions& regions, bool& submit);
// The example of the hint in a short window: cut to what a field of that width holds.
std::string shortened_example(std::string_view example, float field_width);
std::string trimmed_text(std::string_view text);

// The card of a question that nothing read; sets close or chosen (from 1).
void show_unread_card(const Theme& theme, const UnreadQuestion& unread, const std::string& asked_question,
                      const Page& page, ScreenRegions& regions, float width, bool& close,
                      std::optional<std::uint64_t>& chosen);
// The card of the reading the open page came from; queues its actions.
void show_reading_card(const Theme& theme, const std::string& asked_question, std::vector<Action>& actions,
                       const QuestionRead& reading, bool own, const CapabilityPage& page,
                       ScreenRegions& regions, float width);
// The lead words of the reading card: "Read as" or "Closest match".
std::string_view reading_lead_words(const QuestionRead& reading, bool own);

// The model page's topic columns for an available width: 1 to 3.
int topic_columns(float available_width);
// "1,234,567"
std::string group_thousands(std::uint64_t count);
// "Drawn with OpenGL (opengl)."
std::string drawn_with_line(std::optional<Renderer> current, Renderer renderer);

}  // namespace torven
