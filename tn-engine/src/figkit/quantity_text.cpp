// Values as figures label them: a number with its unit and an SI prefix
// ("4.7 kΩ"), and the display text of one output of an answer. Plain text;
// whoever draws it escapes it.
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tn/figure_kit.hpp"
#include "tn/format.hpp"
#include "tn/json_text.hpp"

namespace tn {

namespace {

constexpr unsigned quantity_digits = 4;
constexpr unsigned output_digits = 6;

constexpr std::string_view ohm_sign = "\u03A9";

constexpr std::array<std::string_view, 17> prefixable_units = {
    "A", "F", "H", "J", "N", "S", "T", "V", "W", "m", "s", "\u03A9", "Hz", "VA", "Wb", "Pa", "var"};

struct SiPrefix {
    int exponent;
    double scale;  // 10^exponent, the double nearest to it
    std::string_view text;
};

constexpr std::array<SiPrefix, 9> si_prefixes = {{{-12, 1e-12, "p"},
                                                  {-9, 1e-9, "n"},
                                                  {-6, 1e-6, "\u00B5"},
                                                  {-3, 1e-3, "m"},
                                                  {0, 1.0, ""},
                                                  {3, 1e3, "k"},
                                                  {6, 1e6, "M"},
                                                  {9, 1e9, "G"},
                                                  {12, 1e12, "T"}}};
constexpr std::size_t unscaled_prefix = 4;

bool takes_prefix(std::string_view unit) {
    for (const std::string_view u : prefixable_units) {
        if (u == unit) return true;
    }
    return false;
}

// Three decades per prefix from p to T; below 1e-12 the number stays unscaled,
// from 1e12 up it stays in T whatever its size.
std::size_t prefix_index_for(double magnitude) {
    const double decade = std::floor(std::log10(magnitude));
    if (decade <= -13) return unscaled_prefix;
    if (decade >= 12) return si_prefixes.size() - 1;
    return static_cast<std::size_t>(std::floor((decade + 12) / 3));
}

std::string with_unit(std::string number, std::string_view prefix, std::string_view unit) {
    number += ' ';
    number += prefix;
    number += unit;
    return number;
}

}  // namespace

std::string_view unit_display_text(std::string_view unit) {
    if (unit == "ohm" || unit == "Ohm" || unit == "ohms") return ohm_sign;
    return unit;
}

std::string titled_with_unit(std::string_view label, std::string_view unit) {
    if (unit.empty() || unit == "1") return std::string(label);
    const std::string_view shown = unit_display_text(unit);
    std::string_view head = label;
    // "... in Hz" already names the unit that the bracket will carry.
    for (const std::string_view written : {unit, shown, std::string_view("ohms")}) {
        const std::string tail = " in " + std::string(written);
        if (head.size() > tail.size() && head.ends_with(tail)) {
            head.remove_suffix(tail.size());
            break;
        }
    }
    const std::string bracket = " (" + std::string(shown) + ")";
    if (head.ends_with(bracket)) return std::string(head);
    return std::string(head) + bracket;
}

std::string format_quantity(double value, std::string_view unit) {
    if (unit == "1") return std::isfinite(value) ? number_text(value, quantity_digits) : "?";
    const std::string_view shown = unit_display_text(unit);
    if (!std::isfinite(value)) return "?";
    if (!takes_prefix(shown) || value == 0.0)
        return with_unit(number_text(value, quantity_digits), "", shown);
    std::size_t index = prefix_index_for(std::fabs(value));
    // 999.96 V rounds to 1000 V at four digits: written 1 kV instead.
    if (index + 1 < si_prefixes.size() &&
        number_text(std::fabs(value / si_prefixes[index].scale), quantity_digits) == "1000")
        ++index;
    return with_unit(number_text(value / si_prefixes[index].scale, quantity_digits), si_prefixes[index].text,
                     shown);
}

std::optional<std::string> output_text(std::span<const AnswerValue> values, std::string_view name) {
    for (const AnswerValue& entry : values) {
        if (entry.symbol != name) continue;
        const JsonValue& value = entry.value;
        switch (value.kind()) {
            case JsonKind::Null: return std::nullopt;
            case JsonKind::Bool: return value.as_bool() ? "yes" : "no";
            case JsonKind::Number: {
                const double x = json_number_to_double(value.number_text());
                if (!std::isfinite(x)) return std::nullopt;
                return number_text(x, output_digits);
            }
            case JsonKind::String: return value.as_string();
            case JsonKind::Array:
            case JsonKind::Object: return json_compact(value);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace tn
