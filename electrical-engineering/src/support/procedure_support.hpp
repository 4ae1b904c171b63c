// What every procedure shares: the relative difference of self-checks, the
// positivity check that many bodies run first, the NaN-propagating maximum for
// combining check terms, and the debug text and reports written under TN_DEBUG.
// The procedures themselves and their checks live in their topic's files.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/runtime_value.hpp"
#include "tn/value_expr.hpp"

namespace ee {

// A refusal: the Value error whose message is the sentence the user reads.
inline tn::RuntimeError refusal(std::string message) {
    return tn::RuntimeError::value(std::move(message));
}

// Dicts of outputs and inputs, keyed by Str: {"Vs": vs, "Is": is}, or the first item's error.
tn::ValueExpr named_dict(std::initializer_list<std::pair<std::string_view, tn::ValueExpr>> items);
tn::ValueExpr dict_item(const tn::RuntimeValue& dict, std::string_view key);  // Key error when absent

// Self-check arithmetic
// abs(deviation) / max(abs(scale), 1e-300)
tn::ValueExpr relative_to(const tn::ValueExpr& deviation, const tn::ValueExpr& scale);
// abs(a - b) / max(1e-300, abs(a), abs(b)); 0.0 when both are zero.
tn::ValueExpr rel_diff(const tn::ValueExpr& a, const tn::ValueExpr& b);
// The larger of two check terms, NaN as soon as either is NaN: the library's
// max would skip a NaN that is not first and report a broken answer as solved.
tn::ValueExpr max_keeping_nan(const tn::ValueExpr& a, const tn::ValueExpr& b);
double max_keeping_nan(double a, double b);  // the same for the solvers' doubles
double number_or_nan(
    const tn::ValueExpr& x);  // a number's value as a double; NaN for an error or a non-number

// The value as the user wrote it: the shortest decimal text that reads back to a Float, as an exact
// Fraction (0.3 is 3/10, not the double's 5404319552844595/18014398509481984); an Int, a Bool or a
// Fraction as itself. An error for a Float that is not finite or any other kind. Decisions that an exact
// textbook value puts on their boundary are taken on these (1 V - 0.7 V is 0.3 V, where the doubles'
// difference is 0.30000000000000004).
tn::ValueExpr written_fraction(const tn::ValueExpr& x);

// Parallel combination
// 1 / sum(1 / v) of positive values when a reciprocal overflows (a value below about 5.6e-309):
// m / fsum(m / v) with m the smallest, which stays in range. Callers keep their own order of operations
// whenever the plain reciprocals are finite, so every other result stays as it is.
tn::ValueResult reciprocal_sum_scaled(const std::vector<tn::RuntimeValue>& values);
// Whether a runtime value is an infinite Float: the sign that reciprocal_sum_scaled is needed.
bool is_float_infinite(const tn::RuntimeValue& value);

// A result past the largest double: "with these inputs, {what} is beyond the range of numbers this
// program can represent (about 1.8e308)".
std::string overflow_sentence(std::string_view what);

// Results below the smallest normal double keep only a few of their digits, so a check cannot tell its
// rounding from a fault; where that matters a procedure refuses them, in the formula route's words:
// "with these inputs, {what} comes out at about 1e-318{unit}, smaller than ... it is effectively zero"
bool is_subnormal(double x);
std::string underflow_sentence(std::string_view what, double x, std::string_view unit_suffix = "");
// The same for a result below every double, which comes out as 0: its size given as the power of ten.
std::string underflow_sentence_at(std::string_view what, long exponent, std::string_view unit_suffix = "");
// A result that is exactly 0 although the factors and divisors it is made of are not: it lies below every
// double. Refused with underflow_sentence_at, its size from the logarithms of the factors over the
// divisors; any other value, or a zero factor, passes.
tn::Result<void, tn::RuntimeError> require_not_underflowed(
    std::string_view what, const tn::ValueExpr& result, std::initializer_list<tn::ValueExpr> factors,
    std::initializer_list<tn::ValueExpr> divisors = {});

// Inputs. isfinite(value), then 0 < value, so that NaN never reaches "<"; errors of either test pass up.
tn::Result<bool, tn::RuntimeError> is_positive_number(const tn::RuntimeValue& value);
// Each value of the dict must be finite and > 0, else Value "{name} must be positive":
// require_positive(named_dict({{"R1", r1}, {"R2", r2}})).
tn::Result<void, tn::RuntimeError> require_positive(const tn::ValueExpr& named_values);

// Diagnostics
// Value("R2 must be positive"), ZeroDivision ...: the kind, and the message as a quoted literal.
std::string runtime_error_debug(const tn::RuntimeError& error);
// The text in double quotes, with quotes, backslashes and control characters escaped.
std::string debug_quoted(std::string_view text);
// The residual as plain decimal digits, never an exponent: 0.000002, 1, NaN, inf.
std::string residual_text(double residual);
bool debug_reports_enabled();              // TN_DEBUG is present, whatever its value
void debug_report(std::string_view line);  // line and a line feed to standard error, in one write

}  // namespace ee
