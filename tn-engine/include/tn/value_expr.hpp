// Arithmetic on runtime values written as formulas: `vs = vp * ns / np`. A
// ValueExpr is a value or the error of the step that failed; each operator
// calls the runtime's own entry (value_mul, value_truediv, ...) and passes the
// first error on, the left operand's before the right's, as Python raises the
// first failure it meets. A formula ends as a ValueResult: returned, or bound
// with TN_TRY. Nothing is allocated beyond the values themselves.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tn/builtins.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

class ValueExpr {
  public:
    ValueExpr(RuntimeValue v) noexcept
        : result_(std::in_place, std::move(v)) {}                   // NOLINT: implicit by design
    ValueExpr(ValueResult r) noexcept : result_(std::move(r)) {}    // NOLINT
    ValueExpr(RuntimeError e) : result_(unexpect, std::move(e)) {}  // NOLINT
    // Literals as Python reads them: 2 is an Int, 2.0 a Float.
    ValueExpr(int n) noexcept : ValueExpr(RuntimeValue::integer(n)) {}           // NOLINT
    ValueExpr(std::int64_t n) noexcept : ValueExpr(RuntimeValue::integer(n)) {}  // NOLINT
    ValueExpr(double x) noexcept : ValueExpr(RuntimeValue::floating(x)) {}       // NOLINT
    ValueExpr(bool) = delete;  // write RuntimeValue::boolean: a bool is too easily an accident here

    // The Result interface, so that TN_TRY binds a formula's value. There is no operator bool: `if (a < b)`
    // would ask whether the comparison failed, so a test is written truth(a < b).
    bool has_value() const noexcept { return result_.has_value(); }
    const RuntimeValue& operator*() const& { return *result_; }
    RuntimeValue&& operator*() && { return *std::move(result_); }
    const RuntimeValue* operator->() const { return &*result_; }
    const RuntimeError& error() const& { return result_.error(); }
    RuntimeError&& error() && { return std::move(result_).error(); }

    ValueResult result() const& { return result_; }
    ValueResult result() && { return std::move(result_); }
    operator ValueResult() const& { return result_; }         // NOLINT: a formula is returned as it stands
    operator ValueResult() && { return std::move(result_); }  // NOLINT

    // f(values...) when every operand holds a value, else the first operand's error.
    template <class F, class... Operands>
    static ValueExpr apply(F&& f, const Operands&... operands) {
        const ValueExpr* failed = first_error({&operands...});
        if (failed != nullptr) return ValueExpr(failed->error());
        return ValueExpr(std::forward<F>(f)(*operands...));
    }

    friend ValueExpr operator+(const ValueExpr& a, const ValueExpr& b) { return apply(value_add, a, b); }
    friend ValueExpr operator-(const ValueExpr& a, const ValueExpr& b) { return apply(value_sub, a, b); }
    friend ValueExpr operator*(const ValueExpr& a, const ValueExpr& b) { return apply(value_mul, a, b); }
    friend ValueExpr operator/(const ValueExpr& a, const ValueExpr& b) { return apply(value_truediv, a, b); }
    friend ValueExpr operator%(const ValueExpr& a, const ValueExpr& b) { return apply(value_mod, a, b); }
    friend ValueExpr operator-(const ValueExpr& x) { return apply(value_neg, x); }
    // Orderings give a Bool value; Python's a > b is b < a for the runtime's kinds.
    friend ValueExpr operator<(const ValueExpr& a, const ValueExpr& b) { return apply(value_lt, a, b); }
    friend ValueExpr operator<=(const ValueExpr& a, const ValueExpr& b) { return apply(value_le, a, b); }
    friend ValueExpr operator>(const ValueExpr& a, const ValueExpr& b) { return ordered(value_lt, a, b); }
    friend ValueExpr operator>=(const ValueExpr& a, const ValueExpr& b) { return ordered(value_le, a, b); }
    friend ValueExpr operator==(const ValueExpr& a, const ValueExpr& b) { return apply(equal, a, b); }
    friend ValueExpr operator!=(const ValueExpr& a, const ValueExpr& b) { return apply(unequal, a, b); }

  private:
    static const ValueExpr* first_error(std::initializer_list<const ValueExpr*> operands) noexcept {
        for (const ValueExpr* operand : operands)
            if (!operand->has_value()) return operand;
        return nullptr;
    }
    // a > b as b < a, with a's error still first.
    template <class Order>
    static ValueExpr ordered(Order order, const ValueExpr& a, const ValueExpr& b) {
        return apply([&](const RuntimeValue& x, const RuntimeValue& y) { return order(y, x); }, a, b);
    }
    static RuntimeValue equal(const RuntimeValue& a, const RuntimeValue& b) {
        return RuntimeValue::boolean(value_eq(a, b));
    }
    static RuntimeValue unequal(const RuntimeValue& a, const RuntimeValue& b) {
        return RuntimeValue::boolean(!value_eq(a, b));
    }

    ValueResult result_;
};

// Functions of formulas, each the runtime's own entry
inline ValueExpr floor_div(const ValueExpr& a, const ValueExpr& b) {
    return ValueExpr::apply(value_floordiv, a, b);
}
inline ValueExpr pow(const ValueExpr& base, const ValueExpr& exponent) {
    return ValueExpr::apply(value_pow, base, exponent);
}
inline ValueExpr abs(const ValueExpr& x) {
    return ValueExpr::apply(builtin_abs, x);
}
inline ValueExpr real(const ValueExpr& x) {
    return ValueExpr::apply(attr_real, x);
}
inline ValueExpr imag(const ValueExpr& x) {
    return ValueExpr::apply(attr_imag, x);
}
// math.{name}(x): "sqrt", "sin", "log10", ...
inline ValueExpr math(std::string_view name, const ValueExpr& x) {
    return ValueExpr::apply([name](const RuntimeValue& v) { return math_call(name, v); }, x);
}
// cmath.{name}(args...): "rect", "phase", "sqrt", ...
template <class... Args>
ValueExpr cmath(std::string_view name, const Args&... args) {
    return ValueExpr::apply(
        [name](const auto&... v) {
            const RuntimeValue values[] = {v...};
            return cmath_call(name, values);
        },
        ValueExpr(args)...);
}
// receiver.name(args...), by Python name: method(z, "conjugate")
template <class... Args>
ValueExpr method(const ValueExpr& receiver, std::string_view name, const Args&... args) {
    return ValueExpr::apply(
        [name](const RuntimeValue& r, const auto&... v) {
            if constexpr (sizeof...(v) == 0) {
                return call_method(r, name, {});
            } else {
                const RuntimeValue values[] = {v...};
                return call_method(r, name, values);
            }
        },
        receiver, ValueExpr(args)...);
}
// Python's truth of a formula's value, or its error: TN_TRY(bool small, truth(abs(q) <= tol * s)).
inline Result<bool, RuntimeError> truth(const ValueExpr& x) {
    if (!x.has_value()) return unexpected(x.error());
    return value_truthy(*x);
}

}  // namespace tn
