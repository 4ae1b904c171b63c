// What the fuzz targets over capabilities share: a request built from the
// fuzzer's bytes (the first picks the capability, the rest, split at line
// feeds, are its inputs' texts in order), the answer through solve_json within
// half a second of the thread's own processor time (a loaded machine may keep
// a thread waiting longer than that), and its checks: a solved answer holds no
// null, and a refusal says one of the capability's own sentences or one of the
// pipeline's sentences about an input.
#pragma once
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"

namespace fuzz {

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

inline double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct Capability {
    std::string_view key;
    std::string_view name;
    std::vector<std::string_view> inputs;
};

// refusals: the capabilities' sentences, whole or as their fixed beginnings.
inline bool known_refusal(std::string_view message, const Capability& capability,
                          std::span<const std::string_view> refusals) {
    for (std::string_view input : capability.inputs) {
        // The pipeline's sentences about one input quote it or begin with its symbol: "K='inf' is not a
        // number.", "cannot read z='...': give a number and a unit ...", "V is a voltage: ...".
        const std::string symbol(input);
        if (message.starts_with(symbol + ":") || message.starts_with(symbol + " ") ||
            message.find(symbol + "=") != std::string_view::npos)
            return true;
    }
    const std::string head = std::string(capability.name) + ": ";
    if (!message.starts_with(head)) return false;
    message.remove_prefix(head.size());
    for (std::string_view input : capability.inputs)
        if (message.starts_with(std::string(input) + " must be positive")) return true;
    for (std::string_view sentence : refusals)
        if (message.starts_with(sentence)) return true;
    return false;
}

inline bool holds_null(const tn::JsonValue& v) {
    if (v.is_null()) return true;
    if (v.is_array())
        for (const auto& item : v.items())
            if (holds_null(item)) return true;
    if (v.is_object())
        for (const auto& member : v.members())
            if (holds_null(member.value)) return true;
    return false;
}

// The capability's request from the bytes after the first: its inputs' texts, ASCII only, since the
// request is built as JSON text, which must be valid UTF-8.
inline std::string request_text(const Capability& capability, std::string_view rest) {
    std::string request = "{\"key\":\"" + std::string(capability.key) + "\",\"inputs\":{";
    for (std::size_t k = 0; k < capability.inputs.size(); ++k) {
        const std::size_t end = rest.find('\n');
        std::string text(rest.substr(0, end));
        for (char& ch : text)
            if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (k) request += ',';
        request += tn::json_write(tn::JsonValue::string(std::string(capability.inputs[k]))) + ":" +
                   tn::json_write(tn::JsonValue::string(std::move(text)));
    }
    return request + "},\"target\":null}";
}

// One fuzz input through solve_json and every check on its answer.
inline void solve_and_check(const std::uint8_t* data, std::size_t size,
                            std::span<const Capability> capabilities,
                            std::span<const std::string_view> refusals) {
    if (size == 0) return;
    const Capability& capability = capabilities[data[0] % capabilities.size()];
    const std::string request =
        request_text(capability, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const tn::SubjectModel& model = ee::subject_model();  // built once, before the clock starts
    double start = thread_seconds();
    std::string answer_text = tn::solve_json(model, request);
    // The allocator's periodic housekeeping under the sanitizers lands on some
    // call now and then, whatever its request: a slow input is slow twice.
    if (thread_seconds() - start >= 0.5) {
        start = thread_seconds();
        answer_text = tn::solve_json(model, request);
        check(thread_seconds() - start < 0.5);
    }
    auto answer = tn::json_read(answer_text);
    check(answer.has_value());
    const tn::JsonValue* outcome = answer->find("outcome");
    check(outcome != nullptr && outcome->is_string());
    if (outcome->as_string() == "SOLVED") {
        const tn::JsonValue* values = answer->find("values");
        check(values != nullptr && !holds_null(*values));
    }
    if (outcome->as_string() == "INVALID_INPUT") {
        const tn::JsonValue* message = answer->find("message");
        check(message != nullptr && known_refusal(message->as_string(), capability, refusals));
    }
}

}  // namespace fuzz
