// The pointer's shapes, which the toolkit's SDL backend makes at its start, are loaded
// from the cursor theme only once the first frame is on the screen: each costs files
// read and requests to the X server, and the first frame shows none of them. The
// backend's calls that make, set and free them are renamed to these (the build defines
// the names for its source alone); until shapes are allowed, setting one changes
// nothing and the window keeps the pointer it has.
#pragma once
#include <SDL.h>

namespace torven {

// GUI thread; a window's run starts with shapes held back.
void allow_pointer_shapes(bool allowed);

}  // namespace torven

extern "C" {
SDL_Cursor* torven_system_cursor_later(SDL_SystemCursor id);
void torven_set_cursor_later(SDL_Cursor* cursor);
void torven_free_cursor_later(SDL_Cursor* cursor);
}
