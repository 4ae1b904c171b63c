// What the control tests share: an answer's output by symbol, and lists of
// real or complex numbers compared with expected values.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "ee_test_support.hpp"

namespace control_test {

// The value of one output of a SOLVED answer, or nullptr.
inline const tn::JsonValue* output_value(const tn::JsonValue& answer, std::string_view symbol) {
    const tn::JsonValue* values = answer.find("values");
    if (values == nullptr) return nullptr;
    for (const auto& triple : values->items())
        if (triple.items()[0].as_string() == symbol) return &triple.items()[1];
    return nullptr;
}

inline double number_of(const tn::JsonValue& v) {
    return tn::json_number_to_double(v.number_text());
}

// A real entry is a JSON number; a complex one an object {"re", "im"}.
struct Entry {
    double re;
    double im;
    bool complex = false;
};

inline Entry complex_entry(double re, double im) {
    return {re, im, true};
}

// Each entry within tolerance of max(1, |expected|), of the kind expected, in order.
inline void expect_entries_near(const tn::JsonValue& list, const std::vector<Entry>& expected,
                                double tolerance) {
    ASSERT_TRUE(list.is_array()) << tn::json_write(list);
    ASSERT_EQ(list.items().size(), expected.size()) << tn::json_write(list);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const tn::JsonValue& got = list.items()[k];
        const Entry& want = expected[k];
        const double scale = std::max(1.0, std::hypot(want.re, want.im));
        if (!want.complex) {
            ASSERT_TRUE(got.is_number()) << k << ": " << tn::json_write(list);
            EXPECT_NEAR(number_of(got), want.re, tolerance * scale) << k;
            continue;
        }
        ASSERT_TRUE(got.is_object()) << k << ": " << tn::json_write(list);
        EXPECT_NEAR(number_of(*got.find("re")), want.re, tolerance * scale) << k;
        EXPECT_NEAR(number_of(*got.find("im")), want.im, tolerance * scale) << k;
    }
}

}  // namespace control_test
