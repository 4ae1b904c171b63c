// The operand classes that the operator entries and comparisons share: a
// small integer is a Bool or an Int (a bool counts as 0 or 1), an integer adds
// BigInt, a real adds Float and Mpf.
#pragma once
#include <cstdint>

#include "tn/runtime_value.hpp"

namespace tn {

inline bool is_small_int(const RuntimeValue& v) noexcept {
    return v.is(ValueKind::Bool) || v.is(ValueKind::Int);
}
inline std::int64_t small_int_value(const RuntimeValue& v) noexcept {
    return v.is(ValueKind::Bool) ? std::int64_t{v.bool_value()} : v.int_value();
}
inline bool is_integer_value(const RuntimeValue& v) noexcept {
    return is_small_int(v) || v.is(ValueKind::BigInt);
}
inline bool is_real_value(const RuntimeValue& v) noexcept {
    return is_integer_value(v) || v.is(ValueKind::Float) || v.is(ValueKind::Mpf);
}

}  // namespace tn
