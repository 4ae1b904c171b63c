// The structured nodes: fractions, roots, big operators, scripts and primes,
// accents, delimiters with their drawn shapes, and matrices. Every measure is a
// multiple of S, the style's size.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/math_layout.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// Builds each structured node by laying out its children through layout_math and merging their
// boxes with place_box at offsets from the baseline, where up is negative y. Boxes are moved into
// place_box, so their measures are read beforehand, and each function sets the width of its result
// itself. Shapes added straight to the items need their height and depth set by hand. Scripts
// shrink by 0.71 a level but not below half the outermost size: from 20 to 14.2, 10.08 and then
// 10. A scripted "L" base goes to layout_big_operator instead of the ordinary script placement.
float script_size(const MathStyle& style) {
    return std::max(0.71f * style.size, 0.5f * style.base_size);
}

MathStyle inner_style(const MathStyle& style, float size) {
    // base_size is passed on unchanged, so the floor stays tied to the outermost level, and the
    // display flag is lost for everything inside.
    return {size, style.base_size, false};
}

MathBox glyph(const MathEnv& env, std::string_view text, float size) {
    return layout_text_run(env.fonts, text, "math", size, env.math_colour);
}

bool is_integral(std::string_view op) {
    for (std::string_view sign : {"∫", "∬", "∭", "∮", "∯"})
        if (op == sign) return true;
    return false;
}

std::string_view node_tag(const JsonValue* node) {
    // A null pointer or something that is no node gives an empty tag, so callers compare without
    // testing first. The returned view points into the node and lives no longer than it.
    if (node == nullptr || !node->is_array() || node->items().empty() || !node->items()[0].is_string())
        return {};
    return node->items()[0].as_string();
}

bool is_prime_node(const JsonValue& node) {
    if (node_tag(&node) != "r" || node.items().size() < 2 || !node.items()[1].is_string()) return false;
    const std::string& text = node.items()[1].as_string();
    return text == "′" || text == "″" || text == "‴";
}

// A superscript that starts with a prime: the prime's node and what remains of the superscript.
struct PrimeSplit {
    // Points into the superscript given to split_prime, which must outlive it; `rest` is a copy of
    // its own.
    const JsonValue* prime = nullptr;
    std::optional<JsonValue> rest;
};
std::optional<PrimeSplit> split_prime(const JsonValue* sup) {
    if (sup == nullptr) return std::nullopt;
    if (is_prime_node(*sup)) return PrimeSplit{sup, std::nullopt};
    if (node_tag(sup) != "g" || sup->items().size() < 2 || !sup->items()[1].is_array()) return std::nullopt;
    const auto& children = sup->items()[1].items();
    if (children.empty() || !is_prime_node(children[0])) return std::nullopt;
    PrimeSplit split{&children[0], std::nullopt};
    // Only the first child is split off: a group of "′" and "2" leaves a group holding "2", and a
    // second prime node would stay in the rest.
    if (children.size() > 1) split.rest = make_group_node({children.begin() + 1, children.end()});
    return split;
}

// Places the limits of a big operator above and below its box.
MathBox limits_stacked(MathBox op, std::optional<MathBox> lower, std::optional<MathBox> upper, float s) {
    const float m = 0.12f * s;
    // The widest of the three boxes sets g and each is centred in it: an operator 20 wide over a
    // limit 30 wide starts at x = 5, the limit at 0.
    const float g = std::max({op.width, upper ? upper->width : 0.0f, lower ? lower->width : 0.0f});
    MathBox box;
    const float op_height = op.height, op_depth = op.depth, op_width = op.width;
    place_box(box, std::move(op), (g - op_width) / 2, 0);
    // Adding the limit's own depth puts its lower edge exactly m above the operator; the lower
    // limit mirrors this with its height.
    if (upper) place_box(box, *upper, (g - upper->width) / 2, -(op_height + m + upper->depth));
    if (lower) place_box(box, *lower, (g - lower->width) / 2, op_depth + m + lower->height);
    box.width = g + 0.1f * s;
    return box;
}

