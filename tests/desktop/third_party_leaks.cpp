// The leak check of sanitizer builds, for this test program itself: the SVG
// renderer's libraries keep font and pattern caches of their own to the end of
// the process, and so does the software OpenGL driver that the pictures draw
// with. The entry's name is the sanitizer's, which reads it at start.
#include <dlfcn.h>
#include <linux/limits.h>

#include <initializer_list>
#include <string>

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libharfbuzz.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:librsvg-2.so\n"
           "leak:libxml2.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:swrast_dri.so\n";
}

namespace {

// SDL unloads the OpenGL driver when a picture's window closes, and a leak of an
// unloaded library is reported from an unknown module that no suppression can name:
// the driver's libraries stay loaded to the end, so their leaks keep their names.
// The software drivers lie in dri/ beside the library that dispatches to them, on any
// multiarch layout.
[[maybe_unused]] const bool driver_pinned = [] {
    constexpr const char* libraries[] = {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0"};
    void* dispatch = nullptr;
    for (const char* library : libraries) dispatch = dlopen(library, RTLD_NOW | RTLD_NODELETE);
    char origin[PATH_MAX] = {};
    if (dispatch == nullptr || dlinfo(dispatch, RTLD_DI_ORIGIN, origin) != 0) return false;
    for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"})
        dlopen((std::string(origin) + "/dri/" + driver).c_str(), RTLD_NOW | RTLD_NODELETE);
    return true;
}();

}  // namespace
