// The clause readers of the dispatcher, in its try order, and the helpers that
// only they share. Each takes one clause's tokens and, where it needs it, the
// page model, and answers not mine, a message or a plan (clause_result.hpp).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "intent/clause_result.hpp"
#include "intent/intent_page.hpp"
#include "intent/tokens.hpp"

namespace torven {

struct SearchItem;

// Sentence clean-up and refusals
Tokens strip_politeness(Tokens tokens);
ClauseResult read_refused_request(TokenSpan tokens);

// The window's own commands: help, quit, home, the navigation, the theme, About, the version
ClauseResult read_help_request(TokenSpan tokens);
ClauseResult read_quit_request(TokenSpan tokens);
ClauseResult read_home_request(TokenSpan tokens);
ClauseResult read_nav_request(TokenSpan tokens);
ClauseResult read_theme_request(TokenSpan tokens);
ClauseResult read_about_request(TokenSpan tokens);
ClauseResult read_version_question(TokenSpan tokens, const IntentPage& page);
ClauseResult read_screenshot_request(TokenSpan tokens, IntentPage& page);
ClauseResult read_copy_request(TokenSpan tokens, std::string_view view);
ClauseResult read_close_request(TokenSpan tokens, const IntentPage& page);

// Compute, reset, tabs, questions about the screen, choosing
ClauseResult read_compute_or_reset(TokenSpan tokens, std::string_view view);
ClauseResult read_tab_clause(TokenSpan tokens, const IntentPage& page);
ClauseResult read_screen_question(TokenSpan tokens, const IntentPage& page);
ClauseResult read_choose_request(TokenSpan tokens, const IntentPage& page);

// Values: relative changes and new values
ClauseResult read_relative_change(TokenSpan tokens, const IntentPage& page);
ClauseResult read_set_input(TokenSpan tokens, const IntentPage& page);

// Figures, scrolling, the window's size, waiting
ClauseResult read_figure_clause(TokenSpan tokens, IntentPage& page);
ClauseResult read_scroll_clause(TokenSpan tokens, std::string_view view);
ClauseResult read_resize_clause(TokenSpan tokens);
ClauseResult read_wait_clause(TokenSpan tokens);

// Solving for an input, search, opening
ClauseResult read_solve_for(TokenSpan tokens, const IntentPage& page);
ClauseResult read_search_request(TokenSpan tokens);
ClauseResult read_open_request(TokenSpan tokens, const std::vector<std::string>& mentioned_symbols);
// The hits of this model whose capability has an input for every symbol (ASCII case folded); all without
// symbols.
std::vector<const SearchItem*> capability_with_inputs_step(const std::vector<const SearchItem*>& hits,
                                                           const std::vector<std::string>& symbols);

// The item number a clause names ("second", "3rd", "last", "number 4", "#2"); may be 0 or past n.
std::optional<std::uint64_t> ordinal_in_words(TokenSpan tokens, std::uint64_t n);
// Digits with one optional "+", within 64 bits.
std::optional<std::uint64_t> whole_number(std::string_view text);

// The figure a clause means: its number (from 1), none, or the message that says why not.
struct NoFigure {};
using FigureReference = std::variant<NoFigure, std::uint64_t, Message>;
FigureReference find_figure_reference(TokenSpan tokens, IntentPage& page);
bool mentions_this(TokenSpan tokens);

}  // namespace torven
