// Value builders that keep the runtime tests' tables readable, and the one text
// a result compares as: Python's repr of the value, or the error's diagnostic
// text (Type("...")).
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "py/boxes.hpp"
#include "py/operators.hpp"
#include "py/value_text.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"
#include "pympf/mpf.hpp"
#include "tn/runtime_value.hpp"

namespace tn::test {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Scalars
inline RuntimeValue N() {
    return RuntimeValue::none();
}
inline RuntimeValue I(std::int64_t n) {
    return RuntimeValue::integer(n);
}
inline RuntimeValue F(double x) {
    return RuntimeValue::floating(x);
}
inline RuntimeValue B(bool b) {
    return RuntimeValue::boolean(b);
}
inline RuntimeValue S(std::string_view s) {
    return make_str(s);
}
inline RuntimeValue C(double re, double im) {
    return RuntimeValue::complex(re, im);
}
inline RuntimeValue Q(std::int64_t n, std::uint64_t d) {
    return make_fraction(rational_new(n, d));
}
// An mpf value holding the double x exactly (at the initial precision no operation makes one).
inline RuntimeValue M(double x) {
    return make_mpf(*value_to_mpf(F(x)));
}

// Integers of any size, kept inline while they fit 64 bits as the runtime keeps them
inline RuntimeValue Big(std::string_view decimal) {
    return make_int(*bigint_from_decimal(decimal));
}
// 2**k + add
inline RuntimeValue Pow2(std::uint64_t k, std::int64_t add = 0) {
    return make_int(bigint_add(bigint_shl(BigInt(1), k), BigInt(add)));
}
// 10**k, or -(10**k)
inline RuntimeValue Pow10(std::uint64_t k, bool negative = false) {
    const BigInt p = int_pow(BigInt(10), k);
    return make_int(negative ? bigint_neg(p) : p);
}

// Containers
inline RuntimeValue L(std::vector<RuntimeValue> v) {
    return make_list(std::move(v));
}
inline RuntimeValue T(std::vector<RuntimeValue> v) {
    return make_tuple(std::move(v));
}
inline RuntimeValue D(std::vector<DictItem> items) {
    return make_dict(std::move(items));
}
inline RuntimeValue Set(std::vector<RuntimeValue> v) {
    return make_set(std::move(v));
}

// The repr of a value (a float's repr for the entries that give a double), or the error's diagnostic text.
template <class T>
std::string outcome(const Result<T, RuntimeError>& r) {
    if (!r) return r.error().debug_text();
    if constexpr (std::is_same_v<T, RuntimeValue>)
        return value_repr(*r);
    else
        return float_repr(*r);
}

}  // namespace tn::test
