// Preloaded into a window's process by bench/startup_phases.sh: each call that marks a step of the
// start (the window library and the drivers loaded, the video system started, the window, the
// OpenGL context or the Vulkan device made, a frame presented) is written with its time, in ms
// from STARTUP_PROBE_T0 on the monotonic clock, to the file STARTUP_PROBE_OUT, then passed on.
// The real call is found after this library, or in the library that SDL or the program loaded
// (locally, so not in the global scope).
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

double probe_now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void mark(const char* what, const char* detail = "") {
    static std::mutex lock;
    static std::FILE* out = [] {
        const char* path = std::getenv("STARTUP_PROBE_OUT");
        return path != nullptr ? std::fopen(path, "w") : nullptr;
    }();
    static const double start = [] {
        const char* t0 = std::getenv("STARTUP_PROBE_T0");
        return t0 != nullptr ? std::atof(t0) : probe_now_ms();
    }();
    if (out == nullptr) return;
    const std::lock_guard hold(lock);
    std::fprintf(out, "%.3f %s %s\n", probe_now_ms() - start, what, detail);
    std::fflush(out);
}

using Open = void* (*)(const char*, int);

Open real_dlopen() {
    static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    return open;
}

void* real_call(const char* name) {
    if (void* call = dlsym(RTLD_NEXT, name)) return call;
    for (const char* library : {"libSDL2-2.0.so.0", "libvulkan.so.1", "libX11.so.6", "libXext.so.6"})
        if (void* handle = real_dlopen()(library, RTLD_NOLOAD | RTLD_LAZY))
            if (void* call = dlsym(handle, name)) return call;
    return nullptr;
}

template <class Call>
Call real(const char* name) {
    return reinterpret_cast<Call>(real_call(name));
}

struct StartMark {
    StartMark() { mark("process"); }
} process_started;

}  // namespace

extern "C" {

void* dlopen(const char* file, int mode) {
    void* handle = real_dlopen()(file, mode);
    if (file != nullptr && handle != nullptr) mark("loaded", file);
    return handle;
}

int SDL_Init(unsigned flags) {
    static const auto call = real<int (*)(unsigned)>("SDL_Init");
    mark("video-start");
    const int result = call(flags);
    mark("video-started");
    return result;
}

void* SDL_CreateWindow(const char* title, int x, int y, int w, int h, unsigned flags) {
    static const auto call = real<void* (*)(const char*, int, int, int, int, unsigned)>("SDL_CreateWindow");
    void* window = call(title, x, y, w, h, flags);
    mark("window");
    return window;
}

void* SDL_GL_CreateContext(void* window) {
    static const auto call = real<void* (*)(void*)>("SDL_GL_CreateContext");
    void* context = call(window);
    mark("device");
    return context;
}

int vkCreateDevice(void* gpu, const void* info, const void* allocator, void* device) {
    static const auto call = real<int (*)(void*, const void*, const void*, void*)>("vkCreateDevice");
    const int result = call(gpu, info, allocator, device);
    mark("device");
    return result;
}

void SDL_GL_SwapWindow(void* window) {
    static const auto call = real<void (*)(void*)>("SDL_GL_SwapWindow");
    call(window);
    mark("presented");
}

int vkQueuePresentKHR(void* queue, const void* info) {
    static const auto call = real<int (*)(void*, const void*)>("vkQueuePresentKHR");
    const int result = call(queue, info);
    mark("presented");
    return result;
}

// The software OpenGL drivers show a frame as an image put into the window; a cursor's images are
// smaller than any window.
constexpr unsigned window_image_side = 64;

int XPutImage(void* display, unsigned long drawable, void* gc, void* image, int src_x, int src_y, int dst_x,
              int dst_y, unsigned width, unsigned height) {
    static const auto call =
        real<int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned)>(
            "XPutImage");
    const int result = call(display, drawable, gc, image, src_x, src_y, dst_x, dst_y, width, height);
    if (width >= window_image_side && height >= window_image_side) mark("presented", "image");
    return result;
}

int XShmPutImage(void* display, unsigned long drawable, void* gc, void* image, int src_x, int src_y,
                 int dst_x, int dst_y, unsigned width, unsigned height, int send_event) {
    static const auto call =
        real<int (*)(void*, unsigned long, void*, void*, int, int, int, int, unsigned, unsigned, int)>(
            "XShmPutImage");
    const int result =
        call(display, drawable, gc, image, src_x, src_y, dst_x, dst_y, width, height, send_event);
    if (width >= window_image_side && height >= window_image_side) mark("presented", "shared image");
    return result;
}

}  // extern "C"
