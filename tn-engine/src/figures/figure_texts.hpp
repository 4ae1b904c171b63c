// The small texts of the engine's figures: the Boolean scanners that tell truth-
// table inputs from texts holding numbers, and the short value, output and label
// texts of captions and axes. The pure text routines (ellipsize, capitalize_first,
// ...) are the kit's (tn/figure_kit.hpp); the inputs sentence is public (tn/figure.hpp).
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figure_readers.hpp"
#include "tn/json_value.hpp"

namespace tn {

// Boolean texts
// One occurrence of a variable: byte offsets [start, end) and the name as written.
struct VariableUse {
    std::size_t start;
    std::size_t end;
    std::string name;
};
// One entry of a values text such as "A=1, B=0": the name and the byte offsets of its value.
struct ValueAssignment {
    std::string name;
    std::size_t value_start;
    std::size_t value_end;
};
struct ExpressionVariables {
    std::vector<std::string> names;  // distinct, ascending by bytes
    std::vector<VariableUse> uses;   // in order of appearance
};
// An expression of 1 to 6 variables with at least one operator, at most 400 bytes.
std::optional<ExpressionVariables> expression_variables(std::string_view text);
// 1 to 6 distinct names with the values true, false, t, f, 1 or 0; at most 400 bytes.
std::optional<std::vector<ValueAssignment>> parse_assignments(std::string_view text);

// Value and label texts
// "yes", "no", or a string of 1 to 48 characters.
std::optional<std::string> value_short_text(const JsonValue& value);
// "Vout = 5 V", "z = 1 - 2i", "x = [1, 2, 3, 4, ...] V", "ok = yes"; none otherwise.
std::optional<std::string> output_value_text(const OutputRecord& record);
// "Output voltage (V)", "Poles, entry 1".
std::string target_label(std::span<const OutputRecord> records, const PlotTarget& target);
// The meaning of the first output of that symbol, else the symbol.
std::string output_label(std::span<const OutputRecord> outputs, std::string_view symbol);
// "sine: 0.7071" or "sine: no answer", one per pair.
std::vector<std::string> choice_value_texts(
    std::span<const std::pair<std::string, std::optional<double>>> pairs);

}  // namespace tn
