// A method call for the method tables, its outcome as one text (the value's
// repr, or the error's diagnostic text), so that each row compares one string.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "py/methods.hpp"
#include "test_values.hpp"

namespace tn::test {

inline ValueResult invoke(const RuntimeValue& receiver, std::string_view name,
                          const std::vector<RuntimeValue>& args) {
    return call_method(receiver, name, args);
}

inline std::string call(const RuntimeValue& receiver, std::string_view name,
                        const std::vector<RuntimeValue>& args) {
    return outcome(call_method(receiver, name, args));
}

// A call that may change its receiver: the outcome and the receiver afterwards.
struct MutationCase {
    RuntimeValue receiver;
    std::string_view name;
    std::vector<RuntimeValue> args;
    std::string_view result;  // repr of the result, or the error's diagnostic text
    std::string_view after;   // repr of the receiver after the call
};

inline void run_mutation_cases(const std::vector<MutationCase>& cases) {
    for (const MutationCase& c : cases) {
        SCOPED_TRACE(value_repr(c.receiver) + "." + std::string(c.name));
        EXPECT_EQ(call(c.receiver, c.name, c.args), c.result);
        EXPECT_EQ(value_repr(c.receiver), c.after);
    }
}

}  // namespace tn::test
