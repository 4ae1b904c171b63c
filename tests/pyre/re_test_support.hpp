// Helpers of the regex tests: argument lists from literals, and one text for
// any outcome (the repr of a value, or the error's kind and message), so that
// a table row compares a whole result with what python3 prints.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "test_values.hpp"
#include "tn/runtime_value.hpp"

namespace tn::re_test {

struct NoneArg {};
inline constexpr NoneArg none_arg{};
using Arg = std::variant<std::string_view, std::int64_t, bool, NoneArg>;

inline RuntimeValue to_value(const Arg& a) {
    if (const auto* s = std::get_if<std::string_view>(&a)) return make_str(*s);
    if (const auto* i = std::get_if<std::int64_t>(&a)) return RuntimeValue::integer(*i);
    if (const auto* b = std::get_if<bool>(&a)) return RuntimeValue::boolean(*b);
    return RuntimeValue::none();
}

inline std::vector<RuntimeValue> to_values(std::initializer_list<Arg> args) {
    std::vector<RuntimeValue> out;
    for (const Arg& a : args) out.push_back(to_value(a));
    return out;
}

using test::outcome;

}  // namespace tn::re_test
