// What the fuzz targets over a family's capabilities share: arbitrary texts as
// a capability's inputs through solve_json, where the first byte picks the
// capability and the rest, split at line feeds, are its inputs' texts in
// order. No input may take longer than half a second, a solved answer holds no
// null, and a refusal says one of the family's own sentences or one of the
// pipeline's sentences about an input.
#pragma once
#include <chrono>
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

struct Capability {
    std::string_view key;
    std::string_view name;
    std::vector<std::string_view> inputs;
};

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

// sentences: the family's refusals, whole or as their fixed beginnings.
inline bool known_refusal(std::string_view message, const Capability& capability,
                          std::span<const std::string_view> sentences) {
    for (std::string_view input : capability.inputs) {
        // The pipeline's sentences about one input quote it or begin with its symbol: "K='inf' is not a
        // number.", "cannot read z='...': give a number and a unit ...", "V is a voltage: ...".
        const std::string symbol(input);
        if (message.starts_with(symbol + ":") || message.starts_with(symbol + " ") ||
            message.find(std::string(input) + "=") != std::string_view::npos)
            return true;
        if (message.starts_with(std::string(input) + " must be positive")) return true;
    }
    const std::string head = std::string(capability.name) + ": ";
    if (!message.starts_with(head)) return false;
    message.remove_prefix(head.size());
    for (std::string_view input : capability.inputs)
        if (message.starts_with(std::string(input) + " must be positive")) return true;
    for (std::string_view sentence : sentences)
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

inline int solve_capability_texts(const std::uint8_t* data, std::size_t size,
                                  std::span<const Capability> capabilities,
                                  std::span<const std::string_view> sentences) {
    if (size == 0) return 0;
    const Capability& capability = capabilities[data[0] % capabilities.size()];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string request = "{\"key\":\"" + std::string(capability.key) + "\",\"inputs\":{";
    for (std::size_t k = 0; k < capability.inputs.size(); ++k) {
        const std::size_t end = rest.find('\n');
        // ASCII only: the request is built as JSON text, which must be valid UTF-8.
        std::string text(rest.substr(0, end));
        for (char& ch : text)
            if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (k) request += ',';
        request += tn::json_write(tn::JsonValue::string(std::string(capability.inputs[k]))) + ":" +
                   tn::json_write(tn::JsonValue::string(std::move(text)));
    }
    request += "},\"target\":null}";
    const auto start = std::chrono::steady_clock::now();
    const std::string answer_text = tn::solve_json(ee::subject_model(), request);
    check(std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500));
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
        check(message != nullptr && known_refusal(message->as_string(), capability, sentences));
    }
    return 0;
}

}  // namespace fuzz