MathBox limits_at_side(MathBox op, std::optional<MathBox> lower, std::optional<MathBox> upper, bool integral,
                       float s) {
    const float m = 0.12f * s, u = op.width;
    const float op_height = op.height, op_depth = op.depth;
    MathBox box;
    place_box(box, std::move(op), 0, 0);
    // An integral's upper limit starts right at the operator's edge and its lower one 0.18 s
    // further left, inside the operator's box. With s = 20, an operator height of 25 and a limit
    // depth of 4, the upper baseline is 25 - 7 + 2 = 20 above the main one.
    if (upper)
        place_box(box, *upper, u + (integral ? 0.0f : 0.04f * s),
                  -(op_height - 0.35f * s + std::min(upper->depth, 0.1f * s)));
    if (lower)
        place_box(box, *lower, u - (integral ? 0.18f * s : 0.0f), op_depth - 0.1f * s + 0.5f * lower->height);
    box.width = m + u + std::max(upper ? std::max(upper->width, 0.0f) : 0.0f, lower ? lower->width : 0.0f);
    return box;
}

float delimiter_stroke(float s) {
    // The floor of 1.3 keeps small delimiters visible: at s = 12 the factor alone would give 0.9.
    return std::max(0.075f * s, 1.3f);
}

// Points of a delimiter drawn from top to bottom; x in multiples of the box width g.
MathPolyline vertical_shape(std::initializer_list<std::pair<float, bool>> points, float g, float top,
                            float bottom, float width) {
    MathPolyline line;
    line.width = width;
    // The flag picks the end, true for the top and false for the bottom. No point can lie between
    // them, so the angle brackets, which bend halfway, are built directly in delimiter_strokes.
    for (auto [x, at_top] : points) line.points.push_back({x * g, at_top ? top : bottom});
    return line;
}

MathPolyline curve(int segments, float top, float bottom, float width, auto x_of) {
    MathPolyline line;
    line.width = width;
    // Both ends are included, so there is one point more than there are segments. x_of gets the
    // index as well as y: the parentheses use the index and the braces use y.
    for (int i = 0; i <= segments; ++i) {
        const float y = top + static_cast<float>(i) / static_cast<float>(segments) * (bottom - top);
        line.points.push_back({x_of(i, y), y});
    }
    return line;
}

float brace_profile(float y, float ym, float half) {
    // l is the distance from the middle, 0 at the point of the brace and 1 at its ends; `half`
    // must not be zero. The stem stands at 0.45 of the width, the outer 18 per cent eases out to
    // 0.82 and the inner 18 per cent in to 0.08. The factor t * t * (3 - 2 * t) is flat at both
    // ends, so the pieces join without a corner.
    const float l = std::min(std::abs(y - ym) / half, 1.0f);
    if (l > 0.82f) {
        const float t = (l - 0.82f) / 0.18f;
        return 0.45f + 0.37f * t * t * (3 - 2 * t);
    }
    if (l < 0.18f) {
        const float t = (0.18f - l) / 0.18f;
        return 0.45f - 0.37f * t * t * (3 - 2 * t);
    }
    return 0.45f;
}

