// A run's resources are released in reverse order whatever happens. The loop
// sleeps on SDL's event queue until input, a worker's pushed event or the
// earliest timed repaint; it never polls. The keys the App consumes are taken
// out of the event stream before the toolkit sees them, on the state the
// previous frame left: ImGui 1.86 cannot keep a key from its widgets once a
// frame has begun.
#include "ui/gui_platform.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include "app/app.hpp"
#include "embed/icon.hpp"
#include "figures/figure_raster.hpp"
#include "platform/data_folder.hpp"
#include "platform/memory_reuse.hpp"
#include "platform/threads.hpp"
#include "ui/figure_texture.hpp"
#include "ui/fonts.hpp"
#include "ui/frame_update.hpp"
#include "ui/pointer_shapes.hpp"
#include "ui/renderer_backend.hpp"
#include "ui/theme.hpp"
#include "ui/video_driver.hpp"
#include "workers/channel.hpp"
#include "workers/workers.hpp"

namespace torven {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int min_width = 640, min_height = 480;  // the smallest inner size the window keeps, in points
// ImGui settles its layout over a few frames after any change.
constexpr int frames_after_event = 3;
// What the window's start and first frame allocate on the GUI thread.
constexpr std::size_t first_frame_heap_bytes = 16 << 20;

// What one run holds, released in reverse order of making whatever happens.
struct GuiRun {
    bool is_sdl_started = false;
    SDL_Window* window = nullptr;
    ImGuiContext* imgui = nullptr;
    ImFontAtlas* fonts = nullptr;  // baked ahead of the context, which shares it
    std::unique_ptr<RendererBackend> backend;
    std::unique_ptr<App> app;
    std::string settings_file;
    float pixels_per_point = 1;
    // SDL's offscreen driver has no event wait of its own: SDL would poll it every
    // millisecond. It brings no input either, so the loop sleeps on the wake-ups.
    bool sleeps_on_wakeups = false;
    // What waits for the first frame to be on the screen (none once it is), and the
    // icon, decoded on a worker after it.
    std::optional<std::vector<std::function<void()>>> after_first_frame{std::in_place};
    std::optional<ChannelReceiver<FigureRaster>> icon;
    std::optional<ThreadHandle> heap_fault_in;

    ~GuiRun() {
        app.reset();  // its textures go first, while the renderer can still free them
        set_texture_maker(nullptr);
        if (backend) backend->stop();
        if (imgui != nullptr) {
            forget_fonts();
            ImGui::DestroyContext(imgui);
        }
        free_baked_fonts(fonts);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (is_sdl_started) SDL_Quit();
        if (heap_fault_in) join_thread(*heap_fault_in);
    }
};

// The fonts bake on a thread of their own while the window and its renderer start; the
// toolkit's context takes them over once the window exists, and no context exists before that.
class FontBake {
  public:
    explicit FontBake(float pixels_per_point) : pixels_per_point_(pixels_per_point) {
        auto started = start_joinable_thread("fonts", default_stack_bytes,
                                             [this] { atlas_ = bake_fonts(pixels_per_point_); });
        if (started) thread_ = *started;
    }
    FontBake(const FontBake&) = delete;
    FontBake& operator=(const FontBake&) = delete;
    ~FontBake() {
        join();
        free_baked_fonts(atlas_);
    }

    // The baked atlas, baked here when no thread could start; the caller frees it.
    ImFontAtlas* take() {
        join();
        if (atlas_ == nullptr) atlas_ = bake_fonts(pixels_per_point_);
        return std::exchange(atlas_, nullptr);
    }

  private:
    void join() {
        if (thread_) join_thread(*thread_);
        thread_.reset();
    }

