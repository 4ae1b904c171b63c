// Formula trees of the model pack: the right-hand sides of outputs, the
// quantities of conditions, both sides of equations and the terms of
// relations. A tree is read once from JSON while the pack loads and is then
// shared read-only by every thread. Evaluation lives in expr/expr_eval.hpp.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace tn {

// Position is the variant number: do not reorder.
enum class ExprKind : std::uint8_t { Num, Ratio, Complex, Var, Sum, Product, Power, Func };

// Numbered as the pack documents them; LambertW has one value per real branch.
enum class FuncKind : std::uint8_t {
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Exp,
    Expm1,
    Log,
    Log1p,
    Abs,
    Sinh,
    Cosh,
    Tanh,
    LambertW,
    LambertWLower,
};

// An immutable node that owns its children: no sharing, no cycles. Each
// accessor belongs to the kinds named beside it.
class ExprNode {
  public:
    // Construction
    static ExprNode num(double value);
    static ExprNode ratio(double numerator, double denominator);  // divided afresh at each evaluation
    static ExprNode complex(double re, double im);
    static ExprNode var(std::string name);
    static ExprNode sum(std::vector<ExprNode> terms);        // empty: 0
    static ExprNode product(std::vector<ExprNode> factors);  // empty: 1
    static ExprNode power(ExprNode base, ExprNode exponent);
    static ExprNode func(FuncKind kind, std::vector<ExprNode> args);  // evaluation uses the first only

    ExprKind kind() const { return kind_; }
    double num_value() const { return x_; }                              // Num
    double numerator() const { return x_; }                              // Ratio
    double denominator() const { return y_; }                            // Ratio
    double re() const { return x_; }                                     // Complex
    double im() const { return y_; }                                     // Complex
    const std::string& name() const { return name_; }                    // Var
    const std::vector<ExprNode>& terms() const { return children_; }     // Sum
    const std::vector<ExprNode>& factors() const { return children_; }   // Product
    const ExprNode& base() const { return children_[0]; }                // Power
    const ExprNode& exponent() const { return children_[1]; }            // Power
    FuncKind func_kind() const { return func_; }                         // Func
    const std::vector<ExprNode>& args() const { return children_; }      // Func
    const std::vector<ExprNode>& children() const { return children_; }  // every kind: the child nodes

    bool operator==(const ExprNode&) const = default;  // structural, numbers by ==

  private:
    ExprNode(ExprKind kind, double x, double y) : kind_(kind), x_(x), y_(y) {}
    ExprNode(ExprKind kind, FuncKind func, std::vector<ExprNode> children)
        : kind_(kind), func_(func), children_(std::move(children)) {}

    ExprKind kind_;
    FuncKind func_ = FuncKind::Sin;
    double x_ = 0.0;
    double y_ = 0.0;
    std::string name_;
    std::vector<ExprNode> children_;  // Power: {base, exponent}
};

// Reading from the pack's JSON form, e.g. {"*": [{"n": 2}, {"s": "x"}]}. The
// error texts reach the pack loader's messages unchanged.
Result<ExprNode, std::string> expr_from_json(const JsonValue& value);
Result<std::vector<ExprNode>, std::string> expr_list_from_json(
    const JsonValue& value);  // "bad list" unless an array

// A function node without arguments has no value; the reader refuses it and
// the evaluators answer this for one built in code.
inline constexpr std::string_view expr_missing_argument_message = "a function node needs an argument";

// The JSON name of a function ("sin", "LambertW" for both branches).
std::string_view func_kind_name(FuncKind kind);

}  // namespace tn