// The shapes of a drawn delimiter; none for a text that has no drawn form.
std::vector<MathPolyline> delimiter_strokes(std::string_view text, float g, float top, float bottom,
                                            float w) {
    const float ym = (bottom + top) / 2;
    constexpr float pi = std::numbers::pi_v<float>;
    if (text == "(" || text == ")") {
        const bool left = text == "(";
        return {curve(16, top, bottom, w, [&](int i, float) {
            // The sine is 0 at both ends and 1 at i = 8, so a left parenthesis runs from 0.7 g in
            // to 0.25 g and back, and a right one from 0.3 g out to 0.75 g.
            const float bulge = 0.45f * std::sin(pi * static_cast<float>(i) / 16);
            return g * (left ? 0.7f - bulge : 0.3f + bulge);
        })};
    }
    if (text == "{" || text == "}") {
        const bool left = text == "{";
        return {curve(48, top, bottom, w, [&](int, float y) {
            const float p = brace_profile(y, ym, (bottom - top) / 2);
            return (left ? p : 1 - p) * g;
        })};
    }
    if (text == "[")
        return {
            vertical_shape({{0.8f, true}, {0.35f, true}, {0.35f, false}, {0.8f, false}}, g, top, bottom, w)};
    if (text == "]")
        return {
            vertical_shape({{0.2f, true}, {0.65f, true}, {0.65f, false}, {0.2f, false}}, g, top, bottom, w)};
    if (text == "⌈")
        return {vertical_shape({{0.8f, true}, {0.35f, true}, {0.35f, false}}, g, top, bottom, w)};
    if (text == "⌊")
        return {vertical_shape({{0.35f, true}, {0.35f, false}, {0.8f, false}}, g, top, bottom, w)};
    if (text == "⌉")
        return {vertical_shape({{0.2f, true}, {0.65f, true}, {0.65f, false}}, g, top, bottom, w)};
    if (text == "⌋")
        return {vertical_shape({{0.65f, true}, {0.65f, false}, {0.2f, false}}, g, top, bottom, w)};
    if (text == "|") return {vertical_shape({{0.5f, true}, {0.5f, false}}, g, top, bottom, w)};
    if (text == "‖")
        return {vertical_shape({{0.35f, true}, {0.35f, false}}, g, top, bottom, w),
                vertical_shape({{0.65f, true}, {0.65f, false}}, g, top, bottom, w)};
    if (text == "⟨") return {MathPolyline{{{0.8f * g, top}, {0.25f * g, ym}, {0.8f * g, bottom}}, w}};
    if (text == "⟩") return {MathPolyline{{{0.2f * g, top}, {0.75f * g, ym}, {0.2f * g, bottom}}, w}};
    return {};
}

}  // namespace

MathBox layout_fraction(const JsonValue& numerator, const JsonValue& denominator, bool has_bar,
                        const MathEnv& env, const MathStyle& style) {
    const float s = style.size;
    // A display fraction keeps its parts at full size but clears their display flag, so a fraction
    // nested in one of them gets its parts at script size.
    const MathStyle part = inner_style(style, style.display ? s : script_size(style));
    MathBox n = layout_math(env, numerator, part);
    MathBox d = layout_math(env, denominator, part);
    const float h = 0.12f * s, w = 2 * h + std::max(n.width, d.width);
    // a is the height of the bar's centre above the baseline, t is half its thickness, and gap is
    // the clearance on each side of it.
    const float a = 0.3f * s, t = 0.5f * std::max(0.055f * s, 1.0f),
                gap = style.display ? 0.16f * s : 0.1f * s;
    MathBox box;
    // In display style at s = 20, a = 6, t = 0.55 and gap = 3.2: the numerator's lower edge lies
    // at y = -9.75 and the denominator's upper edge at -2.25.
    const float nx = (w - n.width) / 2, ny = -(a + t + gap + n.depth);
    const float dx = (w - d.width) / 2, dy = -a + t + gap + d.height;
    place_box(box, std::move(n), nx, ny);
    place_box(box, std::move(d), dx, dy);
    // Without a bar the parts keep the same distance.
    if (has_bar) box.items.emplace_back(MathRect{{0.5f * h, -a - t}, {w - 0.5f * h, -a + t}});
    box.width = w;
    return box;
}

