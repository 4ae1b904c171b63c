// The thresholds (880 points for two columns, 600 for stacking, 250 for a
// thumbnail) decide by >=, so a panel exactly on one takes the larger layout.
#include "app/page_arrangement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tn/unicode_text.hpp"

namespace torven {

namespace {

constexpr float wide_from = 880;
constexpr float gap = 14;

// When low exceeds high the result is high, so arrange_page lifts each upper bound that depends on
// the height to at least the lower one.
float clampf(float x, float low, float high) {
    return std::min(std::max(x, low), high);
}

// Division rounded up: 5 figures in 2 columns give (5 + 1) / 2 = 3 rows. columns must not be 0.
std::size_t rows_for(std::size_t n, std::size_t columns) {
    return (n + columns - 1) / columns;
}

}  // namespace

float wanted_answer_height(const std::optional<ComputeResult>& answer) {
    if (!answer) return 150;
    // Each started stretch of 70 bytes of the message takes 20 points: 150 bytes make 3 lines, so
    // 60 + 110 = 170.
    if (!answer->solved) return std::ceil(static_cast<float>(answer->message.size()) / 70.0f) * 20 + 110;
    // No rows count as one, since the unsigned n - 1 below would wrap at 0. Three short rows want
    // 2 * 30 + 142 = 202, or 228 with an equation line.
    const std::size_t n = std::max<std::size_t>(answer->rows.size(), 1);
    const bool long_first = !answer->rows.empty() && tn::utf8_length(answer->rows.front().display) > 40;
    float height = static_cast<float>(n - 1) * 30 + (long_first ? 156.0f : 142.0f);
    if (!answer->equation_line.empty()) height += 26;
    return height;
}

// Each column count is limited by its width and by the height of its rows, and the smaller limit
// is its size. Width 600, budget 400, two figures and aspect 0.5 allow 276 in one column and 276
// in two; the strict > keeps one. The start at minus infinity lets a negative size be taken, and n
// = 0 leaves it unchanged.
BestWidth best_figure_width(float width, float budget, std::size_t n, float aspect) {
    BestWidth best{-std::numeric_limits<float>::infinity(), 1};
    for (std::size_t c = 1; c <= n; ++c) {
        const auto r = static_cast<float>(rows_for(n, c));
        const auto cf = static_cast<float>(c);
        const float size =
            std::min((width - 36 - 12 * (cf - 1)) / cf, ((budget - 64 - 12 * (r - 1)) / r - 24) / aspect);
        if (size > best.width) best = {size, c};
    }
    return best;
}

// Starting from 0 means that an area too small for a positive size yields width 0 in 1 column.
BestWidth best_figure_cells(float width, float height, std::size_t n, float aspect) {
    BestWidth best{0, 1};
    for (std::size_t c = 1; c <= n; ++c) {
        const auto r = static_cast<float>(rows_for(n, c));
        const auto cf = static_cast<float>(c);
        const float size =
            std::min((width - 12 * (cf - 1)) / cf, ((height - 12 * (r - 1)) / r - 24) / aspect);
        if (size > best.width) best = {size, c};
    }
    return best;
}

PageArrangement arrange_page(Box area, float wanted_answer, std::size_t figures, float aspect) {
    const float left = area.left, top = area.top, right = area.right, bottom = area.bottom;
    const float w = area.width(), h = area.height();
    PageArrangement a;
    if (w < wide_from) {
        a.layout = layout_narrow;
        // The outer min keeps room for the tabs and content. With h = 350 and 300 wanted, the
        // clamp gives 133 and max(98, 110) then cuts it to 110.
        const float answer_height =
            std::min(clampf(wanted_answer, 130, std::max(0.38f * h, 130.0f)), std::max(h - 252, 110.0f));
        a.answer = {left, top, right, top + answer_height};
        a.tabs = Box{left, a.answer.bottom + 10, right, a.answer.bottom + 44};
        a.content = {left, a.answer.bottom + 52, right, bottom};
        a.inputs = a.figures = a.explanation = a.content;
        return a;
    }
    const float lw = clampf(0.42f * w, 360, 600);
    const float answer_height = clampf(wanted_answer, 140, std::max(0.5f * h, 140.0f));
    a.answer = {left, top, left + lw, top + answer_height};
    a.inputs = {left, a.answer.bottom + gap, left + lw, bottom};
    const float x0 = left + lw + gap, rw = right - x0;
    if (figures == 0) {
        a.layout = layout_wide;
        const float fh = std::min(0.3f * h, 120.0f);
        a.figures = {x0, top, x0 + rw, top + fh};
        a.explanation = {x0, top + fh + gap, right, bottom};
        return a;
    }
    const float budget = std::min(std::max(0.64f * h, 220.0f), std::max(h - 184, 0.0f));
    if (h < 600 && best_figure_width(rw, budget, figures, aspect).width < 250) {
        a.layout = layout_tabbed;
        a.tabs = Box{x0, top, x0 + rw, top + 32};
        a.figures = a.explanation = {x0, top + 40, right, bottom};
        return a;
    }
    a.layout = layout_wide;
    float fh = h >= 600 ? std::max(0.64f * h, 220.0f) : budget;
    const BestWidth best = best_figure_width(rw, fh, figures, aspect);
    // Lowers the card to what its rows need, leaving the rest to the explanation: one figure 264
    // wide at aspect 0.5 takes 132 + 24 + 70 = 226.
    if (figures == 1 || best.width >= 250) {
        const auto r = static_cast<float>(rows_for(figures, best.columns));
        fh = std::min(fh, r * (best.width * aspect + 24) + 12 * (r - 1) + 70);
    }
    a.figures = {x0, top, x0 + rw, top + fh};
    a.explanation = {x0, top + fh + gap, right, bottom};
    return a;
}

std::uint32_t raster_width_px(float points, float pixels_per_point) {
    double wanted = static_cast<double>(points) * pixels_per_point;
    if (std::isnan(wanted)) wanted = 64;
    // 100 points at 1.5 pixels each ask for 150, which rounds up to 4 * 48 = 192. The cap is
    // applied after the rounding, so the largest result is 4096 itself.
    const double steps = std::ceil(std::max(wanted, 64.0) / 48.0) * 48.0;
    return static_cast<std::uint32_t>(std::min(steps, 4096.0));
}

float enlarged_scale(float width, float height, float window_width, float window_height) {
    const float by_width = 0.86f * window_width / width;
    const float by_height = (0.8f * window_height - 90) / height;
    // 0 / 0 gives NaN on an axis, and the other axis then decides alone; std::min would let the
    // argument order decide.
    float scale = std::isnan(by_width)    ? by_height
                  : std::isnan(by_height) ? by_width
                                          : std::min(by_width, by_height);
    if (std::isnan(scale) || scale < 0.2f) scale = 0.2f;
    return scale;
}

}  // namespace torven
