// The entries of the window's library, torven_window.so: everything that reaches
// SDL, the toolkit and the renderers is built into it, and the program loads it
// on the first call that needs one of them, so that a run that opens no window
// (--version, --help) loads none of the window's libraries. The figures' SVG
// renderer is a library of its own (figures/figure_entries.hpp), which the
// window reaches through the program as any other caller does. The table holds
// what the program's own half calls, and the program's definitions of those
// names (window_forwarding.cpp) call through it; the tests link the library's
// objects directly instead.
#pragma once
#include <cstddef>
#include <memory>

#include "ui/font_measure.hpp"
#include "window/start_window.hpp"

namespace torven {

struct WindowEntries {
    // sizeof(WindowEntries) of the library's build: a library of another build is refused.
    std::size_t size = sizeof(WindowEntries);
    decltype(&torven::open_font_measure) open_font_measure;
    decltype(&torven::start_window) start_window;
};

inline constexpr const char* window_library_file = "torven_window.so";
inline constexpr const char* window_entries_symbol = "torven_window_entries";

}  // namespace torven

extern "C" const torven::WindowEntries* torven_window_entries();