MathBox layout_root(const JsonValue& radicand, const JsonValue* index, const MathEnv& env,
                    const MathStyle& style) {
    const float s = style.size;
    MathBox r = layout_math(env, radicand, style);
    // w is the width of the root sign without its bar, f the height of the bar above the baseline
    // and e the depth of the sign's foot.
    const float w = 0.62f * s, f = r.height + 0.16f * s, e = r.depth + 0.04f * s;
    MathBox box;
    float k = 0;
    if (index != nullptr) {
        const float size = std::max(0.71f * script_size(style), 0.5f * style.base_size);
        MathBox i = layout_math(env, *index, inner_style(style, size));
        // The index may overlap the first 0.35 w of the sign, and only the excess moves the sign
        // right. At s = 20, w is 12.4, so an index 10 wide gives k = 5.66 and one of up to 4.34
        // gives 0.
        k = std::max(i.width - 0.35f * w, 0.0f);
        const float dy = -(0.15f * f + i.depth + 0.1f * s);
        place_box(box, std::move(i), 0, dy);
    }
    const float stroke = std::max(0.06f * s, 1.0f);
    // One line draws the whole sign from left to right: the short rise, the stroke down to the
    // foot, the long stroke up to -f and the bar, which runs 0.1 s past w and the radicand's
    // width.
    box.items.emplace_back(MathPolyline{{{k, -0.3f * f},
                                         {k + 0.18f * w, -0.4f * f},
                                         {k + 0.48f * w, e},
                                         {k + w, -f},
                                         {k + w + r.width + 0.1f * s, -f}},
                                        stroke});
    const float radicand_width = r.width;
    place_box(box, std::move(r), k + w + 0.05f * s, 0);
    // The sign was added straight to the items, so the box has to be raised to cover it and its
    // stroke.
    box.height = std::max(box.height, f + stroke);
    box.depth = std::max(box.depth, e);
    box.width = k + w + radicand_width + 0.16f * s;
    return box;
}

MathBox layout_big_operator(std::string_view op, const JsonValue* lower, const JsonValue* upper,
                            const MathEnv& env, const MathStyle& style) {
    const float s = style.size;
    const MathStyle limit = inner_style(style, script_size(style));
    std::optional<MathBox> lo, up;
    // A limit is missing when its pointer is null or when the node is a JSON null, which
    // check_math_tree lets through for "L".
    if (lower != nullptr && !lower->is_null()) lo = layout_math(env, *lower, limit);
    if (upper != nullptr && !upper->is_null()) up = layout_math(env, *upper, limit);
    // An operator of two or more characters, such as "lim", is set as text at the plain size, with
    // its limits above and below in every style.
    if (tn::utf8_length(op) >= 2) return limits_stacked(glyph(env, op, s), std::move(lo), std::move(up), s);
    const bool integral = is_integral(op);
    const float k = integral ? (style.display ? 1.75f : 1.25f) : (style.display ? 1.45f : 1.1f);
    // hn and dn are the sign's extent above and below its own baseline, taken from fixed
    // proportions rather than from the glyph.
    const float hn = (integral ? 0.93f : 0.77f) * s * k, dn = (integral ? 0.26f : 0.25f) * s * k;
    // The shift centres the sign 0.3 s above the main baseline. A non-integral sign in display
    // style at s = 20 has hn = 22.33, dn = 7.25 and b = 1.54, which gives a height of 20.79 and a
    // depth of 8.79, so its middle is at 6.
    const float b = -0.3f * s + (hn - dn) / 2;
    MathBox sign = glyph(env, op, s * k);
    MathBox op_box;
    op_box.width = sign.width;
    place_box(op_box, std::move(sign), 0, b);
    // Set after place_box so that the fixed extent replaces the merged one; the limits are placed
    // from these two values.
    op_box.height = hn - b;
    op_box.depth = dn + b;
    if (!integral && style.display) return limits_stacked(std::move(op_box), std::move(lo), std::move(up), s);
    return limits_at_side(std::move(op_box), std::move(lo), std::move(up), integral, s);
}