    float pixels_per_point_;
    std::optional<ThreadHandle> thread_;
    ImFontAtlas* atlas_ = nullptr;
};

// Timed repaints, due at the earliest time asked for; GUI thread only.
Clock::time_point& repaint_due() {
    static Clock::time_point due = Clock::time_point::max();
    return due;
}

std::uint32_t repaint_event_type() {
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

// Repaint requests from any thread, for a loop that does not sleep in SDL.
struct Wakeups {
    std::mutex lock;
    std::condition_variable came;
    bool is_pending = false;
};
Wakeups& wakeups() {
    static auto* shared = new Wakeups;  // never destroyed: workers may still wake it at exit
    return *shared;
}

// Until a wake-up or the timeout (none: no limit); the wake-up is taken.
void wait_for_wakeup(int timeout_ms) {
    Wakeups& w = wakeups();
    std::unique_lock hold(w.lock);
    const auto woken = [&] { return w.is_pending; };
    if (timeout_ms < 0)
        w.came.wait(hold, woken);
    else
        w.came.wait_for(hold, std::chrono::milliseconds(timeout_ms), woken);
    w.is_pending = false;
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
    run.sleeps_on_wakeups = is_invisible;
    return {};
}

// The program's icon, decoded at each window start on a worker once the first frame is on the
// screen: the decoder is the figures' library, which the first frame does not need. The window
// keeps none when it does not decode.
void decode_icon_later(GuiRun& run) {
    auto [sender, receiver] = make_channel<FigureRaster>();
    run.icon = std::move(receiver);
    start_worker(
        [sender] {
            if (auto icon = decode_png(tn::embedded::icon())) {
                (void)sender.send(std::move(*icon));
                request_repaint();
            }
        },
        [] {});
}

void set_window_icon(SDL_Window* window, FigureRaster& icon) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), static_cast<int>(icon.width), static_cast<int>(icon.height), 32,
        static_cast<int>(icon.width * 4), SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
    SDL_FreeSurface(surface);
}

int pixels(float points, float scale) {
    return static_cast<int>(points * scale + 0.5f);
}

tn::Result<void, std::string> open_window(const WindowSettings& settings, GuiRun& run, FontBake& fonts) {
    const float ppp = run.pixels_per_point;
    run.backend->prepare_window_attributes();
    const std::uint32_t flags = run.backend->window_flags() | SDL_WINDOW_RESIZABLE;
    run.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  pixels(static_cast<float>(settings.width), ppp),
                                  pixels(static_cast<float>(settings.height), ppp), flags);
    if (run.window == nullptr)
        return tn::unexpected(std::string("the window could not be created: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(run.window, pixels(min_width, ppp), pixels(min_height, ppp));
    TN_TRY(run.backend->prepare(run.window));
    run.fonts = fonts.take();
    run.imgui = ImGui::CreateContext(run.fonts);
    ImGuiIO& io = ImGui::GetIO();
    // The toolkit's memory of panel sizes lives in the data folder, never in the working directory.
    run.settings_file = app_data_dir() + "/imgui.ini";
    io.IniFilename = run.settings_file.c_str();
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    use_baked_fonts();
    TN_TRY(run.backend->start(run.window));
    set_texture_maker(run.backend.get());
    return {};
}

bool is_quit(const SDL_Event& event, const GuiRun& run) {
    if (event.type == SDL_QUIT) return true;
    return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
           event.window.windowID == SDL_GetWindowID(run.window);
}

RawEventKind kind_of(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return RawEventKind::Key;
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: return RawEventKind::Text;
        case SDL_MOUSEMOTION: return RawEventKind::Pointer;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return RawEventKind::Button;
        case SDL_MOUSEWHEEL: return RawEventKind::Wheel;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPBEGIN:
        case SDL_DROPCOMPLETE: return RawEventKind::FileDrop;
        case SDL_WINDOWEVENT: return RawEventKind::Window;
        case SDL_QUIT: return RawEventKind::Quit;
        default: return RawEventKind::Repaint;
    }
}

