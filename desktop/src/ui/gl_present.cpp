// The window system's calls are taken from its own libraries, never through
// SDL_GL_GetProcAddress, which hands out a stub for a name that the context's
// system does not have. The library of the system not in use gives functions
// that report no current context. An attribute is asked for only when its
// extension is listed, since GLX answers an unknown one with an X error, which
// ends the process. EGL leaves the answer to a pixel buffer's own attribute
// untouched for any other surface, which tells an offscreen buffer apart.
#include "ui/gl_present.hpp"

#include <string_view>

#include <SDL.h>

namespace torven {

namespace {

constexpr int egl_extensions = 0x3055, egl_draw = 0x3059, egl_buffer_age = 0x313D,
              egl_largest_pbuffer = 0x3058;
constexpr int glx_screen = 0x800C, glx_back_buffer_age = 0x20F4;

template <class Call>
Call look_up(void* library, const char* name) {
    return library != nullptr ? reinterpret_cast<Call>(SDL_LoadFunction(library, name)) : nullptr;
}

// A name in a list of names separated by blanks.
bool lists(const char* names, std::string_view name) {
    if (names == nullptr) return false;
    std::string_view rest(names);
    while (!rest.empty()) {
        const std::size_t end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace

GlPresent::~GlPresent() {
    if (egl_library_ != nullptr) SDL_UnloadObject(egl_library_);
    if (glx_library_ != nullptr) SDL_UnloadObject(glx_library_);
}

void GlPresent::start() {
    way_ = PresentWay::Whole;
    // On X11 the context is GLX's unless SDL was made to take EGL's, and SDL has loaded GLX's
    // library already: asked first, it spares the other system's library. Elsewhere EGL first.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool on_x11 = driver != nullptr && std::string_view(driver) == "x11";
    if (on_x11 && start_glx()) return;
    if (start_egl()) return;
    if (!on_x11) (void)start_glx();
}

bool GlPresent::start_egl() {
    egl_library_ = SDL_LoadObject("libEGL.so.1");
    const auto egl_context = look_up<void* (*)()>(egl_library_, "eglGetCurrentContext");
    if (egl_context == nullptr || egl_context() == nullptr) return false;
    const auto egl_display = look_up<void* (*)()>(egl_library_, "eglGetCurrentDisplay");
    const auto egl_surface = look_up<void* (*)(int)>(egl_library_, "eglGetCurrentSurface");
    const auto egl_string = look_up<const char* (*)(void*, int)>(egl_library_, "eglQueryString");
    egl_query_surface_ = look_up<unsigned (*)(void*, void*, int, int*)>(egl_library_, "eglQuerySurface");
    if (egl_display == nullptr || egl_surface == nullptr || egl_string == nullptr ||
        egl_query_surface_ == nullptr)
        return true;
    display_ = egl_display();
    egl_surface_ = egl_surface(egl_draw);
    if (display_ == nullptr || egl_surface_ == nullptr) return true;
    // Swapping a pixel buffer does nothing: its one buffer is what it shows. SDL's offscreen
    // driver draws into one; a system that answered so for a window's surface is not believed.
    constexpr int untouched = -12345;
    int largest = untouched;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string_view(driver) == "offscreen" &&
        egl_query_surface_(display_, egl_surface_, egl_largest_pbuffer, &largest) != 0 &&
        largest != untouched)
        way_ = PresentWay::Unswapped;
    else if (lists(egl_string(display_, egl_extensions), "EGL_EXT_buffer_age"))
        way_ = PresentWay::BufferAge;
    return true;
}

bool GlPresent::start_glx() {
    glx_library_ = SDL_LoadObject("libGL.so.1");
    const auto glx_context = look_up<void* (*)()>(glx_library_, "glXGetCurrentContext");
    if (glx_context == nullptr) return false;
    void* context = glx_context();
    if (context == nullptr) return false;
    const auto glx_display = look_up<void* (*)()>(glx_library_, "glXGetCurrentDisplay");
    const auto glx_drawable = look_up<unsigned long (*)()>(glx_library_, "glXGetCurrentDrawable");
    const auto glx_query_context = look_up<int (*)(void*, void*, int, int*)>(glx_library_, "glXQueryContext");
    const auto glx_extensions =
        look_up<const char* (*)(void*, int)>(glx_library_, "glXQueryExtensionsString");
    if (glx_display == nullptr || glx_drawable == nullptr || glx_query_context == nullptr ||
        glx_extensions == nullptr)
        return true;
    display_ = glx_display();
    glx_drawable_ = glx_drawable();
    if (display_ == nullptr || glx_drawable_ == 0) return true;
    int screen = 0;
    if (glx_query_context(display_, context, glx_screen, &screen) != 0) screen = 0;
    const char* extensions = glx_extensions(display_, screen);
    glx_query_drawable_ = look_up<decltype(glx_query_drawable_)>(glx_library_, "glXQueryDrawable");
    // An extension's call comes from the system's own lookup.
    const auto glx_proc = look_up<void* (*)(const unsigned char*)>(glx_library_, "glXGetProcAddressARB");
    if (glx_proc != nullptr)
        glx_copy_sub_buffer_ = reinterpret_cast<decltype(glx_copy_sub_buffer_)>(
            glx_proc(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
    if (glx_query_drawable_ != nullptr && lists(extensions, "GLX_EXT_buffer_age"))
        way_ = PresentWay::BufferAge;
    else if (glx_copy_sub_buffer_ != nullptr && lists(extensions, "GLX_MESA_copy_sub_buffer"))
        way_ = PresentWay::CopyRectangle;
    return true;
}

int GlPresent::back_buffer_age() const {
    if (way_ != PresentWay::BufferAge) return 0;
    if (egl_surface_ != nullptr) {
        int age = 0;
        return egl_query_surface_(display_, egl_surface_, egl_buffer_age, &age) != 0 && age > 0 ? age : 0;
    }
    unsigned age = 0;
    glx_query_drawable_(display_, glx_drawable_, glx_back_buffer_age, &age);
    return age < 64 ? static_cast<int>(age) : 0;
}

void GlPresent::copy_rectangle(const DamageRect& part, int height) const {
    if (way_ == PresentWay::CopyRectangle)
        glx_copy_sub_buffer_(display_, glx_drawable_, part.x, height - part.y - part.height, part.width,
                             part.height);
}

}  // namespace torven
