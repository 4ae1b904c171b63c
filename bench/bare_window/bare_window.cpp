// The reference for the start to the first frame (bench/startup.sh): an SDL window
// with an OpenGL 3.3 context of the same size as the program's, cleared once and
// shown, then left open until it is told to close. Nothing else is loaded or drawn.
#include <SDL.h>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return 1;
    using ClearColour = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    const auto clear_colour = reinterpret_cast<ClearColour>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
    if (clear_colour == nullptr || clear == nullptr) return 1;
    constexpr unsigned colour_buffer_bit = 0x00004000;
    clear_colour(0.2F, 0.3F, 0.4F, 1.0F);
    clear(colour_buffer_bit);
    SDL_GL_SwapWindow(window);
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0)
        if (event.type == SDL_QUIT) break;
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
