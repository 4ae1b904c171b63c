// The derivative of an expression, built by the canonical constructors so that
// it comes out simplified; and the real-valued evaluation behind N and sign,
// which says why it has no value rather than only that it has none.
#pragma once
#include <cstdint>
#include <string_view>

#include "pysym/sym_expr.hpp"
#include "pysym/sym_walk.hpp"
#include "tn/result.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

SymExpr sym_diff(const SymExpr& e, std::string_view variable);
// The same with one work tick per node differentiated and per product-rule
// term, so that the work limit stops a derivative that keeps growing:
// Unsupported "work limit" then.
Result<SymExpr, RuntimeError> sym_diff_counted(const SymExpr& e, std::string_view variable);

Result<double, RealEvalFailure> sym_eval_real(const SymExpr& e, const SymbolLookup& lookup);

// The value of an expression without a lookup, as N and sign give it: the walk
// in doubles where it is right to 2**-40, else the double nearest to the value
// that MPFR settles on at up to 4096 bits (so log(10**400) is 921.03..., not
// inf, and exp(-800) has the sign 1 although its double is 0.0); the doubles'
// answer when MPFR does not settle either. A free symbol is NoValue.
struct NumericValue {
    double value;
    int sign;  // -1, 0 or 1: of the exact value where MPFR tells it
};
Result<NumericValue, RealEvalFailure> sym_eval_numeric(const SymExpr& e);

}  // namespace tn
