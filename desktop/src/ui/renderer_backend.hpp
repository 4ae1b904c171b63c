// One renderer of the window behind one small interface: the GUI platform
// creates the window with its flags, starts it on the window, and asks it to
// begin and draw each frame. Each renderer is one file.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/renderer.hpp"
#include "tn/result.hpp"
#include "ui/figure_texture.hpp"

struct SDL_Window;
struct ImDrawData;

namespace torven {

// Each renderer makes the figures' textures too (straight-alpha RGBA, linear
// filtering, clamped edges); one that cannot makes none.
class RendererBackend : public TextureMaker {
  public:
    void* create_texture(std::span<const std::uint8_t> rgba, std::uint32_t width,
                         std::uint32_t height) override {
        (void)rgba, (void)width, (void)height;
        return nullptr;
    }
    void free_texture(void* id) override { (void)id; }
    virtual ~RendererBackend() = default;
    // SDL window flags and attributes that must be set before the window is created.
    virtual std::uint32_t window_flags() const = 0;
    virtual void prepare_window_attributes() = 0;
    // Starts what needs no toolkit context on the window (the device, the drawing context),
    // while the fonts may still be baking; then, always after it and once the context exists,
    // ImGui's platform and renderer backends.
    virtual tn::Result<void, std::string> prepare(SDL_Window* window) = 0;
    virtual tn::Result<void, std::string> start(SDL_Window* window) = 0;
    virtual void new_frame() = 0;
    // Draws the frame and presents it; an error ends the run.
    virtual tn::Result<void, std::string> draw(SDL_Window* window, ImDrawData* data) = 0;
    // Draws the frame into the window's back buffer and reads it back, rows top to bottom,
    // R G B A, instead of presenting it; none where the renderer cannot read its pixels.
    virtual std::optional<std::vector<std::uint8_t>> draw_to_pixels(SDL_Window* window, ImDrawData* data) {
        (void)window, (void)data;
        return std::nullopt;
    }
    // The window was uncovered, resized or changed otherwise: what it shows is not to be trusted.
    virtual void window_changed() {}
    // Waits until the GPU has finished every frame drawn so far.
    virtual void finish() {}
    // Shuts the backends down; called before ImGui's context goes.
    virtual void stop() = 0;
};

// The renderer object for a renderer, or the reason this system cannot have it.
tn::Result<std::unique_ptr<RendererBackend>, std::string> make_renderer_backend(Renderer renderer);
std::unique_ptr<RendererBackend> make_opengl_backend();  // desktop OpenGL 3.3 core
std::unique_ptr<RendererBackend> make_gles_backend();    // OpenGL ES 3.0
std::unique_ptr<RendererBackend> make_vulkan_backend();

}  // namespace torven
