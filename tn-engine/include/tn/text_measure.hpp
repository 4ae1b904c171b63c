// How wide a drawn text is, measured with the advance widths of the DejaVu faces
// that the window draws figures with (no kerning), so that figures can place
// their labels where they cover nothing else.
#pragma once

#include <string>
#include <string_view>

namespace tn {

enum class TextFace { Sans, SansBold, Mono };

struct TextStyle {
    TextFace face = TextFace::Sans;
    double size = 12.0;           // px; the figure document's own size when nothing else sets one
    bool sized_by_class = false;  // the style sheet fixes the size, whatever the text's attribute says
};

// The face and size that the figure style sheet gives a text class ("tnp-lt"),
// the document's default for an unknown or empty class.
TextStyle text_style_of_class(std::string_view css_class);
// Advance width in px of a UTF-8 text; a character no face has counts as 0.6 em.
double text_width(std::string_view text, const TextStyle& style);
// The longest start of text that, followed by "…", fits in width px; the text
// itself when it fits whole.
std::string fit_text(std::string_view text, const TextStyle& style, double width);

}  // namespace tn
