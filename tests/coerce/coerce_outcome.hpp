// Shared by the coercion tests: a request value from JSON text and one text for
// any coercion outcome, so that each table row names its expected result whole.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <span>

#include "coerce/coerce.hpp"
#include "json/json.hpp"
#include "pack/procedure.hpp"
#include "py/value_text.hpp"
#include "test_json.hpp"
#include "tn/input_value.hpp"

namespace tn::coerce_test {

inline InputValue value_of(std::string_view json) {
    return input_from_json(test::json_of(json));
}

inline std::string numbers_text(const std::vector<double>& xs) {
    std::string out = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) out += (i ? ", " : "") + float_repr(xs[i]);
    return out + "]";
}

// "error: {message}", "mismatch", or the typed value: "int 5", "text 'a'",
// "bool True", "vector [1.0]", "matrix [[1.0], [2.0]]", "edges A-B 4.0; B-C".
inline std::string outcome(const CoerceResult& r) {
    if (!r) return r.error().message ? "error: " + *r.error().message : "mismatch";
    struct Text {
        std::string operator()(const TypedNumber& x) const { return "number " + float_repr(x.si); }
        std::string operator()(std::int64_t n) const { return "int " + i64_to_decimal(n); }
        std::string operator()(const std::string& t) const { return "text " + str_repr(t); }
        std::string operator()(bool b) const { return b ? "bool True" : "bool False"; }
        std::string operator()(const std::vector<double>& xs) const { return "vector " + numbers_text(xs); }
        std::string operator()(const TypedMatrix& rows) const {
            std::string out = "matrix [";
            for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? ", " : "") + numbers_text(rows[i]);
            return out + "]";
        }
        std::string operator()(const std::vector<Edge>& edges) const {
            std::string out = "edges";
            for (std::size_t i = 0; i < edges.size(); ++i) {
                out += i ? "; " : " ";
                out += edges[i].u + "-" + edges[i].v;
                if (edges[i].weight) out += " " + float_repr(*edges[i].weight);
            }
            return out;
        }
    };
    return std::visit(Text{}, *r);
}

// `type` is the pack's word, so that the rows read as the document does.
inline InputSpec spec_of(std::string symbol, std::string_view type) {
    InputSpec spec;
    spec.symbol = std::move(symbol);
    const std::optional<InputType> parsed = input_type_from_name(type);
    if (!parsed) throw std::runtime_error("unknown input type in a test case");
    spec.type = *parsed;
    return spec;
}

struct Case {
    const char* json;  // the request value
    const char* expected;
};

inline void expect_all(const InputSpec& spec, std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(outcome(coerce_input(spec, value_of(c.json))), c.expected);
    }
}

}  // namespace tn::coerce_test
