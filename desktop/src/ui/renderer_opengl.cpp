// The two OpenGL renderers: "opengl" (desktop OpenGL 3.3, core profile, through
// the ImGui backend's own loader) and "gl" (OpenGL ES 3.0, through a second copy
// of that backend built against libGLESv2 with its entries renamed). Frames are
// drawn into a picture that outlives them: a frame repaints only what changed
// since the last, and the window takes only what it lacks, which on a software
// rasteriser is the difference between a caret's blink and the whole window.
// Where the window's buffer keeps what was drawn into it (one that is never
// swapped), it is that picture; elsewhere the picture is our own, copied to the
// window's buffer. The font atlas goes up at one byte a pixel, not as the
// backend's RGBA copy: on a software rasteriser every page of a texture is a
// page fault at the first frame.
#include <algorithm>
#include <tuple>
#include <utility>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "ui/fill_clears.hpp"
#include "ui/frame_damage.hpp"
#include "ui/gl_present.hpp"
#include "ui/renderer_backend.hpp"

bool ImGui_ImplGLES3_Init(const char* glsl_version);
void ImGui_ImplGLES3_Shutdown();
void ImGui_ImplGLES3_NewFrame();
void ImGui_ImplGLES3_RenderDrawData(ImDrawData* draw_data);
bool ImGui_ImplGLES3_CreateFontsTexture();
void ImGui_ImplGLES3_DestroyFontsTexture();

namespace torven {

namespace {

struct GlFlavour {
    const char* name;
    int profile, major, minor;
    const char* shader_version;
    bool (*init)(const char*);
    void (*shutdown)();
    void (*new_frame)();
    void (*render)(ImDrawData*);
    bool (*create_fonts_texture)();
    void (*destroy_fonts_texture)();
};

bool desktop_init(const char* version) {
    return ImGui_ImplOpenGL3_Init(version);
}

constexpr GlFlavour desktop_gl = {"OpenGL 3.3",
                                  SDL_GL_CONTEXT_PROFILE_CORE,
                                  3,
                                  3,
                                  "#version 330 core",
                                  desktop_init,
                                  ImGui_ImplOpenGL3_Shutdown,
                                  ImGui_ImplOpenGL3_NewFrame,
                                  ImGui_ImplOpenGL3_RenderDrawData,
                                  ImGui_ImplOpenGL3_CreateFontsTexture,
                                  ImGui_ImplOpenGL3_DestroyFontsTexture};
constexpr GlFlavour es_gl = {"OpenGL ES 3.0",
                             SDL_GL_CONTEXT_PROFILE_ES,
                             3,
                             0,
                             "#version 300 es",
                             ImGui_ImplGLES3_Init,
                             ImGui_ImplGLES3_Shutdown,
                             ImGui_ImplGLES3_NewFrame,
                             ImGui_ImplGLES3_RenderDrawData,
                             ImGui_ImplGLES3_CreateFontsTexture,
                             ImGui_ImplGLES3_DestroyFontsTexture};

// The three calls the frame needs beyond the backend, taken from the context itself.
struct FrameCalls {
    void (*viewport)(int, int, int, int) = nullptr;
    void (*clear_color)(float, float, float, float) = nullptr;
    void (*clear)(unsigned) = nullptr;
    void (*read_pixels)(int, int, int, int, unsigned, unsigned, void*) = nullptr;
    void (*gen_textures)(int, unsigned*) = nullptr;
    void (*delete_textures)(int, const unsigned*) = nullptr;
    void (*bind_texture)(unsigned, unsigned) = nullptr;
    void (*tex_parameteri)(unsigned, unsigned, int) = nullptr;
    void (*tex_image_2d)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*) = nullptr;
    void (*pixel_storei)(unsigned, int) = nullptr;
    void (*get_integerv)(unsigned, int*) = nullptr;
    void (*finish)() = nullptr;
    // The kept picture: a renderbuffer behind a framebuffer, copied to the window.
    void (*gen_framebuffers)(int, unsigned*) = nullptr;
    void (*delete_framebuffers)(int, const unsigned*) = nullptr;
    void (*bind_framebuffer)(unsigned, unsigned) = nullptr;
    void (*gen_renderbuffers)(int, unsigned*) = nullptr;
    void (*delete_renderbuffers)(int, const unsigned*) = nullptr;
    void (*bind_renderbuffer)(unsigned, unsigned) = nullptr;
    void (*renderbuffer_storage)(unsigned, unsigned, int, int) = nullptr;
    void (*framebuffer_renderbuffer)(unsigned, unsigned, unsigned, unsigned) = nullptr;
    unsigned (*check_framebuffer_status)(unsigned) = nullptr;
    void (*blit_framebuffer)(int, int, int, int, int, int, int, int, unsigned, unsigned) = nullptr;
    void (*enable)(unsigned) = nullptr;
    void (*disable)(unsigned) = nullptr;
    void (*scissor)(int, int, int, int) = nullptr;
};
constexpr unsigned gl_framebuffer = 0x8D40, gl_read_framebuffer = 0x8CA8, gl_draw_framebuffer = 0x8CA9;
constexpr unsigned gl_renderbuffer = 0x8D41, gl_rgba8 = 0x8058, gl_color_attachment0 = 0x8CE0;
constexpr unsigned gl_framebuffer_complete = 0x8CD5, gl_scissor_test = 0x0C11, gl_nearest = 0x2600;
constexpr unsigned gl_texture_2d = 0x0DE1, gl_texture_binding_2d = 0x8069;
constexpr unsigned gl_min_filter = 0x2801, gl_mag_filter = 0x2800, gl_wrap_s = 0x2802, gl_wrap_t = 0x2803;
constexpr int gl_linear = 0x2601, gl_clamp_to_edge = 0x812F;
constexpr unsigned gl_unpack_alignment = 0x0CF5, gl_unpack_row_length = 0x0CF2;
constexpr unsigned gl_r8 = 0x8229, gl_red = 0x1903, gl_one = 1;
constexpr unsigned gl_swizzle_r = 0x8E42, gl_swizzle_g = 0x8E43, gl_swizzle_b = 0x8E44, gl_swizzle_a = 0x8E45;

template <class Call>
void load_call(Call& call, const char* name) {
    call = reinterpret_cast<Call>(SDL_GL_GetProcAddress(name));
}
constexpr unsigned gl_rgba = 0x1908, gl_unsigned_byte = 0x1401;
constexpr unsigned gl_color_buffer_bit = 0x00004000;

class OpenGlBackend final : public RendererBackend {
  public:
    explicit OpenGlBackend(const GlFlavour& flavour) : flavour_(flavour) {}
    ~OpenGlBackend() override { stop(); }

