// Builders for the method tables: a call's outcome as one text, the value's
// repr on success and the error's diagnostic text (Type("...")) on failure,
// so that each row compares one string.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "py/methods.hpp"
#include "py/value_text.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"

namespace tn::test {

inline RuntimeValue N() { return RuntimeValue::none(); }
inline RuntimeValue I(std::int64_t n) { return RuntimeValue::integer(n); }
inline RuntimeValue F(double x) { return RuntimeValue::floating(x); }
inline RuntimeValue B(bool b) { return RuntimeValue::boolean(b); }
inline RuntimeValue S(std::string_view s) { return make_str(s); }
inline RuntimeValue C(double re, double im) { return RuntimeValue::complex(re, im); }
inline RuntimeValue L(std::vector<RuntimeValue> v) { return make_list(std::move(v)); }
inline RuntimeValue T(std::vector<RuntimeValue> v) { return make_tuple(std::move(v)); }
inline RuntimeValue Q(std::int64_t n, std::uint64_t d) { return make_fraction(rational_new(n, d)); }
inline RuntimeValue D(std::vector<DictItem> items) { return make_dict(std::move(items)); }
inline RuntimeValue Set(std::vector<RuntimeValue> v) { return make_set(std::move(v)); }
// 2**k + add as a BigInt value (k >= 64).
inline RuntimeValue Pow2(std::uint64_t k, std::int64_t add = 0) {
    return make_bigint_value(bigint_add(bigint_shl(BigInt(1), k), BigInt(add)));
}

inline std::string outcome(const ValueResult& r) { return r ? value_repr(*r) : r.error().debug_text(); }

inline ValueResult invoke(const RuntimeValue& receiver, std::string_view name, const std::vector<RuntimeValue>& args) {
    return call_method(receiver, name, args);
}

inline std::string call(const RuntimeValue& receiver, std::string_view name, const std::vector<RuntimeValue>& args) {
    return outcome(call_method(receiver, name, args));
}

}  // namespace tn::test
