// Widths of drawn texts from the embedded faces' glyph advances; the table is
// generated from the font files themselves.
#include "tn/text_measure.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "py/unicode_props.hpp"
#include "tn/unicode_text.hpp"

namespace tn {

namespace {

struct GlyphAdvance {
    char32_t code;
    unsigned short advance;
};

#include "figkit/text_width_table.inc"

struct FaceTable {
    std::span<const GlyphAdvance> advances;
    double units_per_em;
};

double advance_em(const FaceTable& table, char32_t c) {
    const auto it = std::lower_bound(table.advances.begin(), table.advances.end(), c,
                                     [](const GlyphAdvance& g, char32_t code) { return g.code < code; });
    if (it == table.advances.end() || it->code != c) return 0.6;
    return it->advance / table.units_per_em;
}

// A face's advances with those of ASCII looked up once: figures measure their
// texts by the hundred, nearly all of them ASCII.
struct MeasuredFace {
    FaceTable table;
    std::array<double, 128> ascii_em;

    explicit MeasuredFace(FaceTable t) : table(t), ascii_em{} {
        for (char32_t c = 0; c < ascii_em.size(); ++c) ascii_em[c] = advance_em(table, c);
    }
    double em(char32_t c) const { return c < ascii_em.size() ? ascii_em[c] : advance_em(table, c); }
};

const MeasuredFace& measured_face(TextFace face) {
    static const MeasuredFace sans({sans_advances, sans_units_per_em});
    static const MeasuredFace sans_bold({sans_bold_advances, sans_bold_units_per_em});
    static const MeasuredFace mono({mono_advances, mono_units_per_em});
    switch (face) {
        case TextFace::SansBold: return sans_bold;
        case TextFace::Mono: return mono;
        case TextFace::Sans: break;
    }
    return sans;
}

}  // namespace

TextStyle text_style_of_class(std::string_view css_class) {
    // The faces and sizes of the figure style sheet's text classes.
    struct ClassStyle {
        std::string_view name;
        TextStyle style;
    };
    static constexpr ClassStyle classes[] = {
        {"tnp-t", {TextFace::Mono, 14.0, true}},   {"tnp-l", {TextFace::SansBold, 15.0, true}},
        {"tnp-mt", {TextFace::Mono, 15.0, true}},  {"tnp-bt", {TextFace::SansBold, 13.0, true}},
        {"tnp-lt", {TextFace::Sans, 13.0, true}},  {"tnp-vt", {TextFace::Mono, 13.0, true}},
        {"tnp-ht", {TextFace::Mono, 12.0, false}},
    };
    for (const ClassStyle& c : classes)
        if (c.name == css_class) return c.style;
    return {};
}

double text_width(std::string_view text, const TextStyle& style) {
    const MeasuredFace& face = measured_face(style.face);
    double em = 0.0;
    for (std::size_t pos = 0; pos < text.size();) em += face.em(utf8_next(text, pos));
    return em * style.size;
}

std::string fit_text(std::string_view text, const TextStyle& style, double width) {
    if (text_width(text, style) <= width) return std::string(text);
    const MeasuredFace& face = measured_face(style.face);
    const std::u32string chars = utf8_decode(text);
    double used = face.em(U'…') * style.size;
    std::size_t keep = 0;
    while (keep < chars.size()) {
        const double next = face.em(chars[keep]) * style.size;
        if (used + next > width) break;
        used += next;
        ++keep;
    }
    // A cut after a blank would leave it dangling before the ellipsis.
    while (keep > 0 && chars[keep - 1] == U' ') --keep;
    std::string out;
    for (std::size_t i = 0; i < keep; ++i) utf8_append(out, chars[i]);
    return out + "…";
}

}  // namespace tn
