// The window's own commands, tried first on every clause: fixed phrases
// compared whole, or word sets (every word from a vocabulary, some word from a
// list). The tables are the whole vocabulary of these commands.
#include <fmt/format.h>

#include <algorithm>

#include "intent/clause_readers.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// Compares the whole clause, so one extra word is enough to make it fail.
bool text_is(TokenSpan tokens, std::initializer_list<std::string_view> phrases) {
    return is_one_of(lower_text(tokens), phrases);
}

// True for a clause without tokens, so a caller has to rule that out or also ask for a particular
// word.
bool every_token_in(TokenSpan tokens, std::initializer_list<std::string_view> words) {
    return std::ranges::all_of(tokens, [&](const Token& t) { return is_one_of(t.lower, words); });
}

// Closes one thing at a time: an enlarged figure or the About box goes before the banner, so with
// both on screen it takes a second request to reach the banner.
ClauseResult close_or_reading(const IntentPage& page) {
    if (page.enlarged_figure || page.about_open) return plan_of(act::Close{});
    if (page.banner_shown) return plan_of(act::CloseReading{});
    return message_of("nothing to close: no figure is enlarged and the About box is not open");
}

}  // namespace

ClauseResult read_help_request(TokenSpan tokens) {
    if (!text_is(tokens,
                 {"help", "commands", "what can i do", "show commands", "list commands", "what can i say",
                  "what can you do", "how do i use this", "how does this work", "what do you understand"}))
        return NotMine{};
    return note_of(std::string(help_text));
}

ClauseResult read_quit_request(TokenSpan tokens) {
    // Only whole phrases quit, so "close the window" ends the program while "close the figure"
    // does not match and is left to read_close_request.
    if (!text_is(tokens, {"quit", "exit", "quit torven", "quit the app", "exit the app", "close torven",
                          "close the app", "close the window", "quit the program", "exit the program",
                          "close the program"}))
        return NotMine{};
    return plan_of(act::Quit{});
}

ClauseResult read_home_request(TokenSpan tokens) {
    // "start" alone names no page clearly enough and is left to the other readers.
    if (tokens.empty() || (tokens.size() == 1 && tokens.front().lower == "start")) return NotMine{};
    // Every word has to be known, which keeps longer requests out: "take me back home" passes, but
    // "open the main menu" fails on "menu".
    if (!every_token_in(tokens, {"go",   "me",    "to",    "us",     "the",    "all",      "way",      "get",
                                 "back", "take",  "home",  "page",   "main",   "show",     "open",     "head",
                                 "jump", "start", "bring", "screen", "return", "navigate", "beginning"}))
        return NotMine{};
    // The words above include many that name no destination. "go back" consists of them alone and
    // is passed on here, so that read_close_request can take it as one step back.
    if (!any_token_is(tokens, {"home", "main", "start", "beginning"})) return NotMine{};
    return plan_of(act::Home{});
}

ClauseResult read_nav_request(TokenSpan tokens) {
    // One word for the pane is enough, whatever else the clause says, so clauses about the theme
    // or a figure are excluded by name.
    if (!any_token_is(tokens, {"nav", "menu", "pane", "side", "panel", "drawer", "sidebar", "navigation"}) ||
        any_token_is(tokens, {"theme", "figure"}))
        return NotMine{};
    const bool show =
        any_token_is(tokens, {"show", "open", "bring", "reveal", "expand", "unhide", "display"});
    const bool hide = any_token_is(tokens, {"hide", "close", "remove", "dismiss", "collapse", "minimize"});
    // A clause with words from both lists, such as "show or hide the sidebar", settles neither
    // way. It goes on to the toggle words and, without one, is not taken.
    if (hide && !show) return plan_of(act::Nav{ShowChoice::Hide});
    if (show && !hide) return plan_of(act::Nav{ShowChoice::Show});
    if (any_token_is(tokens, {"flip", "toggle", "switch"})) return plan_of(act::Nav{ShowChoice::Toggle});
    return NotMine{};
}

