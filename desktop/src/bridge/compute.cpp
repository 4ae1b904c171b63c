// The request sends each value as typed, with its unit; the explanation sees
// the same values as numbers where they read as numbers, integers with every
// digit kept.
#include "bridge/compute.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iterator>

#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "tn/ascii_text.hpp"
#include "tn/engine.hpp"
#include "tn/explain.hpp"
#include "tn/json_text.hpp"
#include "workers/workers.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// Lengths must match as well. Only A to Z are folded, so bytes outside ASCII have to be identical.
bool equals_ascii_nocase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// "007" -> 7, "-0" -> -0, "+5" -> 5: the digits keep their exact text, whatever the length.
std::optional<JsonValue> integer_value(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    // One sign at most is taken off. A lone "-" leaves no digits and is refused below, and so is
    // "+-5", whose second sign is not a digit.
    std::string_view digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? text.substr(1) : text;
    if (digits.empty() || !std::ranges::all_of(digits, tn::ascii_is_digit)) return std::nullopt;
    // JSON allows no leading zeros, so they are dropped here. In "000" no other digit is found and
    // a single "0" stands for the number.
    const auto first = digits.find_first_not_of('0');
    digits = first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
    return JsonValue::number_text((negative ? "-" : "") + std::string(digits));
}

// Takes what integer_value declined, such as "2.50" or "1e3". The value passes through a double,
// so unlike an integer it may be written differently from what was typed. The sign is held apart
// because from_chars accepts no leading plus.
std::optional<JsonValue> decimal_value(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view rest = !text.empty() && (text[0] == '+' || text[0] == '-') ? text.substr(1) : text;
    // The first character after the sign must be a digit or a point. This refuses a second sign,
    // and words such as "inf" and "nan", which from_chars would read as numbers.
    if (rest.empty() || !(tn::ascii_is_digit(rest[0]) || rest[0] == '.')) return std::nullopt;
    if (!std::ranges::all_of(rest, [](char c) {
            return tn::ascii_is_digit(c) || std::string_view("+-.eE").find(c) != std::string_view::npos;
        }))
        return std::nullopt;
    double x = 0.0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), x);
    // The whole text has to be one number: for "1.2.3" reading ends after "1.2", and "1e999" is
    // out of range for a double. Both are refused here, and explanation_value then keeps them as
    // text.
    if (ec != std::errc{} || end != rest.data() + rest.size() || !std::isfinite(x)) return std::nullopt;
    const auto written = tn::json_double_text(negative ? -x : x);
    if (!written) return std::nullopt;
    return JsonValue::number_text(*written);
}

// Inputs and outputs both take this shape, so a template finds a value and its unit the same way
// on either side.
JsonValue quantity(JsonValue value, std::string unit) {
    return JsonValue::object({{"value", std::move(value)}, {"unit", JsonValue::string(std::move(unit))}});
}

// One output of an answer, whichever of the two JSON shapes it came in. The defaults stand for
// parts the answer left out.
struct AnswerEntry {
    std::string symbol;
    JsonValue value = JsonValue::null();
    std::string unit;
};

// A non-empty "values" array wins, with each item read as [symbol, value, unit]. Otherwise the
// single "value" with its "unit" gives one entry. An empty array falls through to that second
// shape, and with no usable value there either the list is empty.
std::vector<AnswerEntry> answer_entries(const JsonValue& answer, const CapabilityRecord& record) {
    std::vector<AnswerEntry> entries;
    const JsonValue* values = answer.find("values");
    if (values != nullptr && values->is_array() && !values->items().empty()) {
        for (const JsonValue& item : values->items()) {
            AnswerEntry e;
            // An item that is not an array still gives an entry, blank and with a null value, so
            // the number and order of entries follow the answer. A shorter array just leaves the
            // later defaults in place.
            if (item.is_array()) {
                const auto& parts = item.items();
                if (!parts.empty() && parts[0].is_string()) e.symbol = parts[0].as_string();
                if (parts.size() > 1) e.value = parts[1];
                if (parts.size() > 2 && parts[2].is_string()) e.unit = parts[2].as_string();
            }
            entries.push_back(std::move(e));
        }
        return entries;
    }
    const JsonValue* value = answer.find("value");
    if (value == nullptr || value->is_null()) return entries;
    AnswerEntry e;
    // The symbol comes from the answer's own target, then the record's, and last the plain word
    // "value", so a single result has a label even when neither names one.
    if (const JsonValue* t = answer.find("target"); t != nullptr && t->is_string())
        e.symbol = t->as_string();
    else
        e.symbol = record.target.value_or("value");
    e.value = *value;
    e.unit = tn::json_string_member(answer, "unit");
    entries.push_back(std::move(e));
    return entries;
}

