// The application state that the GUI thread owns and draws every frame. Only
// what the start-up sets is here; the pages and their operations add the rest.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "draw/drawing_record.hpp"
#include "program/renderer.hpp"

namespace torven {

// Home is the built-in model's page; Model names its model in page_model, so
// Home and a Model page of the built-in model show the same page.
enum class PageKind : std::uint8_t { Home, Model };

struct App {
    std::string title;               // the program's title, which the window shows
    PageKind page = PageKind::Home;  // what the central panel shows
    // The model of a Model page, as the built-in data spells its id.
    std::string page_model;
    bool dark = true;                      // the dark theme is on; the theme chosen at start
    Renderer renderer = Renderer::OpenGl;  // the renderer the window started with
    // --enlarge: the figure, by number, to enlarge once the first figures arrive.
    std::optional<std::uint64_t> pending_enlarge;
    bool automated = false;  // a script or the control mode drives the window
    // A request for one frame: the ask box takes the keyboard. Set at start unless automated.
    bool focus_ask = true;
    std::string ask_text;  // what the ask box holds
    // Every text the last frame drew; the window's tests and the automation's state report read it.
    DrawingRecord drawn;
};

}  // namespace torven
