// The functions by name and the registration of the algebra's hooks.
#include "sym/sym_functions.hpp"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "py/methods_symbolic.hpp"
#include "py/value_compare.hpp"
#include "py/work_limit.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"
#include "sym/poly_algebra.hpp"
#include "sym/sym_diff.hpp"
#include "sym/sym_integrate.hpp"
#include "sym/sym_poly.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace tn {

namespace {

using Args = std::span<const RuntimeValue>;

// Routes a function name and its argument values to the symbolic algebra and wraps the results as
// runtime values. sympy_call looks the name up among the SymFunc names and in named_functions, and
// refuses unknown names and empty argument lists, so the handlers may read args[0] untested. A
// handler converts its values to expressions, computes, and passes errors up through TN_TRY. The
// shared state is formula_reader, which set_formula_reader fills before S can read a str;
// install_symbolic_algebra puts sympy_call and the polynomial functions into the runtime's hooks.
std::atomic<FormulaReader> formula_reader{nullptr};

RuntimeError missing_argument(std::string_view name) {
    return RuntimeError::type("sympy." + std::string(name) + "() missing an argument");
}

std::optional<SymFunc> function_named(std::string_view name) {
    // Relies on the SymFunc codes running from 0 to sym_func_count - 1 without gaps.
    for (int code = 0; code < sym_func_count; ++code) {
        const auto f = static_cast<SymFunc>(code);
        if (sym_func_name(f) == name) return f;
    }
    return std::nullopt;
}

// ---- S and N

ValueResult call_s(Args args) {
    const RuntimeValue& v = args[0];
    if (v.is(ValueKind::Poly)) return v;
    if (v.is(ValueKind::Str)) {
        // The acquire pairs with the release in set_formula_reader, so a thread that sees the
        // pointer also sees what was written before it was stored. One load serves both the test
        // and the call.
        const FormulaReader reader = formula_reader.load(std::memory_order_acquire);
        if (!reader) return tn::unexpected(RuntimeError::unsupported("sympy.S"));
        auto read = reader(str_view(v));
        if (!read) return tn::unexpected(RuntimeError::value(std::move(read.error())));
        return make_expr(std::move(*read));
    }
    TN_TRY(auto e, value_to_sym(v));
    return make_expr(std::move(e));
}

ValueResult call_n(Args args) {
    const RuntimeValue& v = args[0];
    // Plain numbers go straight to a double, with no expression or settled evaluation in between.
    if (v.is(ValueKind::Int) || v.is(ValueKind::Float)) {
        TN_TRY(const double x, value_to_f64(v));
        return RuntimeValue::floating(x);
    }
    TN_TRY(auto e, value_to_sym(v));
    const auto value = sym_eval_numeric(e);
    if (value) return RuntimeValue::floating(value->value);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For N a failed evaluation is still a value: a result that is not real becomes a complex with
    // two NaN parts, while a pole or a missing value becomes a float NaN. sign refuses all three
    // instead.
    switch (value.error()) {
        case RealEvalFailure::NotReal: return RuntimeValue::complex(nan, nan);
        case RealEvalFailure::Pole:
        case RealEvalFailure::NoValue: return RuntimeValue::floating(nan);
    }
    throw Panic("sympy N: invalid RealEvalFailure");
}

// ---- sign

ValueResult call_sign(Args args) {
    const RuntimeValue& v = args[0];
    // A Float is turned away before the conversion, so it shares the type error of values that
    // have no expression.
    const std::optional<SymExpr> e = v.is(ValueKind::Float) ? std::nullopt : sym_from_value(v);
    if (!e) return tn::unexpected(make_type_error("sign() of this value"));
    // The sign of a number is read exactly, without a double in between: 10**-400 would round to
    // 0.0 but has the sign 1.
    if (e->is_number()) return make_expr(sym_integer(e->number().sign()));
    const auto value = sym_eval_numeric(*e);
    if (!value) return tn::unexpected(RuntimeError::unsupported("sign"));
    return make_expr(sym_integer(value->sign));
}

// ---- diff

// Truncated toward zero; negative and NaN give 0, past the range the largest count.
std::uint64_t count_of(const RuntimeValue& v) {
    // The test must precede the cast, which would turn -1 into 2**64 - 1.
    if (v.is(ValueKind::Int)) return v.int_value() < 0 ? 0 : static_cast<std::uint64_t>(v.int_value());
    const double x = std::trunc(v.float_value());
    // Written as a negated comparison so that NaN, for which x > 0.0 is false, also ends here; 0.7
    // has already become 0.0.
    if (!(x > 0.0)) return 0;
    // The literal is 2**64. Casting a double of that size or more to 64 bits is undefined, so it
    // becomes the largest count, which repeated_diff refuses.
    if (x >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(x);
}

bool is_count(const RuntimeValue& v) {
    return v.is(ValueKind::Int) || v.is(ValueKind::Float);
}

// Stops as soon as the derivative is 0 or no longer changes (exp(x)).
Result<SymExpr, RuntimeError> repeated_diff(SymExpr e, std::string_view v, std::uint64_t count) {
    // Checked before the loop, so a count of 10001 is refused even for x, whose second derivative
    // is already 0.
    if (count > max_diff_count)
        return tn::unexpected(RuntimeError::value("diff() takes at most " + std::to_string(max_diff_count) +
                                                  " derivatives of one variable"));
    for (std::uint64_t k = 0; k < count; ++k) {
        TN_TRY(auto d, sym_diff_counted(e, v));
        // From here on further passes would give the same d, so the rest of the count is dropped:
        // x**2 with count 5 goes through 2*x and 2 and stops at 0 in the third pass. sin(x)
        // repeats only after four passes and runs its full count.
        if (sym_is_number(d, 0) || sym_eq(d, e)) return d;
        e = std::move(d);
    }
    // Also the way out for a count of 0, which leaves e as it came.
    return e;
}

ValueResult call_diff(Args args) {
    if (args.size() == 1) return tn::unexpected(make_type_error("diff() needs a variable"));
    TN_TRY(auto e, value_to_sym(args[0]));
    for (std::size_t i = 1; i < args.size(); ++i) {
        TN_TRY(auto v, value_to_variable(args[i]));
        std::uint64_t count = 1;
        // The ++i consumes the count, so the loop's own step lands on the next variable: f, x, 2,
        // y differentiates twice by x and then once by y.
        if (i + 1 < args.size() && is_count(args[i + 1])) count = count_of(args[++i]);
        TN_TRY(e, repeated_diff(std::move(e), v, count));
    }
    return make_expr(std::move(e));
}

// ---- Poly and prod

std::vector<SymExpr> trimmed(std::vector<SymExpr> cs) {
    while (!cs.empty() && sym_is_number(cs.back(), 0)) cs.pop_back();
    return cs;
}

ValueResult call_poly(Args args) {
    if (args.size() == 1) return tn::unexpected(RuntimeError::unsupported("Poly without a generator"));
    TN_TRY(auto name, value_to_variable(args[1]));
    SymExpr generator = sym_symbol(name);
    if (args[0].is(ValueKind::Poly)) {
        const Poly& p = value_poly(args[0]);
        // The coefficients are kept and only the generator is replaced, so a Poly in x given y
        // becomes the same polynomial in y.
        return make_poly(Poly{p.coefficients, std::move(generator), p.coefficient_exprs});
    }
    TN_TRY(auto e, value_to_sym(args[0]));
    SymToPolyResult converted = sym_to_poly(e, generator);
    if (converted.poly) return make_poly(std::move(*converted.poly));
    switch (converted.failure) {
        case SymToPolyFailure::NotPolynomial: return tn::unexpected(RuntimeError::other("PolynomialError"));
        case SymToPolyFailure::InexactCoefficient: {
            // This failure still allows a Poly, with its coefficients held as expressions in the
            // third field and the first left empty. They ascend by degree, so trimming zeros from
            // the back leaves the leading one last.
            auto cs = sym_poly_coeffs(e, name);
            if (!cs) return tn::unexpected(RuntimeError::other("PolynomialError"));
            return make_poly(Poly{{}, std::move(generator), trimmed(std::move(*cs))});
        }
    }
    throw Panic("sympy Poly: invalid SymToPolyFailure");
}

ValueResult call_prod(Args args) {
    TN_TRY(auto items, value_collect(args[0]));
    // Starting from 1 makes the product of an empty collection 1.
    RuntimeValue acc = make_expr(sym_integer(1));
    for (const RuntimeValue& item : items) {
        TN_TRY(acc, value_mul(acc, item));
    }
    return acc;
}

ValueResult call_function(SymFunc f, Args args) {
    TN_TRY(auto e, value_to_sym(args[0]));
    return make_expr(sym_func(f, std::move(e)));
}

ValueResult call_sqrt(Args args) {
    TN_TRY(auto e, value_to_sym(args[0]));
    return make_expr(sym_sqrt(std::move(e)));
}

using NamedCall = ValueResult (*)(Args);
// The handlers share one signature, so the table can hold plain function pointers.
struct NamedEntry {
    std::string_view name;
    NamedCall run;
};
// Last: the functions by name, beside the fifteen of SymFunc.
constexpr NamedEntry named_functions[] = {
    {"sqrt", call_sqrt}, {"S", call_s},       {"N", call_n},       {"sign", call_sign},
    {"diff", call_diff}, {"Poly", call_poly}, {"prod", call_prod},
};

}  // namespace

ValueResult sympy_call(std::string_view name, std::span<const RuntimeValue> args) {
    const auto f = function_named(name);
    const NamedEntry* entry = nullptr;
    for (const NamedEntry& e : named_functions)
        if (e.name == name) entry = &e;
    // Tested before the arguments, so an unknown name is Unsupported even when called with none.
    if (!f && !entry) return tn::unexpected(RuntimeError::unsupported("sympy." + std::string(name)));
    if (args.empty()) return tn::unexpected(missing_argument(name));
    if (f) return call_function(*f, args);
    return entry->run(args);
}

void set_formula_reader(FormulaReader reader) noexcept {
    formula_reader.store(reader, std::memory_order_release);
}

void install_symbolic_algebra() {
    static std::once_flag once;
    // Concurrent callers wait until the first has finished, so whoever returns from here finds the
    // hooks set.
    std::call_once(once, [] {
        SymbolicMethodHooks hooks;
        hooks.sympy_call = sympy_call;
        hooks.sym_integrate = sym_integrate;
        hooks.poly_diff = poly_diff;
        hooks.poly_monic = poly_monic;
        hooks.poly_sqf_part = poly_sqf_part;
        hooks.poly_integrate = poly_integrate;
        hooks.poly_sqf_list = poly_sqf_list;
        set_symbolic_method_hooks(hooks);
        set_value_to_poly_hook(sym_to_exact_poly);
    });
}

}  // namespace tn
