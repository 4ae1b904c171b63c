// What the device tests share: an answer's inputs in SI units and its outputs
// by symbol, and the outputs compared with values computed another way, at 40
// digits.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ee_test_support.hpp"
#include "wide_float.hpp"

namespace devices_test {

using ee_test::Wide;

// The number inputs as the answer read them, in SI units.
inline std::map<std::string, double, std::less<>> si_inputs(const tn::JsonValue& answer) {
    std::map<std::string, double, std::less<>> in;
    if (const tn::JsonValue* si = answer.find("si"))
        for (const tn::JsonValue& pair : si->items())
            in[pair.items()[0].as_string()] = tn::json_number_to_double(pair.items()[1].number_text());
    return in;
}

// The value of one output, or nullptr.
inline const tn::JsonValue* output_value(const tn::JsonValue& answer, std::string_view symbol) {
    if (const tn::JsonValue* values = answer.find("values"))
        for (const auto& triple : values->items())
            if (triple.items()[0].as_string() == symbol) return &triple.items()[1];
    return nullptr;
}

using Expected = std::vector<std::pair<std::string, Wide>>;

// Each expected output, in the answer's order, within tolerance of its own size.
inline void expect_outputs_match(const tn::JsonValue& answer, const Expected& expected, double tolerance) {
    ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
    const tn::JsonValue* values = answer.find("values");
    ASSERT_EQ(values->items().size(), expected.size()) << tn::json_write(answer);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const auto& triple = values->items()[k].items();
        const auto& [symbol, exact] = expected[k];
        EXPECT_EQ(triple[0].as_string(), symbol);
        ASSERT_TRUE(triple[1].is_number()) << symbol << ": " << tn::json_write(answer);
        const Wide got = tn::json_number_to_double(triple[1].number_text());
        // below the smallest double's half a value can only round to 0 or to it
        const bool rounded_below_every_double = abs(got - exact) <= Wide(0x1p-1074) / Wide(2.0);
        EXPECT_TRUE(abs(got - exact) <= Wide(tolerance) * abs(exact) || rounded_below_every_double)
            << symbol << " = " << triple[1].number_text() << ", expected " << exact.to_double();
    }
}

using Inputs = std::map<std::string, double, std::less<>>;

inline Wide in(const Inputs& si, const char* symbol) {
    const auto it = si.find(symbol);
    if (it == si.end()) ADD_FAILURE() << "no input " << symbol;
    return it == si.end() ? Wide(0.0) : Wide(it->second);
}

// A request and the outputs that a second route gives from its inputs as the answer read them.
struct FormulaCase {
    const char* key;
    const char* inputs;
    std::function<Expected(const Inputs&)> formula;
    double tolerance = 1e-12;
};

inline void expect_formula_case(const FormulaCase& c) {
    SCOPED_TRACE(std::string(c.key) + " " + c.inputs);
    const tn::JsonValue answer = ee_test::solve_answer(c.key, c.inputs);
    expect_outputs_match(answer, c.formula(si_inputs(answer)), c.tolerance);
}

}  // namespace devices_test
