// One capability record of the model pack, with its declared inputs, outputs,
// conditions and equations. The pack loader (pack/pack.hpp) fills it; the
// runtime's lookup reads only the key, which therefore stays the first field.
// Every field has a default so that a record can be built from its key alone.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expr/expr_tree.hpp"

namespace tn {

// A declared bound of a number input: its value and the text shown for it
// ("32" for an integer lexeme, else the float's repr: "0.5", "1e-05").
struct InputBound {
    double value = 0.0;
    std::string text{};
};

struct InputSpec {
    std::string symbol{};
    std::string kind{};  // a quantity kind name, or "number"
    std::string meaning{};
    bool required = true;
    std::string type{};  // "number", "integer", "choice", "text", "vector", "matrix", ...
    std::vector<std::string> choices{};
    std::optional<InputBound> min{};
    std::optional<InputBound> max{};
    std::optional<std::uint64_t> min_length{};
    std::optional<std::uint64_t> max_length{};
};

struct OutputSpec {
    std::string symbol{};
    std::string kind{};
    std::string meaning{};
    std::optional<ExprNode> expr{};  // none: the procedure computes the output
};

// The quantity `diff` compared with zero by `op` (">", "<", ">=", "<=", "!=").
// A record built in code starts from the constant 0 where the pack requires a tree.
struct Condition {
    std::string text{};
    ExprNode diff = ExprNode::num(0.0);
    std::string op{};
};

struct Equation {
    ExprNode lhs = ExprNode::num(0.0);
    ExprNode rhs = ExprNode::num(0.0);
};

struct Procedure {
    std::string key;  // the capability key, such as "voltage_divider"
    std::vector<InputSpec> inputs{};
    std::vector<OutputSpec> outputs{};
    std::vector<Condition> conditions{};
    std::vector<Equation> equations{};
    std::string name{};
    std::string method{};
    std::string primary{};  // symbol of the main output
    std::vector<std::string> assumptions{};
    std::string structured_example{};
    bool native = false;  // computed by the subject model's run entry
    std::string topic{};  // "DC circuits / dividers"
    std::vector<std::string> keywords{};
    std::vector<std::string> templates{};
    std::vector<std::string> questions{};
};

}  // namespace tn
