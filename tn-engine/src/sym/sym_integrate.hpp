// Integration of expressions: polynomials in the variable (with coefficients
// free of it) and, term by term, constant multiples of sin, cos and exp of an
// argument linear in the variable. Everything else is refused with Unsupported
// "integrate of a non-polynomial"; Poly values integrate by poly_integrate.
#pragma once
#include <span>
#include <string_view>

#include "sym/sym_poly.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// The Expr method: each argument a variable or a tuple (x, a, b) for the
// integral from a to b, taken in order. Unsupported "integrate without a
// variable" with no argument.
ValueResult sym_integrate(const SymExpr& integrand, std::span<const RuntimeValue> args);
// One antiderivative, without a constant of integration.
Result<SymExpr, RuntimeError> sym_antiderivative(const SymExpr& f, std::string_view x);
SymExpr coeffs_antiderivative(const CoeffVec& c, std::string_view x);

}  // namespace tn
