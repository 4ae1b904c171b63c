// The action language's record: one thing a gesture, a script step, a control
// line or a typed command asks the window to do, read from its text form and
// written back as text. The variants keep the language's fixed order: the
// performer, the driver and the writer switch on it, and a new one goes last.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tn/result.hpp"

namespace torven {

enum class PageTab : std::uint8_t { Inputs, Figures, Explanation };
enum class ThemeChoice : std::uint8_t { Light, Dark, Toggle };
enum class ShowChoice : std::uint8_t { Hide, Show, Toggle };

// By points (positive scrolls down), to the top or to the bottom.
struct ScrollTarget {
    enum class Kind : std::uint8_t { By, Top, Bottom };
    Kind kind = Kind::By;
    float points = 0;
    bool operator==(const ScrollTarget&) const = default;
};

// A figure or a reading, by its number (from 1) or by words of its title.
struct ItemRef {
    std::variant<std::uint64_t, std::string> ref;
    bool operator==(const ItemRef&) const = default;
};

namespace act {
struct Home {
    bool operator==(const Home&) const = default;
};
struct Search {
    std::string text;
    bool operator==(const Search&) const = default;
};
struct Choose {
    std::uint64_t index = 1;  // from 1
    bool operator==(const Choose&) const = default;
};
struct Open {
    std::string model;
    std::optional<std::string> capability;  // never an empty text
    bool operator==(const Open&) const = default;
};
struct Ask {
    std::string question;
    bool operator==(const Ask&) const = default;
};
struct Set {
    std::string input, value;
    std::optional<std::string> unit;  // the text form keeps any unit inside the value
    bool operator==(const Set&) const = default;
};
struct Find {
    std::string symbol;
    bool operator==(const Find&) const = default;
};
struct Compute {
    bool operator==(const Compute&) const = default;
};
struct Reset {
    bool operator==(const Reset&) const = default;
};
struct Tab {
    PageTab tab = PageTab::Inputs;
    bool operator==(const Tab&) const = default;
};
struct ShowFigure {
    ItemRef item;
    bool operator==(const ShowFigure&) const = default;
};
struct Enlarge {
    ItemRef item;
    bool operator==(const Enlarge&) const = default;
};
struct NextFigure {
    bool operator==(const NextFigure&) const = default;
};
struct PreviousFigure {
    bool operator==(const PreviousFigure&) const = default;
};
struct Reading {
    ItemRef item;
    bool operator==(const Reading&) const = default;
};
struct CloseReading {
    bool operator==(const CloseReading&) const = default;
};
struct Close {
    bool operator==(const Close&) const = default;
};
struct About {
    bool operator==(const About&) const = default;
};
struct Theme {
    ThemeChoice choice = ThemeChoice::Toggle;
    bool operator==(const Theme&) const = default;
};
struct Nav {
    ShowChoice choice = ShowChoice::Toggle;
    bool operator==(const Nav&) const = default;
};
struct Scroll {
    std::string region;  // one of the scrolling regions' names, lower-cased
    ScrollTarget target;
    bool operator==(const Scroll&) const = default;
};
struct Resize {
    float width = 1280, height = 800;  // points
    bool operator==(const Resize&) const = default;
};
struct Wait {
    std::uint64_t milliseconds = 0;  // at most ten minutes
    bool operator==(const Wait&) const = default;
};
struct WaitIdle {
    bool operator==(const WaitIdle&) const = default;
};
struct Screenshot {
    std::string file;
    std::optional<std::string> region;
    bool operator==(const Screenshot&) const = default;
};
struct CopyAnswer {
    bool operator==(const CopyAnswer&) const = default;
};
struct State {
    std::optional<std::string> file;
    bool operator==(const State&) const = default;
};
struct Quit {
    bool operator==(const Quit&) const = default;
};
struct Intent {
    std::string sentence;
    bool run = true;  // false only shows the plan
    bool operator==(const Intent&) const = default;
};
struct RecordStart {
    std::string file;
    std::optional<std::uint32_t> fps;
    bool operator==(const RecordStart&) const = default;
};
struct RecordStop {
    bool operator==(const RecordStop&) const = default;
};
struct Caption {
    std::string text;
    std::optional<float> seconds;
    bool operator==(const Caption&) const = default;
};
struct Title {
    std::string text, subtitle;
    std::optional<std::string> narrate, chapter;
    std::optional<float> seconds;
    bool operator==(const Title&) const = default;
};
struct Narrate {
    std::string text;
    std::optional<std::string> caption;
    bool block = false;
    bool operator==(const Narrate&) const = default;
};
struct Chapter {
    std::string title;
    bool operator==(const Chapter&) const = default;
};
struct Zoom {
    std::optional<std::string> region;  // none zooms out
    std::optional<float> seconds;
    bool operator==(const Zoom&) const = default;
};
struct Highlight {
    std::string region;
    std::optional<float> seconds;
    bool operator==(const Highlight&) const = default;
};
}  // namespace act

using Action =
    std::variant<act::Home, act::Search, act::Choose, act::Open, act::Ask, act::Set, act::Find, act::Compute,
                 act::Reset, act::Tab, act::ShowFigure, act::Enlarge, act::NextFigure, act::PreviousFigure,
                 act::Reading, act::CloseReading, act::Close, act::About, act::Theme, act::Nav, act::Scroll,
                 act::Resize, act::Wait, act::WaitIdle, act::Screenshot, act::CopyAnswer, act::State,
                 act::Quit, act::Intent, act::RecordStart, act::RecordStop, act::Caption, act::Title,
                 act::Narrate, act::Chapter, act::Zoom, act::Highlight>;

// "inputs", "figures", "explanation"
std::string_view page_tab_name(PageTab tab);
// The text form: "home", "open m/c", "set R1 2 kohm", "tab figures", "wait 500", ...
std::string action_text(const Action& action);
// One line of the text form; the message says what the line should have been.
tn::Result<Action, std::string> parse_action(std::string_view text);
// Every first word that parse_action knows, in its table's order.
const std::vector<std::string_view>& action_words();

}  // namespace torven
