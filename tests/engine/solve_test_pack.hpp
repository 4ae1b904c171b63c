// A small pack built in code for the solve tests: a native divider whose run
// entry the tests control, a native procedure of a vector input, a formula
// procedure with a condition and an equation, and a few quantity kinds.
#pragma once
#include <string>
#include <variant>

#include "pack/pack.hpp"
#include "tn/subject_model.hpp"
#include "units/units.hpp"

namespace tn::test {

// The SI value of a number input, as a stand-in run entry reads it.
inline double si_of(const InputMap& inputs, const std::string& symbol) {
    return std::get<TypedNumber>(inputs.at(symbol)).si;
}

inline QuantityKind test_kind(std::string name, std::string unit, bool difference = false) {
    QuantityKind k;
    k.name = std::move(name);
    k.dimension = parse_unit(unit)->dimension;
    k.unit = std::move(unit);
    k.difference = difference;
    return k;
}

inline InputSpec test_input(std::string symbol, std::string kind, std::string meaning, bool required = true,
                            InputType type = InputType::Number) {
    InputSpec s;
    s.symbol = std::move(symbol);
    s.kind = std::move(kind);
    s.meaning = std::move(meaning);
    s.required = required;
    s.type = type;
    return s;
}

inline OutputSpec test_output(std::string symbol, std::string kind, std::string meaning) {
    OutputSpec o;
    o.symbol = std::move(symbol);
    o.kind = std::move(kind);
    o.meaning = std::move(meaning);
    return o;
}

Pack make_test_pack();
SubjectModel make_test_model();

}  // namespace tn::test
