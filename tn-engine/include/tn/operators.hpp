// The operator entries: one per Python operator, each a fixed sequence of
// steps with Python's promotion rules. Operands are borrowed and unchanged;
// the result is a new value or a RuntimeError. Back-ends for mpf, symbolic
// and set/dict operands are tried first inside the runtime.
#pragma once
#include <cstdint>

#include "tn/runtime_value.hpp"
#include "tn/work_slots.hpp"

namespace tn {

// Arithmetic. +, - and * are inline for their common cases, each after the work tick.
inline ValueResult value_add(const RuntimeValue& a, const RuntimeValue& b);
inline ValueResult value_sub(const RuntimeValue& a, const RuntimeValue& b);
inline ValueResult value_mul(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_truediv(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_floordiv(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_mod(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_neg(const RuntimeValue& x);
ValueResult value_pow(const RuntimeValue& base, const RuntimeValue& exponent);

// Bitwise and shifts
ValueResult value_or(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_and(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_xor(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_invert(const RuntimeValue& x);
ValueResult value_lshift(const RuntimeValue& count);  // 1 << count
ValueResult value_rshift(const RuntimeValue& x, const RuntimeValue& count);

// Ordering (Bool results) and equality, which never fails
ValueResult value_lt(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_le(const RuntimeValue& a, const RuntimeValue& b);
bool value_eq(const RuntimeValue& a, const RuntimeValue& b);

// The general three-way ordering behind <, sorted, min and max
enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };
Result<Ordering, RuntimeError> value_compare(const RuntimeValue& a, const RuntimeValue& b);

// The steps of +, - and * after the work tick, for every pair that the inline
// part below leaves: call the entries, never these.
ValueResult value_add_steps(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_sub_steps(const RuntimeValue& a, const RuntimeValue& b);
ValueResult value_mul_steps(const RuntimeValue& a, const RuntimeValue& b);

// Two Ints without overflow and two Floats are procedure arithmetic's bulk:
// decided here, with the result that the steps give, they cost no call.
inline bool value_kinds_are(ValueKind k, const RuntimeValue& a, const RuntimeValue& b) noexcept {
    return a.is(k) && b.is(k);
}
inline ValueResult value_add(const RuntimeValue& a, const RuntimeValue& b) {
    if (!work_tick_passed()) [[unlikely]]
        return work_tick_failed();
    std::int64_t sum;
    if (value_kinds_are(ValueKind::Int, a, b) && !__builtin_add_overflow(a.int_value(), b.int_value(), &sum))
        return RuntimeValue::integer(sum);
    if (value_kinds_are(ValueKind::Float, a, b))
        return RuntimeValue::floating(a.float_value() + b.float_value());
    return value_add_steps(a, b);
}
inline ValueResult value_sub(const RuntimeValue& a, const RuntimeValue& b) {
    if (!work_tick_passed()) [[unlikely]]
        return work_tick_failed();
    std::int64_t difference;
    if (value_kinds_are(ValueKind::Int, a, b) &&
        !__builtin_sub_overflow(a.int_value(), b.int_value(), &difference))
        return RuntimeValue::integer(difference);
    if (value_kinds_are(ValueKind::Float, a, b))
        return RuntimeValue::floating(a.float_value() - b.float_value());
    return value_sub_steps(a, b);
}
inline ValueResult value_mul(const RuntimeValue& a, const RuntimeValue& b) {
    if (!work_tick_passed()) [[unlikely]]
        return work_tick_failed();
    std::int64_t product;
    if (value_kinds_are(ValueKind::Int, a, b) &&
        !__builtin_mul_overflow(a.int_value(), b.int_value(), &product))
        return RuntimeValue::integer(product);
    if (value_kinds_are(ValueKind::Float, a, b))
        return RuntimeValue::floating(a.float_value() * b.float_value());
    return value_mul_steps(a, b);
}

}  // namespace tn
