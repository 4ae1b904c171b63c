// Builders and the one outcome text that keep the number tests' tables short:
// a result reads as Python's repr of the value, or as the error's debug text.
#pragma once
#include <cmath>
#include <limits>
#include <string>

#include "py/boxes.hpp"
#include "py/operators.hpp"
#include "tn/runtime_value.hpp"
#include "py/value_text.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"

namespace tn::test {

inline const double inf = std::numeric_limits<double>::infinity();
inline const double nan = std::numeric_limits<double>::quiet_NaN();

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
// An integer value from decimal text, of any size.
inline RuntimeValue N(std::string_view decimal) {
    return make_int(*bigint_from_decimal(decimal));
}
// 10**k as an integer value.
inline RuntimeValue Pow10(std::uint64_t k, bool negative = false) {
    const BigInt p = int_pow(BigInt(10), k);
    return make_int(negative ? bigint_neg(p) : p);
}

// 2**k as an integer value.
inline RuntimeValue Pow2(std::uint64_t k) {
    return make_int(bigint_shl(BigInt(1), k));
}

template <class T>
std::string outcome(const Result<T, RuntimeError>& r) {
    if (!r) return r.error().debug_text();
    if constexpr (std::is_same_v<T, RuntimeValue>)
        return value_repr(*r);
    else
        return float_repr(*r);
}

}  // namespace tn::test
