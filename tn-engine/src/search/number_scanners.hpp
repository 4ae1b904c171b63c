// The small scanners of question text that the documented-question reader
// and the question readers share: number lists written in a question, the
// unit written after a number, and an input value written back as JSON.
// Each gives a value or none; none of them reports an error.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/question_tokens.hpp"
#include "tn/input_value.hpp"
#include "tn/json_value.hpp"
#include "units/units.hpp"

namespace tn {

inline constexpr std::size_t number_list_items_max = 2000;  // per array
inline constexpr std::size_t unit_tokens_max = 7;

struct UnitReading {
    std::string unit_text{};  // the unit tokens' texts joined
    std::size_t token_count = 0;
    Unit unit{};
};

// "[1, 2]", "(1, 2)", "[[1, 2], [3, 4]]" with at most three levels; none for anything else.
std::optional<JsonValue> parse_number_list(std::string_view text);
// Numbers within 1e-9 of the larger magnitude; arrays item by item; nothing else is equal.
bool json_numbers_equal(const JsonValue& a, const JsonValue& b);
// The longest run of at most 7 tokens after tokens[p] whose joined text is a unit.
std::optional<UnitReading> read_unit_tokens(const std::vector<QuestionToken>& tokens, std::size_t p);
JsonValue input_value_to_json(const InputValue& v);

// |a - b| <= max(|a|, |b|, 1e-300) * tolerance, both finite.
bool numbers_agree(double a, double b, double tolerance);
inline constexpr double slot_tolerance = 1e-9;

}  // namespace tn
