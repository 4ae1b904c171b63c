// The page model's life inside one reading: built from the state report, moved
// by each planned action as the window will move, brought to a newly opened
// capability page, and its figure titles recomputed when a figure is meant.
#pragma once
#include <string_view>
#include <vector>

#include "action/action.hpp"
#include "intent/intent_page.hpp"
#include "tn/json_value.hpp"

namespace torven {

// A malformed or partial report is no error: missing keys read as empty texts, lists and flags.
IntentPage intent_page_from_report(const tn::JsonValue& report);
// The entries of a report's search results: none unless the value is an array;
// a missing name or page path reads as an empty text.
std::vector<PageResult> search_result_step(const tn::JsonValue* results);
// The change the action will make to the page, so that a later clause sees it.
void apply_action(IntentPage& page, const Action& action);
// A newly opened capability page: the page's own state reset, and for this
// program's model the inputs at the worked example (a formula's target left out).
void intent_page_open(IntentPage& page, std::string_view model_id, std::string_view key);
// When the figures are marked stale: the mark cleared, and the titles those of
// the figures the page's inputs give now (none when they do not solve).
void refresh_page_figures(IntentPage& page);

}  // namespace torven
