// Caption boxes over the live window and title cards that fill the frame, both
// written as SVG and drawn by the card toolkit. Sizes are for a 1080-pixel-high
// video, scaled by the frame's height; rounding is half away from zero.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "cards/cards.hpp"
#include "cards/unicode_words.hpp"
#include "figures/frame_canvas.hpp"
#include "record/recorder.hpp"

namespace torven {

namespace {

// Lays out captions and title cards as SVG text, has them rasterised, and hands the bitmaps to the
// recorder. A caption emits no frames for itself: draw_caption stores it as the recorder's overlay
// with a frame range, after composing the frames an earlier caption still had to run. A title card
// does emit its own frames, blended over the view, and then leaves itself behind as the recorder's
// fade. Both place themselves by frames_written, so the owed frames must be composed before either
// reads it.
std::string one_decimal(double value) {
    return fmt::format("{:.1f}", value);
}

// The pointers refer to string literals, so copies of this struct stay valid for the whole run.
struct TitleColours {
    const char *background, *title, *subtitle, *accent;
};

TitleColours title_colours(bool dark) {
    if (dark) return {"#0b0b10", "#eeedf3", "#a4a1ad", "#f0347a"};
    return {"#f6f4ef", "#19171f", "#57545f", "#c8155a"};
}

// The y is the text's baseline, not its top, so callers add nearly one font size to the top of a
// line. Only the text is escaped; fill goes into the markup as it is.
std::string text_element(double x, double y, float size, bool bold, const char* fill,
                         const std::string& text) {
    return fmt::format(R"(<text x="{}" y="{}" font-family="{}" font-size="{}"{} fill="{}">{}</text>)",
                       one_decimal(x), one_decimal(y), card_font_family(), float_text(size),
                       bold ? R"( font-weight="700")" : "", fill, xml_escape(text));
}

std::string svg_open(std::uint32_t width, std::uint32_t height) {
    return fmt::format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}">)", width, height);
}

}  // namespace

// Starts a caption at the next frame to be written. An empty or blank text just ends the caption
// before it, which is how draw_title_card uses this. If composing the owed frames fails, the old
// overlay stays in place.
tn::Result<void, std::string> draw_caption(Recorder& r, const std::string& text, float seconds) {
    if (r.caption_overlay) {
        if (auto owed = compose_until(r, r.caption_overlay->end); !owed) return owed;
        r.caption_overlay.reset();
    }
    std::string trimmed = trim_unicode_space(text);
    if (trimmed.empty()) return {};
    const double W = r.video_width, H = r.video_height, s = H / 1080.0;
    // At 720 pixels high the scale is 2/3, so the font is 23, pad 20, vpad 12 and the line height
    // 30. The font never goes below 12, which takes effect at 360 pixels, where 34 would shrink to
    // 11.
    const float fs = static_cast<float>(std::max(std::round(34 * s), 12.0));
    const double pad = std::round(30 * s), vpad = std::round(18 * s), lh = std::round(1.3 * fs);
    const auto lines = wrap_text(trimmed, fs, false, static_cast<float>(0.78 * W - 2 * pad));
    if (lines.empty()) return tn::unexpected(std::string("the caption could not be drawn"));
    std::vector<float> widths;
    for (const std::string& line : lines) widths.push_back(measure_text_width(line, fs, false));
    // The check for no lines above is what makes this dereference valid.
    const double widest = *std::max_element(widths.begin(), widths.end());
    // A video narrower than 9 pixels still gets a box of one pixel, not a negative width.
    const double bw = std::max(1.0, std::min(std::ceil(2 * pad + widest), W - 8));
    // Two lines at 1080 pixels give 2 * 18 + 2 * 44 = 124.
    const double bh = std::ceil(2 * vpad + static_cast<double>(lines.size()) * lh);
    std::string doc = svg_open(static_cast<std::uint32_t>(bw), static_cast<std::uint32_t>(bh));
    doc += fmt::format(
        R"(<rect x="0" y="0" width="{}" height="{}" rx="{}" fill="#0b0b10" fill-opacity="0.86" stroke="#f0347a" stroke-opacity="0.55" stroke-width="{}"/>)",
        float_text(static_cast<float>(bw)), float_text(static_cast<float>(bh)),
        float_text(static_cast<float>(std::round(14 * s))),
        float_text(static_cast<float>(std::max(2 * s, 1.0))));
    // Each line is centred by its own width. A line too wide for a box that was cut to the video's
    // width starts at half the padding instead of left of the box.
    for (std::size_t i = 0; i < lines.size(); ++i)
        doc += text_element(std::max((bw - widths[i]) / 2, pad / 2),
                            vpad + static_cast<double>(i) * lh + 0.98 * fs, fs, false, "#ffffff", lines[i]);
    doc += "</svg>";
    auto bitmap = rasterise_svg(doc, static_cast<std::uint32_t>(bw), static_cast<std::uint32_t>(bh));
    if (!bitmap) return tn::unexpected(std::string("the caption could not be drawn"));
    const std::uint64_t start = r.frames_written;
    // Even a caption of zero seconds gets one frame, so end is always past start.
    const std::uint64_t end = start + std::max<std::uint64_t>(1, frames_for(r.fps, seconds));
    const auto x = static_cast<std::int32_t>(std::round((W - bw) / 2));
    // For a box 124 high at 1080 pixels, home_y is 1080 - 124 - 54 = 902 and away_y is 65. A box
    // too tall for the frame starts at row 0.
    const auto home_y = static_cast<std::int32_t>(std::max(0.0, std::round(H - bh - 0.05 * H)));
    const auto away_y = static_cast<std::int32_t>(std::round(0.06 * H));
    // This reads the bitmap's size, so it has to come before the bitmap is moved into the overlay.
    const float slide = caption_under_target(r, x, home_y, bitmap->width, bitmap->height) ? 1.0f : 0.0f;
    r.caption_texts.push_back({start, end, trimmed});
    r.caption_overlay = CaptionOverlay{std::move(*bitmap), start, end, x, home_y, away_y, slide};
    return {};
}