    std::uint32_t window_flags() const override { return SDL_WINDOW_OPENGL; }

    void prepare_window_attributes() override {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, flavour_.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, flavour_.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, flavour_.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    }

    tn::Result<void, std::string> prepare(SDL_Window* window) override {
        context_ = SDL_GL_CreateContext(window);
        if (context_ == nullptr)
            return tn::unexpected(std::string("no ") + flavour_.name + " context: " + SDL_GetError());
        SDL_GL_MakeCurrent(window, context_);
        SDL_GL_SetSwapInterval(1);
        calls_.viewport = reinterpret_cast<decltype(calls_.viewport)>(SDL_GL_GetProcAddress("glViewport"));
        calls_.clear_color =
            reinterpret_cast<decltype(calls_.clear_color)>(SDL_GL_GetProcAddress("glClearColor"));
        calls_.clear = reinterpret_cast<decltype(calls_.clear)>(SDL_GL_GetProcAddress("glClear"));
        calls_.read_pixels =
            reinterpret_cast<decltype(calls_.read_pixels)>(SDL_GL_GetProcAddress("glReadPixels"));
        load_call(calls_.gen_textures, "glGenTextures");
        load_call(calls_.delete_textures, "glDeleteTextures");
        load_call(calls_.bind_texture, "glBindTexture");
        load_call(calls_.tex_parameteri, "glTexParameteri");
        load_call(calls_.tex_image_2d, "glTexImage2D");
        load_call(calls_.pixel_storei, "glPixelStorei");
        load_call(calls_.get_integerv, "glGetIntegerv");
        load_call(calls_.finish, "glFinish");
        load_call(calls_.gen_framebuffers, "glGenFramebuffers");
        load_call(calls_.delete_framebuffers, "glDeleteFramebuffers");
        load_call(calls_.bind_framebuffer, "glBindFramebuffer");
        load_call(calls_.gen_renderbuffers, "glGenRenderbuffers");
        load_call(calls_.delete_renderbuffers, "glDeleteRenderbuffers");
        load_call(calls_.bind_renderbuffer, "glBindRenderbuffer");
        load_call(calls_.renderbuffer_storage, "glRenderbufferStorage");
        load_call(calls_.framebuffer_renderbuffer, "glFramebufferRenderbuffer");
        load_call(calls_.check_framebuffer_status, "glCheckFramebufferStatus");
        load_call(calls_.blit_framebuffer, "glBlitFramebuffer");
        load_call(calls_.enable, "glEnable");
        load_call(calls_.disable, "glDisable");
        load_call(calls_.scissor, "glScissor");
        if (!calls_.viewport || !calls_.clear_color || !calls_.clear)
            return tn::unexpected(std::string(flavour_.name) + " lacks its basic calls");
        return {};
    }

