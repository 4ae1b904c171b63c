// Units as people write them after a number ("120 ohms", "4.7 µF", "2 kilo
// ohm", "10 per cent") turned into the short unit text the input parser reads,
// each unit's base and factor, and the check of a number's unit against the
// input that is to take it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "intent/intent_page.hpp"
#include "intent/numbers.hpp"
#include "intent/tokens.hpp"
#include "tn/result.hpp"

namespace torven {

struct UnitReading {
    std::string unit;
    std::size_t words_used = 1;  // 1 or 2
};
struct UnitScale {
    std::string base;
    double factor = 1;  // one unit in base units
};
struct ValueWithUnit {
    std::string value;
    std::optional<std::string> unit;
};

// The unit that begins at `at`; none past the end or for a word that is no unit.
std::optional<UnitReading> read_unit(TokenSpan tokens, std::size_t at);
// Exact, case-sensitive texts: "kohm" is 1000 "ohm"; none for any other text.
std::optional<UnitScale> unit_scale(std::string_view unit);
// The value text and unit to set, or the message that says why the number does not fit.
tn::Result<ValueWithUnit, std::string> unit_for_input(const PageInput& input, const NumberReading& reading);
// The reading's value in the input's unit, or the message that says why it has none.
tn::Result<double, std::string> value_in_input_unit(const PageInput& input, const NumberReading& reading);

UnitReading unit_words_result(std::string_view unit);
// "Mohm" for the word after a typed "M" when it is an ohm word.
std::optional<std::string> mega_ohm_word(std::string_view word);

}  // namespace torven
