// The method families behind call_method (tn/builtins.hpp): containers,
// numbers and str are served here; patterns and matches go whole to the regex
// module, expressions and polynomials to the tables of py/methods_symbolic.hpp.
// Receivers and arguments are borrowed.
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tn/builtins.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// Dispatch
// A clone of args[i]; Type "{method}() missing an argument" past the end.
ValueResult take_arg(std::span<const RuntimeValue> args, std::size_t i, std::string_view method);
RuntimeError no_such_method(std::string_view name);  // Unsupported "method .{name}"

// The linear scan behind every membership test of the container methods:
// the first index whose stored element is value_eq to x.
std::optional<std::size_t> items_find(std::span<const RuntimeValue> items, const RuntimeValue& x);

// The families call_method hands each receiver kind to; the receiver must be of that kind.
ValueResult number_method(const RuntimeValue& number, std::string_view name);  // "conjugate"
ValueResult list_method(const RuntimeValue& list, std::string_view name, std::span<const RuntimeValue> args);
ValueResult tuple_method(const RuntimeValue& tuple, std::string_view name,
                         std::span<const RuntimeValue> args);
ValueResult dict_method(const RuntimeValue& dict, std::string_view name, std::span<const RuntimeValue> args);
// Collects every argument first (except for add, remove and discard), so a
// non-iterable argument fails before an unknown name does.
ValueResult set_method(const RuntimeValue& set, std::string_view name, std::span<const RuntimeValue> args);

// str
ValueResult str_method(const RuntimeValue& s, std::string_view name, std::span<const RuntimeValue> args);
ValueResult str_translate(std::string_view text, std::span<const RuntimeValue> args);
// The text of args[i]: Type "missing argument" past the end, Type "a str is required" for another kind.
Result<std::string, RuntimeError> str_method_arg(std::span<const RuntimeValue> args, std::size_t i);

// The part of a text that find, index, count and endswith search, from their
// optional start (args[1]) and end (args[2]) with Python's slice rules, in
// code points and in bytes. Nothing when start lies past end (a failed search).
struct StrSearchRange {
    std::size_t start_chars;
    std::string_view slice;
};
Result<std::optional<StrSearchRange>, RuntimeError> str_start_slice(const RuntimeValue& s,
                                                                    std::span<const RuntimeValue> args);

}  // namespace tn
