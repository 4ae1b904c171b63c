// The built-in unit table: 49 symbols grouped by byte length, so that a lookup
// picks its group by length and compares bytes, with nothing built at start-up.
#include <optional>
#include <span>
#include <string_view>

#include "units/units.hpp"

namespace tn {
namespace {

// Maps a unit symbol to its base-dimension exponents, its factor to SI and its prefix flag. A
// lookup takes the symbol's size in bytes, gets the matching constant array as a span, scans it in
// order and returns a copy of the entry on an exact match. Nothing here changes at run time, so
// calls share no mutable state and need no order.
struct TableRow {
    std::string_view symbol;
    // For "L" this holds metre exponent 3 and scale 0.001, so 2 L is 0.002 cubic metres.
    UnitEntry entry;
};

// Exponent order: kg, m, s, A, K, mol, cd, rad.
constexpr TableRow length1_rows[] = {
    {"%", {{0, 0, 0, 0, 0, 0, 0, 0}, 0.01, false}}, {"A", {{0, 0, 0, 1, 0, 0, 0, 0}, 1, true}},
    {"C", {{0, 0, 1, 1, 0, 0, 0, 0}, 1, true}},     {"F", {{-1, -2, 4, 2, 0, 0, 0, 0}, 1, true}},
    {"H", {{1, 2, -2, -2, 0, 0, 0, 0}, 1, true}},   {"J", {{1, 2, -2, 0, 0, 0, 0, 0}, 1, true}},
    {"K", {{0, 0, 0, 0, 1, 0, 0, 0}, 1, true}},     {"L", {{0, 3, 0, 0, 0, 0, 0, 0}, 0.001, true}},
    {"N", {{1, 1, -2, 0, 0, 0, 0, 0}, 1, true}},    {"S", {{-1, -2, 3, 2, 0, 0, 0, 0}, 1, true}},
    {"T", {{1, 0, -2, -1, 0, 0, 0, 0}, 1, true}},   {"V", {{1, 2, -3, -1, 0, 0, 0, 0}, 1, true}},
    {"W", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, true}},    {"g", {{1, 0, 0, 0, 0, 0, 0, 0}, 0.001, true}},
    {"h", {{0, 0, 1, 0, 0, 0, 0, 0}, 3600, false}}, {"m", {{0, 1, 0, 0, 0, 0, 0, 0}, 1, true}},
    {"s", {{0, 0, 1, 0, 0, 0, 0, 0}, 1, true}},     {"t", {{1, 0, 0, 0, 0, 0, 0, 0}, 1000, false}},
};

// "Ω" is two bytes in UTF-8, so it sits with the two-letter symbols.
constexpr TableRow length2_rows[] = {
    {"Hz", {{0, 0, -1, 0, 0, 0, 0, 0}, 1, true}},
    {"Nm", {{1, 2, -2, 0, 0, 0, 0, 0}, 1, false}},
    {"Pa", {{1, -1, -2, 0, 0, 0, 0, 0}, 1, true}},
    {"VA", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, true}},
    {"Wb", {{1, 2, -2, -1, 0, 0, 0, 0}, 1, true}},
    {"Wh", {{1, 2, -2, 0, 0, 0, 0, 0}, 3600, true}},
    {"cd", {{0, 0, 0, 0, 0, 0, 1, 0}, 1, false}},
    {"eV", {{1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, true}},
    {"ft", {{0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false}},
    {"hp", {{1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, false}},
    {"hr", {{0, 0, 1, 0, 0, 0, 0, 0}, 3600, false}},
    {"kg", {{1, 0, 0, 0, 0, 0, 0, 0}, 1, false}},
    {"mi", {{0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, false}},
    {"yd", {{0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, false}},
    {"yr", {{0, 0, 1, 0, 0, 0, 0, 0}, 31557600, false}},
    {"\u03A9", {{1, 2, -3, -2, 0, 0, 0, 0}, 1, true}},
};

// Case decides between rows: "Cal" is 4184 J and "cal" 4.184 J. Derived scales are written out, as
// in "mph" = 1609.344 / 3600 = 0.44704 and "rpm" = 2π / 60, with the radian exponent at 1.
constexpr TableRow length3_rows[] = {
    {"Cal", {{1, 2, -2, 0, 0, 0, 0, 0}, 4184, false}},
    {"VAr", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, true}},
    {"atm", {{1, -1, -2, 0, 0, 0, 0, 0}, 101325, false}},
    {"bar", {{1, -1, -2, 0, 0, 0, 0, 0}, 100000, true}},
    {"cal", {{1, 2, -2, 0, 0, 0, 0, 0}, 4.184, true}},
    {"day", {{0, 0, 1, 0, 0, 0, 0, 0}, 86400, false}},
    {"mho", {{-1, -2, 3, 2, 0, 0, 0, 0}, 1, false}},
    {"min", {{0, 0, 1, 0, 0, 0, 0, 0}, 60, false}},
    {"mol", {{0, 0, 0, 0, 0, 1, 0, 0}, 1, true}},
    {"mph", {{0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, false}},
    {"ohm", {{1, 2, -3, -2, 0, 0, 0, 0}, 1, true}},
    {"rad", {{0, 0, 0, 0, 0, 0, 0, 1}, 1, true}},
    {"rpm", {{0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, false}},
    {"var", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, true}},
};

constexpr TableRow length4_rows[] = {
    {"mmHg", {{1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, false}},
};

// The span views a constant array, so it stays valid after the return. A row is found only if its
// array matches its byte count here; a five-byte symbol would need a new array and case.
std::span<const TableRow> rows_of_length(std::size_t bytes) {
    switch (bytes) {
        case 1: return length1_rows;
        case 2: return length2_rows;
        case 3: return length3_rows;
        case 4: return length4_rows;
        // Empty text and symbols over four bytes get an empty span, so the caller's loop never
        // runs.
        default: return {};
    }
}

}  // namespace

// Prefixes are not split off: "km" has no row and gives none, while "kg" is found whole through
// its own row.
std::optional<UnitEntry> unit_lookup(std::string_view symbol) {
    for (const TableRow& row : rows_of_length(symbol.size()))
        if (row.symbol == symbol) return row.entry;
    return std::nullopt;
}

}  // namespace tn
