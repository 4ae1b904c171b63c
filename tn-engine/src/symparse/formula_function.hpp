// The function S, through which runtime code reads typed formulas. The runtime
// reaches the symbolic functions by name through its sympy_call hook
// (py/methods_symbolic.hpp); install_formula_reader puts S in front of
// whatever that hook held, which keeps answering every other name.
#pragma once
#include <span>
#include <string_view>

#include "tn/runtime_value.hpp"

namespace tn {

// Once per process; call it after the symbolic algebra has set its hooks.
void install_formula_reader();

// S(value): a Str read as a typed formula (a refusal is a Value error with the
// reader's message), a Poly unchanged, any other value as an expression.
ValueResult formula_function_s(std::span<const RuntimeValue> args);

}  // namespace tn
