/*
 * Converts runtime values to symbolic expressions under the name S and hooks that conversion into
 * the runtime's by-name calls. Installation saves the current sympy_call hook and replaces it with
 * a dispatcher, which answers S itself and passes other names to the saved hook. Strings go
 * through the formula reader, while exact values are converted directly.
 */
#include "symparse/formula_function.hpp"

#include <mutex>
#include <string>

#include "py/methods_symbolic.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"
#include "symparse/formula_reader.hpp"

namespace tn {
namespace {

// The hook that was registered before S was put in front of it; written once.
ValueResult (*next_sympy_call)(std::string_view, std::span<const RuntimeValue>) = nullptr;

ValueResult sympy_call_with_reader(std::string_view name, std::span<const RuntimeValue> args) {
    if (name == "S") return formula_function_s(args);
    if (next_sympy_call) return next_sympy_call(name, args);
    return tn::unexpected(RuntimeError::unsupported("sympy." + std::string(name)));
}

// The values with an exact node: a float is never made exact behind the user's back.
bool has_exact_node(const RuntimeValue& v) {
    return v.is(ValueKind::Bool) || v.is(ValueKind::Int) || v.is(ValueKind::BigInt) ||
           v.is(ValueKind::Fraction) || v.is(ValueKind::Expr);
}

}  // namespace

ValueResult formula_function_s(std::span<const RuntimeValue> args) {
    if (args.empty()) return tn::unexpected(RuntimeError::type("sympy.S() missing an argument"));
    const RuntimeValue& v = args[0];
    if (v.is(ValueKind::Str)) {
        auto expr = parse_symbolic_input(str_view(v));
        if (!expr) return tn::unexpected(RuntimeError::value(std::move(expr.error())));
        return make_expr(std::move(*expr));
    }
    // Has to come before the exact-node test, which does not list Poly and would refuse it.
    if (v.is(ValueKind::Poly)) return clone_value(v);
    if (!has_exact_node(v))
        return tn::unexpected(
            RuntimeError::type("cannot use " + std::string(value_type_name(v)) + " as an expression"));
    TN_TRY(auto expr, value_to_sym(v));
    return make_expr(std::move(expr));
}

void install_formula_reader() {
    static std::once_flag installed;
    // A second run would save the dispatcher as its own successor, and any name but S would then
    // recurse without end.
    std::call_once(installed, [] {
        // Starting from the current set keeps the other hooks as they were when it is written
        // back.
        SymbolicMethodHooks hooks = symbolic_method_hooks();
        next_sympy_call = hooks.sympy_call;
        hooks.sympy_call = sympy_call_with_reader;
        set_symbolic_method_hooks(hooks);
    });
}

}  // namespace tn