// Takes the keys the App consumes out of the events; the rest go to the toolkit.
FrameKeys take_keys(std::vector<SDL_Event>& events, const KeyUse& use) {
    FrameKeys keys;
    std::erase_if(events, [&](const SDL_Event& event) {
        if (event.type != SDL_KEYDOWN) return false;
        const SDL_Keycode key = event.key.keysym.sym;
        const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
        const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        const bool command = ctrl || (event.key.keysym.mod & KMOD_GUI) != 0;
        // Shift+Enter reaches the ask field, which breaks the line there.
        if (use.ask && enter && !shift && !command) return keys.ask_enter = true;
        if (use.tab && key == SDLK_TAB && !command) {
            (shift ? keys.back_tab : keys.tab) = true;
            return true;
        }
        if (use.ask && !command && key == SDLK_UP) return keys.up = true;
        if (use.ask && !command && key == SDLK_DOWN) return keys.down = true;
        if (enter && ctrl && use.ctrl_enter) return keys.ctrl_enter = true;
        if (enter) keys.enter = true;  // seen by the widgets too
        if (ctrl && key == SDLK_k) return keys.ctrl_k = true;
        if (ctrl && key == SDLK_l) return keys.ctrl_l = true;
        if (use.arrows && key == SDLK_RIGHT) return keys.right = true;
        if (use.arrows && key == SDLK_LEFT) return keys.left = true;
        if (use.escape && key == SDLK_ESCAPE) return keys.escape = true;
        return false;
    });
    return keys;
}

// Waits for the next frame's events: at once while frames are due, else until an
// event or the earliest timed repaint. False once the window closes.
bool collect_events(GuiRun& run, int& frames_left, std::vector<SDL_Event>& events) {
    events.clear();
    SDL_Event event;
    if (frames_left == 0) {
        const auto now = Clock::now();
        int wait_ms = -1;
        if (repaint_due() != Clock::time_point::max())
            wait_ms = static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::ceil<std::chrono::milliseconds>(repaint_due() - now).count()));
        if (run.sleeps_on_wakeups) {
            // Events the loop itself caused (a resize) are already queued: no sleep for them.
            if (SDL_PollEvent(&event) != 0)
                events.push_back(event);
            else
                wait_for_wakeup(wait_ms);
        } else {
            const int got = wait_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, wait_ms);
            if (got != 0) events.push_back(event);
        }
        frames_left = 1;
    }
    while (SDL_PollEvent(&event) != 0) events.push_back(event);
    if (repaint_due() <= Clock::now()) repaint_due() = Clock::time_point::max();
    for (const SDL_Event& e : events) {
        if (is_quit(e, run)) return false;
        if (e.type != repaint_event_type()) frames_left = frames_after_event;
    }
    return true;
}

void filter_events(const App& app, std::vector<SDL_Event>& events) {
    RawInput input;
    for (std::size_t i = 0; i < events.size(); ++i) input.events.push_back({kind_of(events[i]), i});
    filter_raw_input(app, input);
    std::vector<SDL_Event> kept;
    for (const RawEvent& raw : input.events) kept.push_back(events[raw.source]);
    events = std::move(kept);
    if (input.clear_modifiers) SDL_SetModState(KMOD_NONE);
}

// Once, after the first frame is drawn: what waited for it starts now, in the order asked.
void first_frame_shown(GuiRun& run) {
    if (!run.after_first_frame) return;
    auto jobs = std::move(*run.after_first_frame);
    run.after_first_frame.reset();
    allow_pointer_shapes(true);
    decode_icon_later(run);
    for (const auto& job : jobs) job();
}

void take_icon(GuiRun& run) {
    if (!run.icon) return;
    auto icon = run.icon->try_receive();
    if (!icon) return;
    set_window_icon(run.window, *icon);
    run.icon.reset();
}

ToolkitLink window_toolkit(GuiRun& run) {
    ToolkitLink link;
    link.after_first_frame = [&run](std::function<void()> job) {
        if (run.after_first_frame)
            run.after_first_frame->push_back(std::move(job));
        else
            job();
    };
    link.set_window_size = [&run](float width, float height) {
        SDL_SetWindowSize(run.window, pixels(width, run.pixels_per_point),
                          pixels(height, run.pixels_per_point));
    };
    link.repaint = request_repaint;
    link.repaint_after = [](std::chrono::milliseconds delay) {
        repaint_due() = std::min(repaint_due(), Clock::now() + delay);
    };
    link.copy_text = [](std::string_view text) { SDL_SetClipboardText(std::string(text).c_str()); };
    link.apply_theme = apply_theme;
    return link;
}

