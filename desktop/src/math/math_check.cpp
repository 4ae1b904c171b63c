// Validation of a formula tree before anything is laid out: each tag with the
// count and kinds of arguments it takes, children checked in order, the first
// fault returned as a short message naming the tag.
#include <span>

#include <fmt/format.h>

#include "math/math_layout.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;
using Message = std::optional<std::string>;

// Walks a formula tree depth first and returns the first fault found, or nothing when the tree
// holds. check_math_tree picks the rule by tag, and the helpers call it back for the children, so
// a message from deep inside comes up unchanged. Several tags accept more arguments than they need
// and leave the extra ones unexamined. The recursion goes as deep as the tree is nested.
bool is_text_tag(std::string_view tag) {
    return tag == "i" || tag == "k" || tag == "n" || tag == "o" || tag == "p" || tag == "r" || tag == "t";
}

Message unknown(std::string_view tag, std::size_t n) {
    return fmt::format("unknown node {} with {} arguments", tag, n);
}
Message needs_text(std::string_view tag) {
    return fmt::format("{}: text", tag);
}

// The arguments from `first` to `last`, in order, each validated; null ones skipped when allowed.
Message check_args(std::span<const JsonValue> args, std::size_t first, std::size_t last, bool skip_null) {
    for (std::size_t k = first; k < last; ++k) {
        // Only "L" asks for this: either limit of a big operator may be null, which keeps the
        // place of the missing one.
        if (skip_null && args[k].is_null()) continue;
        if (auto m = check_math_tree(args[k])) return m;
    }
    return std::nullopt;
}

Message check_matrix(std::span<const JsonValue> args) {
    // Called only with three or more arguments, so args[0] to args[2] exist. Rows may differ in
    // length, and layout_matrix takes the longest as its column count.
    if (!args[0].is_array()) return "m: rows";
    for (const JsonValue& row : args[0].items()) {
        if (!row.is_array()) return "m: row";
        for (const JsonValue& cell : row.items())
            if (auto m = check_math_tree(cell)) return m;
    }
    if (!args[1].is_string() || !args[2].is_string()) return needs_text("m");
    return std::nullopt;
}

}  // namespace

std::optional<std::string> check_math_tree(const JsonValue& node) {
    if (!node.is_array() || node.items().empty() || !node.items()[0].is_string())
        return fmt::format("not a node: {}", tn::json_compact(node));
    const std::string& tag = node.items()[0].as_string();
    // The arguments start after the tag, so args[0] is items()[1]. The test for an empty node
    // above keeps size() - 1 from wrapping round.
    const std::span<const JsonValue> args(node.items().data() + 1, node.items().size() - 1);
    const std::size_t n = args.size();
    if (is_text_tag(tag)) return n >= 1 && args[0].is_string() ? Message() : needs_text(tag);
    if (tag == "_" || tag == "^") return n == 2 ? check_args(args, 0, 2, false) : unknown(tag, n);
    if (tag == "^_") return n == 3 ? check_args(args, 0, 3, false) : unknown(tag, n);
    if (tag == "f") return n >= 2 ? check_args(args, 0, 2, false) : unknown(tag, n);
    if (tag == "L") {
        if (n != 3) return unknown(tag, n);
        return args[0].is_string() ? check_args(args, 1, 3, true) : needs_text(tag);
    }
    if (tag == "g") {
        if (n < 1 || !args[0].is_array()) return "g: row";
        // An empty row passes, as the loop then has nothing to visit.
        return check_args(args[0].items(), 0, args[0].items().size(), false);
    }
    if (tag == "a") {
        if (n != 2) return unknown(tag, n);
        return args[0].is_string() ? check_math_tree(args[1]) : needs_text(tag);
    }
    if (tag == "d") {
        if (n != 3) return unknown(tag, n);
        return args[0].is_string() && args[1].is_string() ? check_math_tree(args[2]) : needs_text(tag);
    }
    // One or two children are checked. A null second argument is not skipped, so it is reported as
    // not a node.
    if (tag == "q") return n >= 1 ? check_args(args, 0, n >= 2 ? 2 : 1, false) : unknown(tag, n);
    if (tag == "s") return n >= 1 && tn::json_finite_number(args[0]) ? Message() : Message("s: em");
    if (tag == "m") return n >= 3 ? check_matrix(args) : unknown(tag, n);
    return unknown(tag, n);
}

}  // namespace torven
