// Stepping through figures, enlarging one, or showing the figures tab. The
// figure meant comes from find_figure_reference, else from what is enlarged or
// shown now; the enlarged number is kept in the page model, so that "enlarge
// it, then next figure" sees it.
#include <fmt/format.h>

#include "intent/clause_readers.hpp"
#include "intent/page_effects.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// Decides whether a clause steps through the figures, enlarges or shows one, or opens the figures
// tab, and plans that action. Stepping is tried first; then the words must either ask for
// enlarging or name a figure clearly enough, and only then is the figure looked up. The look-up
// can refresh the page's figure list, so the tests for an empty list come after it.
constexpr std::string_view figure_nouns[] = {"one",   "plot",   "graph",   "chart",
                                             "image", "figure", "picture", "diagram"};

bool names_figure_list(TokenSpan tokens) {
    return any_token_is(tokens, {"plots", "graphs", "figures"});
}

// The fallback 1 is a real figure only because the caller has already turned away a page without
// figures.
std::uint64_t shown_figure(const IntentPage& page) {
    if (page.enlarged_figure) return *page.enlarged_figure;
    if (page.current_figure) return *page.current_figure;
    return 1;
}

}  // namespace

ClauseResult read_figure_clause(TokenSpan tokens, IntentPage& page) {
    const bool next = any_token_is(tokens, {"next", "following", "forward"});
    const bool previous =
        any_token_is(tokens, {"previous", "prev", "back", "before", "earlier", "preceding"});
    const bool noun = any_token_is(tokens, figure_nouns);
    // Exactly one direction must be said. Without a figure noun only one or two words will do,
    // such as "next", and "previous page" or "next reading" is left alone.
    if (next != previous && (noun || tokens.size() < 3) &&
        !any_token_is(tokens, {"home", "page", "reading", "result"})) {
        refresh_page_figures(page);
        if (page.figure_titles.empty()) return message_of("there is no figure on screen");
        if (next) return plan_of(act::NextFigure{});
        return plan_of(act::PreviousFigure{});
    }

    bool enlarge = any_token_is(tokens, {"big", "zoom", "large", "bigger", "larger", "expand", "closer",
                                         "enlarge", "magnify", "maximize", "fullscreen"});
    if (!enlarge)
        enlarge = find_phrase(tokens, "full screen") || find_phrase(tokens, "blow up") ||
                  find_phrase(tokens, "close up");
    if (!enlarge) {
        if (any_token_is(tokens, {"go", "see", "show", "open", "view", "look", "display"})) {
            if (!noun && !names_figure_list(tokens)) return NotMine{};
        } else if (!noun || !ordinal_in_words(tokens, 99)) {
            // Only the presence of a number matters here, so the 99 merely lets "last figure"
            // through; the look-up below uses the real count.
            return NotMine{};
        }
    }
    if (any_token_is(tokens, {"window", "font", "text"})) return NotMine{};

    const FigureReference reference = find_figure_reference(tokens, page);
    if (const auto* message = std::get_if<Message>(&reference)) return *message;
    const auto* named = std::get_if<std::uint64_t>(&reference);
    if (page.view != "capability") {
        if (noun || named) return message_of("there is no figure on screen (open a capability first)");
        return NotMine{};
    }
    if (page.figure_titles.empty()) {
        if (noun || enlarge) return message_of("there is no figure on screen now (the answer has none)");
        return NotMine{};
    }
    std::uint64_t number = 0;
    if (named) {
        number = *named;
    } else if (noun || (enlarge && (tokens.size() < 4 || mentions_this(tokens)))) {
        // "zoom in" names no figure but is short, so it means the one shown now.
        number = shown_figure(page);
    } else {
        if (names_figure_list(tokens)) return plan_of(act::Tab{PageTab::Figures});
        return NotMine{};
    }
    // When figures are not shown one at a time, even a plain "show figure 2" becomes an Enlarge.
    if (!enlarge && page.one_at_a_time) return plan_of(act::ShowFigure{ItemRef{number}});
    page.enlarged_figure = static_cast<unsigned>(number);
    return plan_of(act::Enlarge{ItemRef{number}});
}

}  // namespace torven
