// Which capabilities match a text, as the desktop lists them: the engine's
// ranking with names and topics from the catalogue, in a fixed order, with a
// one-entry cache of the last search. Also the rule that turns a JSON value
// read from a question into an editor's value and unit texts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/json_value.hpp"

namespace torven {

struct SearchItem {
    std::string key;
    std::string name;
    std::string topic;
    std::string model;          // the model's display name
    std::string_view model_id;  // a built-in text, not copied
    float score = 0.0F;
    bool operator==(const SearchItem&) const = default;
};

// The results the search box lists, and so those that automation can pick and report.
inline constexpr std::size_t shown_search_results = 60;

// At most `limit` items, best first. Leading white space is ignored, trailing
// white space is ranked. Never fails; any thread may call it.
std::vector<SearchItem> search_capabilities(std::string_view text, std::size_t limit);
// The same with another ranking of the text (JSON text of ranked capabilities),
// sharing the one cache; search_capabilities ranks with the engine's model.
using Ranking = std::string (*)(std::string_view text, std::size_t limit);
std::vector<SearchItem> search_capabilities_ranked_by(std::string_view text, std::size_t limit,
                                                      Ranking ranking);
// The engine's ranking with this program's model.
std::string engine_ranking(std::string_view text, std::size_t limit);
// Unicode white space removed at both ends.
std::string_view trim_white_space(std::string_view text);
// Name and topic from the catalogue when it lists the key, else the ones given
// (the key when the name is empty).
SearchItem make_search_item(std::string_view model_id, std::string_view key, std::string_view name,
                            std::string_view topic, float score);
// (value text, unit text): a text "12 V" splits into "12" and "V".
std::pair<std::string, std::string> json_display_text(const tn::JsonValue& value);

}  // namespace torven
