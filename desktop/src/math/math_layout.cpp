// The dispatcher over the node tags and the rows with their spacing rules.
#include "math/math_layout.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "tn/unicode_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// The tag of a node, or empty for anything that is not an array starting with a text.
std::string_view tag_of(const JsonValue& node) {
    // An empty tag text also comes back as empty, so callers treat it like a value that is no node
    // at all. The view borrows the node's text, so the node must outlive it.
    if (!node.is_array() || node.items().empty() || !node.items()[0].is_string()) return {};
    return node.items()[0].as_string();
}

// Index 0 is the tag, so k = 1 is the first argument. The items are read without a check for an
// array; callers come here after tag_of has returned a non-empty tag.
const JsonValue* argument(const JsonValue& node, std::size_t k) {
    return node.items().size() > k ? &node.items()[k] : nullptr;
}

// A missing argument and one that is not a text both give an empty view, so callers need no null
// check but cannot tell the two apart.
std::string_view text_argument(const JsonValue& node, std::size_t k) {
    const JsonValue* arg = argument(node, k);
    return arg != nullptr && arg->is_string() ? std::string_view(arg->as_string()) : std::string_view();
}

// Static, so that a reference to this replacement for a missing operand stays valid after the
// call.
const JsonValue& empty_row() {
    static const JsonValue row = JsonValue::array({JsonValue::string("g"), JsonValue::array({})});
    return row;
}

// "f": the bar goes unless the flag is the integer 0, written without fraction or exponent.
bool fraction_has_bar(const JsonValue& node) {
    const JsonValue* flag = argument(node, 3);
    return flag == nullptr || !flag->is_number() || flag->number_text() != "0";
}

MathBox layout_tagged(const MathEnv& env, const JsonValue& node, std::string_view tag,
                      const MathStyle& style) {
    const float s = style.size;
    if (tag == "i") {
        MathBox box = layout_text_run(env.fonts, text_argument(node, 1), "math-it", s, env.math_colour);
        // A single character such as "x" is marked italic and "xy" is not, though both are set in
        // the same family.
        box.italic = tn::utf8_length(text_argument(node, 1)) == 1;
        return box;
    }
    if (tag == "k") return layout_text_run(env.fonts, text_argument(node, 1), "math-bf", s, env.math_colour);
    if (tag == "n" || tag == "o" || tag == "p" || tag == "r")
        return layout_text_run(env.fonts, text_argument(node, 1), "math", s, env.math_colour);
    if (tag == "t")
        return layout_text_run(env.fonts, text_argument(node, 1), "prose", 0.94f * s, env.prose_colour);
    // The argument is a multiple of the size: 0.5 at size 20 gives a width of 10. Without a finite
    // number the width is 0.
    if (tag == "s") return blank_box(tn::json_finite_number(argument(node, 1)).value_or(0.0) * s);
    if (tag == "g") {
        const JsonValue* row = argument(node, 1);
        static const std::vector<JsonValue> none;
        return layout_row(env, row != nullptr && row->is_array() ? row->items() : none, style);
    }
    // Both are bound before the tag is matched, so a node with too few arguments needs the
    // fallback. Calls below that pass argument() directly hand on null instead, which keeps an
    // absent part distinct from an empty row.
    const JsonValue& first = argument(node, 1) ? *argument(node, 1) : empty_row();
    const JsonValue& second = argument(node, 2) ? *argument(node, 2) : empty_row();
    if (tag == "f") return layout_fraction(first, second, fraction_has_bar(node), env, style);
    if (tag == "q") return layout_root(first, argument(node, 2), env, style);
    if (tag == "L")
        return layout_big_operator(text_argument(node, 1), argument(node, 2), argument(node, 3), env, style);
    if (tag == "_") return layout_scripts(first, argument(node, 2), nullptr, env, style);
    if (tag == "^") return layout_scripts(first, nullptr, argument(node, 2), env, style);
    // Despite the order in the tag, the subscript is the earlier argument and the superscript the
    // later one.
    if (tag == "^_") return layout_scripts(first, argument(node, 2), argument(node, 3), env, style);
    if (tag == "a") return layout_accent(text_argument(node, 1), second, env, style);
    if (tag == "d") {
        const JsonValue* body = argument(node, 3);
        MathBox inner = layout_math(env, body ? *body : empty_row(), style);
        return layout_delimited(text_argument(node, 1), text_argument(node, 2), std::move(inner), env.fonts,
                                env.math_colour, s);
    }
    if (tag == "m") {
        const JsonValue* align = argument(node, 4);
        return layout_matrix(first, text_argument(node, 2), text_argument(node, 3),
                             align && align->is_string() ? std::string_view(align->as_string()) : "c", env,
                             style);
    }
    return {};
}

