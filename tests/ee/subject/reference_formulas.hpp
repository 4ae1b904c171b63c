// The capabilities' formulas once more, at 40 digits and without a double's
// range, written from the capabilities' definitions and not from their code:
// the values that a solved answer at the ends of the number range must match.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wide_float.hpp"

namespace ee_test {

// The inputs as the answer read them: numbers in SI units, choices as texts, the entries of lists and
// matrices in reading order.
struct ReferenceInputs {
    std::map<std::string, double, std::less<>> numbers;
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, std::vector<double>, std::less<>> lists;
    Wide number(std::string_view symbol) const;
    const std::string& text(std::string_view symbol) const;
    std::vector<Wide> list(std::string_view symbol) const;
};

// An output's exact value, and the size below which its error counts absolutely: a half turn for
// angles in degrees, 1 for decibels, 0 (always relative) for the rest. A list output's entries are
// named symbol[0], symbol[1], ...
struct ReferenceValue {
    Wide value;
    double floor = 0.0;
};
using ReferenceOutputs = std::vector<std::pair<std::string, ReferenceValue>>;
using ReferenceFormula = ReferenceOutputs (*)(const ReferenceInputs&);

// The formulas of a capability's numeric outputs; nothing for a key that has none yet.
std::optional<ReferenceFormula> reference_formula(std::string_view key);

}  // namespace ee_test
