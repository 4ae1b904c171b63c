// A shape the backend asked for stands for the system cursor that it names, made at the
// first setting that is allowed; the backend frees each one at its shutdown.
#include "ui/pointer_shapes.hpp"

namespace torven {

namespace {

struct LaterCursor {
    SDL_SystemCursor id;
    SDL_Cursor* made = nullptr;
};

bool pointer_shapes_allowed = false;

}  // namespace

void allow_pointer_shapes(bool allowed) {
    pointer_shapes_allowed = allowed;
}

}  // namespace torven

SDL_Cursor* torven_system_cursor_later(SDL_SystemCursor id) {
    return reinterpret_cast<SDL_Cursor*>(new torven::LaterCursor{id});
}

void torven_set_cursor_later(SDL_Cursor* cursor) {
    if (cursor == nullptr) return SDL_SetCursor(nullptr);
    if (!torven::pointer_shapes_allowed) return;
    auto* later = reinterpret_cast<torven::LaterCursor*>(cursor);
    if (later->made == nullptr) later->made = SDL_CreateSystemCursor(later->id);
    SDL_SetCursor(later->made);
}

void torven_free_cursor_later(SDL_Cursor* cursor) {
    auto* later = reinterpret_cast<torven::LaterCursor*>(cursor);
    if (later == nullptr) return;
    if (later->made != nullptr) SDL_FreeCursor(later->made);
    delete later;
}
