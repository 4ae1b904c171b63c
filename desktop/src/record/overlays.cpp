// The overlays drawn into composed frames, their parts of the composition key,
// and the operations that move the camera, show a highlight and mark chapters.
// Sizes are for a 1080-pixel-high video, scaled by the frame's height.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "cards/unicode_words.hpp"
#include "figures/frame_canvas.hpp"
#include "record/recorder.hpp"

namespace torven {

namespace {

// Decides what lies over each composed frame and draws it, with frames_written as the clock:
// highlights and captions show from their start frame up to, not including, their end.
// overlay_key_parts goes first, moving the caption slide on, dropping a finished fade and naming
// the state of the coming frame; draw_overlays then reads that state unchanged. Highlight, click
// and pointer positions are fractions of the picture and pass through the camera in to_frame, so
// they follow a zoom. show_highlight and animate_zoom compose frames themselves and return once
// these are out.
float smoothstep(float t) {
    return (3 - 2 * t) * t * t;
}

// At least one frame, as the ramps divide by it: at 1 fps, 0.25 s rounds to 0 and becomes 1.
std::uint64_t ramp_frames(const Recorder& r) {
    return std::max<std::uint64_t>(1, frames_for(r.fps, 0.25f));
}
std::uint64_t click_frames(const Recorder& r) {
    return std::max<std::uint64_t>(1, frames_for(r.fps, 0.35f));
}
std::uint64_t fade_frames(const Recorder& r) {
    return std::max<std::uint64_t>(1, frames_for(r.fps, 0.5f));
}

CanvasColour accent(const Recorder& r, double alpha) {
    return r.dark ? CanvasColour{240 / 255.0, 52 / 255.0, 122 / 255.0, alpha}
                  : CanvasColour{200 / 255.0, 21 / 255.0, 90 / 255.0, alpha};
}

// Cuts the opacity down to a whole byte step: 70 * 0.125 = 8.75 becomes 8 / 255.
double alpha_byte(double value) {
    return std::trunc(std::clamp(value, 0.0, 255.0)) / 255.0;
}

struct FrameRect {
    double x, y, w, h;
};

// With the camera at x 0.25 and width 0.5 on a 1920-wide video, x 0.5 lands at 0.25 / 0.5 * 1920 =
// 960. The result may lie outside the frame.
FrameRect to_frame(const Recorder& r, NormRect rect) {
    const NormRect& v = r.camera;
    const double W = r.video_width, H = r.video_height;
    return {(rect.x - v.x) / v.width * W, (rect.y - v.y) / v.height * H, rect.width / v.width * W,
            rect.height / v.height * H};
}

CanvasPoint to_frame(const Recorder& r, NormPoint p) {
    const NormRect& v = r.camera;
    return {(p.x - v.x) / v.width * r.video_width, (p.y - v.y) / v.height * r.video_height};
}

double frame_scale(const Recorder& r) {
    return r.video_height / 1080.0;
}

bool highlight_visible(const Recorder& r, std::uint64_t n) {
    return r.highlight && r.highlight->start <= n && n < r.highlight->end;
}

// Needs a visible highlight, or the unsigned differences would wrap. The first frame has factor 0;
// 4 frames with a ramp of 8 run 0, 1/8, 2/8, 1/8 and do not reach full strength.
float highlight_factor(const Recorder& r, std::uint64_t n) {
    const auto ramp = static_cast<float>(ramp_frames(r));
    const auto from_start =
        static_cast<float>(std::min<std::uint64_t>(n - r.highlight->start, ramp_frames(r)));
    const auto to_end = static_cast<float>(std::min<std::uint64_t>(r.highlight->end - n, ramp_frames(r)));
    return std::min(from_start / ramp, to_end / ramp);
}

bool click_visible(const Recorder& r, std::uint64_t n) {
    return r.click && r.click->frame <= n && n < r.click->frame + click_frames(r);
}

bool caption_visible(const Recorder& r, std::uint64_t n) {
    return r.caption_overlay && r.caption_overlay->start <= n && n < r.caption_overlay->end;
}

// The added 1 makes the first frame show already, at 1/8 with a ramp of 8; the last frame has the
// same.
float caption_opacity(const Recorder& r, std::uint64_t n) {
    const CaptionOverlay& c = *r.caption_overlay;
    const auto ramp = static_cast<float>(ramp_frames(r));
    const auto grown = static_cast<float>(std::min<std::uint64_t>(n - c.start + 1, ramp_frames(r)));
    const auto left = static_cast<float>(std::min<std::uint64_t>(c.end - n, ramp_frames(r)));
    return std::min(grown / ramp, left / ramp);
}

// Dividing by length + 1 keeps clear of both ends: 15 frames run from 15/16 down to 1/16.
float fade_opacity(const Recorder& r, std::uint64_t n) {
    const auto length = static_cast<float>(fade_frames(r));
    return 1 - static_cast<float>(n - r.fade->start + 1) / (length + 1);
}

// One step for each composed frame, 1/11 at 30 fps, towards 1 while the caption's home covers the
// target and back to 0 after. The test uses home_y, not the place slid to; otherwise moving away
// would end the overlap and send the caption back.
void advance_caption_slide(Recorder& r) {
    if (!r.caption_overlay) return;
    CaptionOverlay& c = *r.caption_overlay;
    const float target =
        caption_under_target(r, c.x, c.home_y, c.bitmap.width, c.bitmap.height) ? 1.0f : 0.0f;
    const float step = 1.0f / static_cast<float>(std::max<std::uint64_t>(1, frames_for(r.fps, 0.35f)));
    if (c.slide < target)
        c.slide = std::min(target, c.slide + step);
    else if (c.slide > target)
        c.slide = std::max(target, c.slide - step);
    c.slide = std::clamp(c.slide, 0.0f, 1.0f);
}

std::vector<CanvasPoint> arrow_path(CanvasPoint tip, double s, CanvasPoint offset) {
    static constexpr CanvasPoint shape[] = {{0, 0},       {0, 25},    {6, 19.5}, {10.5, 29},
                                            {14.5, 27.2}, {10.2, 18}, {18, 18}};
    std::vector<CanvasPoint> points;
    for (const CanvasPoint& p : shape)
        points.push_back({tip.x + offset.x + p.x * 1.25 * s, tip.y + offset.y + p.y * 1.25 * s});
    return points;
}

}  // namespace

// The margin is 12 pixels at 1080 high, and just touching it does not count: beside a caption at x
// 400, a target ending at 388 is clear.
bool caption_under_target(const Recorder& r, std::int32_t x, std::int32_t home_y, std::uint32_t width,
                          std::uint32_t height) {
    if (!r.pointer_target) return false;
    const FrameRect t = to_frame(r, *r.pointer_target);
    const double m = 12 * frame_scale(r);
    return t.x + t.w > x - m && t.x < x + static_cast<double>(width) + m &&
           t.y < home_y + static_cast<double>(height) + m && t.y + t.h > home_y - m;
}

std::string overlay_key_parts(Recorder& r) {
    const std::uint64_t n = r.frames_written;
    std::string key;
    if (highlight_visible(r, n)) {
        const NormRect& h = r.highlight->rect;
        key += fmt::format(":ring{},{},{},{}:{:.3f}", h.x, h.y, h.width, h.height, highlight_factor(r, n));
    }
    if (click_visible(r, n)) key += fmt::format(":click{}", n - r.click->frame);
    // Runs even while the caption is hidden, and before its key part, so that the key and the
    // drawing hold the same slide.
    advance_caption_slide(r);
    if (caption_visible(r, n))
        key += fmt::format(":cap{}:{}:{:.3f}:{:.3f}", r.caption_overlay->start, r.caption_overlay->end,
                           caption_opacity(r, n), r.caption_overlay->slide);
    // draw_overlays tests only whether a fade is set, so an ended one has to be removed here.
    if (r.fade) {
        if (n < r.fade->start + fade_frames(r))
            key += fmt::format(":fade{:.4f}", fade_opacity(r, n));
        else
            r.fade.reset();
    }
    return key;
}

void draw_overlays(const Recorder& r, std::vector<std::uint8_t>& frame) {
    const std::uint64_t n = r.frames_written;
    const double s = frame_scale(r);
    const bool pointer = r.pointer && r.draw_pointer;
    if (!highlight_visible(r, n) && !click_visible(r, n) && !pointer && !r.fade && !caption_visible(r, n))
        return;
    FrameCanvas canvas(frame, r.video_width, r.video_height);
    if (highlight_visible(r, n)) {
        const double a = highlight_factor(r, n);
        const FrameRect f = to_frame(r, r.highlight->rect);
        const double x = f.x - 6 * s, y = f.y - 6 * s, w = f.w + 12 * s, h = f.h + 12 * s;
        const double radius = std::max(0.0, std::min({w / 2, 10 * s, h / 2}));
        canvas.stroke_rounded_rect(x, y, w, h, radius, 9 * s, accent(r, alpha_byte(70 * a)));
        canvas.stroke_rounded_rect(x, y, w, h, radius, 3 * s, accent(r, alpha_byte(255 * a)));
    }
    if (click_visible(r, n)) {
        // t runs from 0 to just under 1: the radius grows from 10 towards 36 units while the alpha
        // falls from 220 towards 0.
        const double t = static_cast<double>(n - r.click->frame) / static_cast<double>(click_frames(r));
        const CanvasPoint centre = to_frame(r, r.click->point);
        const double radius = (26 * t + 10) * s;
        if (std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(radius))
            canvas.stroke_circle(centre, radius, 3.5 * s, accent(r, alpha_byte((1 - t) * 220)));
    }
    if (pointer) {
        const CanvasPoint tip = to_frame(r, *r.pointer);
        canvas.fill_polygon(arrow_path(tip, s, {2 * s, 3 * s}), {0, 0, 0, 70 / 255.0});
        const auto arrow = arrow_path(tip, s, {0, 0});
        canvas.fill_polygon(arrow, {1, 1, 1, 1});
        canvas.stroke_polygon(arrow, 1.6 * s, CanvasJoin::Round, {20 / 255.0, 20 / 255.0, 28 / 255.0, 1});
    }
    // The fade covers highlight, click and pointer; the caption is drawn last and stays above it.
    if (r.fade) canvas.blend(r.fade->bitmap, 0, 0, std::clamp(fade_opacity(r, n), 0.0f, 1.0f));
    if (caption_visible(r, n)) {
        const CaptionOverlay& c = *r.caption_overlay;
        const float e = smoothstep(std::clamp(c.slide, 0.0f, 1.0f));
        // With home_y 900, away_y 100 and slide 0.25, e is 0.15625 and y is 775.
        const auto y = static_cast<std::int32_t>(std::round(c.home_y + (c.away_y - c.home_y) * e));
        canvas.blend(c.bitmap, c.x, y, caption_opacity(r, n));
    }
}

tn::Result<void, std::string> show_highlight(Recorder& r, NormRect rect, float seconds) {
    const std::uint64_t start = r.frames_written;
    r.highlight = Highlight{rect, start, start + frames_for(r.fps, seconds)};
    return compose_until(r, r.highlight->end);
}

// Equal sides in fractions keep the picture's proportions. A rect at x 0.8 with width and height
// 0.1 gives 0.116, raised to 0.32; centring puts x at 0.69, and the clamp moves it to 0.68 so the
// view stays inside.
NormRect zoom_destination(std::optional<NormRect> rect) {
    if (!rect) return {};
    const float d = std::min(1.0f, std::max({1.16f * rect->width, 1.16f * rect->height, 0.32f}));
    const float x = std::clamp(rect->x + rect->width / 2 - d / 2, 0.0f, 1 - d);
    const float y = std::clamp(rect->y + rect->height / 2 - d / 2, 0.0f, 1 - d);
    return {x, y, d, d};
}

tn::Result<void, std::string> animate_zoom(Recorder& r, std::optional<NormRect> rect, float seconds) {
    const NormRect to = zoom_destination(rect);
    const NormRect from = r.camera;
    const std::uint64_t m = std::max<std::uint64_t>(1, frames_for(r.fps, seconds));
    // Starts at 1, as 0 would repeat the present view; even 0 seconds gives one frame.
    for (std::uint64_t f = 1; f <= m; ++f) {
        const float e = smoothstep(std::min(1.0f, static_cast<float>(f) / static_cast<float>(m)));
        r.camera = {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e,
                    from.width + (to.width - from.width) * e, from.height + (to.height - from.height) * e};
        if (auto frame = composite_frame(r); !frame) return frame;
    }
    // Rounding in the sums may miss the goal slightly, and resample_view's plain copy needs an
    // exact full view.
    r.camera = to;
    return {};
}

void add_chapter(Recorder& r, const std::string& title) {
    std::string trimmed = trim_unicode_space(title);
    if (!trimmed.empty()) r.chapter_list.push_back({r.frames_written, std::move(trimmed)});
}

// Narration still owed is composed to its end first, so the chapter starts after it; if that
// fails, no chapter is added.
tn::Result<void, std::string> mark_chapter(Recorder& r, const std::string& title) {
    if (auto owed = compose_until(r, r.narration_end_frame); !owed) return owed;
    add_chapter(r, title);
    return {};
}

}  // namespace torven