ClauseResult read_theme_request(TokenSpan tokens) {
    const bool dark = any_token_is(tokens, {"dark", "darker", "night", "black"});
    const bool light = any_token_is(tokens, {"day", "light", "white", "bright", "lighter", "brighter"});
    const bool theme = any_token_is(tokens, {"mode", "modes", "theme", "themes", "color", "colors", "colour",
                                             "colours", "scheme", "background", "appearance"});
    const bool switching = any_token_is(tokens, {"go", "use", "set", "put", "turn", "make", "flip", "switch",
                                                 "change", "toggle", "enable", "activate"});
    const bool off = any_token_is(tokens, {"off", "exit", "leave", "disable", "deactivate"});
    // Exactly one side is named. "light" and "dark" also occur in ordinary sentences, so a clause
    // of more than two words needs a theme word or a switching word as well.
    if (dark != light) {
        if (!(theme || switching || tokens.size() <= 2)) return NotMine{};
        // An off word reverses the named side: "turn off dark mode" has both flags true and gives
        // Light, while "turn off the light" has dark false and off true and gives Dark.
        const bool to_dark = dark != off;
        return plan_of(act::Theme{to_dark ? ThemeChoice::Dark : ThemeChoice::Light});
    }
    // Here dark and light are equal, so dark being true means that both were named, and no choice
    // is made between them.
    if (dark || !theme) return NotMine{};
    // A theme word without a side switches to the other theme, as in "change the theme". "change
    // the graph colours" is about a drawing and is not taken.
    if ((switching || any_token_is(tokens, {"opposite", "other"})) &&
        !any_token_is(tokens, {"graph", "figure"}))
        return plan_of(act::Theme{ThemeChoice::Toggle});
    return NotMine{};
}

ClauseResult read_about_request(TokenSpan tokens) {
    // Matched as whole phrases, because "about" also begins questions on other subjects.
    if (!text_is(tokens, {"about", "about box", "show about", "open about", "about the app", "about this app",
                          "show the about box", "open the about box", "show about this app"}))
        return NotMine{};
    return plan_of(act::About{});
}

ClauseResult read_version_question(TokenSpan tokens, const IntentPage& page) {
    // The word "version" needs a question word beside it, unless it is the entire clause.
    const bool asked =
        any_token_is(tokens, {"version"}) && any_token_is(tokens, {"which", "what", "show", "tell"});
    if (!asked && lower_text(tokens) != "version") return NotMine{};
    return note_of(fmt::format("This is TORVEN {}.", page.version));
}

ClauseResult read_copy_request(TokenSpan tokens, std::string_view view) {
    // Any clause with "copy" is claimed here. Outside a capability page it gets a message, so no
    // later reader sees it.
    if (!any_token_is(tokens, {"copy"})) return NotMine{};
    if (view == "capability") return plan_of(act::CopyAnswer{});
    return message_of("there is no answer to copy (open a capability first)");
}

ClauseResult read_close_request(TokenSpan tokens, const IntentPage& page) {
    const std::string text = lower_text(tokens);
    // Phrases that fit whatever is open, so the page's state decides what they do.
    if (is_one_of(text, {"esc",
                         "done",
                         "back",
                         "close",
                         "escape",
                         "dismiss",
                         "go back",
                         "close it",
                         "close this",
                         "close that",
                         "dismiss it",
                         "normal size",
                         "close about",
                         "back to normal",
                         "shrink it back",
                         "make it normal",
                         "close the plot",
                         "exit fullscreen",
                         "close the popup",
                         "close the image",
                         "close the graph",
                         "close the figure",
                         "exit full screen",
                         "close the picture",
                         "leave full screen",
                         "close the about box",
                         "close the enlarged figure"})) {
        // Comes before the step back, so "back" with a figure enlarged closes the figure and
        // leaves the page where it is.
        if (page.enlarged_figure || page.about_open) return plan_of(act::Close{});
        // Goes up one level: from a capability to its model, and from a model to the home page.
        if (text == "back" || text == "go back") {
            if (page.view == "model") return plan_of(act::Home{});
            if (page.view == "capability" && page.model_id)
                return plan_of(act::Open{*page.model_id, std::nullopt});
            return note_of("This is the home page already.");
        }
        // An enlarged figure and the About box were dealt with above, so only the banner or the
        // message remains.
        return close_or_reading(page);
    }
    if (text == "never mind") return close_or_reading(page);
    // These phrases name the banner, so they leave an enlarged figure open, unlike "never mind",
    // which closes the figure first.
    if (is_one_of(text,
                  {"hide the banner", "close the banner", "hide the reading", "close the reading",
                   "close the message", "close the question", "dismiss the banner", "dismiss the message"})) {
        if (page.banner_shown) return plan_of(act::CloseReading{});
        return message_of("no question's banner is on screen");
    }
    return NotMine{};
}

}  // namespace torven
