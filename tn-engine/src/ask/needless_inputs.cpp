// "Find the cutoff frequency of an RC low-pass filter with R = 1 kohm and C = 100 nF": the
// capability also wants the signal frequency, for results the question does not ask. Such a
// reading is answered with the results that do not depend on what it lacks. Which those are is
// found by solving with stand-ins for the missing inputs, three times with different ones: a
// number that comes out the same each time is one the missing inputs do not reach, and only
// those are shown; the stand-ins themselves never appear in the answer.
#include "ask/needless_inputs.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "ask/question_phrases.hpp"
#include "engine/solve.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"

namespace tn {
namespace {

constexpr std::size_t probe_count = 3;
// Scale and shift of each probe: the first is the capability's own example; the others move every
// number differently, so that a ratio or a rank of the stand-ins does not stay the same by chance.
constexpr std::array<double, probe_count> probe_scale{1.0, 1.37, 0.61};
constexpr std::array<double, probe_count> probe_shift{0.0, 0.37, 0.21};

bool is_example_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The value an example call "solve('rc_filter', R='1000 ohm', ..., f='1591.55 Hz')" gives the
// input `symbol`, as written there: a quoted text, or a bare number.
std::optional<std::string> example_value(std::string_view example, std::string_view symbol) {
    for (std::size_t at = example.find(symbol); at != std::string_view::npos;
         at = example.find(symbol, at + 1)) {
        const std::size_t end = at + symbol.size();
        if (at == 0 || is_example_name_char(example[at - 1]) || end >= example.size() || example[end] != '=')
            continue;
        const char before = example[at - 1];
        if (before != ' ' && before != ',' && before != '(') continue;
        std::size_t from = end + 1;
        if (from >= example.size()) return std::nullopt;
        const char quote = example[from];
        if (quote == '\'' || quote == '"') {
            const std::size_t close = example.find(quote, from + 1);
            if (close == std::string_view::npos) return std::nullopt;
            return std::string(example.substr(from + 1, close - from - 1));
        }
        std::size_t stop = from;
        while (stop < example.size() && example[stop] != ',' && example[stop] != ')') ++stop;
        return std::string(example.substr(from, stop - from));
    }
    return std::nullopt;
}

bool number_starts_at(std::string_view text, std::size_t i) {
    const auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    if (digit(i)) return i == 0 || !is_example_name_char(text[i - 1]) || text[i - 1] == '_';
    return text[i] == '-' && digit(i + 1) && (i == 0 || !is_example_name_char(text[i - 1]));
}

// Every number of the text moved by the probe's scale and shift, the j-th by j + 1 shifts.
std::optional<std::string> moved_numbers(std::string_view text, std::size_t probe) {
    if (probe == 0) return std::string(text);
    std::string out;
    std::size_t numbers = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (!number_starts_at(text, i)) {
            out += text[i++];
            continue;
        }
        double x = 0.0;
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), x);
        if (error != std::errc()) return std::nullopt;
        ++numbers;
        const double moved = x * probe_scale[probe] + probe_shift[probe] * static_cast<double>(numbers);
        out += fmt::format("{}", moved);
        i = static_cast<std::size_t>(end - text.data());
    }
    if (numbers == 0) return std::nullopt;
    return out;
}

// A stand-in for one missing input in the given probe, or none for an input that cannot be stood
// in for (a netlist, an expression: text whose every value matters).
std::optional<InputValue> stand_in(const InputSpec& spec, std::string_view example, std::size_t probe) {
    switch (spec.type) {
        case InputType::Choice:
            if (spec.choices.empty()) return std::nullopt;
            return InputValue::text(spec.choices[probe % spec.choices.size()]);
        case InputType::Boolean: return InputValue::boolean(probe % 2 == 0);
        case InputType::Integer: {
            std::int64_t n = 0;
            const auto [end, error] = std::from_chars(example.data(), example.data() + example.size(), n);
            if (error != std::errc() || end != example.data() + example.size()) return std::nullopt;
            return InputValue::integer(n + static_cast<std::int64_t>(probe));
        }
        case InputType::Number:
        case InputType::Vector:
        case InputType::Matrix: {
            auto moved = moved_numbers(example, probe);
            if (!moved) return std::nullopt;
            return InputValue::text(std::move(*moved));
        }
        case InputType::Text:
        case InputType::Edges: return std::nullopt;
    }
    return std::nullopt;
}

