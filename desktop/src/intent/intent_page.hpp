// The typed-command layer's model of the window's page: built from the state
// report and moved by the effects of planned actions, so that a later clause of
// one sentence sees the page the earlier clauses will have made.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tn/json_value.hpp"

namespace torven {

struct PageInput {
    std::string symbol;
    std::string meaning;
    std::string value;
    std::string unit;  // the value's unit, or the kind's when that is empty
    std::string type;
    std::vector<std::string> choices;
    bool has_unit = false;  // the input's kind has a unit other than "" and "1"
};

struct PageValue {
    std::string symbol;
    std::string meaning;
    std::string value;
    std::string unit;
};

struct PageResult {
    std::string name;
    std::string open;  // the page path, model "/" capability
};

struct IntentPage {
    std::optional<unsigned> current_figure;
    std::optional<unsigned> enlarged_figure;
    std::string view;  // "home", "model" or "capability"
    std::string capability_name;
    std::vector<PageInput> inputs;
    std::string answer_state;  // "computing", "answer", "refused" or empty
    std::vector<PageValue> answer_values;
    std::string answer_message;
    std::vector<std::string> figure_titles;
    std::string search_text;
    std::vector<PageResult> search_results;
    std::vector<std::string> other_readings;
    std::vector<std::string> closest;
    std::vector<std::string> regions;
    std::string version;
    std::vector<std::string> path_names;
    std::optional<std::string> model_id;
    std::optional<std::string> page_open;
    std::optional<std::string> explanation;
    std::optional<std::string> last_set;
    bool has_find = false;
    bool figures_stale = false;  // recompute the figures before they are used
    bool one_at_a_time = false;
    bool dark = false;
    bool about_open = false;
    bool banner_shown = false;
    bool page_changed = false;  // `regions` no longer describes the screen
    bool tab_shown = false;
    bool is_formula = false;  // the open capability is a formula of the pack
};

// A JSON value as the page reads it: none and null give "", a string its text,
// anything else its compact JSON.
std::string json_text(const tn::JsonValue* value);

}  // namespace torven