// The record's inputs are searched first, because the target of a record can be one of its own
// input fields, as build_request allows for. The catalogue's outputs come second, and an unknown
// symbol has an empty meaning.
std::string row_meaning(std::string_view symbol, const CapabilityRecord& record, const CapData* data) {
    for (const InputField& f : record.inputs)
        if (f.symbol == symbol) return f.meaning;
    if (data != nullptr)
        for (const Output& o : data->outputs)
            if (o.symbol == symbol) return o.meaning;
    return {};
}

// Makes two texts of one value: display is formatted for reading, raw keeps the engine's digits. A
// null shows as "none" while its raw text is the JSON null.
ResultRow make_row(const AnswerEntry& e, const CapabilityRecord& record, const CapData* data) {
    ResultRow row;
    row.symbol = e.symbol;
    row.meaning = row_meaning(e.symbol, record, data);
    if (e.value.is_null())
        row.display = "none";
    else if (e.value.is_bool())
        row.display = e.value.as_bool() ? "true" : "false";
    else
        row.display = tn::display_value(e.value).value_or(tn::json_compact(e.value));
    // Numbers are copied as text and never converted, so no digit is lost. Strings go without the
    // quotes that json_compact would add.
    if (e.value.is_number())
        row.raw = e.value.number_text();
    else if (e.value.is_string())
        row.raw = e.value.as_string();
    else
        row.raw = tn::json_compact(e.value);
    row.unit = e.unit == "1" ? std::string() : e.unit;
    return row;
}

// Tries the standard text, then the short one, and returns the first that fills from these inputs
// and outputs. When neither does, there is no explanation, and the rows are shown all the same.
std::optional<std::string> fill_explanation(const Explain& explain, const JsonValue& inputs,
                                            const std::vector<AnswerEntry>& entries) {
    JsonValue outputs = JsonValue::object({});
    // The unit is passed on as the engine gave it, "1" included, whereas make_row blanks it.
    for (const AnswerEntry& e : entries) outputs.append_member(e.symbol, quantity(e.value, e.unit));
    const JsonValue args = JsonValue::object({{"inputs", inputs}, {"outputs", std::move(outputs)}});
    for (const std::string* text : {&explain.standard, &explain.short_text}) {
        // An empty template is passed over so that the short text gets its turn.
        if (text->empty()) continue;
        if (auto filled = tn::fill_template(*text, args)) return filled;
    }
    return std::nullopt;
}

}  // namespace

JsonValue explanation_value(std::string_view trimmed, std::string_view type) {
    // Only a boolean field turns the words into a boolean; elsewhere "true" stays text. A boolean
    // field holding "1" goes on to the number rules.
    if (type == "boolean" && (equals_ascii_nocase(trimmed, "true") || equals_ascii_nocase(trimmed, "false")))
        return JsonValue::boolean(equals_ascii_nocase(trimmed, "true"));
    // Integers must be tried before decimals: a long one such as "12345678901234567890" would
    // otherwise go through a double and lose its last digits.
    if (auto n = integer_value(trimmed)) return std::move(*n);
    if (auto x = decimal_value(trimmed)) return std::move(*x);
    return JsonValue::string(std::string(trimmed));
}

// One pass over the fields writes two views of the same entries: the request has "12 V" as one
// text, explain_inputs has the number 12 and the unit "V" apart. A skipped field is missing from
// both, so the explanation speaks only of what was sent.
BuiltRequest build_request(const CapabilityRecord& record) {
    BuiltRequest built;
    JsonValue inputs = JsonValue::object({});
    for (const InputField& f : record.inputs) {
        // The target is what is to be solved for, so a value left in its field must not go out as
        // a given.
        if (record.target && f.symbol == *record.target) continue;
        const std::string_view value = tn::ascii_trim(f.value);
        // A blank field is left out, not sent as an empty text, so the engine sees the input as
        // absent.
        if (value.empty()) continue;
        // For a field without a unit, or with unit "1", whatever value_unit holds is ignored.
        const bool has_unit = !f.unit.empty() && f.unit != "1";
        const std::string_view unit = has_unit ? tn::ascii_trim(f.value_unit) : std::string_view();
        const std::string sent = unit.empty() ? std::string(value) : fmt::format("{} {}", value, unit);
        inputs.append_member(f.symbol, JsonValue::string(sent));
        built.explain_inputs.append_member(f.symbol,
                                           quantity(explanation_value(value, f.type), std::string(unit)));
    }
    const JsonValue request = JsonValue::object({
        {"key", JsonValue::string(record.key)},
        {"inputs", std::move(inputs)},
        {"target", record.target ? JsonValue::string(*record.target) : JsonValue::null()},
    });
    built.text = tn::json_compact(request);
    return built;
}

