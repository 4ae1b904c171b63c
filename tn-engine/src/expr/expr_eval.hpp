// Evaluation of formula trees in double-precision complex arithmetic, with or
// without an absolute bound on the rounding error. Overflow, division by zero
// and invalid operations are not errors here: they leave infinities and NaNs
// in the value for the callers to test. Pure functions of their arguments.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>

#include "expr/expr_tree.hpp"
#include "tn/result.hpp"

namespace tn {

// Variables are real; a complex value comes only from constants and operations.
using VarMap = std::unordered_map<std::string, double>;

struct ComplexValue {
    double re = 0.0;
    double im = 0.0;
    bool operator==(const ComplexValue&) const = default;
};

// bound: non-negative absolute error of (re, im); +infinity when nothing can be said.
struct BoundedValue {
    double re = 0.0;
    double im = 0.0;
    double bound = 0.0;
};

// The caller's map with one name bound to another value, without copying the map.
struct VarOverride {
    const VarMap& vars;
    std::string_view name;
    double value;
};

// Evaluation; errors: "no value for {name}", "complex atan", "LambertW of a
// complex number" and the errors of lambert_w. The first error met left to
// right is the answer.
Result<ComplexValue, std::string> expr_eval(const ExprNode& node, const VarMap& vars);
Result<BoundedValue, std::string> expr_eval_bounded(const ExprNode& node, const VarMap& vars);
Result<BoundedValue, std::string> expr_eval_bounded(const ExprNode& node, const VarOverride& vars);

// The real branches of the inverse of w*e^w: lower selects W-1, else W0.
Result<double, std::string> lambert_w(double x, bool lower);

}  // namespace tn
