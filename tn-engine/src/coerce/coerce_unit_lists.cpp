// A list of values typed with their units ("100 ohm, 2.5 kohm and 4 kohm", "1, 2.2 and 4.7
// kohm"), read for a vector input whose numbers are in one unit: each value is converted to that
// unit. Read only where the plain list of numbers fails, so every list that read before reads the
// same.
#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/coerce.hpp"
#include "pack/procedure.hpp"
#include "py/value_text.hpp"
#include "pymath/number_readers.hpp"
#include "tn/ascii_text.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

// One value of the list: its number and the unit written after it, if any.
struct UnitPiece {
    std::string text;
    double number = 0.0;
    std::string unit_text;
    std::string number_text;  // the decimal as typed, which a unit's power of ten folds into
};

// The word "and" between white space (or the text's ends) at byte i.
bool and_word_at(std::string_view t, std::size_t i) {
    if (t.substr(i, 3) != "and" && t.substr(i, 3) != "AND" && t.substr(i, 3) != "And") return false;
    const bool open = i == 0 || t[i - 1] == ' ' || t[i - 1] == '\t';
    const bool close = i + 3 == t.size() || t[i + 3] == ' ' || t[i + 3] == '\t';
    return open && close;
}

// The pieces between commas, semicolons and the word "and", trimmed, empty ones dropped.
std::vector<std::string> list_pieces(std::string_view text) {
    std::string_view t = text_trim_white_space(text);
    if (t.size() > 1 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    std::vector<std::string> out;
    std::size_t start = 0;
    const auto keep = [&](std::size_t end) {
        const std::string_view piece = text_trim_white_space(t.substr(start, end - start));
        if (!piece.empty()) out.emplace_back(piece);
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == ',' || t[i] == ';') {
            keep(i);
            start = i + 1;
        } else if (and_word_at(t, i)) {
            keep(i);
            start = i + 3;
        }
    }
    keep(t.size());
    return out;
}

// "4.7 kohm", "-5 V", "4k7": the number and its unit text; none when it starts with no number or
// its rest is no unit.
std::optional<UnitPiece> read_piece(std::string_view piece, bool resistance) {
    std::string text(text_trim_white_space(piece));
    if (text.starts_with("\u2212")) text.replace(0, 3, "-");
    if (resistance) {
        if (const auto code = read_resistor_code(text)) {
            const std::optional<double> x = parse_float_text(code->number);
            if (x) return UnitPiece{text, *x, std::string(code->unit), code->number};
        }
    }
    std::size_t end = 0;
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    const std::size_t digits_from = end;
    while (end < text.size() && (ascii_is_digit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    if (end == digits_from) return std::nullopt;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        const std::size_t exponent_from = e;
        while (e < text.size() && ascii_is_digit(static_cast<unsigned char>(text[e]))) ++e;
        if (e > exponent_from) end = e;
    }
    const std::string_view number = std::string_view(text).substr(0, end);
    const std::optional<double> x = parse_float_text(number);
    if (!x || !std::isfinite(*x)) return std::nullopt;
    const std::string_view rest = text_trim_white_space(std::string_view(text).substr(end));
    if (!rest.empty() && !parse_unit(rest)) return std::nullopt;
    return UnitPiece{text, *x, std::string(rest), std::string(number)};
}

std::string wrong_unit(const InputSpec& spec, std::string_view piece) {
    return fmt::format("{}: {} is not a value in {} or another unit of its kind", spec.symbol,
                       input_excerpt_repr(piece), spec.list_unit);
}

// The pieces' numbers in the list's unit; a piece without a unit is in the list's unit, or in the
// last piece's when only the last has one ("1, 2.2 and 4.7 kohm").
Result<std::vector<double>, std::string> in_list_unit(const InputSpec& spec, std::vector<UnitPiece> pieces,
                                                      bool share_last_unit) {
    std::size_t with_unit = 0;
    for (const UnitPiece& p : pieces) with_unit += p.unit_text.empty() ? 0 : 1;
    if (share_last_unit && with_unit == 1 && !pieces.back().unit_text.empty())
        for (UnitPiece& p : pieces) p.unit_text = pieces.back().unit_text;
    std::vector<double> out;
    out.reserve(pieces.size());
    if (with_unit == 0) {
        for (const UnitPiece& p : pieces) out.push_back(p.number);
        return out;
    }
    const auto list = parse_unit(spec.list_unit);
    for (const UnitPiece& p : pieces) {
        if (p.unit_text.empty()) {
            out.push_back(p.number);
            continue;
        }
        const auto unit = parse_unit(p.unit_text);
        if (!list || !unit || !(unit->dimension == list->dimension) || unit->offset != 0.0 ||
            list->offset != 0.0)
            return tn::unexpected(wrong_unit(spec, p.text));
        const double x = p.number_text.empty() ? unit_convert(p.number, *unit, *list)
                                               : unit_text_convert(p.number_text, *unit, *list);
        if (!std::isfinite(x))
            return tn::unexpected(fmt::format("{}: {} is not a finite number in {}", spec.symbol,
                                              input_excerpt_repr(p.text), spec.list_unit));
        out.push_back(x);
    }
    return out;
}

bool is_ohm(std::string_view unit) {
    return unit == "ohm" || unit == "\u03A9";
}

}  // namespace

std::optional<Result<std::vector<double>, std::string>> vector_with_units(const InputSpec& spec,
                                                                          const InputValue& value) {
    const bool resistance = is_ohm(spec.list_unit);
    std::vector<UnitPiece> pieces;
    if (value.kind() == InputValue::Kind::Text) {
        for (const std::string& text : list_pieces(value.as_text())) {
            auto piece = read_piece(text, resistance);
            if (!piece) return std::nullopt;
            pieces.push_back(std::move(*piece));
        }
        if (pieces.empty()) return std::nullopt;
        // Values with units need the list's unit to be converted to.
        if (spec.list_unit.empty())
            for (const UnitPiece& p : pieces)
                if (!p.unit_text.empty()) return std::nullopt;
        return in_list_unit(spec, std::move(pieces), true);
    }
    if (spec.list_unit.empty()) return std::nullopt;
    const std::optional<std::vector<InputValue>> items = input_as_list(value);
    if (!items) return std::nullopt;
    for (const InputValue& item : *items) {
        if (item.kind() != InputValue::Kind::Text) {
            auto x = coerce_number(item, spec.symbol);
            if (!x) return std::nullopt;
            pieces.push_back(UnitPiece{"", *x, ""});
            continue;
        }
        auto piece = read_piece(item.as_text(), resistance);
        if (!piece) return std::nullopt;
        pieces.push_back(std::move(*piece));
    }
    return in_list_unit(spec, std::move(pieces), false);
}

std::optional<std::string> list_unit_written(const InputValue& value) {
    std::vector<std::string> texts;
    if (value.kind() == InputValue::Kind::Text) {
        texts = list_pieces(value.as_text());
    } else if (const auto items = input_as_list(value)) {
        for (const InputValue& item : *items)
            if (item.kind() == InputValue::Kind::Text) texts.push_back(item.as_text());
    }
    std::optional<std::string> unit;
    for (const std::string& text : texts) {
        const auto piece = read_piece(text, false);
        if (!piece) return std::nullopt;
        if (!piece->unit_text.empty()) unit = piece->unit_text;
    }
    return unit;
}

}  // namespace tn
