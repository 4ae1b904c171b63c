// Pronunciation rules: written forms and the spoken forms that replace them in
// the text a speech program is given. A rule starts only where a word may start
// and ends where the word ends, so "V" is read in "5V" but not in "Vout".
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct Pronunciation {
    std::string written, spoken;
};
using Pronunciations = std::vector<Pronunciation>;

// The object form {"written": "spoken"} (keys from "_" skipped) or the list form
// [["written", "spoken"], ...], in matching order: longer written forms first,
// then by bytes, read order kept between equal forms. Empty written forms are dropped.
tn::Result<Pronunciations, std::string> parse_pronunciations(const tn::JsonValue& value);
std::string apply_pronunciations(const Pronunciations& rules, std::string_view text);

}  // namespace torven
