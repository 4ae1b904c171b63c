// Reflected binary (Gray) code of a word and back, keeping the width typed.
// The check tests g = b XOR (b >> 1) whichever way the conversion went, so
// the backward loop is confirmed by the forward relation.
#include <algorithm>
#include <cmath>

#include "logic/logic_procedures.hpp"
#include "logic/logic_text.hpp"
#include "logic/logic_values.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

constexpr std::size_t gray_max_bits = 32;

}  // namespace

tn::ValueResult gray_code_body(V value, V direction) {
    TN_TRY(auto text, logic_text(value));
    TN_TRY(auto way, logic_text(direction));
    const std::string s = logic_strip_utf8(text);
    if (s.empty() || !logic_is_binary(s) || s.size() > gray_max_bits)
        return tn::unexpected(RuntimeError::value("the value must be 1 to 32 binary digits"));
    TN_TRY(auto x, logic_read_digits(s, 2));
    std::uint64_t g = x;
    if (way == "to_gray") {
        g = x ^ (x >> 1);
    } else {
        for (std::uint64_t t = x >> 1; t != 0; t >>= 1) g ^= t;
    }
    return named_dict(
        {{"result", tn::make_str(logic_digits(g, 2, s.size()))}, {"decimal", static_cast<double>(g)}});
}

tn::ValueResult gray_code_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto value, logic_text(dict_item(inputs, "value")));
    TN_TRY(auto direction, logic_text(dict_item(inputs, "direction")));
    TN_TRY(auto result, logic_text(dict_item(outputs, "result")));
    TN_TRY(auto decimal, logic_number(dict_item(outputs, "decimal")));
    const std::string v = logic_strip_utf8(value);
    if (result.size() != v.size()) return RuntimeValue::floating(1.0);
    const bool to_gray = direction == "to_gray";
    TN_TRY(auto gray, logic_read_digits(to_gray ? result : v, 2));
    TN_TRY(auto binary, logic_read_digits(to_gray ? v : result, 2));
    TN_TRY(auto read_back, logic_read_digits(result, 2));
    const double relation = gray != (binary ^ (binary >> 1)) ? 1.0 : 0.0;
    return RuntimeValue::floating(relation + std::abs(decimal - static_cast<double>(read_back)));
}

}  // namespace ee
