// Helpers shared by the subject model's tests: input maps, output texts,
// answers of solve_json compared with exact values, and a scoped TN_DEBUG
// setting with standard error captured.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace ee_test {

inline tn::InputMap number_inputs(std::initializer_list<std::pair<const char*, double>> items) {
    tn::InputMap map;
    for (const auto& [symbol, si] : items) map.emplace(symbol, tn::TypedNumber{si});
    return map;
}

// "Vout=8.0 I=0.004": the entries of an Outputs result, each value as JSON text.
inline std::string entries_text(const tn::RunOutputs& outputs) {
    std::string out;
    for (const auto& entry : outputs.entries) {
        if (!out.empty()) out += ' ';
        out += entry.symbol + "=" + tn::json_write(entry.value);
    }
    return out;
}

// The answer of solve_json to {"key": key, "inputs": inputs, "target": null}, read back.
inline tn::JsonValue solve_answer(std::string_view key, std::string_view inputs_json) {
    const std::string request = std::string(R"({"key":")") + std::string(key) + R"(","inputs":)" +
                                std::string(inputs_json) + R"(,"target":null})";
    auto answer = tn::json_read(tn::solve_json(ee::subject_model(), request));
    if (!answer) {
        ADD_FAILURE() << "the answer is not JSON";
        return tn::JsonValue::null();
    }
    return std::move(*answer);
}

inline std::string answer_text(const tn::JsonValue& answer, std::string_view key) {
    const tn::JsonValue* member = answer.find(key);
    return member != nullptr && member->is_string() ? member->as_string() : std::string();
}

// expected: "symbol=value; ..." in output order, texts as JSON ("unit=\"mH\""). A number must lie within
// 1e-14 of max(|value|, scale) of the answer's, where value is the double nearest the exact result; any other
// value must be written as expected.
inline void expect_outputs_near(const tn::JsonValue& answer, std::string_view expected, double scale) {
    const tn::JsonValue* values = answer.find("values");
    ASSERT_NE(values, nullptr) << tn::json_write(answer);
    std::istringstream words{std::string(expected)};
    std::size_t k = 0;
    for (std::string word; std::getline(words >> std::ws, word, ';'); ++k) {
        ASSERT_LT(k, values->items().size()) << word;
        const auto& triple = values->items()[k].items();
        const std::size_t eq = word.find('=');
        EXPECT_EQ(triple[0].as_string(), word.substr(0, eq));
        const std::string want = word.substr(eq + 1);
        if (!triple[1].is_number() || !tn::json_is_number_text(want)) {
            EXPECT_EQ(tn::json_write(triple[1]), want) << word;
            continue;
        }
        const double got = tn::json_number_to_double(triple[1].number_text());
        const double exact = tn::json_number_to_double(want);
        EXPECT_LE(std::abs(got - exact), 1e-14 * std::max(std::abs(exact), scale))
            << word << " got " << triple[1].number_text();
    }
    EXPECT_EQ(k, values->items().size());
}

// expected: "symbol=value; ..." for some of the outputs, each number the double the answer must hold to the
// last bit (the double nearest the exact result), any other value as the JSON text it must write.
inline void expect_outputs_exactly(const tn::JsonValue& answer, std::string_view expected) {
    const tn::JsonValue* values = answer.find("values");
    ASSERT_NE(values, nullptr) << tn::json_write(answer);
    std::istringstream words{std::string(expected)};
    for (std::string word; std::getline(words >> std::ws, word, ';');) {
        const std::size_t eq = word.find('=');
        const std::string symbol = word.substr(0, eq);
        const tn::JsonValue* found = nullptr;
        for (const auto& triple : values->items())
            if (triple.items()[0].as_string() == symbol) found = &triple.items()[1];
        ASSERT_NE(found, nullptr) << symbol << " in " << tn::json_write(answer);
        const std::string want = word.substr(eq + 1);
        if (!found->is_number() || !tn::json_is_number_text(want)) {
            EXPECT_EQ(tn::json_write(*found), want) << symbol;
            continue;
        }
        EXPECT_EQ(tn::json_number_to_double(found->number_text()), tn::json_number_to_double(want))
            << symbol << " got " << found->number_text() << ", not " << want;
    }
}

// One request through solve_json and some of its outputs to the last bit.
struct RoundedCase {
    const char* key;
    const char* inputs;    // the request's "inputs"
    const char* expected;  // "symbol=value; ..." as expect_outputs_exactly reads it
};

inline void expect_rounded(const RoundedCase& c) {
    SCOPED_TRACE(std::string(c.key) + " " + c.inputs);
    expect_outputs_exactly(solve_answer(c.key, c.inputs), c.expected);
}

// One request through solve_json and what it must give.
struct SolveCase {
    const char* name;
    const char* key;
    const char* inputs;  // the request's "inputs"
    const char* outcome;
    const char* expected;  // SOLVED: the outputs as expect_outputs_near reads them; otherwise the message
    double scale = 0;      // the size a cancelling difference is measured against
};

inline void expect_solve(const SolveCase& c) {
    SCOPED_TRACE(c.name);
    const tn::JsonValue answer = solve_answer(c.key, c.inputs);
    ASSERT_EQ(answer_text(answer, "outcome"), c.outcome) << tn::json_write(answer);
    if (std::string_view(c.outcome) == "SOLVED") {
        expect_outputs_near(answer, c.expected, c.scale);
    } else {
        EXPECT_EQ(answer_text(answer, "message"), c.expected);
    }
}

// One question through the ask entry and the outcome it must give, read onto the capability named.
struct AskCase {
    const char* question;
    const char* capability;  // empty for an outcome without a reading (a refusal, a missing input)
    const char* outcome;
};

inline void expect_ask(const AskCase& c) {
    SCOPED_TRACE(c.question);
    auto answer = tn::json_read(tn::ask_json(ee::subject_model(), c.question));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer_text(*answer, "outcome"), c.outcome) << tn::json_write(*answer);
    if (*c.capability != '\0') {
        EXPECT_EQ(answer_text(*answer, "capability"), c.capability);
    }
}

// Sets or clears TN_DEBUG for one test and captures standard error meanwhile.
class DebugCapture {
  public:
    explicit DebugCapture(std::optional<const char*> value) {
        if (const char* old = std::getenv("TN_DEBUG")) saved_ = old;
        if (value)
            ::setenv("TN_DEBUG", *value, 1);
        else
            ::unsetenv("TN_DEBUG");
        testing::internal::CaptureStderr();
    }
    std::string written() {
        done_ = true;
        return testing::internal::GetCapturedStderr();
    }
    ~DebugCapture() {
        if (!done_) testing::internal::GetCapturedStderr();
        if (saved_)
            ::setenv("TN_DEBUG", saved_->c_str(), 1);
        else
            ::unsetenv("TN_DEBUG");
    }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

  private:
    std::optional<std::string> saved_;
    bool done_ = false;
};

}  // namespace ee_test
