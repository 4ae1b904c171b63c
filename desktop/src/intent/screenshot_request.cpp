// A screenshot names its region by the words after "screenshot" or "of" and
// its file by a word ending in ".png"; a region must be on screen unless an
// earlier action of the sentence changed the page.
#include <fmt/format.h>

#include <algorithm>

#include "intent/clause_readers.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// Both sides go through word_stem, so a word matches when it shares a stem with a listed name, not
// only when it is spelled the same.
bool any_word_key_matches(TokenSpan words, const std::vector<std::string_view>& names) {
    for (const Token& w : words) {
        const std::string key = word_stem(w.lower);
        for (std::string_view name : names)
            if (key == word_stem(name)) return true;
    }
    return false;
}

// Works on its own copy, so the region in the caller stays as it was. "figure:2" with '-' gives
// "figure-2" for a file name; "enlarged_figure" with a space gives "enlarged figure" for a
// message.
std::string spaced(std::string region, char a, char b, char with) {
    std::ranges::replace(region, a, with);
    std::ranges::replace(region, b, with);
    return region;
}

// The words that name the region: after the screenshot word or after "of", up to "called", "as" ...
TokenSpan region_words(TokenSpan tokens) {
    // Stays empty when nothing names a region, which the caller reads as the whole window. The
    // result is a view into the tokens and must not outlive them.
    TokenSpan words;
    const auto shot = std::ranges::find_if(tokens, [](const Token& t) {
        return is_one_of(t.lower, {"screenshot", "screengrab", "snapshot", "capture"});
    });
    // A joining word right after the screenshot word starts something other than a region, so
    // those words are not taken from here.
    if (shot != tokens.end() && shot + 1 != tokens.end() &&
        !is_one_of((shot + 1)->lower, {"called", "named", "of", "as", "to"}))
        words = tokens.subspan(static_cast<std::size_t>(shot - tokens.begin()) + 1);
    // An "of" overrides the words found above: "screenshot of the answer as a.png" starts again at
    // "the answer".
    const auto of = std::ranges::find_if(tokens, [](const Token& t) { return t.lower == "of"; });
    if (of != tokens.end()) words = tokens.subspan(static_cast<std::size_t>(of - tokens.begin()) + 1);
    // Cuts before the file name: in the same sentence "as a.png" goes and "the answer" is left.
    const auto end = std::ranges::find_if(words, [](const Token& t) {
        return is_one_of(t.lower, {"called", "named", "as", "to"});
    });
    return words.first(static_cast<std::size_t>(end - words.begin()));
}

// Just one of the two is set: a region that was recognised, or the message for the user.
struct RegionOrMessage {
    std::optional<std::string> region;
    std::optional<std::string> message;
};

// A reference to a figure is tried before the general names, so a particular figure is not lost to
// the group of all figures. A message from that search ends the naming at once.
RegionOrMessage name_region(TokenSpan words, IntentPage& page) {
    const FigureReference figure = find_figure_reference(words, page);
    if (const auto* message = std::get_if<Message>(&figure)) return {std::nullopt, message->text};
    if (const auto* n = std::get_if<std::uint64_t>(&figure)) {
        // The figure that is enlarged now goes by its own region name, not by its number: with
        // figure 2 enlarged, 2 gives "enlarged_figure", and 3 gives "figure:3".
        if (page.enlarged_figure && *page.enlarged_figure == *n) return {"enlarged_figure", std::nullopt};
        return {fmt::format("figure:{}", *n), std::nullopt};
    }
    // The first group with a match wins, so order matters where words overlap: "the answer values"
    // is the answer, because that group stands before the one with "values".
    static const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> groups = {
        {{"enlarged", "zoomed", "big"}, "enlarged"},
        {{"figures", "graphs", "plots", "charts", "diagrams"}, "figures"},
        {{"answer", "result", "results", "output", "outputs"}, "answer"},
        {{"inputs", "form", "values"}, "inputs"},
        {{"explanation", "meaning", "formula"}, "explanation"},
        {{"navigation", "sidebar", "menu"}, "navigation"},
        {{"search"}, "search_box"},
        {{"question", "banner"}, "reading"}};
    for (const auto& [names, region] : groups)
        if (any_word_key_matches(words, names)) return {std::string(region), std::nullopt};
    return {
        std::nullopt,
        fmt::format("no part of the window is called \"{}\"; a picture can show the window, the answer, the "
                    "inputs, the figures, one figure or the explanation",
                    join_words(words))};
}

}  // namespace

// The first set of words is enough alone. Words such as "picture" or "image" have other uses, so
// they also need a verb such as "take" or "save".
ClauseResult read_screenshot_request(TokenSpan tokens, IntentPage& page) {
    const bool shot =
        any_token_is(tokens, {"capture", "snapshot", "screenshot", "screengrab", "screenshots"}) ||
        (any_token_is(tokens, {"png", "shot", "photo", "image", "picture"}) &&
         any_token_is(tokens, {"get", "take", "save", "grab", "make"}));
    if (!shot) return NotMine{};

    std::optional<std::string> file;
    // The ending is tested in lower case but the name is kept as typed, so "Plot.PNG" is accepted
    // with its capitals. The first such word is the file.
    for (const Token& t : tokens) {
        if (t.lower.ends_with(".png")) {
            file = t.typed;
            break;
        }
    }
    std::optional<std::string> region;
    const TokenSpan words = region_words(tokens);
    const bool whole =
        words.empty() || any_token_is(words, {"app", "all", "whole", "window", "screen", "everything"});
    if (!whole) {
        RegionOrMessage named = name_region(words, page);
        if (named.message) return message_of(std::move(*named.message));
        region = std::move(named.region);
        // The list of regions describes the page before the sentence began, so it proves nothing
        // once an earlier action has changed the page. An empty list gives nothing to check
        // against either.
        if (!page.page_changed && !page.regions.empty() &&
            std::ranges::find(page.regions, *region) == page.regions.end())
            return message_of(fmt::format("the {} is not on screen now", spaced(*region, '_', ':', ' ')));
    }
    // The name is built before the region is moved into the action: "enlarged_figure" gives
    // "screenshot-enlarged-figure.png".
    if (!file)
        file = region ? fmt::format("screenshot-{}.png", spaced(*region, ':', '_', '-')) : "screenshot.png";
    return plan_of(act::Screenshot{std::move(*file), std::move(region)});
}

}  // namespace torven