MathBox layout_scripts(const JsonValue& base, const JsonValue* sub, const JsonValue* sup, const MathEnv& env,
                       const MathStyle& style) {
    const float s = style.size;
    if (node_tag(&base) == "L") {
        // Only the operator's text is taken from the base. Limits come from the script node, and
        // those held in the base itself are not read.
        const JsonValue* op = base.items().size() > 1 ? &base.items()[1] : nullptr;
        const std::string_view text = op && op->is_string() ? std::string_view(op->as_string()) : "";
        return layout_big_operator(text, sub, sup, env, style);
    }
    MathBox b = layout_math(env, base, style);
    bool italic = b.italic;
    std::optional<JsonValue> rest;
    // A leading prime joins the base before the scripts are placed, so the scripts start to the
    // right of it. The base then no longer counts as italic, which drops the extra shift of the
    // superscript.
    if (auto prime = split_prime(sup)) {
        const float g = italic ? 0.17f * s : 0.04f * s;
        MathBox mark = glyph(env, prime->prime->items()[1].as_string(), 0.92f * s);
        const float mark_width = mark.width;
        place_box(b, std::move(mark), b.width + g, -0.06f * s);
        b.width += g + mark_width;
        b.italic = false;
        italic = false;
        // `prime` ends with this block, so the remainder moves to the outer variable that `sup`
        // points to from here on.
        rest = std::move(prime->rest);
        sup = rest ? &*rest : nullptr;
        if (sup == nullptr && sub == nullptr) return b;
    }
    const MathStyle script = inner_style(style, script_size(style));
    std::optional<MathBox> sb, sp;
    if (sub != nullptr) sb = layout_math(env, *sub, script);
    if (sup != nullptr) sp = layout_math(env, *sup, script);
    // The superscript rises by the largest of three needs: a minimum, the height of the base, and
    // a lower edge that stays 0.25 s above the baseline. The subscript's drop is chosen likewise.
    const float u = sp ? std::max({0.42f * s, b.height - 0.3f * s, 0.25f * s + sp->depth}) : 0.0f;
    float v = sb ? std::max({0.18f * s, b.depth + 0.06f * s, sb->height - 0.55f * s}) : 0.0f;
    if (sb && sp) {
        v = std::max(v, 0.25f * s);
        // The clear space between the superscript's lower edge and the subscript's upper edge.
        // Only the subscript gives way: at s = 20 the minimum is 2.4, so a gap of 1 lowers it by
        // 1.4.
        const float gap = (u - sp->depth) + (v - sb->height);
        if (gap < 0.12f * s) v += 0.12f * s - gap;
    }
    const float e = italic ? 0.06f * s : 0.02f * s;
    const float base_width = b.width;
    float reach = 0;
    MathBox box;
    place_box(box, std::move(b), 0, 0);
    if (sp) {
        // reach is the farther right end of the two scripts, since they stand one above the other
        // and share the width.
        reach = std::max(reach, e + sp->width);
        place_box(box, std::move(*sp), base_width + e, -u);
    }
    if (sb) {
        reach = std::max(reach, 0.02f * s + sb->width);
        place_box(box, std::move(*sb), base_width + 0.02f * s, v);
    }
    box.width = base_width + reach + 0.04f * s;
    return box;
}

