// The answer builders: refusals with their fixed sentences, and the solved
// answer, which shows its values only when the residual check holds (a NaN
// residual fails).
#include "engine/answer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "coerce/coerce.hpp"
#include "engine/input_quantities.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"

namespace tn {

// Builds the answers the engine gives back. Refusals go through answer_with_outcome, and some
// builders then add what is known about the request. A solved answer is made in two layers:
// solved_outputs decides the outcome and fills in values and units, then solved_answer adds the
// description and one row per input. Nothing is shared between calls, and where a symbol is looked
// up among declared inputs or outputs, the first match counts.
std::string spaced_kind_name(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

namespace {

// The SI unit shown for a kind; "number" is never looked up, so a pack that
// happens to list it still shows plain numbers without a unit.
std::string shown_unit(const Pack& pack, std::string_view kind) {
    if (kind == "number") return {};
    return kind_unit(pack, kind);
}

// The pointer leads into procedure.inputs and is valid only while that vector is unchanged.
// solved_answer also compares it by address to spot repeated declarations.
const InputSpec* find_input(const Procedure& procedure, std::string_view symbol) {
    for (const InputSpec& spec : procedure.inputs)
        if (spec.symbol == symbol) return &spec;
    return nullptr;
}

}  // namespace

// Sets the outcome and message only; the other fields keep Answer's defaults.
Answer answer_with_outcome(std::string_view outcome, std::string message) {
    Answer a;
    a.outcome = std::string(outcome);
    a.message = std::move(message);
    return a;
}

Answer invalid_input_answer(const Procedure& procedure, const std::vector<SiValue>& si,
                            std::string_view text) {
    // The text is wrapped as "name: text.", so it should come without a final full stop of its
    // own.
    std::string message = procedure.name;
    message += ": ";
    message += text;
    message += '.';
    Answer a = answer_with_outcome(outcome::invalid_input, std::move(message));
    a.solved_for = procedure.primary;
    a.si = si;
    return a;
}

Answer unreadable_quantity_answer(const InputValue& value, const QuantityKind& kind,
                                  std::string_view symbol) {
    // For symbol R, the text "abc" and a kind "resistance" with unit "ohm" this reads: cannot read
    // R='abc': give a number and a unit of resistance (e.g. '3 ohm').
    std::string message = "cannot read ";
    message += symbol;
    message += '=';
    message += input_repr(value);
    message += ": give a number and a unit of ";
    message += spaced_kind_name(kind.name);
    message += " (e.g. '3 ";
    message += kind.unit;
    message += "').";
    return answer_with_outcome(outcome::invalid_input, std::move(message));
}

Answer wrong_unit_answer(std::string_view symbol, const QuantityKind& kind, std::string_view unit_text) {
    // The format supplies the quotes, so the unit goes in as a shortened excerpt and not as a
    // repr, which would quote it twice.
    return answer_with_outcome(outcome::invalid_input,
                               fmt::format("{} is a {}: its unit must be like {}, not '{}'.", symbol,
                                           spaced_kind_name(kind.name), kind.unit, input_excerpt(unit_text)));
}

Answer internal_error_answer() {
    return answer_with_outcome(outcome::internal_error, std::string(internal_error_message));
}

Answer solved_outputs(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                      std::vector<SiValue> si, const Pack& pack) {
    std::string_view primary_kind;
    for (const OutputSpec& out : procedure.outputs) {
        if (out.symbol == procedure.primary) {
            primary_kind = out.kind;
            break;
        }
    }
    std::optional<double> primary_value;
    // Has to run before values is moved into the answer below. If no entry carries the primary
    // symbol, primary_value stays empty.
    for (const AnswerValue& v : values) {
        if (v.symbol == procedure.primary) {
            primary_value = json_finite_number(v.value);
            break;
        }
    }

    // Written so that a NaN residual fails: only a comparison that holds passes.
    const bool passed = residual <= solved_residual_limit;
    Answer a;
    if (passed) {
        a.outcome = std::string(outcome::solved);
        a.value = primary_value;
        a.values = std::move(values);
    } else {
        // The computed value and values are left out, so a result that failed its check is not
        // shown.
        a.outcome = std::string(outcome::internal_error);
        a.message = std::string(failed_check_message);
    }
    // From here on the fields are set on both paths: a failed answer still says what was solved
    // for and from which SI values.
    a.unit = shown_unit(pack, primary_kind);
    a.solved_for = procedure.primary;
    a.target = procedure.primary;
    a.si = std::move(si);
    return a;
}

Answer solved_answer(const Procedure& procedure, std::vector<AnswerValue> values, double residual,
                     std::vector<SiValue> si, const std::vector<std::string>& numeric_names,
                     const std::unordered_map<std::string, double>& si_values,
                     const std::unordered_map<std::string, std::string>& texts, const Pack& pack) {
    // The outcome is settled in this call. What follows is added whether or not the residual check
    // passed.
    Answer a = solved_outputs(procedure, std::move(values), residual, std::move(si), pack);
    // The phrase comes from the first declared output, which need not be the primary one.
    if (!procedure.outputs.empty()) a.phrase = procedure.outputs.front().meaning;
    a.name = procedure.name;
    a.equation = procedure.method;
    a.assumptions = procedure.assumptions;

    a.rows.reserve(numeric_names.size() + texts.size());
    // Rows keep the order of numeric_names. A name with no SI value gets NaN, and one that is not
    // a declared input gets an empty unit.
    for (const std::string& name : numeric_names) {
        const InputSpec* spec = find_input(procedure, name);
        auto it = si_values.find(name);
        a.rows.push_back(
            QuantityRow{name,
                        spec ? shown_unit(pack, spec->kind) : std::string(),
                        it != si_values.end() ? it->second : std::numeric_limits<double>::quiet_NaN(),
                        {}});
    }
    if (!texts.empty()) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Walks the declared inputs rather than texts, because an unordered_map has no dependable
        // order. A text row has NaN for its number and carries its words in the last field.
        for (const InputSpec& spec : procedure.inputs) {
            auto it = texts.find(spec.symbol);
            if (it == texts.end()) continue;
            // A symbol declared twice is listed once, at its first declaration.
            if (find_input(procedure, spec.symbol) != &spec) continue;
            a.rows.push_back(QuantityRow{spec.symbol, {}, nan, it->second});
        }
        // Texts whose symbol is not declared come last, sorted by name so the order is the same
        // each time. With inputs b, a and texts for a, b, z, c the rows run b, a, c, z. Pointers
        // avoid copying the entries, which stay in place as texts is not changed.
        std::vector<const std::pair<const std::string, std::string>*> rest;
        for (const auto& entry : texts)
            if (find_input(procedure, entry.first) == nullptr) rest.push_back(&entry);
        std::sort(rest.begin(), rest.end(), [](const auto* x, const auto* y) { return x->first < y->first; });
        for (const auto* entry : rest) a.rows.push_back(QuantityRow{entry->first, {}, nan, entry->second});
    }
    return a;
}

// Takes outputs by value so that symbols and values can be moved out. Order is kept, and a symbol
// the procedure does not declare gets an empty unit.
std::vector<AnswerValue> answer_values_from_outputs(std::vector<OutputEntry> outputs,
                                                    const Procedure& procedure, const Pack& pack) {
    std::vector<AnswerValue> values;
    values.reserve(outputs.size());
    for (OutputEntry& entry : outputs) {
        std::string unit;
        for (const OutputSpec& out : procedure.outputs) {
            if (out.symbol == entry.symbol) {
                // Asks kind_unit directly, so the "number" exception in shown_unit does not apply
                // here.
                unit = kind_unit(pack, out.kind);
                break;
            }
        }
        // The symbol is moved away here, so the unit lookup has to come first.
        values.push_back(AnswerValue{std::move(entry.symbol), std::move(entry.value), std::move(unit)});
    }
    return values;
}

// Returning by value is what makes the copy.
Answer clone_answer(const Answer& answer) {
    return answer;
}

}  // namespace tn
