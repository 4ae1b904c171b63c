// The answer's JSON text, written once for every entry that returns an answer.
#include "engine/answer_json.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "json/json_stream.hpp"

namespace tn {
namespace {

// Each entry becomes a two-element array, symbol then number, so a value 4.7 for R is written as
// ["R",4.7]. An array of pairs keeps the order of the vector.
void write_si(JsonStream& json, const std::vector<SiValue>& si) {
    json.key("si").begin_array();
    for (const SiValue& v : si) json.begin_array().string(v.symbol).number(v.value).end_array();
    json.end_array();
}

// Each entry is a triple of symbol, value and unit. The value goes through the stream's general
// value writer, not its number writer, because v.value is not a bare double here.
void write_values(JsonStream& json, const std::vector<AnswerValue>& values) {
    json.key("values").begin_array();
    for (const AnswerValue& v : values)
        json.begin_array().string(v.symbol).value(v.value).string(v.unit).end_array();
    json.end_array();
}

void write_texts(JsonStream& json, std::string_view key, const std::vector<std::string>& texts) {
    json.key(key).begin_array();
    for (const std::string& text : texts) json.string(text);
    json.end_array();
}

}  // namespace

// Rows are left out: they serve the question reader and the figures, not the desktop.
std::string answer_json(const Answer& a) {
    std::string out;
    out.reserve(512);
    // The stream appends to out, so the order of the calls below is the order of the keys in the
    // text.
    JsonStream json(out);
    json.begin_object();
    json.key("outcome").string(a.outcome);
    json.key("message").string(a.message);
    // The keys value and unit are written even when nothing is set, as null, unlike the later
    // members, which are dropped when empty.
    json.key("value");
    if (a.value) {
        json.number(*a.value);
    } else {
        json.null();
    }
    json.key("unit").string_or_null(a.unit);
    if (a.solved_for) json.key("solved_for").string(*a.solved_for);
    if (!a.si.empty()) write_si(json, a.si);
    if (!a.values.empty()) write_values(json, a.values);
    if (a.target) json.key("target").string(*a.target);
    if (!a.phrase.empty()) json.key("phrase").string(a.phrase);
    if (!a.assumptions.empty()) write_texts(json, "assumptions", a.assumptions);
    if (!a.name.empty()) json.key("name").string(a.name);
    if (!a.equation.empty()) json.key("equation").string(a.equation);
    json.end_object();
    return out;
}

}  // namespace tn
