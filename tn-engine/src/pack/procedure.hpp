// One capability record of the model pack, with its declared inputs, outputs,
// conditions and equations. The pack loader (pack/pack.hpp) fills it; the
// runtime's lookup reads only the key, which therefore stays the first field.
// Every field has a default so that a record can be built from its key alone.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expr/expr_tree.hpp"

namespace tn {

// A declared bound of a number input: its value and the text shown for it
// ("32" for an integer lexeme, else the float's repr: "0.5", "1e-05").
struct InputBound {
    double value = 0.0;
    std::string text{};
};

// How a request value is read for an input: a Number with its unit by the
// solve pipeline, every other type by coercion (coerce/coerce.hpp).
enum class InputType : std::uint8_t { Number, Integer, Choice, Text, Boolean, Vector, Matrix, Edges };

struct InputSpec {
    std::string symbol{};
    std::string kind{};  // a quantity kind name, or "number"
    std::string meaning{};
    bool required = true;
    InputType type = InputType::Number;  // the document's "type"; absent, it is a number
    std::vector<std::string> choices{};
    // The usual names of a choice as questions write them ("low-pass", "LPF" for "lowpass").
    std::vector<std::pair<std::string, std::vector<std::string>>> choice_names{};
    // How a question writes this input's value inline, when not as a number or a word: "netlist",
    // "node", "network", "expression", "variable values", "digits", "real part", "imaginary part",
    // "magnitude", "angle", "magnitudes", "angles"; empty otherwise.
    std::string written_as{};
    // The unit a vector's numbers are in ("ohm"), where values typed with units are converted to it.
    std::string list_unit{};
    // Further words a question names the input by ("improves" the power factor to its target).
    std::vector<std::string> words{};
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

// The comparison of a condition's quantity with zero: ">", "<", ">=", "<=", "!=".
enum class ConditionOp : std::uint8_t { Greater, Less, GreaterEqual, LessEqual, NotEqual };

// The quantity `diff` compared with zero by `op`. A record built in code starts
// from the constant 0 and ">" where the pack requires a tree and a word.
struct Condition {
    std::string text{};
    ExprNode diff = ExprNode::num(0.0);
    ConditionOp op = ConditionOp::Greater;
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
    // Phrases that name what this capability does ("in series", "to polar form"); a question
    // that says one is read by the capabilities naming it before those that merely share a word.
    std::vector<std::string> operations{};
    std::vector<std::string> templates{};
    std::vector<std::string> questions{};
};

// The pack's words for the closed vocabularies of a procedure, written in
// messages and read by the loader; none for a word the vocabulary lacks.
std::string_view input_type_name(InputType type);
std::optional<InputType> input_type_from_name(std::string_view word);
std::string_view condition_op_name(ConditionOp op);
std::optional<ConditionOp> condition_op_from_name(std::string_view word);

}  // namespace tn