tn::Result<void, std::string> draw_title_card(Recorder& r, const std::string& title,
                                              const std::string& subtitle, float seconds,
                                              const std::optional<std::string>& chapter) {
    if (auto ended = draw_caption(r, "", 0); !ended) return ended;
    // A narration that starts on the card's first frame belongs to the card and plays over it; an
    // earlier one is first given the frames it still needs. The test follows draw_caption because
    // that call may have moved frames_written on.
    const bool own_narration =
        !r.narration_texts.empty() && r.narration_texts.back().start == r.frames_written;
    if (!own_narration)
        if (auto owed = compose_until(r, r.narration_end_frame); !owed) return owed;
    // Added after the waiting and before the card's own frames, so frames_written stands at the
    // card's first frame.
    if (chapter) add_chapter(r, *chapter);
    r.fade.reset();
    const double W = r.video_width, H = r.video_height, s = H / 1080.0;
    const auto ts = static_cast<float>(std::round(70 * s)), ss = static_cast<float>(std::round(36 * s));
    const double K = 1.18 * ts, I = 1.35 * ss, J = 40 * s;
    const auto title_lines = wrap_text(title, ts, true, static_cast<float>(0.8 * W));
    const auto sub_lines = wrap_text(subtitle, ss, false, static_cast<float>(0.8 * W));
    // At 1080 pixels, one title line and one subtitle line take 82.6 + 48.6 + 40 = 171.2, so top
    // is 454.4. J is the gap between the two, which holds the accent bar and is left out when
    // there is no subtitle.
    double block = static_cast<double>(title_lines.size()) * K;
    if (!sub_lines.empty()) block += static_cast<double>(sub_lines.size()) * I + J;
    double top = (H - block) / 2;
    const TitleColours colours = title_colours(r.dark);
    std::string doc = svg_open(r.video_width, r.video_height);
    doc += fmt::format(R"(<rect x="0" y="0" width="{}" height="{}" fill="{}"/>)", r.video_width,
                       r.video_height, colours.background);
    for (const std::string& line : title_lines) {
        doc += text_element((W - measure_text_width(line, ts, true)) / 2, top + 0.95 * ts, ts, true,
                            colours.title, line);
        // After the loop top is the lower edge of the title, from which the bar and the subtitle
        // are placed.
        top += K;
    }
    if (!sub_lines.empty()) {
        doc += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" rx="{}" fill="{}"/>)",
                           one_decimal((W - 120 * s) / 2), one_decimal(top + 0.35 * J),
                           float_text(static_cast<float>(120 * s)), float_text(static_cast<float>(6 * s)),
                           float_text(static_cast<float>(3 * s)), colours.accent);
        for (std::size_t i = 0; i < sub_lines.size(); ++i)
            doc += text_element((W - measure_text_width(sub_lines[i], ss, false)) / 2,
                                top + J + 0.95 * ss + static_cast<double>(i) * I, ss, false, colours.subtitle,
                                sub_lines[i]);
    }
    doc += "</svg>";
    auto card = rasterise_svg(doc, r.video_width, r.video_height);
    if (!card) return tn::unexpected(std::string("the title card could not be drawn"));
    const std::uint64_t n = std::max<std::uint64_t>(1, frames_for(r.fps, seconds));
    // The fade takes a third of the card but at most half a second: of 90 frames at 30 per second,
    // 15. The minimum of 1 keeps a card of one or two frames from dividing by zero and shows it at
    // full strength at once.
    const std::uint64_t fade_in = std::max<std::uint64_t>(1, std::min(n / 3, frames_for(r.fps, 0.5f)));
    // Read once before the loop, so that all frames of the card lie over the same kind of
    // background although frames_written moves on.
    const bool blank = r.frames_written == 0;
    r.highlight.reset();
    r.click.reset();
    const std::uint64_t card_hash = frame_hash(card->pixels.data(), card->pixels.size());
    for (std::uint64_t i = 0; i < n; ++i) {
        const float t = i < fade_in ? static_cast<float>(i + 1) / static_cast<float>(fade_in) : 1.0f;
        std::vector<std::uint8_t> base =
            blank ? std::vector<std::uint8_t>(std::size_t{r.video_width} * r.video_height * 4, 0)
                  : resample_view(r);
        // The buffer starts as zeros, so setting each fourth byte, the alpha, makes it opaque
        // black.
        if (blank)
            for (std::size_t p = 3; p < base.size(); p += 4) base[p] = 255;
        {
            FrameCanvas canvas(base, r.video_width, r.video_height);
            canvas.blend(*card, 0, 0, t);
        }
        const float scaled = t * 1000;
        const auto per_mille = scaled >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(scaled);
        // Once the fade is over, the remaining frames of the card share one key, with 1000 as the
        // per mille.
        std::string key = fmt::format("title:{}:{}:{}", card_hash, per_mille, blank ? "true" : "false");
        if (auto emitted = emit_frame(r, std::move(base), std::move(key)); !emitted) return emitted;
    }
    // The card can be moved only now, because each pass of the loop blends it.
    r.fade = Fade{std::move(*card), r.frames_written};
    return {};
}

}  // namespace torven
