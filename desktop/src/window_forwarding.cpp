// The program's definitions of the window library's entries (window/window_entries.hpp):
// each loads the library on first use and calls its definition. The library is
// loaded once, by whichever thread comes first; a library that will not load is
// an error of the window's start, and a broken installation anywhere else.
#include "module_entries.hpp"
#include "tn/panic.hpp"
#include "window/window_entries.hpp"

namespace torven {

namespace {

tn::Result<const WindowEntries*, std::string> load_window_entries() {
    auto entries = load_module_entries<WindowEntries>(window_library_file, window_entries_symbol);
    if (entries &&
        ((*entries)->start_window == &start_window || (*entries)->open_font_measure == &open_font_measure))
        return tn::unexpected(unbound_module_message(window_library_file));
    return entries;
}

const tn::Result<const WindowEntries*, std::string>& loaded_window() {
    static const tn::Result<const WindowEntries*, std::string> loaded = load_window_entries();
    return loaded;
}

}  // namespace

std::unique_ptr<FontMeasure> open_font_measure(float width, float height) {
    const auto& loaded = loaded_window();
    if (!loaded) throw tn::Panic(loaded.error());
    return (*loaded)->open_font_measure(width, height);
}

tn::Result<void, std::string> start_window(const LaunchOptions& options) {
    const auto& loaded = loaded_window();
    if (!loaded) return tn::unexpected(loaded.error());
    return (*loaded)->start_window(options);
}

}  // namespace torven
