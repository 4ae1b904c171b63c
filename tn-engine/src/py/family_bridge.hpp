// The few questions that the generic value entries ask of the families that
// live in their own folders (symbolic expressions, polynomials, multi-precision
// floats), so that value.cpp and value_text.cpp need none of their headers.
#pragma once
#include <string>

#include "py/value_compare.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

bool expr_truthy(const RuntimeValue& v);  // not the number 0
bool poly_truthy(const RuntimeValue& v);  // has a rational coefficient
bool mpf_truthy(const RuntimeValue& v);   // NaN, an infinity, or not 0
std::string expr_repr(const RuntimeValue& v);
std::string poly_repr(const RuntimeValue& v);
std::string mpf_repr(const RuntimeValue& v);
bool poly_eq(const RuntimeValue& a, const RuntimeValue& b);
double mpf_value_to_f64(const RuntimeValue& v);
// Numeric evaluation with no symbol values; any failure is Type "Cannot convert expression to float".
Result<double, RuntimeError> expr_value_to_f64(const RuntimeValue& v);
PartialOrdering mpf_values_compare(const RuntimeValue& a, const RuntimeValue& b);

}  // namespace tn
