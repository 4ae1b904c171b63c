// The leak check of sanitizer builds, for this test program itself: the SVG
// renderer's libraries keep font and pattern caches of their own to the end of
// the process, and so does the software OpenGL driver that the pictures draw
// with. The entry's name is the sanitizer's, which reads it at start.
#include <dlfcn.h>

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
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:swrast_dri.so\n";
}

namespace {

// SDL unloads the OpenGL driver when a picture's window closes, and a leak of an
// unloaded library is reported from an unknown module that no suppression can name:
// the driver's libraries stay loaded to the end, so their leaks keep their names.
[[maybe_unused]] const bool driver_pinned = [] {
    for (const char* library :
         {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    return true;
}();

}  // namespace
