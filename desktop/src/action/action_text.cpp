// Texts are written as stored, with no escaping: the writer serves the log,
// the replies and the plans, and reads back equal for what the reader made,
// apart from the few texts that hold a quote or a blank where none can stand.
#include <fmt/format.h>

#include "action/action.hpp"
#include "action/action_args.hpp"

namespace torven {

namespace {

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

std::string target_text(const ScrollTarget& target) {
    switch (target.kind) {
        case ScrollTarget::Kind::Top: return "top";
        case ScrollTarget::Kind::Bottom: return "bottom";
        case ScrollTarget::Kind::By: break;
    }
    return shortest_float(target.points);
}

struct TextOf {
    std::string operator()(const act::Home&) const { return "home"; }
    std::string operator()(const act::Search& a) const {
        // Only the end is trimmed: "search" plus the text as the reader would see it.
        std::string text = "search " + a.text;
        std::size_t keep = 0;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t n = white_space_length(text, at);
            if (n == 0) {
                ++at;
                keep = at;
            } else {
                at += n;
            }
        }
        text.resize(keep);
        return text;
    }
    std::string operator()(const act::Choose& a) const { return fmt::format("choose {}", a.index); }
    std::string operator()(const act::Open& a) const {
        return a.capability ? fmt::format("open {}/{}", a.model, *a.capability) : "open " + a.model;
    }
    std::string operator()(const act::Ask& a) const { return "ask " + a.question; }
    std::string operator()(const act::Set& a) const {
        return a.unit ? fmt::format("set {} {} {}", a.input, a.value, *a.unit)
                      : fmt::format("set {} {}", a.input, a.value);
    }
    std::string operator()(const act::Find& a) const { return "find " + a.symbol; }
    std::string operator()(const act::Compute&) const { return "compute"; }
    std::string operator()(const act::Reset&) const { return "reset"; }
    std::string operator()(const act::Tab& a) const { return fmt::format("tab {}", page_tab_name(a.tab)); }
    std::string operator()(const act::ShowFigure& a) const { return "figure " + item_text(a.item); }
    std::string operator()(const act::Enlarge& a) const { return "enlarge " + item_text(a.item); }
    std::string operator()(const act::NextFigure&) const { return "next figure"; }
    std::string operator()(const act::PreviousFigure&) const { return "previous figure"; }
    std::string operator()(const act::Reading& a) const { return "reading " + item_text(a.item); }
    std::string operator()(const act::CloseReading&) const { return "close reading"; }
    std::string operator()(const act::Close&) const { return "close"; }
    std::string operator()(const act::About&) const { return "about"; }
    std::string operator()(const act::Theme& a) const {
        return fmt::format("theme {}", theme_word(a.choice));
    }
    std::string operator()(const act::Nav& a) const { return fmt::format("nav {}", show_word(a.choice)); }
    std::string operator()(const act::Scroll& a) const {
        return fmt::format("scroll {} {}", a.region, target_text(a.target));
    }
    std::string operator()(const act::Resize& a) const {
        return fmt::format("resize {}x{}", shortest_float(a.width), shortest_float(a.height));
    }
    std::string operator()(const act::Wait& a) const { return fmt::format("wait {}", a.milliseconds); }
    std::string operator()(const act::WaitIdle&) const { return "wait idle"; }
    std::string operator()(const act::Screenshot& a) const {
        return a.region ? fmt::format("screenshot {} {}", a.file, *a.region) : "screenshot " + a.file;
    }
    std::string operator()(const act::CopyAnswer&) const { return "copy answer"; }
    std::string operator()(const act::State& a) const { return a.file ? "state " + *a.file : "state"; }
    std::string operator()(const act::Quit&) const { return "quit"; }
    std::string operator()(const act::Intent& a) const { return (a.run ? "do " : "plan ") + a.sentence; }
    std::string operator()(const act::RecordStart& a) const {
        return a.fps ? fmt::format("record start {} {}", quote_if_spaced(a.file), *a.fps)
                     : "record start " + quote_if_spaced(a.file);
    }
    std::string operator()(const act::RecordStop&) const { return "record stop"; }
    std::string operator()(const act::Caption& a) const {
        return fmt::format("caption \"{}\"{}", a.text, seconds_suffix(a.seconds));
    }
    std::string operator()(const act::Title& a) const {
        if (a.subtitle.empty()) return fmt::format("title \"{}\"{}", a.text, seconds_suffix(a.seconds));
        return fmt::format("title \"{} | {}\"{}", a.text, a.subtitle, seconds_suffix(a.seconds));
    }
    std::string operator()(const act::Narrate& a) const { return "narrate " + a.text; }
    std::string operator()(const act::Chapter& a) const { return "chapter " + a.title; }
    std::string operator()(const act::Zoom& a) const {
        return a.region ? fmt::format("zoom {}{}", *a.region, seconds_suffix(a.seconds))
                        : "zoom out" + seconds_suffix(a.seconds);
    }
    std::string operator()(const act::Highlight& a) const {
        return fmt::format("highlight {}{}", a.region, seconds_suffix(a.seconds));
    }
};

}  // namespace

std::string_view page_tab_name(PageTab tab) {
    switch (tab) {
        case PageTab::Inputs: return "inputs";
        case PageTab::Figures: return "figures";
        case PageTab::Explanation: return "explanation";
    }
    return "inputs";
}

std::string action_text(const Action& action) {
    return std::visit(TextOf{}, action);
}

}  // namespace torven
