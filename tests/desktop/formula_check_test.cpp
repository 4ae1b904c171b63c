// Formula trees are refused with the first of seven messages, depth first.
#include <gtest/gtest.h>

#include "math/math_layout.hpp"
#include "toolkit_fonts.hpp"

namespace {

using torven::check_math_tree;
using torven_test::json;

TEST(FormulaCheck, RefusesMalformedTreesWithTheFirstMessage) {
    struct Case {
        std::string_view tree, message;
    };
    const Case cases[] = {
        {R"(["x"])", "unknown node x with 0 arguments"},
        {R"(["i"])", "i: text"},
        {R"(5)", "not a node: 5"},
        {R"([])", "not a node: []"},
        {R"([3, "a"])", "not a node: [3,\"a\"]"},
        {R"(["g", 5])", "g: row"},
        {R"(["m", [[["n", "1"]], 7], "[", "]"])", "m: row"},
        {R"(["m", 7, "[", "]"])", "m: rows"},
        {R"(["m", [[["n", "1"]]], 1, "]"])", "m: text"},
        {R"(["m", [[["n", "1"]]], "["])", "unknown node m with 2 arguments"},
        {R"(["s", "1"])", "s: em"},
        {R"(["s", 1e999])", "s: em"},
        {R"(["^", ["i", "x"]])", "unknown node ^ with 1 arguments"},
        {R"(["^_", ["i", "x"], ["n", "1"]])", "unknown node ^_ with 2 arguments"},
        {R"(["L", 1, null, null])", "L: text"},
        {R"(["L", "∑", null, ["i"]])", "i: text"},
        {R"(["a", 1, ["i", "x"]])", "a: text"},
        {R"(["d", "(", 2, ["i", "x"]])", "d: text"},
        {R"(["q"])", "unknown node q with 0 arguments"},
        {R"(["f", ["i", "a"]])", "unknown node f with 1 arguments"},
        // depth first, in argument order: the numerator's fault comes first
        {R"(["f", ["k"], ["x"]])", "k: text"},
        {R"(["g", [["n", "1"], ["o"], ["p"]]])", "o: text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        EXPECT_EQ(check_math_tree(json(c.tree)), std::optional<std::string>(c.message));
    }
}

TEST(FormulaCheck, AcceptsWhatLayoutCanSet) {
    const std::string_view trees[] = {
        R"(["g", []])",
        R"(["i", "x", "ignored", 3])",
        R"(["f", ["n", "1"], ["n", "2"], "not looked at"])",
        R"(["L", "∑", null, null])",
        R"(["q", ["n", "2"], ["n", "3"]])",
        R"(["m", [], "", "", 5])",
        R"(["s", -0.5])",
    };
    for (std::string_view tree : trees) {
        SCOPED_TRACE(tree);
        EXPECT_EQ(check_math_tree(json(tree)), std::nullopt);
    }
}

}  // namespace
