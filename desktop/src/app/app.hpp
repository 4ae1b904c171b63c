// The application state that the GUI thread owns and draws every frame. Only
// what the start-up sets is here; the pages and their operations add the rest.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "program/renderer.hpp"

namespace torven {

enum class PageKind : std::uint8_t { Home, Model };

struct App {
    std::string title;
    PageKind page = PageKind::Home;
    std::string page_model;  // the model of a Model page
    bool dark = true;
    Renderer renderer = Renderer::OpenGl;
    std::optional<std::uint64_t> pending_enlarge;
    bool automated = false;
    bool focus_ask = true;  // the ask box has the keyboard at start
    std::string ask_text;
};

}  // namespace torven
