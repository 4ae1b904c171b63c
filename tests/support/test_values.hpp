// Small builders that keep the tables of the value tests readable.
#pragma once
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "tn/runtime_value.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"

namespace tn::test {

inline RuntimeValue I(std::int64_t n) { return RuntimeValue::integer(n); }
inline RuntimeValue F(double x) { return RuntimeValue::floating(x); }
inline RuntimeValue B(bool b) { return RuntimeValue::boolean(b); }
inline RuntimeValue S(std::string_view s) { return make_str(s); }
inline RuntimeValue C(double re, double im) { return RuntimeValue::complex(re, im); }
inline RuntimeValue L(std::vector<RuntimeValue> v) { return make_list(std::move(v)); }
inline RuntimeValue T(std::vector<RuntimeValue> v) { return make_tuple(std::move(v)); }
inline RuntimeValue Q(std::int64_t n, std::uint64_t d) { return make_fraction(rational_new(n, d)); }
// A big integer from its decimal text; the text must lie outside the 64-bit range.
inline RuntimeValue Big(std::string_view decimal) { return make_bigint_value(*bigint_from_decimal(decimal)); }
// 2**k + add as a BigInt value (k >= 64).
inline RuntimeValue Pow2(std::uint64_t k, std::int64_t add = 0) {
    return make_bigint_value(bigint_add(bigint_shl(BigInt(1), k), BigInt(add)));
}

}  // namespace tn::test