MathBox layout_accent(std::string_view name, const JsonValue& base, const MathEnv& env,
                      const MathStyle& style) {
    const float s = style.size;
    MathBox box = layout_math(env, base, style);
    // o is the height at which the accent begins, 0.1 s above the base.
    const float o = box.height + 0.1f * s, t = std::max(0.05f * s, 1.0f), u = 0.08f * s;
    const float c = 0.5f * box.width + (box.italic ? u : 0.0f);
    // q is half the accent's width and follows the base within limits: at s = 20 a base 10 wide
    // gives 4.5, one 4 wide gives 3.6 instead of 1.8, and one 100 wide gives 40 instead of 45.
    const float q = std::clamp(0.45f * box.width, 0.18f * s, 2 * s);
    const float y0 = -0.06f * s - o;
    auto& items = box.items;
    if (name == "hat") {
        items.emplace_back(MathPolyline{{{c - q, -o}, {c, -o - 0.16f * s}, {c + q, -o}}, t});
    } else if (name == "bar") {
        items.emplace_back(MathRect{{c - q, -o - t}, {c + q, -o}});
    } else if (name == "vec") {
        items.emplace_back(MathPolyline{{{c - q, -o - u}, {c + q, -o - u}}, t});
        items.emplace_back(
            MathPolyline{{{c + q - 0.12f * s, -o - 2 * u}, {c + q, -o - u}, {c + q - 0.12f * s, -o}}, t});
    } else if (name == "dot") {
        items.emplace_back(MathDisc{{c, y0}, 0.055f * s});
    } else if (name == "ddot") {
        items.emplace_back(MathDisc{{c - 0.12f * s, y0}, 0.055f * s});
        items.emplace_back(MathDisc{{c + 0.12f * s, y0}, 0.055f * s});
    } else if (name == "ring") {
        items.emplace_back(MathRing{{c, -0.09f * s - o}, u, 0.8f * t});
    } else {
        MathPolyline wave;
        wave.width = t;
        constexpr float pi = std::numbers::pi_v<float>;
        // A name not matched above gets this wave, one full sine period in 12 steps. The sine is
        // subtracted and y points down, so the left half is the raised one.
        for (int j = 0; j <= 12; ++j) {
            const float x = c - q + 2 * q * static_cast<float>(j) / 12;
            wave.points.push_back({x, -o - u - 0.06f * s * std::sin(2 * pi * static_cast<float>(j) / 12)});
        }
        items.emplace_back(std::move(wave));
    }
    // The same 0.22 s is reserved whatever the accent, because its shapes were added without going
    // through place_box.
    box.height = std::max(box.height, o + 0.22f * s);
    box.italic = false;
    return box;
}

MathBox stretchy_delimiter(std::string_view text, float height, float depth, const FontSet& fonts,
                           Rgba colour, float size) {
    const float g = 0.45f * size;
    std::vector<MathPolyline> strokes = delimiter_strokes(text, g, -height, depth, delimiter_stroke(size));
    // A text with no drawn form is set as an ordinary glyph at the given size and does not stretch
    // to the height and depth.
    if (strokes.empty()) return layout_text_run(fonts, text, "math", size, colour);
    MathBox box;
    for (MathPolyline& line : strokes) box.items.emplace_back(std::move(line));
    box.width = g, box.height = height, box.depth = depth;
    return box;
}

MathBox layout_delimited(std::string_view left, std::string_view right, MathBox body, const FontSet& fonts,
                         Rgba colour, float size) {
    const float s = size;
    // At s = 20 a body more than 23 tall gets drawn delimiters; a lower one gets plain glyphs and
    // narrower gaps.
    const bool is_tall = body.height + body.depth > 1.15f * s;
    // Taken before the body is moved into the list below. At s = 20 a body of height 18 and depth
    // 8 gives delimiters of 19.6 and 9.6.
    const float h = 0.08f * s + std::max(0.74f * s, body.height),
                d = 0.08f * s + std::max(0.22f * s, body.depth);
    auto delimiter = [&](std::string_view text) {
        // A missing delimiter still leaves a small blank on its side.
        if (text.empty()) return blank_box(0.05f * s);
        return is_tall ? stretchy_delimiter(text, h, d, fonts, colour, s)
                       : layout_text_run(fonts, text, "math", s, colour);
    };
    const float k = is_tall ? 0.1f * s : 0.04f * s;
    MathBox box;
    float pen = 0;
    for (MathBox part : {delimiter(left), blank_box(k), std::move(body), blank_box(k), delimiter(right)}) {
        const float width = part.width;
        place_box(box, std::move(part), pen, 0);
        pen += width;
    }
    box.width = pen;
    return box;
}