ComputeResult compute_capability(const ModelRow& row, const CapabilityRecord& record) {
    const tn::SubjectModel& model = row.accessor();
    const BuiltRequest request = build_request(record);
    const auto start = std::chrono::steady_clock::now();
    const std::string answer_text = tn::solve_json(model, request.text);
    // Taken before read_answer, so that parsing and filling the explanation do not count as
    // solving time.
    const auto spent = std::chrono::steady_clock::now() - start;
    const double elapsed_ms = std::max(0.0, std::chrono::duration<double, std::milli>(spent).count());
    ComputeResult result = read_answer(answer_text, row, record, request);
    result.elapsed_ms = elapsed_ms;
    return result;
}

// Also used by compute_worker for an answer solved earlier, so it solves nothing itself; the
// request only supplies its text and the inputs for the explanation.
ComputeResult read_answer(std::string_view answer_text, const ModelRow& row, const CapabilityRecord& record,
                          const BuiltRequest& request) {
    ComputeResult result;
    result.request_text = request.text;
    const auto parsed = tn::json_parse(answer_text);
    // Text that does not parse, or is not an object, becomes an empty object, so the check for an
    // outcome below covers every unreadable answer.
    const JsonValue answer = parsed && parsed->is_object() ? *parsed : JsonValue::object({});
    const JsonValue* outcome = answer.find("outcome");
    if (outcome == nullptr || !outcome->is_string()) {
        // An answer we cannot read says so, rather than showing an empty box.
        result.outcome = "INTERNAL_ERROR";
        result.message = std::string(compute_stopped_message);
        return result;
    }
    result.outcome = outcome->as_string();
    result.solved = result.outcome == "SOLVED";
    result.message = tn::json_string_member(answer, "message");
    // Any other outcome carries just its code and message; rows, assumptions and explanation stay
    // empty.
    if (!result.solved) return result;

    const bool is_this_model = row.id == model_id;
    // The index is consulted for this program's own model only. For another model, meanings come
    // from the record alone and there is no explanation.
    const ModelIndex* index = is_this_model ? &load_model_index(0) : nullptr;
    const CapData* data = nullptr;
    const Explain* explain = nullptr;
    if (index != nullptr) {
        if (const auto it = index->caps.find(record.key); it != index->caps.end()) data = &it->second;
        if (const auto it = index->explain.find(record.key); it != index->explain.end())
            explain = &it->second;
    }

    // Kept beside the rows because the explanation needs the JSON values, while rows hold only
    // texts.
    const std::vector<AnswerEntry> entries = answer_entries(answer, record);
    for (const AnswerEntry& e : entries) result.rows.push_back(make_row(e, record, data));
    const std::string name = tn::json_string_member(answer, "name");
    const std::string equation = tn::json_string_member(answer, "equation");
    result.equation_line =
        !equation.empty() && equation != name ? fmt::format("{}: {}", name, equation) : name;
    if (const JsonValue* list = answer.find("assumptions"); list != nullptr && list->is_array())
        for (const JsonValue& a : list->items())
            if (a.is_string()) result.assumptions.push_back(a.as_string());
    if (explain != nullptr) result.explanation = fill_explanation(*explain, request.explain_inputs, entries);
    return result;
}

void lead_with_asked_output(std::vector<ResultRow>& rows, const std::optional<std::string>& asked) {
    if (!asked) return;
    const auto found = std::ranges::find(rows, *asked, &ResultRow::symbol);
    // Rotating just the part up to the found row keeps the others in order: a, b, c with c asked
    // becomes c, a, b.
    if (found != rows.end()) std::rotate(rows.begin(), found, std::next(found));
}

// A code not in the table, INTERNAL_ERROR among them, gets the general heading at the end. The
// views point at literals, so callers may keep them.
std::string_view outcome_title(std::string_view outcome) {
    struct Title {
        std::string_view code, title;
    };
    static constexpr Title titles[] = {
        {"SOLVED", "Answer"},
        {"AMBIGUOUS", "More than one reading"},
        {"NO_SOLUTION", "No admissible answer"},
        {"OUT_OF_SCOPE", "Outside this model"},
        {"MISSING_INPUT", "A value is missing"},
        {"NEEDS_INPUT", "A value is missing"},
        {"INVALID_INPUT", "An input cannot be used"},
        {"UNRECOGNIZED_FORMAT", "Not understood"},
    };
    for (const Title& t : titles)
        if (t.code == outcome) return t.title;
    return "Not computed";
}

}  // namespace torven