    tn::Result<void, std::string> start(SDL_Window* window) override {
        if (!ImGui_ImplSDL2_InitForOpenGL(window, context_))
            return tn::unexpected(std::string("the window's input could not start"));
        platform_started_ = true;
        if (!flavour_.init(flavour_.shader_version))
            return tn::unexpected(std::string("the ") + flavour_.name + " drawing could not start");
        renderer_started_ = true;
        present_.start();
        return {};
    }

    void new_frame() override {
        if (!drawing_started_) start_drawing();
        flavour_.new_frame();
    }

    tn::Result<void, std::string> draw(SDL_Window* window, ImDrawData* data) override {
        const auto [width, height] = render(window, data);
        if (is_picture_in_window()) {
            // The screen takes from the window's buffer what it lacks.
            const auto part = refresh_.to_refresh(1, {0, 0, width, height});
            if (!part) return {};
            refresh_.shown();
            if (present_.way() == PresentWay::CopyRectangle)
                present_.copy_rectangle(*part, height);
            else
                SDL_GL_SwapWindow(window);
            return {};
        }
        if (kept_framebuffer_ == 0) {
            SDL_GL_SwapWindow(window);
            return {};
        }
        // The window's buffer takes from the kept picture what it lacks; with nothing lacking it stays.
        const PresentWay way = present_.way();
        const int age = way == PresentWay::BufferAge       ? present_.back_buffer_age()
                        : way == PresentWay::CopyRectangle ? 1
                                                           : 0;
        const auto part = refresh_.to_refresh(age, {0, 0, width, height});
        if (!part) return {};
        const int bottom = height - part->y - part->height;
        calls_.bind_framebuffer(gl_read_framebuffer, kept_framebuffer_);
        calls_.bind_framebuffer(gl_draw_framebuffer, 0);
        calls_.blit_framebuffer(part->x, bottom, part->x + part->width, bottom + part->height, part->x,
                                bottom, part->x + part->width, bottom + part->height, gl_color_buffer_bit,
                                gl_nearest);
        calls_.bind_framebuffer(gl_framebuffer, 0);
        refresh_.shown();
        if (way == PresentWay::CopyRectangle)
            present_.copy_rectangle(*part, height);
        else
            SDL_GL_SwapWindow(window);
        return {};
    }

    void window_changed() override { refresh_.forget(); }

