// Texts are written as stored, with no escaping: the writer is the log's and
// the replies', not a reader's inverse for every text.
#include <fmt/format.h>

#include "action/action.hpp"

namespace torven {

namespace {

// The number is tried first; the std::get after it relies on the item then holding a string, and
// would throw for another kind.
std::string item_text(const ItemRef& item) {
    if (const auto* number = std::get_if<std::uint64_t>(&item.ref)) return std::to_string(*number);
    return std::get<std::string>(item.ref);
}

std::string_view theme_word(ThemeChoice choice) {
    switch (choice) {
        case ThemeChoice::Light: return "light";
        case ThemeChoice::Dark: return "dark";
        case ThemeChoice::Toggle: return "toggle";
    }
    // Reached only by a value that no case names; it gives every path a return.
    return "toggle";
}

std::string_view show_word(ShowChoice choice) {
    switch (choice) {
        case ShowChoice::Hide: return "hide";
        case ShowChoice::Show: return "show";
        case ShowChoice::Toggle: return "toggle";
    }
    return "toggle";
}

// Trims the back only. The empty test must come first in the loop, since back() on an empty string
// is undefined. Search uses this so that an empty query is written "search" with no blank after
// it.
std::string trimmed_end(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r' || text.back() == '\v' || text.back() == '\f'))
        text.pop_back();
    return text;
}

// std::visit picks the overload by the type the action holds. The words follow the text form, as
// in "close reading" or "next figure", so a logged line reads like a typed one.
struct TextOf {
    std::string operator()(const act::Home&) const { return "home"; }
    std::string operator()(const act::Search& a) const { return trimmed_end("search " + a.text); }
    std::string operator()(const act::Choose& a) const { return fmt::format("choose {}", a.index); }
    std::string operator()(const act::Ask& a) const { return "ask " + a.question; }
    std::string operator()(const act::Reading& a) const { return "reading " + item_text(a.item); }
    std::string operator()(const act::CloseReading&) const { return "close reading"; }
    std::string operator()(const act::Nav& a) const { return fmt::format("nav {}", show_word(a.choice)); }
    // Joined by a slash, the shape read_open splits again: model m with capability k gives "open
    // m/k".
    std::string operator()(const act::Open& a) const {
        return a.capability ? fmt::format("open {}/{}", a.model, *a.capability) : "open " + a.model;
    }
    std::string operator()(const act::Compute&) const { return "compute"; }
    std::string operator()(const act::Reset&) const { return "reset"; }
    std::string operator()(const act::Tab& a) const { return fmt::format("tab {}", page_tab_name(a.tab)); }
    std::string operator()(const act::ShowFigure& a) const { return "figure " + item_text(a.item); }
    std::string operator()(const act::Enlarge& a) const { return "enlarge " + item_text(a.item); }
    std::string operator()(const act::NextFigure&) const { return "next figure"; }
    std::string operator()(const act::PreviousFigure&) const { return "previous figure"; }
    std::string operator()(const act::Close&) const { return "close"; }
    std::string operator()(const act::About&) const { return "about"; }
    std::string operator()(const act::Theme& a) const {
        return fmt::format("theme {}", theme_word(a.choice));
    }
    // The region follows the file, the order in which the text form takes them.
    std::string operator()(const act::Screenshot& a) const {
        return a.region ? fmt::format("screenshot {} {}", a.file, *a.region) : "screenshot " + a.file;
    }
    std::string operator()(const act::CopyAnswer&) const { return "copy answer"; }
};

}  // namespace

// Stands outside the unnamed namespace, unlike theme_word and show_word, so other sources can link
// to it. A value that no case names is written as "inputs".
std::string_view page_tab_name(PageTab tab) {
    switch (tab) {
        case PageTab::Inputs: return "inputs";
        case PageTab::Figures: return "figures";
        case PageTab::Explanation: return "explanation";
    }
    return "inputs";
}

// The visitor holds no state, so a temporary one serves each call.
std::string action_text(const Action& action) {
    return std::visit(TextOf{}, action);
}

}  // namespace torven
