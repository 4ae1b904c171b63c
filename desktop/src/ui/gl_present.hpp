// How the OpenGL renderers show a frame: by swapping buffers whose age the
// system tells, after copying into the back buffer only what it lacks; by
// copying a rectangle of a back buffer that is never swapped to the window;
// not at all, for an offscreen buffer that swapping leaves as it is; or, where
// the system offers none of these, by copying it all and swapping.
#pragma once
#include "ui/frame_damage.hpp"

namespace torven {

enum class PresentWay { Whole, BufferAge, CopyRectangle, Unswapped };

class GlPresent {
  public:
    GlPresent() = default;
    ~GlPresent();
    GlPresent(const GlPresent&) = delete;
    GlPresent& operator=(const GlPresent&) = delete;
    // Finds what the context's window system offers; with the context current.
    void start();
    PresentWay way() const { return way_; }
    // The buffer drawn into holds every frame until the next draws over it, so that it
    // is itself the picture kept between frames.
    bool buffer_keeps_picture() const {
        return way_ == PresentWay::CopyRectangle || way_ == PresentWay::Unswapped;
    }
    // The back buffer's age in frames, 0 when it is not known.
    int back_buffer_age() const;
    // Shows a rectangle (rows from the top) of the back buffer of a drawable this high.
    void copy_rectangle(const DamageRect& part, int height) const;

  private:
    // Each true when the context is that system's, whatever it then found.
    bool start_egl();
    bool start_glx();

    PresentWay way_ = PresentWay::Whole;
    void* egl_library_ = nullptr;
    void* glx_library_ = nullptr;
    void* display_ = nullptr;
    void* egl_surface_ = nullptr;
    unsigned long glx_drawable_ = 0;
    int (*glx_query_drawable_)(void*, unsigned long, int, unsigned*) = nullptr;
    void (*glx_copy_sub_buffer_)(void*, unsigned long, int, int, int, int) = nullptr;
    unsigned (*egl_query_surface_)(void*, void*, int, int*) = nullptr;
};

}  // namespace torven
