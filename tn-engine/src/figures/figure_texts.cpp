// The caption and label texts of figures: the sentence that repeats the user's
// inputs, short value texts, the one-line text of an output and the label of a
// plotted number. Lengths are counted in characters, never in bytes.
#include "figures/figure_texts.hpp"

#include <fmt/format.h>

#include <complex>

#include "py/unicode_props.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"
#include "tn/format.hpp"

namespace tn {
namespace {

// Turns input values, output records and plot targets into the short strings that captions, axis
// titles and value lists show. output_value_text tries its readings in a fixed order and gives
// none when no reading fits, while target_label and output_label look a symbol up in the records
// and fall back to the symbol itself. No state is kept between calls. The limits below cap how
// many inputs or list entries appear and how long a text may be.
constexpr std::size_t inputs_in_sentence = 8;
constexpr std::size_t input_value_chars = 28;
constexpr std::size_t short_text_chars = 48;
constexpr std::size_t label_chars = 48;
// A longer list gets no text at all, whereas list_entries_shown only shortens what is printed.
constexpr std::size_t max_list_entries = 400;
constexpr std::size_t list_entries_shown = 4;
constexpr int figure_digits = 4;

// " V" for a unit; nothing for no unit or the pure number "1".
std::string unit_suffix(std::string_view unit) {
    if (unit.empty() || unit == "1") return std::string();
    // "ohm" as the axis titles and schematics write it.
    return fmt::format(" {}", unit_display_text(unit));
}

// One entry that is not a finite number leaves the whole list without a text. The entries 1 to 5
// give "[1, 2, 3, 4, ...]"; with 1 to 4 there are no dots.
std::optional<std::string> list_value_text(const JsonValue& value) {
    // The empty list must be turned away here: json_numbers accepts it, and the text would become
    // "[]". Testing the size first also avoids converting a list that is too long.
    if (!value.is_array() || value.items().empty() || value.items().size() > max_list_entries)
        return std::nullopt;
    const std::optional<std::vector<double>> numbers = json_numbers(value.items());
    if (!numbers) return std::nullopt;
    std::string text = "[";
    for (std::size_t i = 0; i < numbers->size() && i < list_entries_shown; ++i) {
        if (i > 0) text += ", ";
        text += figure_number_text((*numbers)[i], figure_digits);
    }
    if (numbers->size() > list_entries_shown) text += ", ...";
    text += ']';
    return text;
}

}  // namespace

// The sentence starts with a space because it is appended straight after a caption's last word.
// Inputs after the eighth are left out without a mark.
std::string your_inputs_sentence(std::span<const NamedInput> inputs) {
    if (inputs.empty()) return std::string();
    std::string items;
    for (std::size_t i = 0; i < inputs.size() && i < inputs_in_sentence; ++i) {
        if (i > 0) items += ", ";
        // Null and object inputs also show as "(list)", since input_value_text gives none for all
        // three kinds.
        const std::string value = input_value_text(inputs[i].value).value_or("(list)");
        items += fmt::format("{} = {}", inputs[i].name, ellipsize(value, input_value_chars));
    }
    return fmt::format(" Your inputs: {}.", items);
}

std::optional<std::string> input_value_text(const InputValue& value) {
    switch (value.kind()) {
        case InputValue::Kind::Text: return value.as_text();
        case InputValue::Kind::Integer: return fmt::format("{}", value.as_integer());
        case InputValue::Kind::Float: return float_repr(value.as_float());
        case InputValue::Kind::Bool: return std::string(value.as_bool() ? "true" : "false");
        case InputValue::Kind::Null:
        case InputValue::Kind::List:
        case InputValue::Kind::Object: return std::nullopt;
    }
    // Reached only when kind() is none of the values listed above; without it the function could
    // run off its end.
    return std::nullopt;
}

std::optional<std::string> value_short_text(const JsonValue& value) {
    if (value.is_bool()) return std::string(value.as_bool() ? "yes" : "no");
    if (!value.is_string()) return std::nullopt;
    const std::size_t length = utf8_length(value.as_string());
    if (length == 0 || length > short_text_chars) return std::nullopt;
    return value.as_string();
}

std::optional<std::string> output_value_text(const OutputRecord& record) {
    // The plain number has to be tried before the complex one: complex_from_json accepts a finite
    // number too, and its branch writes no unit, so 5 with unit V would lose the V.
    if (const std::optional<double> x = json_finite_number(record.value))
        return fmt::format("{} = {}{}", record.symbol, figure_number_text(*x, figure_digits),
                           unit_suffix(record.unit));
    if (const std::optional<std::complex<double>> z = complex_from_json(record.value))
        return fmt::format("{} = {}", record.symbol, format_complex(z->real(), z->imag()));
    if (const std::optional<std::string> list = list_value_text(record.value))
        return fmt::format("{} = {}{}", record.symbol, *list, unit_suffix(record.unit));
    if (const std::optional<std::string> text = value_short_text(record.value))
        return fmt::format("{} = {}", record.symbol, *text);
    return std::nullopt;
}

std::string target_label(std::span<const OutputRecord> records, const PlotTarget& target) {
    std::string entry;
    switch (target.kind) {
        case PlotTarget::Kind::Scalar: break;
        // The index counts from 0 but readers see entries from 1, so index 0 becomes ", entry 1".
        case PlotTarget::Kind::Element: entry = fmt::format(", entry {}", target.index + 1); break;
    }
    // Stays null when no record has the target's symbol; the label is then the target's name,
    // without a unit.
    const OutputRecord* record = nullptr;
    for (const OutputRecord& r : records) {
        if (r.symbol == target.name) {
            record = &r;
            break;
        }
    }
    const std::string_view label = record && !record->meaning.empty() ? std::string_view(record->meaning)
                                                                      : std::string_view(target.name);
    // Only the label is shortened, before the entry is added, so a long meaning cannot cut off the
    // entry number.
    return titled_with_unit(ellipsize(capitalize_first(label), label_chars) + entry,
                            record ? std::string_view(record->unit) : std::string_view());
}

std::vector<std::string> choice_value_texts(
    std::span<const std::pair<std::string, std::optional<double>>> pairs) {
    std::vector<std::string> texts;
    texts.reserve(pairs.size());
    for (const auto& [label, number] : pairs)
        texts.push_back(
            fmt::format("{}: {}", label, number ? figure_number_text(*number, figure_digits) : "no answer"));
    return texts;
}

std::string output_label(std::span<const OutputRecord> outputs, std::string_view symbol) {
    for (const OutputRecord& record : outputs) {
        if (record.symbol != symbol) continue;
        return record.meaning.empty() ? record.symbol : record.meaning;
    }
    return std::string(symbol);
}

}  // namespace tn
