// What the operator tests share: a result shown as one comparable text, the
// kind first so that an Int and a BigInt of equal value stay apart.
#pragma once
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>

#include "py/operators.hpp"
#include "py/value_text.hpp"
#include "test_values.hpp"

namespace tn::test {

inline std::string_view kind_name(ValueKind k) {
    static constexpr std::string_view names[] = {"None",     "Bool",    "Int",   "BigInt", "Float", "Complex",
                                                 "Fraction", "Str",     "List",  "Tuple",  "Dict",  "Set",
                                                 "Function", "Pattern", "Match", "Expr",   "Poly",  "Mpf"};
    return names[static_cast<int>(k)];
}

// "Int 5", "Float 0.5", "BigInt 9223372036854775808", or the error's diagnostic text: Type("...").
inline std::string shown(const ValueResult& r) {
    if (!r) return r.error().debug_text();
    return std::string(kind_name(r->kind())) + " " + value_repr(*r);
}

using BinaryEntry = ValueResult (*)(const RuntimeValue&, const RuntimeValue&);

struct BinaryCase {
    std::string_view text;  // the Python expression, for the trace
    BinaryEntry op;
    RuntimeValue a;
    RuntimeValue b;
    std::string_view expected;
};

inline void expect_cases(std::initializer_list<BinaryCase> cases) {
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(c.op(c.a, c.b)), c.expected);
    }
}

// -(2**k) - add... as an integer value (a BigInt for k >= 64, except -(2**63)).
inline RuntimeValue NegPow2(std::uint64_t k, std::int64_t add = 0) {
    return make_int(bigint_sub(bigint_neg(bigint_shl(BigInt(1), k)), BigInt(add)));
}
inline RuntimeValue Int64Min() {
    return I(std::numeric_limits<std::int64_t>::min());
}
inline RuntimeValue Int64Max() {
    return I(std::numeric_limits<std::int64_t>::max());
}

inline std::string beyond_64_bits() {
    return R"(Unsupported("an integer beyond 64 bits"))";
}

}  // namespace tn::test
