// The methods of Expr and Poly values, and the hooks through which they reach
// the symbolic algebra. The runtime sits below the algebra and never links
// upward, so what it cannot do with the nodes of pysym/ it calls through
// function pointers that the algebra registers.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "pyfrac/rational.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_expr.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// Square-free decomposition: p = coefficient * product of factor**multiplicity.
struct PolySqfList {
    Rational coefficient;
    std::vector<std::pair<Poly, std::uint32_t>> factors;
};

// The symbolic algebra fills this table once, before any thread computes, with
// set_symbolic_method_hooks; a member it leaves null makes every method that
// needs it answer Unsupported "method .{name}", as for a method that does not
// exist. Who calls what:
//   sympy_call      Expr.diff ("diff", the expression then the method's
//                   arguments) and Expr.evalf ("N", the expression alone);
//                   its errors are returned unchanged
//   sym_integrate   Expr.integrate, with the method's arguments as given
//   poly_diff, poly_monic, poly_sqf_part, poly_integrate, poly_sqf_list
//                   the Poly methods of the same names; they receive only
//                   polynomials whose coefficients are all rational
struct SymbolicMethodHooks {
    ValueResult (*sympy_call)(std::string_view name, std::span<const RuntimeValue> args) = nullptr;
    ValueResult (*sym_integrate)(const SymExpr& integrand, std::span<const RuntimeValue> args) = nullptr;
    Poly (*poly_diff)(const Poly& p) = nullptr;
    Poly (*poly_monic)(const Poly& p) = nullptr;
    Poly (*poly_sqf_part)(const Poly& p) = nullptr;
    Poly (*poly_integrate)(const Poly& p) = nullptr;
    PolySqfList (*poly_sqf_list)(const Poly& p) = nullptr;
};
void set_symbolic_method_hooks(const SymbolicMethodHooks& hooks) noexcept;
const SymbolicMethodHooks& symbolic_method_hooks() noexcept;

// The method tables; the receiver must be of kind Expr, respectively Poly.
ValueResult expr_method(const RuntimeValue& expr, std::string_view name, std::span<const RuntimeValue> args);
ValueResult poly_method(const RuntimeValue& poly, std::string_view name, std::span<const RuntimeValue> args);

}  // namespace tn