    std::optional<std::vector<std::uint8_t>> draw_to_pixels(SDL_Window* window, ImDrawData* data) override {
        const auto [width, height] = render(window, data);
        if (calls_.read_pixels == nullptr || width <= 0 || height <= 0) return std::nullopt;
        // The kept picture when there is one; the window's buffer is brought up to it when shown.
        if (kept_framebuffer_ != 0) calls_.bind_framebuffer(gl_read_framebuffer, kept_framebuffer_);
        const auto row_bytes = static_cast<std::size_t>(width) * 4;
        std::vector<std::uint8_t> bottom_up(row_bytes * static_cast<std::size_t>(height));
        calls_.read_pixels(0, 0, width, height, gl_rgba, gl_unsigned_byte, bottom_up.data());
        if (kept_framebuffer_ != 0) calls_.bind_framebuffer(gl_framebuffer, 0);
        std::vector<std::uint8_t> pixels(bottom_up.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(
                bottom_up.begin() +
                    static_cast<std::ptrdiff_t>(row_bytes * static_cast<std::size_t>(height - 1 - y)),
                row_bytes,
                pixels.begin() + static_cast<std::ptrdiff_t>(row_bytes * static_cast<std::size_t>(y)));
        return pixels;
    }

    void* create_texture(std::span<const std::uint8_t> rgba, std::uint32_t width,
                         std::uint32_t height) override {
        if (!calls_.gen_textures || !calls_.bind_texture || !calls_.tex_parameteri || !calls_.tex_image_2d ||
            !calls_.get_integerv || !calls_.pixel_storei)
            return nullptr;
        int bound = 0;
        calls_.get_integerv(gl_texture_binding_2d, &bound);
        unsigned texture = 0;
        calls_.gen_textures(1, &texture);
        if (texture == 0) return nullptr;
        calls_.bind_texture(gl_texture_2d, texture);
        calls_.tex_parameteri(gl_texture_2d, gl_min_filter, gl_linear);
        calls_.tex_parameteri(gl_texture_2d, gl_mag_filter, gl_linear);
        calls_.tex_parameteri(gl_texture_2d, gl_wrap_s, gl_clamp_to_edge);
        calls_.tex_parameteri(gl_texture_2d, gl_wrap_t, gl_clamp_to_edge);
        calls_.pixel_storei(gl_unpack_alignment, 1);
        calls_.pixel_storei(gl_unpack_row_length, 0);
        calls_.tex_image_2d(gl_texture_2d, 0, static_cast<int>(gl_rgba), static_cast<int>(width),
                            static_cast<int>(height), 0, gl_rgba, gl_unsigned_byte, rgba.data());
        calls_.bind_texture(gl_texture_2d, static_cast<unsigned>(bound));
        ++texture_epoch_;
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(texture));
    }

    void finish() override {
        if (calls_.finish != nullptr) calls_.finish();
    }

    void free_texture(void* id) override {
        const auto texture = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(id));
        if (calls_.delete_textures != nullptr && context_ != nullptr) calls_.delete_textures(1, &texture);
        ++texture_epoch_;  // a new texture may take the name with other pixels
    }

    void stop() override {
        drop_kept_picture();
        if (font_texture_ != 0 && context_ != nullptr) calls_.delete_textures(1, &font_texture_);
        font_texture_ = 0;
        drawing_started_ = has_rendered_ = false;
        if (renderer_started_) flavour_.shutdown();
        if (platform_started_) ImGui_ImplSDL2_Shutdown();
        if (context_ != nullptr) SDL_GL_DeleteContext(context_);
        renderer_started_ = platform_started_ = false;
        context_ = nullptr;
    }

