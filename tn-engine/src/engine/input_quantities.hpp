// Reading a physical input as a number with a unit, and finding which symbol
// of a relation a user's text names (by symbol, kind and role, vocabulary
// phrase or description). Pure functions of their arguments.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/input_value.hpp"

namespace tn {

struct Pack;
struct Unit;
struct RelationSymbol;

struct QuantityReading {
    double number = 0.0;
    std::string unit;         // the default unit when the value carries none
    std::string number_text;  // the decimal as typed ("4.7", "-2.5E-3"); empty for an Integer or Float
    bool operator==(const QuantityReading&) const = default;
};

// An Integer or Float in the default unit, or a Text "number unit"; none otherwise.
std::optional<QuantityReading> split_quantity(const InputValue& value, std::string_view default_unit);
// The reading's SI value in its parsed unit: from the typed decimal where there is one.
double quantity_si(const QuantityReading& reading, const Unit& unit, bool difference);

// The one symbol the text names, or none; never a guess among several.
std::optional<std::string> resolve_target(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                          std::string_view text);
const RelationSymbol* find_symbol(const std::vector<RelationSymbol>& symbols, std::string_view name);
std::string kind_unit(const Pack& pack, std::string_view kind);  // empty for a kind the pack lacks

// A plain number (no unit): Integer, Float, Bool, or a Text such as "1 000",
// "3/4", "2e3"; none for anything else.
std::optional<double> read_plain_number(const InputValue& value);

}  // namespace tn
