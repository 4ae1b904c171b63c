// Each picture starts SDL on the offscreen driver, draws one frame of the
// session through the OpenGL backend and reads it back, then takes everything
// down again, so that a test's pictures leave no window or context behind.
#include "ui/frame_picture.hpp"

#include <SDL.h>
#include <imgui.h>

#include "platform/raw_files.hpp"
#include "ui/renderer_backend.hpp"
#include "ui/toolkit_session.hpp"

namespace torven {

// What one window holds, released in reverse order whatever happens; the session's
// context gets back its texture-less state for the frames after.
struct OffscreenWindow::Run {
    // Each flag and pointer is set as soon as its step in open() succeeds, so the destructor takes
    // down just what was reached.
    bool is_sdl_started = false;
    SDL_Window* window = nullptr;
    std::unique_ptr<RendererBackend> backend;

    ~Run() {
        // The backend stops while its window still exists, and SDL quits last. This also runs when
        // prepare() or start() failed, so stop() has to cope with a backend that never started.
        if (backend) backend->stop();
        if (window != nullptr) SDL_DestroyWindow(window);
        if (is_sdl_started) SDL_Quit();
        if (ImGui::GetCurrentContext() != nullptr)
            ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    }
};

namespace {

std::string sdl_error(std::string_view what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

Rgba FramePicture::pixel_at(float x, float y) const {
    // Negative places are raised to 0 before the cast, since converting a negative float to an
    // unsigned type is undefined. At 2 pixels per point, x = 10.6 gives pixel 21. Beyond the right
    // or bottom edge the answer is transparent black, while left of or above the picture it is the
    // edge pixel.
    const auto px = static_cast<std::uint32_t>(std::max(0.0f, x * pixels_per_point));
    const auto py = static_cast<std::uint32_t>(std::max(0.0f, y * pixels_per_point));
    if (px >= image.width || py >= image.height) return {0, 0, 0, 0};
    // Four bytes a pixel, rows without padding: in an image 100 wide, pixel (3, 2) starts at byte
    // (2 * 100 + 3) * 4 = 812.
    const std::uint8_t* p = &image.pixels[(std::size_t{py} * image.width + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

OffscreenWindow::OffscreenWindow(ToolkitSession& session)
    : session_(session), run_(std::make_unique<Run>()) {}

OffscreenWindow::~OffscreenWindow() {
    // Run's destructor works on whichever toolkit context is current, so the session's is made
    // current first.
    ImGui::SetCurrentContext(session_.context());
    run_.reset();
}

tn::Result<std::unique_ptr<OffscreenWindow>, std::string> OffscreenWindow::open(ToolkitSession& session) {
    // The constructor is private, which rules out make_unique. From here on an early return
    // destroys `opened`, and Run undoes the steps taken so far.
    std::unique_ptr<OffscreenWindow> opened(new OffscreenWindow(session));
    Run& run = *opened->run_;
    // The override priority beats an SDL_VIDEODRIVER set in the environment. SDL picks its driver
    // in SDL_Init, so the hint has to come before it.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return tn::unexpected(sdl_error("the offscreen video could not start"));
    run.is_sdl_started = true;
    run.backend = make_opengl_backend();
    run.backend->prepare_window_attributes();
    const float ppp = session.pixels_per_point();
    // Points become whole pixels with the fraction cut off: 801 points at 1.5 give 1201.
    run.window = SDL_CreateWindow("picture", 0, 0, static_cast<int>(session.width() * ppp),
                                  static_cast<int>(session.height() * ppp),
                                  run.backend->window_flags() | SDL_WINDOW_HIDDEN);
    if (run.window == nullptr) return tn::unexpected(sdl_error("no offscreen window"));
    TN_TRY(run.backend->prepare(run.window));
    ImGui::SetCurrentContext(session.context());
    TN_TRY(run.backend->start(run.window));
    run.backend->new_frame();  // makes the font texture
    return opened;
}

void OffscreenWindow::begin_frame() {
    ImGui::SetCurrentContext(session_.context());
    run_->backend->new_frame();
}

tn::Result<void, std::string> OffscreenWindow::draw() {
    ImGui::SetCurrentContext(session_.context());
    TN_TRY(run_->backend->draw(run_->window, ImGui::GetDrawData()));
    run_->backend->finish();
    return {};
}

TextureMaker& OffscreenWindow::textures() {
    return *run_->backend;
}

tn::Result<FramePicture, std::string> OffscreenWindow::picture() {
    ImGui::SetCurrentContext(session_.context());
    auto pixels = run_->backend->draw_to_pixels(run_->window, ImGui::GetDrawData());
    if (!pixels) return tn::unexpected(std::string("the renderer could not read its pixels back"));
    int width = 0, height = 0;
    // The raster carries both measures: width and height in pixels from the drawable, size in the
    // session's points.
    SDL_GL_GetDrawableSize(run_->window, &width, &height);
    FramePicture picture;
    picture.pixels_per_point = session_.pixels_per_point();
    picture.image.width = static_cast<std::uint32_t>(width);
    picture.image.height = static_cast<std::uint32_t>(height);
    picture.image.size[0] = session_.width();
    picture.image.size[1] = session_.height();
    picture.image.pixels = std::move(*pixels);
    return picture;
}

tn::Result<FramePicture, std::string> picture_frame(ToolkitSession& session,
                                                    const std::function<void()>& draw) {
    // The window opens before the frame runs, so that its renderer is already there for the
    // textures the frame asks for.
    TN_TRY(auto window, OffscreenWindow::open(session));
    session.run_frame(draw);
    return window->picture();
}

tn::Result<void, std::string> save_picture(const FramePicture& picture, const std::filesystem::path& file) {
    const auto png = encode_png(picture.image);
    if (!png) return tn::unexpected(std::string("the picture does not encode"));
    // A folder that could not be made is not reported here, because the write below then fails and
    // reports it.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    if (!raw_replace_file(file.c_str(), *png)) return tn::unexpected("cannot write " + file.string());
    return {};
}

}  // namespace torven
