// The window's two themes: the palette that every panel gets each frame, the
// toolkit's style set from it, the text styles, and the widget look that Dear
// ImGui 1.86 cannot hold (per-state strokes, weak fills, shadows), which our own
// widgets draw from theme_visuals.
#pragma once
#include <string_view>

#include "draw/rgba.hpp"
#include "draw/widget_response.hpp"

struct ImGuiStyle;

namespace torven {

struct Theme {
    bool dark = true;
    Rgba panel, faint, surface, field, hover, border, text, text_muted, text_faint, accent, accent_soft, good,
        bad, bad_soft;
};
Theme theme_for(bool dark);

// Text styles: the same in both themes
enum class TextRole { Heading, Body, Button, Small, Monospace };
struct TextStyle {
    float size;  // points
    std::string_view family;
};
TextStyle text_style(TextRole role);

// The look of one widget state, as our widgets draw it.
struct Stroke {
    float width = 0;
    Rgba colour;
};
struct WidgetState {
    Rgba fill;  // and weak fill: the same
    Stroke background, text;
};
struct Shadow {
    float dx = 0, dy = 0, blur = 0, spread = 0;
    Rgba colour;
};
struct Visuals {
    bool dark = true;
    WidgetState inactive, resting, hovered, pressed, open;  // non-interactive, at rest, ...
    float corner_radius = 8, expansion = 0;
    Rgba selection;
    Stroke selection_stroke;
    Rgba hyperlink, faint_background, extreme_background, code_background, warning, error;
    float window_radius = 14, menu_radius = 10;
    Shadow window_shadow, popup_shadow;
    Rgba window_fill, panel_fill;
    Stroke window_stroke;
    Stroke text_cursor;
    float cursor_on_seconds = 0.5f, cursor_off_seconds = 0.5f;
    float resize_corner = 12, clip_margin = 3;
};
Visuals theme_visuals(bool dark);

// The current context: its style's colours and shapes for the theme, then the common style.
void apply_theme(bool dark);
// Text sizes, spacing, scroll bars: the same whatever the theme.
void apply_common_style(ImGuiStyle& style);
// The theme the current context's style shows, by its window fill; none before any theme.
bool style_shows_dark();

// The current context's style read back, its colours premultiplied again, for the checks.
struct StyleReadback {
    Rgba window_fill, popup_fill, text, border, frame, frame_hovered, frame_active, selection;
    float window_rounding, frame_rounding, popup_rounding, frame_border;
    float item_spacing_x, item_spacing_y, frame_padding_x, frame_padding_y, scrollbar_size, grab_min_size;
};
StyleReadback read_style();

// A rounded selectable button for tabs and choices, at least 28 high.
WidgetResponse chip_button(const Theme& theme, std::string_view label, bool selected);

}  // namespace torven
