// A run's resources are released in reverse order whatever happens, and the
// loop sleeps on SDL's event queue once a few frames after the last event have
// settled the layout.
#include "ui/gui_platform.hpp"

#include <string_view>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include "app/app.hpp"
#include "embed/icon.hpp"
#include "figures/figure_raster.hpp"
#include "ui/app_frame.hpp"
#include "ui/renderer_backend.hpp"
#include "ui/video_driver.hpp"

namespace torven {

namespace {

constexpr int min_width = 640, min_height = 480;  // the smallest inner size the window keeps
// ImGui settles its layout over a few frames after any change; then the loop sleeps until an event.
constexpr int frames_after_event = 3;

// What one run holds, released in reverse order of making whatever happens.
struct GuiRun {
    bool is_sdl_started = false;
    SDL_Window* window = nullptr;
    ImGuiContext* imgui = nullptr;
    std::unique_ptr<RendererBackend> backend;
    std::unique_ptr<App> app;

    ~GuiRun() {
        app.reset();  // its widgets' state belongs to the ImGui context
        if (backend) backend->stop();
        if (imgui != nullptr) ImGui::DestroyContext(imgui);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (is_sdl_started) SDL_Quit();
    }
};

std::uint32_t repaint_event_type() {
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

tn::Result<void, std::string> start_video(const WindowSettings& settings, GuiRun& run) {
    const DisplayVariables variables = display_variables();
    const auto order =
        settings.headless ? std::optional<std::string>("offscreen") : video_driver_order(variables);
    // Over any SDL_VIDEODRIVER, even an empty one, which a hint of normal rank would yield to.
    if (order) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, order->c_str(), SDL_HINT_OVERRIDE);
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", settings.app_id.c_str(), 1);
    SDL_SetHint(SDL_HINT_APP_NAME, settings.title.c_str());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Only the named displays were tried, and none of them opened.
        if (order && !settings.headless) return tn::unexpected(no_display_message(variables));
        return tn::unexpected(std::string("the video system could not start: ") + SDL_GetError());
    }
    run.is_sdl_started = true;
    // Without a display SDL falls back on drivers that draw nowhere; a user who did not
    // ask for one would wait for a window that never shows.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool is_invisible = driver == "offscreen" || driver == "dummy";
    if (is_invisible && !settings.headless && !variables.video_driver)
        return tn::unexpected(no_display_message(variables));
    return {};
}

// The program's icon, decoded at each window start; the window keeps none when it does not decode.
void set_window_icon(SDL_Window* window) {
    auto icon = decode_png(tn::embedded::icon());
    if (!icon) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon->pixels.data(), static_cast<int>(icon->width), static_cast<int>(icon->height), 32,
        static_cast<int>(icon->width * 4), SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
}

tn::Result<void, std::string> open_window(const WindowSettings& settings, GuiRun& run) {
    run.backend->prepare_window_attributes();
    const std::uint32_t flags = run.backend->window_flags() | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    run.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (run.window == nullptr)
        return tn::unexpected(std::string("the window could not be created: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(run.window, min_width, min_height);
    set_window_icon(run.window);
    run.imgui = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing is saved between runs
    return run.backend->start(run.window);
}

// False when the event asks the window to close.
bool handle_event(const SDL_Event& event, const GuiRun& run) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_QUIT) return false;
    return !(event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
             event.window.windowID == SDL_GetWindowID(run.window));
}

// Handles the waiting events, first sleeping for one when no frame is due; false once the window closes.
bool take_events(const GuiRun& run, int& frames_left) {
    SDL_Event event;
    if (frames_left == 0) {
        if (SDL_WaitEvent(&event) == 0 || !handle_event(event, run)) return false;
        frames_left = frames_after_event;
    }
    while (SDL_PollEvent(&event) != 0) {
        if (!handle_event(event, run)) return false;
        frames_left = frames_after_event;
    }
    return true;
}

}  // namespace

tn::Result<void, std::string> run_gui(const WindowSettings& settings, Renderer renderer,
                                      const AppCreator& create) {
    TN_TRY(auto backend, make_renderer_backend(renderer));
    GuiRun run;
    run.backend = std::move(backend);
    TN_TRY(start_video(settings, run));
    TN_TRY(open_window(settings, run));
    run.app = create();
    int frames_left = frames_after_event;
    while (take_events(run, frames_left)) {
        run.backend->new_frame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        draw_app_frame(*run.app);
        ImGui::Render();
        TN_TRY(run.backend->draw(run.window, ImGui::GetDrawData()));
        if (frames_left > 0) --frames_left;
    }
    return {};
}

void request_repaint() {
    SDL_Event event{};
    event.type = repaint_event_type();
    SDL_PushEvent(&event);
}

tn::Result<std::unique_ptr<RendererBackend>, std::string> make_renderer_backend(Renderer renderer) {
    switch (renderer) {
        case Renderer::Dx12:
            return tn::unexpected(std::string("Direct3D 12 is not available on this system"));
        case Renderer::Vulkan: return make_vulkan_backend();
        case Renderer::Gl: return make_gles_backend();
        case Renderer::OpenGl: return make_opengl_backend();
    }
    return tn::unexpected(std::string("no renderer could start"));
}

}  // namespace torven
