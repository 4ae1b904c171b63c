// A row of the Expr and Poly method tables: the call and its outcome as one
// text (the result's repr, or the error's diagnostic text).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "test_values.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace tn::test {

struct SymCase {
    RuntimeValue receiver;
    std::string_view name;
    std::vector<RuntimeValue> args;
    std::string_view expected;  // repr of the result, or the error's diagnostic text
};

inline void run_sym_cases(const std::vector<SymCase>& cases) {
    for (const SymCase& c : cases) {
        SCOPED_TRACE(value_repr(c.receiver) + "." + std::string(c.name));
        EXPECT_EQ(outcome(call_method(c.receiver, c.name, c.args)), c.expected);
    }
}

}  // namespace tn::test
