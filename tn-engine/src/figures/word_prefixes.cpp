// Prefix offers for the last stage: only texts of letters and blanks are cut,
// lengths spread evenly, and labels show a prefix by its end.
#include "figures/word_prefixes.hpp"

#include <algorithm>

#include "figures/figure_plan.hpp"
#include "py/unicode_props.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"

namespace tn {

namespace {

constexpr std::size_t shortest_word = 3;
constexpr std::size_t longest_word = 400;
constexpr std::size_t prefix_label_length = 6;

// Only letters and blanks: cutting a code or a formula short gives texts the
// capability refuses, so those are not offered for prefixes.
bool is_word_text(std::string_view text) {
    const std::u32string chars = utf8_decode(text);
    if (chars.size() < shortest_word || chars.size() > longest_word) return false;
    return std::ranges::all_of(chars, [](char32_t c) { return c == U' ' || uni_is_alphabetic(c); });
}

}  // namespace

std::vector<TextInput> text_inputs(const FigurePlan& plan, std::size_t n) {
    std::vector<TextInput> found;
    for (const NamedInput& input : plan.inputs) {
        if (found.size() >= n) break;
        const auto d = std::ranges::find(plan.descriptors, input.name, &InputDescriptor::symbol);
        if (d == plan.descriptors.end() || d->type != "text") continue;
        std::optional<std::string> text = input_value_text(input.value);
        if (text && is_word_text(*text)) found.push_back({input.name, std::move(*text)});
    }
    return found;
}

std::vector<std::size_t> prefix_lengths(std::size_t length, std::size_t n) {
    std::vector<std::size_t> lengths;
    if (length == 0) return lengths;
    if (n >= length) {
        for (std::size_t l = 1; l <= length; ++l) lengths.push_back(l);
        return lengths;
    }
    if (n <= 1) return {length};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t l = i * (length - 1) / (n - 1) + 1;
        if (lengths.empty() || lengths.back() != l) lengths.push_back(l);
    }
    return lengths;
}

std::vector<std::string> prefix_labels(std::span<const std::size_t> lengths, std::string_view text) {
    std::vector<std::string> labels;
    labels.reserve(lengths.size());
    for (const std::size_t l : lengths)
        labels.push_back(ellipsize_front(text.substr(0, utf8_offset_of_char(text, l)), prefix_label_length));
    return labels;
}

}  // namespace tn