bool asks_a_result_of(const Procedure& procedure, const std::string& target) {
    return std::ranges::find(procedure.outputs, target, &OutputSpec::symbol) != procedure.outputs.end();
}

const AnswerValue* answer_value_named(const Answer& answer, std::string_view symbol) {
    const auto found = std::ranges::find(answer.values, symbol, &AnswerValue::symbol);
    return found == answer.values.end() ? nullptr : &*found;
}

bool names_any(const std::vector<std::string>& symbols, std::string_view symbol) {
    return std::ranges::find(symbols, symbol) != symbols.end();
}

}  // namespace

std::optional<Answer> answer_without_needs(const SubjectModel& model, const CandidateReading& reading) {
    if (reading.needs.empty() || !reading.doubts.empty() || reading.unplaced > 0 || !reading.target)
        return std::nullopt;
    const Procedure* procedure = find_procedure(model.pack->procedures, reading.key);
    if (procedure == nullptr || !asks_a_result_of(*procedure, *reading.target) ||
        names_any(reading.needs, *reading.target))
        return std::nullopt;

    std::array<Answer, probe_count> answers;
    for (std::size_t probe = 0; probe < probe_count; ++probe) {
        std::vector<NamedInput> inputs = reading.inputs;
        for (const std::string& need : reading.needs) {
            const auto spec = std::ranges::find(procedure->inputs, need, &InputSpec::symbol);
            if (spec == procedure->inputs.end()) return std::nullopt;
            const std::optional<std::string> example = example_value(procedure->structured_example, need);
            if (!example) return std::nullopt;
            std::optional<InputValue> value = stand_in(*spec, *example, probe);
            if (!value) return std::nullopt;
            inputs.push_back(NamedInput{need, std::move(*value)});
        }
        solve(answers[probe], model, reading.key, inputs, std::nullopt);
        if (answers[probe].outcome != outcome::solved) return std::nullopt;
    }

    Answer& answer = answers[0];
    std::vector<AnswerValue> kept;
    for (AnswerValue& v : answer.values) {
        // A yes or a region can come out the same for three stand-ins and still turn on them (a
        // bridge is unbalanced at most values of R4): shown only where it is what is asked.
        const bool discrete = v.value.is_bool() || v.value.is_string();
        if (discrete && v.symbol != *reading.target) continue;
        const std::string text = json_write(v.value);
        const bool same = std::all_of(answers.begin() + 1, answers.end(), [&](const Answer& other) {
            const AnswerValue* o = answer_value_named(other, v.symbol);
            return o != nullptr && json_write(o->value) == text;
        });
        if (same) kept.push_back(std::move(v));
    }
    answer.values = std::move(kept);
    const AnswerValue* asked = answer_value_named(answer, *reading.target);
    if (asked == nullptr) return std::nullopt;
    if (!answer.solved_for || answer_value_named(answer, *answer.solved_for) == nullptr) {
        answer.solved_for = asked->symbol;
        answer.target = asked->symbol;
        answer.value = json_finite_number(asked->value);
        answer.unit = asked->unit;
    }
    if (!procedure->outputs.empty() &&
        answer_value_named(answer, procedure->outputs.front().symbol) == nullptr) {
        const auto spec = std::ranges::find(procedure->outputs, *reading.target, &OutputSpec::symbol);
        answer.phrase = spec->meaning;
    }
    std::erase_if(answer.si, [&](const SiValue& si) { return names_any(reading.needs, si.symbol); });
    std::erase_if(answer.rows, [&](const QuantityRow& row) { return names_any(reading.needs, row.symbol); });
    return std::move(answer);
}

}  // namespace tn
