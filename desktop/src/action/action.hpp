// The action language's record: one thing a gesture, a script step or a typed
// command asks the window to do, and the text every action is written back as.
// The variants keep the language's fixed order; those not built yet are left
// out, and each new one takes its place in that order.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace torven {

enum class PageTab : std::uint8_t { Inputs, Figures, Explanation };
enum class ThemeChoice : std::uint8_t { Light, Dark, Toggle };
enum class ShowChoice : std::uint8_t { Hide, Show, Toggle };

// A figure or a reading, by its number (from 1) or by words of its title.
struct ItemRef {
    std::variant<std::uint64_t, std::string> ref;
};

namespace act {
struct Home {};
struct Search {
    std::string text;  // may be empty: that clears the field
};
struct Choose {
    std::uint64_t index = 1;  // a search result, from 1
};
struct Open {
    std::string model;
    std::optional<std::string> capability;  // never an empty text
};
struct Ask {
    std::string question;
};
struct Compute {};
struct Reset {};
struct Tab {
    PageTab tab = PageTab::Inputs;
};
struct ShowFigure {
    ItemRef item;
};
struct Enlarge {
    ItemRef item;
};
struct NextFigure {};
struct PreviousFigure {};
struct Reading {
    ItemRef item;
};
struct CloseReading {};
struct Close {};
struct About {};
struct Theme {
    ThemeChoice choice = ThemeChoice::Toggle;
};
struct Nav {
    ShowChoice choice = ShowChoice::Toggle;
};
struct Screenshot {
    std::string file;
    std::optional<std::string> region;
};
struct CopyAnswer {};
}  // namespace act

using Action = std::variant<act::Home, act::Search, act::Choose, act::Open, act::Ask, act::Compute,
                            act::Reset, act::Tab, act::ShowFigure, act::Enlarge, act::NextFigure,
                            act::PreviousFigure, act::Reading, act::CloseReading, act::Close, act::About,
                            act::Theme, act::Nav, act::Screenshot, act::CopyAnswer>;

// "inputs", "figures", "explanation"
std::string_view page_tab_name(PageTab tab);
// The text form: "home", "open m/c", "tab figures", "figure 2", "theme dark", ...
std::string action_text(const Action& action);

}  // namespace torven
