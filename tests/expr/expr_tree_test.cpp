// Formula trees read from the pack's JSON: each variant and function name, every refusal with its
// message, and a list read in order up to its first failure.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "expr/expr_tree.hpp"
#include "json/json.hpp"
#include "test_json.hpp"

namespace tn {
namespace {

// Hands back the refusal instead of throwing as tree() does, so that the tests can look at the
// message.
Result<ExprNode, std::string> read(std::string_view json) {
    return expr_from_json(test::json_of(json));
}

// Gives a braced list the vector type that the node factories are called with here. The elements
// of an initializer_list are const, so they are copied, not moved.
std::vector<ExprNode> nodes(std::initializer_list<ExprNode> list) {
    return std::vector<ExprNode>(list);
}

ExprNode x() {
    return ExprNode::var("x");
}

// The expected tree is built with the factories, so the reader is checked against nodes that never
// passed through JSON.
struct ReadCase {
    std::string_view json;
    ExprNode expected;
};

// Constants become plain number nodes. Inside a ratio or complex pair an unusable entry takes a
// default, 0 or for the denominator 1, and entries past the second are ignored: [null, 1e400, 7]
// reads as 0/1. A power keeps its last two operands, so [1, 2, 3] is 2^3. Branch -1 of LambertW
// selects its own kind but stays in the argument list, and a repeated key counts by its first
// occurrence.
TEST(ExprFromJson, ReadsEachVariant) {
    const ReadCase cases[] = {
        {R"({"n": 2.5})", ExprNode::num(2.5)},
        {R"({"n": -0})", ExprNode::num(-0.0)},
        {R"({"n": 1e-400})", ExprNode::num(0.0)},  // underflow is finite
        {R"({"k": "e"})", ExprNode::num(2.718281828459045)},
        {R"({"k": "pi"})", ExprNode::num(3.141592653589793)},
        {R"({"q": [1, 3]})", ExprNode::ratio(1, 3)},
        {R"({"q": [1, 0]})", ExprNode::ratio(1, 0)},
        {R"({"q": [2, "x"]})", ExprNode::ratio(2, 1)},
        {R"({"q": [null, 1e400, 7]})", ExprNode::ratio(0, 1)},
        {R"({"c": [1, 2]})", ExprNode::complex(1, 2)},
        {R"({"c": [1, null]})", ExprNode::complex(1, 0)},
        {R"({"c": ["a", -1e999]})", ExprNode::complex(0, 0)},
        {R"({"s": "x"})", x()},
        {R"({"+": []})", ExprNode::sum({})},
        {R"({"+": [{"s": "x"}, {"n": 1}]})", ExprNode::sum(nodes({x(), ExprNode::num(1)}))},
        {R"({"*": [{"n": 2}, {"s": "x"}]})", ExprNode::product(nodes({ExprNode::num(2), x()}))},
        {R"({"*": []})", ExprNode::product({})},
        {R"({"^": [{"s": "x"}, {"q": [1, 3]}]})", ExprNode::power(x(), ExprNode::ratio(1, 3))},
        {R"({"^": [{"n": 1}, {"n": 2}, {"n": 3}]})", ExprNode::power(ExprNode::num(2), ExprNode::num(3))},
        {R"({"f": "sin", "a": [{"*": [{"s": "w"}, {"s": "t"}]}]})",
         ExprNode::func(FuncKind::Sin,
                        nodes({ExprNode::product(nodes({ExprNode::var("w"), ExprNode::var("t")}))}))},
        {R"({"f": "cos", "a": [{"s": "x"}, {"n": 5}]})",
         ExprNode::func(FuncKind::Cos, nodes({x(), ExprNode::num(5)}))},
        {R"({"f": "LambertW", "a": [{"s": "x"}]})", ExprNode::func(FuncKind::LambertW, nodes({x()}))},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})",
         ExprNode::func(FuncKind::LambertW, nodes({x(), ExprNode::num(0)}))},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})",
         ExprNode::func(FuncKind::LambertWLower, nodes({x(), ExprNode::num(-1)}))},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1.0}]})",
         ExprNode::func(FuncKind::LambertWLower, nodes({x(), ExprNode::num(-1)}))},
        // the first key of the fixed order decides; a non-text "k" and a non-list "q" are passed over
        {R"({"k": 5, "n": 1})", ExprNode::num(1)},
        {R"({"k": 5, "s": "x"})", x()},
        {R"({"q": "x", "s": "y"})", ExprNode::var("y")},
        {R"({"s": "x", "n": 4})", ExprNode::num(4)},
        {R"({"+": [], "*": [{"n": 1}]})", ExprNode::sum({})},
        {R"({"n": 1, "n": 2})", ExprNode::num(1)},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto node = read(c.json);
        // Prints the refusal if a row does not read, and stops before the node is used.
        ASSERT_TRUE(node.has_value()) << node.error();
        // Compares whole trees, so kind, order and nested children all have to match.
        EXPECT_EQ(*node, c.expected);
    }
}

