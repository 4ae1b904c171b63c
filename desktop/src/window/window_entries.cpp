// The window library's table. The library binds its own functions to itself
// (-Bsymbolic-functions), so the addresses taken here are its definitions, not
// the program's forwarding ones of the same names.
#include "window/window_entries.hpp"

namespace torven {

namespace {

const WindowEntries entries{
    .size = sizeof(WindowEntries),
    .open_font_measure = &open_font_measure,
    .start_window = &start_window,
};

}  // namespace

}  // namespace torven

const torven::WindowEntries* torven_window_entries() {
    return &torven::entries;
}