  private:
    // The backend makes its shaders and buffers on its first frame, and uploads the atlas then as
    // RGBA, four bytes a pixel: it is handed a single white texel instead. The atlas goes up here
    // at one byte a pixel, its coverage read as white with that alpha, which is the backend's RGBA
    // texel for texel.
    void start_drawing() {
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        unsigned char* coverage = nullptr;
        int width = 0, height = 0;
        atlas.GetTexDataAsAlpha8(&coverage, &width, &height);
        static unsigned int white_texel = 0xFFFFFFFF;
        const auto kept = std::tuple(atlas.TexPixelsRGBA32, atlas.TexWidth, atlas.TexHeight);
        atlas.TexPixelsRGBA32 = &white_texel;
        atlas.TexWidth = atlas.TexHeight = 1;
        flavour_.new_frame();
        std::tie(atlas.TexPixelsRGBA32, atlas.TexWidth, atlas.TexHeight) = kept;
        drawing_started_ = true;
        font_texture_ = upload_coverage(coverage, width, height);
        if (font_texture_ != 0) {
            atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_texture_)));
            return;
        }
        // The white texel would draw every glyph as a box: the atlas goes up as the backend has it.
        flavour_.destroy_fonts_texture();
        (void)flavour_.create_fonts_texture();
    }

    // None (0) when the context lacks a call it takes.
    unsigned upload_coverage(const unsigned char* coverage, int width, int height) {
        if (!calls_.gen_textures || !calls_.bind_texture || !calls_.tex_parameteri || !calls_.tex_image_2d ||
            !calls_.get_integerv || !calls_.pixel_storei || !calls_.delete_textures || coverage == nullptr)
            return 0;
        int bound = 0;
        calls_.get_integerv(gl_texture_binding_2d, &bound);
        unsigned texture = 0;
        calls_.gen_textures(1, &texture);
        if (texture == 0) return 0;
        calls_.bind_texture(gl_texture_2d, texture);
        calls_.tex_parameteri(gl_texture_2d, gl_min_filter, gl_linear);
        calls_.tex_parameteri(gl_texture_2d, gl_mag_filter, gl_linear);
        for (const unsigned channel : {gl_swizzle_r, gl_swizzle_g, gl_swizzle_b})
            calls_.tex_parameteri(gl_texture_2d, channel, static_cast<int>(gl_one));
        calls_.tex_parameteri(gl_texture_2d, gl_swizzle_a, static_cast<int>(gl_red));
        calls_.pixel_storei(gl_unpack_alignment, 1);
        calls_.pixel_storei(gl_unpack_row_length, 0);
        calls_.tex_image_2d(gl_texture_2d, 0, static_cast<int>(gl_r8), width, height, 0, gl_red,
                            gl_unsigned_byte, coverage);
        calls_.bind_texture(gl_texture_2d, static_cast<unsigned>(bound));
        return texture;
    }

    // The window's buffer is the kept picture; a frame can then be cut to its damage.
    bool is_picture_in_window() const {
        return present_.buffer_keeps_picture() && calls_.enable && calls_.disable && calls_.scissor;
    }

    // Draws the frame over the window fill into the kept picture (the window's buffer or our
    // own), where it changed; without one, all of it into the window's buffer. The drawable's
    // size in pixels.
    std::pair<int, int> render(SDL_Window* window, ImDrawData* data) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        const bool in_window = is_picture_in_window();
        if (!in_window && !keep_picture(width, height)) {
            calls_.viewport(0, 0, width, height);
            calls_.clear_color(background.x, background.y, background.z, 1.0f);
            calls_.clear(gl_color_buffer_bit);
            render_with_fills_cleared(data, height);
            return {width, height};
        }
        const FrameSurroundings around{width, height, texture_epoch_,
                                       ImGui::ColorConvertFloat4ToU32(background)};
        const auto damage = damage_.measure(*data, around);
        refresh_.drawn(damage);
        if (damage) {
            if (!in_window) calls_.bind_framebuffer(gl_framebuffer, kept_framebuffer_);
            calls_.viewport(0, 0, width, height);
            calls_.enable(gl_scissor_test);
            calls_.scissor(damage->x, height - damage->y - damage->height, damage->width, damage->height);
            calls_.clear_color(background.x, background.y, background.z, 1.0f);
            calls_.clear(gl_color_buffer_bit);
            calls_.disable(gl_scissor_test);
            ClippedToDamage clipped(*data, *damage);
            render_with_fills_cleared(data, height);
            if (!in_window) calls_.bind_framebuffer(gl_framebuffer, 0);
        }
        return {width, height};
    }

    // The frame's opening fills made by clears, the rest drawn by the backend. The first frame
    // draws its fills, to the same pixels: on a software rasteriser a clear cut to a rectangle
    // is a quad with shaders of its own, compiled at its first use, which would hold up the
    // first frame; the compiling comes with a later frame instead.
    void render_with_fills_cleared(ImDrawData* data, int height) {
        const bool is_first = !has_rendered_;
        has_rendered_ = true;
        if (is_first || !calls_.enable || !calls_.disable || !calls_.scissor) return flavour_.render(data);
        const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        FillsAsClears fills(*data, atlas.TexID, atlas.TexUvWhitePixel.x, atlas.TexUvWhitePixel.y);
        if (!fills.fills().empty()) {
            calls_.enable(gl_scissor_test);
            for (const FillClear& fill : fills.fills()) {
                const ImVec4 colour = ImGui::ColorConvertU32ToFloat4(fill.rgba);
                calls_.scissor(fill.rect.x, height - fill.rect.y - fill.rect.height, fill.rect.width,
                               fill.rect.height);
                calls_.clear_color(colour.x, colour.y, colour.z, colour.w);
                calls_.clear(gl_color_buffer_bit);
            }
            calls_.disable(gl_scissor_test);
        }
        flavour_.render(data);
    }

    // A kept picture of the drawable's size; false when the context cannot give one.
    bool keep_picture(int width, int height) {
        if (kept_framebuffer_ != 0 && kept_width_ == width && kept_height_ == height) return true;
        drop_kept_picture();
        if (!calls_.gen_framebuffers || !calls_.bind_framebuffer || !calls_.gen_renderbuffers ||
            !calls_.bind_renderbuffer || !calls_.renderbuffer_storage || !calls_.framebuffer_renderbuffer ||
            !calls_.check_framebuffer_status || !calls_.blit_framebuffer || !calls_.enable ||
            !calls_.disable || !calls_.scissor || !calls_.delete_framebuffers ||
            !calls_.delete_renderbuffers || width <= 0 || height <= 0)
            return false;
        calls_.gen_renderbuffers(1, &kept_colour_);
        calls_.bind_renderbuffer(gl_renderbuffer, kept_colour_);
        calls_.renderbuffer_storage(gl_renderbuffer, gl_rgba8, width, height);
        calls_.bind_renderbuffer(gl_renderbuffer, 0);
        calls_.gen_framebuffers(1, &kept_framebuffer_);
        calls_.bind_framebuffer(gl_framebuffer, kept_framebuffer_);
        calls_.framebuffer_renderbuffer(gl_framebuffer, gl_color_attachment0, gl_renderbuffer, kept_colour_);
        const bool complete = calls_.check_framebuffer_status(gl_framebuffer) == gl_framebuffer_complete;
        calls_.bind_framebuffer(gl_framebuffer, 0);
        if (!complete) {
            drop_kept_picture();
            return false;
        }
        kept_width_ = width;
        kept_height_ = height;
        damage_.forget();
        refresh_.forget();
        return true;
    }

    void drop_kept_picture() {
        if (context_ == nullptr) return;
        if (kept_framebuffer_ != 0) calls_.delete_framebuffers(1, &kept_framebuffer_);
        if (kept_colour_ != 0) calls_.delete_renderbuffers(1, &kept_colour_);
        kept_framebuffer_ = kept_colour_ = 0;
        kept_width_ = kept_height_ = 0;
    }

    const GlFlavour& flavour_;
    SDL_GLContext context_ = nullptr;
    FrameCalls calls_;
    bool platform_started_ = false, renderer_started_ = false;
    unsigned kept_framebuffer_ = 0, kept_colour_ = 0;
    bool drawing_started_ = false;
    bool has_rendered_ = false;  // a frame has been drawn by this context
    unsigned font_texture_ = 0;  // the atlas, at one byte a pixel
    int kept_width_ = 0, kept_height_ = 0;
    std::uint64_t texture_epoch_ = 0;
    FrameDamage damage_;
    RefreshHistory refresh_;
    GlPresent present_;
};

}  // namespace

std::unique_ptr<RendererBackend> make_opengl_backend() {
    return std::make_unique<OpenGlBackend>(desktop_gl);
}
std::unique_ptr<RendererBackend> make_gles_backend() {
    return std::make_unique<OpenGlBackend>(es_gl);
}

}  // namespace torven