// The position in the array is the expected enumerator value, from sin = 0 to tanh = 13. Inserting
// or reordering an enumerator of FuncKind among these therefore means changing this list in step.
// LambertW is not in it, because its branch argument needs rules of its own.
TEST(ExprFromJson, ReadsEveryFunctionName) {
    const std::string_view names[] = {"sin",   "cos", "tan",   "asin", "acos", "atan", "exp",
                                      "expm1", "log", "log1p", "Abs",  "sinh", "cosh", "tanh"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        // The pieces join into a call such as {"f": "sin", "a": [{"s": "x"}]}.
        const auto node = read(R"({"f": ")" + std::string(names[i]) + R"(", "a": [{"s": "x"}]})");
        ASSERT_TRUE(node.has_value()) << node.error();
        EXPECT_EQ(node->func_kind(), static_cast<FuncKind>(i));
        // The name must survive the way back, so that a printed tree uses the spelling the reader
        // accepts.
        EXPECT_EQ(func_kind_name(node->func_kind()), names[i]);
    }
    // Both branches share one name; the branch can be told only from the kind or the second
    // argument.
    EXPECT_EQ(func_kind_name(FuncKind::LambertWLower), "LambertW");
}

struct RefusalCase {
    std::string_view json;
    std::string_view message;
};

// A key that is present usually decides the node even when its content is bad: a null "n" is
// refused although "s" follows. The exceptions are a "k" that is not text and a "q" that is not a
// list, which are skipped, so {"k": 1} ends as an unknown node. An error in a child comes up
// unchanged, without saying where it was. For LambertW the branch must be a number node equal to 0
// or -1; a bare -1 is not a node and is refused.
TEST(ExprFromJson, RefusesWithItsMessage) {
    const RefusalCase cases[] = {
        {R"(3)", "an expression node must be an object"},
        {R"([{"n": 1}])", "an expression node must be an object"},
        {R"({"+": [{"s": "x"}, 7]})", "an expression node must be an object"},
        {R"({"n": "1"})", "bad number"},
        {R"({"n": 1e400})", "bad number"},
        {R"({"n": null, "s": "x"})", "bad number"},
        {R"({"k": "tau"})", "unknown constant tau"},
        {R"({"k": ""})", "unknown constant "},
        {R"({"c": 3})", "bad complex"},
        {R"({"c": [1]})", "bad complex"},
        {R"({"q": [1]})", "bad ratio"},
        {R"({"q": []})", "bad ratio"},
        {R"({"s": 1})", "bad symbol"},
        {R"({"+": {"n": 1}})", "bad list"},
        {R"({"*": "x"})", "bad list"},
        {R"({"^": [{"n": 1}]})", "bad power"},
        {R"({"^": []})", "bad power"},
        {R"({"^": 2})", "bad list"},
        {R"({"^": [{"k": "tau"}, {"n": 1}, {"n": 2}]})",
         "unknown constant tau"},  // dropped operands are still read
        {R"({"f": "sqrt", "a": [{"s": "x"}]})", "unsupported function sqrt"},
        {R"({"f": 3, "a": [{"s": "x"}]})", "unsupported function "},
        {R"({"f": "sin", "a": 1})", "bad list"},
        {R"({"f": "sin", "a": []})", "a function node needs an argument"},
        {R"({"f": "sin", "a": [{"s": "x"}, {"q": 1}]})", "unknown expression node"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -2}]})", "unsupported LambertW branch -2"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", "unsupported LambertW branch 0.5"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e20}]})",
         "unsupported LambertW branch 100000000000000000000"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"s": "b"}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": "0"}]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, -1]})", "bad LambertW branch"},
        {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": []})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": {"s": "x"}})", "bad LambertW arguments"},
        {R"({"f": "LambertW", "a": [{"t": 1}, {"n": -1}]})", "unknown expression node"},
        {R"({"f": "sin"})", "unknown expression node"},
        {R"({"a": [{"s": "x"}]})", "unknown expression node"},
        {R"({})", "unknown expression node"},
        {R"({"k": 1})", "unknown expression node"},
    };
    // The wrong type is caught before the wrong length: "^" with 2 is a bad list, with one operand
    // a bad power. A function name that is not text is reported as an empty name, hence the
    // message that ends in a space.
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto node = read(c.json);
        ASSERT_FALSE(node.has_value());
        // Exact text, including the number format: the branch 1e20 is printed with all its digits.
        EXPECT_EQ(node.error(), c.message);
    }
}

// The order of the list is kept, since the comparison is between vectors.
TEST(ExprListFromJson, ReadsInOrderAndStopsAtTheFirstFailure) {
    auto doc = json_read(R"([{"n": 1}, {"s": "y"}])");
    ASSERT_TRUE(doc.has_value());
    const auto list = expr_list_from_json(*doc);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, nodes({ExprNode::num(1), ExprNode::var("y")}));

    // The second and third entries are both bad. The message is that of the second, which shows
    // that reading stops there and that no partial list comes back.
    doc = json_read(R"([{"n": 1}, {"s": 2}, {"k": "tau"}])");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(expr_list_from_json(*doc).error(), "bad symbol");

    // A single node is not taken as a list of one; an object at the top is refused as a whole.
    doc = json_read(R"({"n": 1})");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(expr_list_from_json(*doc).error(), "bad list");
}

}  // namespace
}  // namespace tn
