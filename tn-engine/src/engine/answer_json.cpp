// The answer's JSON text, written once for every entry that returns an answer.
#include "engine/answer_json.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace tn {
namespace {

void append_number_or_null(std::string& out, double x) {
    const std::optional<std::string> text = json_number_from_double(x);
    out += text ? std::string_view(*text) : std::string_view("null");
}

void append_key(std::string& out, std::string_view key) {
    out += ',';
    json_append_string(out, key);
    out += ':';
}

void append_si(std::string& out, const std::vector<SiValue>& si) {
    append_key(out, "si");
    out += '[';
    for (std::size_t i = 0; i < si.size(); ++i) {
        if (i != 0) out += ',';
        out += '[';
        json_append_string(out, si[i].symbol);
        out += ',';
        append_number_or_null(out, si[i].value);
        out += ']';
    }
    out += ']';
}

void append_values(std::string& out, const std::vector<AnswerValue>& values) {
    append_key(out, "values");
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) out += ',';
        out += '[';
        json_append_string(out, values[i].symbol);
        out += ',';
        json_append(out, values[i].value);
        out += ',';
        json_append_string(out, values[i].unit);
        out += ']';
    }
    out += ']';
}

void append_texts(std::string& out, std::string_view key, const std::vector<std::string>& texts) {
    append_key(out, key);
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) out += ',';
        json_append_string(out, texts[i]);
    }
    out += ']';
}

void append_text_member(std::string& out, std::string_view key, std::string_view text) {
    append_key(out, key);
    json_append_string(out, text);
}

}  // namespace

// Rows are left out: they serve the question reader and the figures, not the desktop.
std::string answer_json(const Answer& a) {
    std::string out;
    out.reserve(512);
    out += "{\"outcome\":";
    json_append_string(out, a.outcome);
    append_text_member(out, "message", a.message);
    append_key(out, "value");
    if (a.value) {
        append_number_or_null(out, *a.value);
    } else {
        out += "null";
    }
    append_key(out, "unit");
    if (a.unit) {
        json_append_string(out, *a.unit);
    } else {
        out += "null";
    }
    if (a.solved_for) append_text_member(out, "solved_for", *a.solved_for);
    if (!a.si.empty()) append_si(out, a.si);
    if (!a.values.empty()) append_values(out, a.values);
    if (a.target) append_text_member(out, "target", *a.target);
    if (!a.phrase.empty()) append_text_member(out, "phrase", a.phrase);
    if (!a.assumptions.empty()) append_texts(out, "assumptions", a.assumptions);
    if (!a.name.empty()) append_text_member(out, "name", a.name);
    if (!a.equation.empty()) append_text_member(out, "equation", a.equation);
    out += '}';
    return out;
}

}  // namespace tn
