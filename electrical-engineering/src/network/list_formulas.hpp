// Formulas over lists of runtime values, as Python's builtins take them:
// len(x), float(x), x[i], sum(x), math.fsum(x), and the shares
// [numerator / v for v in values] of the parallel rules. Each gives the first
// error, its operand's before its own, as the operators of tn::ValueExpr do.
#pragma once
#include <cstdint>
#include <span>

#include "tn/runtime_value.hpp"
#include "tn/value_expr.hpp"

namespace ee {

tn::ValueExpr length_of(const tn::ValueExpr& x);                    // len(x), an Int
tn::ValueExpr float_of(const tn::ValueExpr& x);                     // float(x)
tn::ValueExpr item_at(const tn::ValueExpr& x, std::int64_t index);  // x[index]
tn::ValueExpr sum_of(const tn::ValueExpr& iterable);                // sum(iterable), from the Int 0
tn::ValueExpr fsum_of(const tn::ValueExpr& iterable);               // math.fsum(iterable), a Float
// [numerator / v for v in values], a List; the first division that fails gives its error.
tn::ValueExpr ratios_of(const tn::ValueExpr& numerator, std::span<const tn::RuntimeValue> values);

}  // namespace ee