// Sizes in points: the toolkit lays out in points and draws at the pixels per point.
void set_display_in_points(const GuiRun& run) {
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0;
    SDL_GetWindowSize(run.window, &w, &h);
    const float ppp = run.pixels_per_point;
    io.DisplaySize = {static_cast<float>(w) / ppp, static_cast<float>(h) / ppp};
    io.DisplayFramebufferScale = {ppp, ppp};
    if (io.MousePos.x > -FLT_MAX / 2) io.MousePos = {io.MousePos.x / ppp, io.MousePos.y / ppp};
}

std::optional<WindowPicture> read_picture(GuiRun& run) {
    auto image = run.backend->draw_to_pixels(run.window, ImGui::GetDrawData());
    if (!image) return std::nullopt;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(run.window, &w, &h);
    WindowPicture picture;
    picture.image.width = static_cast<std::uint32_t>(w);
    picture.image.height = static_cast<std::uint32_t>(h);
    picture.image.pixels = std::move(*image);
    picture.pixels_per_point = run.pixels_per_point;
    return picture;
}

}  // namespace

tn::Result<void, std::string> run_gui(const WindowSettings& settings, Renderer renderer,
                                      const AppCreator& create) {
    TN_TRY(auto backend, make_renderer_backend(renderer));
    allow_pointer_shapes(false);
    GuiRun run;
    run.backend = std::move(backend);
    run.pixels_per_point = settings.pixels_per_point > 0 ? settings.pixels_per_point : 1;
    // The video system starts before the window's own threads: on X11 it reads the input
    // method's compose table (half a megabyte) a character at a time through stdio, which takes
    // a lock at each character once the process has a second thread.
    TN_TRY(start_video(settings, run));
    // What the window's start and first frame allocate on this thread, faulted in, and the fonts
    // baked, while the window and its renderer start.
    run.heap_fault_in = fault_in_heap_on_thread(first_frame_heap_bytes);
    FontBake fonts(run.pixels_per_point);
    TN_TRY(open_window(settings, run, fonts));
    run.app = create(window_toolkit(run));
    int frames_left = frames_after_event;
    std::vector<SDL_Event> events;
    std::optional<WindowPicture> picture;
    while (collect_events(run, frames_left, events)) {
        take_icon(run);
        // Uncovered, resized, shown again: the window's own pixels may be gone.
        if (std::ranges::any_of(events, [](const SDL_Event& e) { return e.type == SDL_WINDOWEVENT; }))
            run.backend->window_changed();
        filter_events(*run.app, events);
        const FrameKeys keys = take_keys(events, consumed_keys(*run.app));
        for (const SDL_Event& event : events) ImGui_ImplSDL2_ProcessEvent(&event);
        run.backend->new_frame();
        ImGui_ImplSDL2_NewFrame();
        set_display_in_points(run);
        if (run.app->automated) ImGui::GetIO().MousePos = {-FLT_MAX, -FLT_MAX};
        ImGui::NewFrame();
        update_frame(*run.app, keys, std::exchange(picture, std::nullopt));
        ImGui::Render();
        // A renderer that cannot read its pixels gives none; the driver then reports it.
        if (run.app->automation && run.app->automation->picture_wanted) picture = read_picture(run);
        TN_TRY(run.backend->draw(run.window, ImGui::GetDrawData()));
        first_frame_shown(run);
        if (run.app->automation && run.app->automation->close_window) break;
        if (frames_left > 0) --frames_left;
    }
    return {};
}

void request_repaint() {
    SDL_Event event{};
    event.type = repaint_event_type();
    SDL_PushEvent(&event);
    Wakeups& w = wakeups();
    {
        std::lock_guard hold(w.lock);
        w.is_pending = true;
    }
    w.came.notify_one();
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