// Rows: the kinds that a function word keeps its space from.
bool is_ordinary(std::string_view kind) {
    // "close" is no tag but comes from kind_after. "r" and "open" are left out, so "ln sin" gets
    // no gap between its words and a word right after "(" sits tight.
    for (std::string_view k : {"close", "^_", "^", "_", "a", "d", "f", "g", "i", "k", "n", "q"})
        if (kind == k) return true;
    return false;
}

constexpr std::u32string_view binary_operators = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

// Gives the space for one side; the row adds it before and after. At size 20, "=" gets 5.6, a "+"
// between operands 4.4, and a sign with no operand before it 0.
float operator_side_space(std::string_view op, std::string_view previous, float size) {
    const std::u32string chars = tn::utf8_decode(op);
    const bool is_binary_char =
        chars.size() == 1 && binary_operators.find(chars[0]) != std::u32string_view::npos;
    if (!is_binary_char) return 0.28f * size;
    // With nothing, an opening bracket, an operator, punctuation or a space before it, the
    // character is a sign: in "a = −b" the minus adds no space of its own.
    const bool is_unary =
        previous.empty() || previous == "open" || previous == "o" || previous == "p" || previous == "s";
    return is_unary ? 0.0f : 0.22f * size;
}

// Two or more characters, all letters: "sin", "ln"; "atan2" is none.
bool is_function_word(std::string_view text) {
    const std::u32string chars = tn::utf8_decode(text);
    return chars.size() >= 2 &&
           std::ranges::all_of(chars, [](char32_t c) { return tn::uni_is_alphabetic(c); });
}

// Refines the tag of a bracket so that the next child can tell "(" from ")": a minus after "(" is
// a sign, after ")" a binary operator.
std::string_view kind_after(std::string_view tag, std::string_view text) {
    if (tag == "r" && (text == "(" || text == "[" || text == "{")) return "open";
    if (tag == "r" && (text == ")" || text == "]" || text == "}")) return "close";
    return tag;
}

}  // namespace

MathBox layout_math(const MathEnv& env, const JsonValue& node, const MathStyle& style) {
    const std::string_view tag = tag_of(node);
    if (tag.empty()) return {};
    return layout_tagged(env, node, tag, style);
}

MathBox layout_row(const MathEnv& env, const std::vector<JsonValue>& children, const MathStyle& style) {
    const float s = style.size;
    // Rows below the base size that are not in display style shrink their operator spaces to 0.6.
    // The 1% margin keeps a slightly rounded size from counting as small.
    const bool is_full_size = s >= 0.99f * style.base_size || style.display;
    MathBox row;
    float pen = 0;
    auto append = [&](MathBox box) {
        // The width is read first because the box is moved away in the next call, and place_box
        // leaves the row's width alone.
        const float width = box.width;
        place_box(row, std::move(box), pen, 0);
        pen += width;
    };
    std::string_view previous;
    for (std::size_t k = 0; k < children.size(); ++k) {
        const JsonValue& child = children[k];
        const std::string_view tag = tag_of(child);
        // A skipped child changes neither the pen nor previous, so the spacing rules see its
        // neighbours as adjacent on the left side.
        if (tag.empty()) continue;
        const std::string_view text = text_argument(child, 1);
        if (tag == "o") {
            // Operators are set here and not through layout_math because their space depends on
            // what precedes them.
            const float side = operator_side_space(text, previous, s) * (is_full_size ? 1.0f : 0.6f);
            pen += side;
            append(layout_text_run(env.fonts, text, "math", s, env.math_colour));
            pen += side;
            previous = "o";
            continue;
        }
        const bool is_word = tag == "r" && is_function_word(text);
        if (is_word && is_ordinary(previous)) pen += 0.2f * s;
        append(layout_math(env, child, style));
        if (tag == "p") pen += 0.17f * s;
        // Looks ahead at the raw tag, so "sin" followed by "(" gets no gap while "sin x" at size
        // 20 gets 4. A word at the end of the row adds nothing.
        if (is_word && k + 1 < children.size() && is_ordinary(tag_of(children[k + 1]))) pen += 0.2f * s;
        previous = kind_after(tag, text);
    }
    // Taken from the pen and not from the items, so blank boxes and the space after a final comma
    // count.
    row.width = pen;
    return row;
}

JsonValue make_group_node(std::vector<JsonValue> children) {
    return JsonValue::array({JsonValue::string("g"), JsonValue::array(std::move(children))});
}

}  // namespace torven