MathBox layout_matrix(const JsonValue& rows, std::string_view left, std::string_view right,
                      std::string_view align, const MathEnv& env, const MathStyle& style) {
    const float s = style.size;
    const MathStyle cell_style = inner_style(style, s);
    std::vector<std::vector<MathBox>> cells;
    if (rows.is_array())
        for (const JsonValue& row : rows.items()) {
            std::vector<MathBox>& laid = cells.emplace_back();
            if (row.is_array())
                for (const JsonValue& cell : row.items()) laid.push_back(layout_math(env, cell, cell_style));
        }
    std::size_t columns = 0;
    for (const auto& row : cells) columns = std::max(columns, row.size());
    std::vector<float> column_width(columns, 0.0f), row_height, row_depth;
    for (const auto& row : cells) {
        // The starting values are a row's minimum, so even a row without cells takes 0.9 s.
        float h = 0.7f * s, d = 0.2f * s;
        for (std::size_t c = 0; c < row.size(); ++c) {
            column_width[c] = std::max(column_width[c], row[c].width);
            h = std::max(h, row[c].height);
            d = std::max(d, row[c].depth);
        }
        row_height.push_back(h);
        row_depth.push_back(d);
    }
    float total = 0;
    for (std::size_t r = 0; r < cells.size(); ++r)
        total += row_height[r] + row_depth[r] + (r > 0 ? 0.28f * s : 0.0f);
    // Centres the grid 0.3 s above the baseline. Two rows of minimum size at s = 20 give total =
    // 41.6 and top = 26.8, which leaves 14.8 below the baseline.
    const float top = 0.3f * s + total / 2;
    // Column starts and the gap after each column.
    std::vector<float> column_x(columns, 0.0f);
    float x = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        column_x[c] = x;
        x += column_width[c];
        if (c + 1 < columns) x += align == "l" ? s : align == "rl" ? (c % 2 == 0 ? s : 0.0f) : 0.8f * s;
    }
    MathBox grid;
    float y = 0;
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            MathBox& cell = cells[r][c];
            const float spare = column_width[c] - cell.width;
            // With "rl" the columns alternate, even ones to the right and odd ones to the left; an
            // alignment other than "l" and "rl" centres the cells.
            const bool right_aligned = align == "rl" && c % 2 == 0;
            const float dx = column_x[c] + (align == "l" || (align == "rl" && !right_aligned) ? 0.0f
                                            : right_aligned                                   ? spare
                                                                                              : spare / 2);
            // y is the row's upper edge counted from the top of the grid, and adding row_height
            // gives the baseline its cells share. In the case of two minimum rows at s = 20, the
            // baselines lie at -12.8 and 10.8.
            place_box(grid, std::move(cell), dx, y - top + row_height[r]);
        }
        y += row_height[r] + row_depth[r] + 0.28f * s;
    }
    grid.width = x;
    grid.height = std::max(grid.height, top);
    grid.depth = std::max(grid.depth, total - top);
    if (left.empty() && right.empty()) return grid;
    const float h = grid.height + 0.06f * s, d = grid.depth + 0.06f * s;
    auto delimiter = [&](std::string_view text) {
        // Unlike in layout_delimited, the delimiters are stretched whatever the height, and a
        // missing one takes no width, though the blanks of 0.18 s stay on both sides.
        return text.empty() ? MathBox{} : stretchy_delimiter(text, h, d, env.fonts, env.math_colour, s);
    };
    MathBox box;
    float pen = 0;
    for (MathBox part :
         {delimiter(left), blank_box(0.18f * s), std::move(grid), blank_box(0.18f * s), delimiter(right)}) {
        const float width = part.width;
        place_box(box, std::move(part), pen, 0);
        pen += width;
    }
    box.width = pen;
    return box;
}

}  // namespace torven
