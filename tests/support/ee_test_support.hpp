// Helpers shared by the subject model's tests: input maps, output texts and
// a scoped TN_DEBUG setting with standard error captured.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "json/json.hpp"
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
