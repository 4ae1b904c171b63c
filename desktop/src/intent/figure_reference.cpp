// A figure is named by a number ("figure 3", "the second graph", "#2") or by
// words of its title; among titles that hold every word, the shortest wins,
// and a tie is reported rather than guessed.
#include <fmt/format.h>

#include <algorithm>

#include "intent/clause_readers.hpp"
#include "intent/page_effects.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// Finds which figure a clause means, as a one-based number, a message to show, or NoFigure. The
// figure list is refreshed first where needed, because both the count and the titles are read from
// it. If a figure word is present, a number is tried before the title; otherwise only the title
// words count.
constexpr std::string_view figure_words[] = {"figure",  "figures", "graph", "plot",   "chart",
                                             "diagram", "picture", "image", "drawing"};

// These words make the request and are not searched for: "enlarge the gain plot" leaves only
// "gain" to be found in a title.
constexpr std::string_view request_words[] = {
    "figure",  "figures", "graph",      "plot",     "chart",   "diagram",    "picture", "image",
    "drawing", "show",    "me",         "bigger",   "larger",  "enlarge",    "zoom",    "into",
    "full",    "screen",  "fullscreen", "make",     "view",    "open",       "see",     "blow",
    "up",      "expand",  "maximize",   "magnify",  "take",    "screenshot", "big",     "large",
    "please",  "let",     "look",       "closer",   "close",   "at",         "the",     "a",
    "of",      "on",      "in",         "enlarged", "display", "versus",     "vs"};

FigureReference numbered(std::uint64_t k, std::size_t n) {
    if (k >= 1 && k <= n) return k;
    return Message{fmt::format("there are {} figures, not {}", n, k)};
}

// Every key must occur in the title, and the title with the fewest stems wins: "gain" prefers a
// figure titled "Gain" to one titled "Gain against frequency".
FigureReference title_match(TokenSpan tokens, const IntentPage& page) {
    std::vector<std::string> keys;
    for (const Token& t : tokens) {
        if (is_one_of(t.lower, request_words) || is_stop_word(t.lower)) continue;
        if (std::string key = word_stem(t.lower); !key.empty()) keys.push_back(std::move(key));
    }
    // A clause such as "show the figure" leaves no keys, and NoFigure lets the caller fall back on
    // the figure shown now.
    if (keys.empty()) return NoFigure{};
    struct Candidate {
        std::uint64_t number;
        std::size_t keys;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < page.figure_titles.size(); ++i) {
        const std::vector<std::string> title = word_stems(page.figure_titles[i]);
        if (contains_every(title, keys)) candidates.push_back({i + 1, title.size()});
    }
    // After sorting, a tie for the shortest title can only show in the first two candidates.
    std::ranges::stable_sort(candidates, {}, &Candidate::keys);
    if (candidates.empty()) return NoFigure{};
    if (candidates.size() >= 2 && candidates[0].keys == candidates[1].keys) {
        std::string titles;
        for (const std::string& title : page.figure_titles) {
            if (!titles.empty()) titles += "; ";
            titles += title;
        }
        return Message{fmt::format("more than one figure fits: {}", titles)};
    }
    return candidates.front().number;
}

}  // namespace

FigureReference find_figure_reference(TokenSpan tokens, IntentPage& page) {
    if (any_token_is(tokens, figure_words)) {
        refresh_page_figures(page);
        const std::size_t n = page.figure_titles.size();
        if (const auto k = ordinal_in_words(tokens, n)) return numbered(*k, n);
        // ordinal_in_words takes a number after "figure" but not after "plot", "graph" or "chart",
        // so "plot 2" is read here.
        const auto noun = std::ranges::find_if(tokens, [](const Token& t) {
            return is_one_of(t.lower, {"plot", "graph", "chart", "figure"});
        });
        if (noun != tokens.end() && noun + 1 != tokens.end()) {
            if (const auto k = whole_number((noun + 1)->lower)) return numbered(*k, n);
        }
        return title_match(tokens, page);
    }
    // Refreshes only when the page already has figures or its list is marked stale.
    if (!page.figure_titles.empty() || page.figures_stale) refresh_page_figures(page);
    return title_match(tokens, page);
}

bool mentions_this(TokenSpan tokens) {
    return any_token_is(tokens, {"this", "that", "it"});
}

}  // namespace torven
