// The symbolic functions called by name (sin ... Abs, sqrt, S, N, sign, diff,
// Poly, prod), and the one process-wide installation of the symbolic algebra
// into the runtime's hooks, which the engine's entries and the tests call.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "pysym/sym_expr.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// Names compared exactly; Unsupported "sympy.{name}" for a name not served.
ValueResult sympy_call(std::string_view name, std::span<const RuntimeValue> args);

// diff counts beyond this are refused with a Value error.
inline constexpr std::uint64_t max_diff_count = 10000;

// The typed-formula reader that S hands a str to: an expression, or the
// reader's refusal, which S gives as a Value error. The reader lives above
// this folder and registers itself, once, before any thread computes; until
// it does, S of a str is Unsupported "sympy.S".
using FormulaReader = Result<SymExpr, std::string> (*)(std::string_view text);
void set_formula_reader(FormulaReader reader) noexcept;

// Registers the method hooks and the value-to-Poly hook, once per process.
void install_symbolic_algebra();

}  // namespace tn
