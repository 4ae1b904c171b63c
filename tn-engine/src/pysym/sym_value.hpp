// Expr values: a runtime value of kind Expr holds one reference to an
// expression node in its box. The operators on them are in sym_binary_op.cpp.
#pragma once
#include <utility>

#include "pysym/sym_expr.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

struct ExprBox : BoxHeader {
    SymExpr node;
    explicit ExprBox(SymExpr n) noexcept : BoxHeader(ValueKind::Expr), node(std::move(n)) {}
};

RuntimeValue make_expr(SymExpr node);
// The value must be of kind Expr.
inline const SymExpr& value_expr(const RuntimeValue& v) {
    return static_cast<const ExprBox*>(v.box())->node;
}

// sym_expand with one work tick per term built, so that the work limit stops an
// expansion such as (x + y + z + t + 1)**64: Unsupported "work limit" then.
Result<SymExpr, RuntimeError> sym_expand_counted(const SymExpr& x);

}  // namespace tn
