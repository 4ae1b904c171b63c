// The card toolkit over the figure rasteriser: every card is an SVG document
// drawn with the card font set, so cards and figures share one text engine.
#include "cards/cards.hpp"

#include <fmt/format.h>
#include <charconv>

#include "cards/unicode_words.hpp"

namespace torven {

// Draws SVG documents to pixels, and measures and wraps text by laying out small SVG probes with
// the same font list the drawing uses. wrap_text asks measure_text_width about each candidate
// line. That builds its probe from xml_escape, float_text and card_font_family, and estimates the
// width when the probe gives no edge.
std::optional<FigureRaster> rasterise_svg(std::string_view document, std::uint32_t width,
                                          std::uint32_t height) {
    return rasterise_svg_canvas(document, font_list(), width, height);
}

std::string float_text(float value) {
    // Fixed notation of a float needs about fifty characters at most (39 digits for the largest,
    // some 45 decimals for the smallest), so done.ec is not checked.
    char buffer[64];
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string shortest(buffer, done.ptr);
    // Fixed notation of the shortest round trip, so 1e-05 reads 0.00001.
    return shortest == "-0" ? "0" : shortest;
}

std::string card_font_family() {
    return fmt::format("{}, DejaVu Sans", "Liberation Sans");
}

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

float measure_text_width(std::string_view text, float size, bool bold) {
    if (trim_unicode_space(text).empty()) return 0;
    // The text starts at x 0, so its right edge is its width. At size 20 the probe is 60 high with
    // the baseline at 40.
    const std::string probe = fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="{}"><text x="0" y="{}" font-family="{}" font-size="{}" font-weight="{}">{}</text></svg>)",
        float_text(size * 3), float_text(size * 2), card_font_family(), float_text(size),
        bold ? "700" : "400", xml_escape(text));
    if (const auto edge = svg_content_right_edge(probe, font_list(), 20000, size * 3.0))
        return *edge > 0 ? static_cast<float>(*edge) : 0.0f;
    // Estimate of 0.55 of the size per scalar value: ten characters at size 20 give 110.
    return size * static_cast<float>(scalar_count(text)) * 0.55f;
}

std::vector<std::string> wrap_text(std::string_view text, float size, bool bold, float max_width) {
    std::vector<std::string> lines;
    std::string current;
    for (std::string& word : split_unicode_space(text)) {
        // The first word of a line is taken unmeasured, so a word wider than max_width gets a line
        // of its own and is never split.
        if (current.empty()) {
            current = std::move(word);
            continue;
        }
        std::string candidate = current + " " + word;
        if (measure_text_width(candidate, size, bold) > max_width) {
            lines.push_back(std::move(current));
            current = std::move(word);
        } else {
            current = std::move(candidate);
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

}  // namespace torven
