// Requests through the engine's JSON entry, as a desktop sends them, and the
// parts of the answer that the digital-logic tests compare.
#pragma once
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"

namespace logic_test {

struct Answer {
    std::string outcome;
    std::string message;
    std::string values;  // "minimal_sop=\"A + B\" terms=2.0": each output's JSON, in the answer's order
    std::vector<tn::JsonMember> outputs{};

    const tn::JsonValue* output(std::string_view symbol) const {
        for (const auto& member : outputs)
            if (member.key == symbol) return &member.value;
        return nullptr;
    }
    std::string text(std::string_view symbol) const {
        const tn::JsonValue* v = output(symbol);
        return v != nullptr && v->is_string() ? v->as_string() : "(no text " + std::string(symbol) + ")";
    }
    double number(std::string_view symbol) const {
        const tn::JsonValue* v = output(symbol);
        return v != nullptr && v->is_number() ? tn::json_number_to_double(v->number_text()) : -1e300;
    }
};

// inputs: the members of the request's "inputs" object, as JSON text.
inline Answer solve(std::string_view key, std::string_view inputs) {
    const std::string request =
        "{\"key\":\"" + std::string(key) + "\",\"inputs\":{" + std::string(inputs) + "},\"target\":null}";
    const std::string text = tn::solve_json(ee::subject_model(), request);
    auto doc = tn::json_read(text);
    if (!doc) return {"unreadable answer", text, {}};
    Answer answer{doc->find("outcome")->as_string(), doc->find("message")->as_string(), {}};
    if (const tn::JsonValue* values = doc->find("values")) {
        for (const tn::JsonValue& entry : values->items()) {
            if (!answer.values.empty()) answer.values += ' ';
            answer.values += entry.items()[0].as_string() + "=" + tn::json_write(entry.items()[1]);
            answer.outputs.push_back({entry.items()[0].as_string(), entry.items()[1]});
        }
    }
    return answer;
}

struct AnswerCase {
    const char* name;
    const char* inputs;
    const char* outcome;
    const char* expected;  // the values when solved, else the message
};

inline void expect_answer(std::string_view key, const AnswerCase& c) {
    SCOPED_TRACE(c.name);
    const Answer answer = solve(key, c.inputs);
    EXPECT_EQ(answer.outcome, c.outcome) << answer.message;
    EXPECT_EQ(answer.outcome == "SOLVED" ? answer.values : answer.message, c.expected);
}

inline void expect_answers(std::string_view key, std::span<const AnswerCase> cases) {
    for (const auto& c : cases) expect_answer(key, c);
}

struct RefusalCase {
    const char* name;
    const char* inputs;
    const char* message;  // as the user reads it
};

inline void expect_refusals(std::string_view key, std::span<const RefusalCase> cases) {
    for (const auto& c : cases) expect_answer(key, {c.name, c.inputs, "INVALID_INPUT", c.message});
}

}  // namespace logic_test
