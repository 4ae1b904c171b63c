// Words are compared whole, so a label never starts inside a word; characters
// are counted as characters, not bytes.
#include "app/figure_tab_labels.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>

#include "tn/unicode_text.hpp"

namespace torven {

namespace {

constexpr std::size_t label_limit = 34, cut_length = 32;
constexpr std::string_view ellipsis = "…";

std::size_t characters(std::string_view text) {
    return tn::utf8_length(text);
}

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::size_t shared_words(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

std::string joined(const std::vector<std::string_view>& words, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

// Characters from the title's start to the end of word `w`, blanks included.
std::size_t end_of_word(const std::vector<std::string_view>& words, std::size_t w) {
    std::size_t n = 0;
    for (std::size_t i = 0; i <= w && i < words.size(); ++i) n += characters(words[i]) + (i > 0 ? 1 : 0);
    return n;
}

// The title from the word before the first one that differs, after "…": the
// word before keeps the "as" of "… as input voltage varies" when it fits.
std::optional<std::string> from_the_difference(const std::vector<std::string_view>& words,
                                               std::size_t differs) {
    if (differs >= words.size()) return std::nullopt;
    if (differs > 0) {
        std::string with_word_before = fmt::format("{}{}", ellipsis, joined(words, differs - 1));
        if (characters(with_word_before) <= label_limit) return with_word_before;
    }
    return figure_tab_title(fmt::format("{}{}", ellipsis, joined(words, differs)));
}

// The swept input as the caption names it: "{output} as {input} runs from ...".
std::optional<std::string> swept_input(std::string_view caption) {
    const std::size_t runs = caption.find(" runs from ");
    if (runs == std::string_view::npos) return std::nullopt;
    const std::size_t as = caption.rfind(" as ", runs);
    if (as == std::string_view::npos) return std::nullopt;
    const std::string_view input = caption.substr(as + 4, runs - as - 4);
    if (input.empty()) return std::nullopt;
    return figure_tab_title(fmt::format("{}as {} varies", ellipsis, input));
}

bool distinct(const std::vector<std::string>& labels) {
    return std::set<std::string>(labels.begin(), labels.end()).size() == labels.size();
}

}  // namespace

std::string figure_tab_title(std::string_view title) {
    if (characters(title) <= label_limit) return std::string(title);
    const std::u32string chars = tn::utf8_decode(title);
    std::string cut;
    for (std::size_t i = 0; i < cut_length; ++i) tn::utf8_append(cut, chars[i]);
    return cut + std::string(ellipsis);
}

std::vector<std::string> figure_tab_labels(const std::vector<FigureNames>& figures) {
    const std::size_t n = figures.size();
    std::vector<std::vector<std::string_view>> words;
    for (const FigureNames& f : figures) words.push_back(words_of(f.title));
    std::vector<std::string> labels;
    std::vector<std::size_t> told_late;  // figures whose cut hides what tells them apart
    for (std::size_t i = 0; i < n; ++i) {
        std::string label = figure_tab_title(figures[i].title);
        const bool cut = characters(figures[i].title) > label_limit;
        std::size_t differs = 0;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i) differs = std::max(differs, shared_words(words[i], words[j]));
        if (cut && (differs >= words[i].size() || end_of_word(words[i], differs) > cut_length)) {
            if (auto later = from_the_difference(words[i], differs)) label = std::move(*later);
            told_late.push_back(i);
        }
        labels.push_back(std::move(label));
    }
    if (distinct(labels)) return labels;
    // Titles alike to the end (entries of one list input): the captions name the entry swept.
    std::vector<std::string> by_input = labels;
    for (std::size_t i : told_late)
        if (auto input = swept_input(figures[i].caption)) by_input[i] = std::move(*input);
    if (distinct(by_input)) return by_input;
    // Nothing in the words tells them apart: their numbers do.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string number = fmt::format(" ({})", i + 1);
        const std::u32string chars = tn::utf8_decode(labels[i]);
        const std::size_t room = label_limit - number.size();
        if (chars.size() > room) {
            std::string cut;
            for (std::size_t c = 0; c + 1 < room; ++c) tn::utf8_append(cut, chars[c]);
            labels[i] = cut + std::string(ellipsis);
        }
        labels[i] += number;
    }
    return labels;
}

}  // namespace torven
