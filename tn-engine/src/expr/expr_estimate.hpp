// How large a formula's value is, which sign it has and whether its evaluated
// number can be trusted, told from the tree's structure where the double
// range or precision gives out (a product of huge factors, exp of a large
// argument). Evaluation errors become "none" or false here, never texts.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "expr/expr_eval.hpp"

namespace tn {

// Magnitudes, as base-10 logarithms
std::optional<double> expr_log10_value(const ExprNode& node,
                                       const VarMap& vars);  // of the evaluated value only
std::optional<double> expr_log_magnitude(const ExprNode& node, const VarMap& vars);  // finite past overflow

// +1.0 or -1.0, the sign of the real value
std::optional<double> expr_sign(const ExprNode& node, const VarMap& vars);

// Trust: the bound is at most half the magnitude; the estimate within half a decade
bool expr_value_reliable(const ExprNode& node, const VarMap& vars);
bool expr_magnitude_accurate(const ExprNode& node, const VarMap& vars);

bool expr_has_log1p(const ExprNode& node);

// The terms evaluated with one variable set to value; none when any term
// fails, is complex or is not finite.
struct TermSums {
    double value_sum = 0.0;
    double bound_sum = 0.0;
};
std::optional<TermSums> eval_terms_at(const std::vector<ExprNode>& terms, const VarMap& vars,
                                      std::string_view name, double value);

}  // namespace tn
