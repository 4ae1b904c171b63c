// Solving one capability: a procedure of the pack, run natively by the subject
// or by its formulas, or else a relation. A procedure's request goes through
// fixed stages (read the inputs, the required ones, the whole numbers, the
// conditions, the run), and the first stage that refuses gives the answer.
#include "engine/solve.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "coerce/coerce.hpp"
#include "engine/input_quantities.hpp"
#include "engine/relation_route.hpp"
#include "expr/expr_estimate.hpp"
#include "expr/expr_eval.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "pymath/number_readers.hpp"
#include "tn/find_by_key.hpp"
#include "tn/panic.hpp"
#include "units/units.hpp"

namespace tn {

namespace {

const InputSpec* find_spec(const Procedure& procedure, std::string_view symbol) {
    for (const InputSpec& spec : procedure.inputs)
        if (spec.symbol == symbol) return &spec;
    return nullptr;
}

Answer unknown_capability(std::string_view key) {
    return answer_with_outcome(outcome::invalid_input,
                               fmt::format("unknown capability '{}'", input_excerpt(key)));
}

// A quantity's text or number in SI units, or the answer that refuses it.
Result<double, Answer> read_quantity(const QuantityKind& kind, const NamedInput& input) {
    auto reading = split_quantity(input.value, kind.unit);
    if (!reading) return tn::unexpected(unreadable_quantity_answer(input.value, kind, input.name));
    auto unit = parse_unit(reading->unit);
    if (!unit) return tn::unexpected(unreadable_quantity_answer(input.value, kind, input.name));
    if (!(unit->dimension == kind.dimension))
        return tn::unexpected(wrong_unit_answer(input.name, kind, reading->unit));
    const double x = quantity_si(*reading, *unit, kind.difference);
    // A finite number whose prefix or unit takes it past the largest double ("1e308 kV"): the number
    // itself is fine, its size in SI units is not.
    if (std::isfinite(reading->number) && !std::isfinite(x))
        return tn::unexpected(answer_with_outcome(
            outcome::invalid_input,
            fmt::format("{}: {} in {} is beyond the range of numbers this program can represent (about "
                        "1.8e308).",
                        input.name, input_repr(input.value), kind.unit)));
    return x;
}

// The last quantity texts this thread read, with their finite SI values: a
// figure's re-solves give every input but the swept one as the request did, and
// reading a text with its unit costs as much as a small capability's body. The
// value depends on the text and on the kind's unit, dimension and offset rule
// alone, so those are the key.
class QuantityTexts {
  public:
    std::optional<double> find(const QuantityKind& kind, std::string_view text) const {
        for (const Entry& e : entries_)
            if (e.kept && e.text == text && e.unit == kind.unit && e.difference == kind.difference &&
                e.dimension == kind.dimension)
                return e.si;
        return std::nullopt;
    }

    void keep(const QuantityKind& kind, std::string_view text, double si) {
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        e.text = text;
        e.unit = kind.unit;
        e.dimension = kind.dimension;
        e.difference = kind.difference;
        e.si = si;
        e.kept = true;
    }

  private:
    struct Entry {
        std::string text;
        std::string unit;
        Dimension dimension{};
        bool difference = false;
        double si = 0.0;
        bool kept = false;
    };
    std::array<Entry, 8> entries_{};
    std::size_t next_ = 0;
};

Result<double, Answer> read_quantity_text(const QuantityKind& kind, const NamedInput& input) {
    thread_local QuantityTexts read;
    const std::string& text = input.value.as_text();
    if (const std::optional<double> si = read.find(kind, text)) return *si;
    TN_TRY(const double x, read_quantity(kind, input));
    if (std::isfinite(x)) read.keep(kind, text, x);
    return x;
}

// The number of one input in SI units, or the answer that refuses it.
Result<double, Answer> read_number_input(const Pack& pack, const InputSpec& spec, const NamedInput& input) {
    double x = 0.0;
    auto kind_it = spec.kind == "number" ? pack.kinds.end() : pack.kinds.find(spec.kind);
    if (kind_it == pack.kinds.end()) {
        auto plain = read_plain_number(input.value);
        if (!plain)
            return tn::unexpected(answer_with_outcome(
                outcome::invalid_input,
                fmt::format("{}={} is not a number.", input.name, input_repr(input.value))));
        x = *plain;
    } else if (input.value.kind() == InputValue::Kind::Text) {
        TN_TRY(x, read_quantity_text(kind_it->second, input));
    } else {
        TN_TRY(x, read_quantity(kind_it->second, input));
    }
    // An infinity or NaN would only reach the procedure to fail its check.
    if (!std::isfinite(x))
        return tn::unexpected(answer_with_outcome(
            outcome::invalid_input,
            fmt::format("{}: {} is not a finite number.", input.name, input_repr(input.value))));
    return x;
}

bool condition_holds(const Condition& condition, const VarMap& values) {
    double c = std::numeric_limits<double>::quiet_NaN();
    if (auto v = expr_eval(condition.diff, values)) {
        if (std::fabs(v->im) <= 1e-12 * std::max(std::fabs(v->re), 1.0)) c = v->re;
    }
    switch (condition.op) {
        case ConditionOp::Greater: return c > 0;
        case ConditionOp::Less: return c < 0;
        case ConditionOp::GreaterEqual: return c >= 0;
        case ConditionOp::LessEqual: return c <= 0;
        case ConditionOp::NotEqual: return std::fabs(c) > 1e-12;
    }
    throw Panic("condition_holds: invalid ConditionOp");
}

bool zero_or_subnormal(double x) {
    return x == 0.0 || std::fpclassify(x) == FP_SUBNORMAL;
}

// The formula outputs, or the refusal or defect answer that stops them.
Result<std::vector<AnswerValue>, Answer> evaluate_outputs(const Procedure& procedure, const Pack& pack,
                                                          const VarMap& values,
                                                          const std::vector<SiValue>& si) {
    std::vector<AnswerValue> out;
    out.reserve(procedure.outputs.size());
    for (const OutputSpec& spec : procedure.outputs) {
        if (!spec.expr) return tn::unexpected(internal_error_answer());
        auto v = expr_eval(*spec.expr, values);
        if (!v || !std::isfinite(v->re) || !std::isfinite(v->im))
            return tn::unexpected(internal_error_answer());
        if (std::fabs(v->im) > 1e-12 * std::max(std::fabs(v->re), 1.0))
            return tn::unexpected(invalid_input_answer(
                procedure, si, fmt::format("{} has no real value for these inputs", spec.symbol)));
        if (zero_or_subnormal(v->re)) {
            auto e = expr_log_magnitude(*spec.expr, values);
            if (e && std::isfinite(*e) && *e < -307)
                return tn::unexpected(invalid_input_answer(
                    procedure, si,
                    fmt::format(
                        "with these inputs, {} comes out at about 1e{}, smaller than the smallest number this program can represent (about 1e-308): it is effectively zero",
                        spec.symbol, static_cast<long long>(std::floor(*e)))));
        }
        const double x = v->re + 0.0;
        auto text = json_number_from_double(x);
        if (!text) return tn::unexpected(internal_error_answer());
        out.push_back(AnswerValue{spec.symbol, JsonValue::number_text(std::move(*text)),
                                  spec.kind == "number" ? std::string() : kind_unit(pack, spec.kind)});
    }
    return out;
}

double equation_residual(const Procedure& procedure, const VarMap& values,
                         const std::vector<AnswerValue>& outputs) {
    if (procedure.equations.empty()) return 0.0;
    VarMap extended = values;
    for (const AnswerValue& v : outputs)
        extended[v.symbol] = v.value.is_number() ? json_number_to_double(v.value.number_text())
                                                 : std::numeric_limits<double>::quiet_NaN();
    double worst = 0.0;
    for (const Equation& eq : procedure.equations) {
        auto l = expr_eval(eq.lhs, extended);
        auto r = expr_eval(eq.rhs, extended);
        double residual = std::numeric_limits<double>::infinity();
        if (l && r) {
            const double diff = std::hypot(l->re - r->re, l->im - r->im);
            residual = diff / std::max(std::hypot(l->re, l->im) + std::hypot(r->re, r->im), 1.0);
        }
        // NaN sides are passed over here: the outputs were already checked finite.
        if (residual > worst) worst = residual;
    }
    return worst;
}

// What the request's inputs read as, by symbol.
struct ReadInputs {
    VarMap values;  // the number inputs in SI units
    std::unordered_map<std::string, std::string> texts;
    InputMap typed;
    std::vector<std::string> given;  // the number inputs, in the order first given
};

// The outputs of a run, with the residual of its check.
struct Computed {
    std::vector<AnswerValue> outputs;
    double residual = 0.0;
};

Answer not_an_input_answer(const Procedure& procedure, std::string_view key, const NamedInput& input) {
    std::string list;
    for (const InputSpec& s : procedure.inputs) {
        if (!list.empty()) list += ", ";
        list += s.symbol;
        list += " (";
        list += s.meaning;
        list += ')';
    }
    return answer_with_outcome(
        outcome::invalid_input,
        fmt::format("'{}' is not an input of {}. It takes: {}.", input_excerpt(input.name), key, list));
}

// A choice, or any input of a native procedure, as coercion reads it.
Result<TypedInput, Answer> coerce_typed_input(const InputSpec& spec, const NamedInput& input) {
    auto coerced = coerce_input(spec, input.value);
    if (coerced) return std::move(*coerced);
    const CoerceFailure& failure = coerced.error();
    return tn::unexpected(answer_with_outcome(
        outcome::invalid_input, failure.message
                                    ? fmt::format("{}.", *failure.message)
                                    : fmt::format("{}: expected a {}, got {}.", input.name,
                                                  input_type_name(spec.type), input_repr(input.value))));
}

// One input into `read`; a later input of the same symbol replaces the earlier one.
Result<void, Answer> read_input(const Pack& pack, const Procedure& procedure, std::string_view key,
                                const NamedInput& input, ReadInputs& read) {
    const InputSpec* spec = find_spec(procedure, input.name);
    if (!spec) return tn::unexpected(not_an_input_answer(procedure, key, input));
    if (spec->type == InputType::Number) {
        TN_TRY(const double x, read_number_input(pack, *spec, input));
        auto [it, fresh] = read.values.insert_or_assign(spec->symbol, x);
        if (fresh) read.given.push_back(spec->symbol);
        read.typed.insert_or_assign(spec->symbol, TypedInput(TypedNumber{x}));
        return {};
    }
    // Past numbers and choices, only the subject's own run can read an input.
    if (spec->type != InputType::Choice && !procedure.native)
        return tn::unexpected(answer_with_outcome(
            outcome::invalid_input, fmt::format("{}: a {} input is not supported by this build.", input.name,
                                                input_type_name(spec->type))));
    TN_TRY(TypedInput typed, coerce_typed_input(*spec, input));
    if (const std::string* text = std::get_if<std::string>(&typed))
        read.texts.insert_or_assign(spec->symbol, *text);
    read.typed.insert_or_assign(spec->symbol, std::move(typed));
    return {};
}

const NamedInput* last_named(std::span<const NamedInput> inputs, std::string_view name) {
    const NamedInput* found = nullptr;
    for (const NamedInput& input : inputs)
        if (input.name == name) found = &input;
    return found;
}

// A list may be written in the unit of a text input "unit".
bool takes_list_unit(const Procedure& procedure) {
    const InputSpec* unit_spec = find_spec(procedure, "unit");
    return unit_spec != nullptr && unit_spec->type == InputType::Text;
}

// A list whose values are in the unit of an input of its own ("unit"), typed with units ("3 uF,
// 6 uF"): its numbers in the given unit, or in the one written after the values when none is
// given, which then becomes the unit input. Other inputs are left as they are.
Result<std::vector<NamedInput>, Answer> lists_in_their_unit(const Procedure& procedure,
                                                            std::span<const NamedInput> inputs) {
    std::vector<NamedInput> out(inputs.begin(), inputs.end());
    const NamedInput* given = last_named(inputs, "unit");
    std::optional<std::string> unit;
    if (given != nullptr && given->value.kind() == InputValue::Kind::Text)
        unit = std::string(text_trim_white_space(given->value.as_text()));
    std::optional<std::string> taken;  // the unit written after the values, when none is given
    for (NamedInput& input : out) {
        const InputSpec* spec = find_spec(procedure, input.name);
        if (spec == nullptr || spec->type != InputType::Vector || !spec->list_unit.empty() ||
            coerce_input(*spec, input.value))
            continue;
        const std::optional<std::string> written = list_unit_written(input.value);
        if (!written) continue;
        InputSpec in_unit = *spec;
        in_unit.list_unit = unit.value_or(taken.value_or(*written));
        if (in_unit.list_unit.empty()) continue;
        auto numbers = vector_with_units(in_unit, input.value);
        if (!numbers) continue;
        if (!*numbers)
            return tn::unexpected(
                answer_with_outcome(outcome::invalid_input, fmt::format("{}.", numbers->error())));
        std::vector<JsonValue> items;
        for (const double x : **numbers) items.push_back(JsonValue::number_or_null(x));
        input.value = InputValue::list(JsonValue::array(std::move(items)));
        if (given == nullptr) taken = in_unit.list_unit;
    }
    if (taken) out.push_back(NamedInput{"unit", InputValue::text(*taken)});
    return out;
}

// The inputs in request order; the first that cannot be read refuses the request.
Result<void, Answer> read_inputs(const Pack& pack, const Procedure& procedure, std::string_view key,
                                 std::span<const NamedInput> inputs, ReadInputs& read) {
    // Most procedures take no list unit, and their inputs are read as given, without a copy.
    if (!takes_list_unit(procedure)) {
        for (const NamedInput& input : inputs) TN_TRY(read_input(pack, procedure, key, input, read));
        return {};
    }
    TN_TRY(const std::vector<NamedInput> in_unit, lists_in_their_unit(procedure, inputs));
    for (const NamedInput& input : in_unit) TN_TRY(read_input(pack, procedure, key, input, read));
    return {};
}

// Every required input missing is named at once, with the procedure's example.
Result<void, Answer> check_required(const Procedure& procedure, std::string_view key, const InputMap& typed) {
    std::string missing;
    std::string meanings;
    for (const InputSpec& spec : procedure.inputs) {
        if (!spec.required || typed.contains(spec.symbol)) continue;
        if (!missing.empty()) {
            missing += ", ";
            meanings += "; ";
        }
        missing += spec.symbol;
        meanings += spec.meaning;
    }
    if (missing.empty()) return {};
    return tn::unexpected(answer_with_outcome(
        outcome::needs_input,
        fmt::format("{} needs {} ({}). Example: {}.", key, missing, meanings, procedure.structured_example)));
}

std::vector<SiValue> si_values(const ReadInputs& read) {
    std::vector<SiValue> si;
    si.reserve(read.given.size());
    for (const std::string& symbol : read.given) si.push_back(SiValue{symbol, read.values.at(symbol)});
    return si;
}

Result<void, Answer> check_whole_numbers(const Procedure& procedure, const VarMap& values,
                                         const std::vector<SiValue>& si) {
    for (const InputSpec& spec : procedure.inputs) {
        if (spec.kind != "integer") continue;
        auto it = values.find(spec.symbol);
        if (it == values.end()) continue;
        if (!(it->second == std::trunc(it->second)))
            return tn::unexpected(
                invalid_input_answer(procedure, si, fmt::format("{} must be a whole number", spec.symbol)));
    }
    return {};
}

Result<void, Answer> check_conditions(const Procedure& procedure, const VarMap& values,
                                      const std::vector<SiValue>& si) {
    for (const Condition& condition : procedure.conditions)
        if (!condition_holds(condition, values))
            return tn::unexpected(invalid_input_answer(
                procedure, si,
                fmt::format("the condition {} does not hold for these inputs", condition.text)));
    return {};
}

// The subject's own run; a refusal is the user's, anything else but outputs a defect.
Result<Computed, Answer> run_native(const SubjectModel& model, std::string_view key,
                                    const Procedure& procedure, const InputMap& typed,
                                    const std::vector<SiValue>& si) {
    if (!model.run) return tn::unexpected(internal_error_answer());
    RunResult result = model.run(key, typed);
    if (auto* refused = std::get_if<RunRefused>(&result))
        return tn::unexpected(invalid_input_answer(procedure, si, refused->message));
    auto* run = std::get_if<RunOutputs>(&result);
    if (!run) return tn::unexpected(internal_error_answer());
    return Computed{answer_values_from_outputs(std::move(run->entries), procedure, *model.pack),
                    run->residual};
}

Result<Computed, Answer> run_formulas(const Procedure& procedure, const Pack& pack, const VarMap& values,
                                      const std::vector<SiValue>& si) {
    TN_TRY(std::vector<AnswerValue> outputs, evaluate_outputs(procedure, pack, values, si));
    const double residual = equation_residual(procedure, values, outputs);
    return Computed{std::move(outputs), residual};
}

// The stages in order, the solved answer written into `answer`; the first
// stage that refuses gives its answer instead. The inputs and the answer are
// filled in place, not returned through a Result: those moves would cost about
// 3% of a solve.
Result<void, Answer> solve_stages(Answer& answer, const SubjectModel& model, const Procedure& procedure,
                                  std::string_view key, std::span<const NamedInput> inputs,
                                  AnswerDetail detail) {
    const Pack& pack = *model.pack;
    ReadInputs read;
    read.given.reserve(inputs.size());
    TN_TRY(read_inputs(pack, procedure, key, inputs, read));
    TN_TRY(check_required(procedure, key, read.typed));
    std::vector<SiValue> si = si_values(read);
    TN_TRY(check_whole_numbers(procedure, read.values, si));
    TN_TRY(check_conditions(procedure, read.values, si));
    TN_TRY(Computed computed, procedure.native ? run_native(model, key, procedure, read.typed, si)
                                               : run_formulas(procedure, pack, read.values, si));
    switch (detail) {
        case AnswerDetail::Full:
            answer = solved_answer(procedure, std::move(computed.outputs), computed.residual, std::move(si),
                                   read.given, read.values, read.texts, pack);
            return {};
        case AnswerDetail::Outputs:
            answer = solved_outputs(procedure, std::move(computed.outputs), computed.residual, std::move(si),
                                    pack);
            return {};
    }
    throw Panic("solve_stages: invalid AnswerDetail");
}

}  // namespace

void solve(Answer& answer, const SubjectModel& model, std::string_view key,
           std::span<const NamedInput> inputs, const std::optional<std::string>& target,
           AnswerDetail detail) {
    if (!model.pack) {
        answer = unknown_capability(key);
        return;
    }
    if (find_by_key(model.pack->procedures, key)) {
        solve_procedure(answer, model, key, inputs, detail);
        return;
    }
    if (const Relation* relation = find_by_key(model.pack->relations, key)) {
        solve_relation_route(answer, *model.pack, *relation, inputs, target);
        return;
    }
    answer = unknown_capability(key);
}

void solve_procedure(Answer& answer, const SubjectModel& model, std::string_view key,
                     std::span<const NamedInput> inputs, AnswerDetail detail) {
    const Procedure* procedure = model.pack ? find_by_key(model.pack->procedures, key) : nullptr;
    if (!procedure) {
        answer = unknown_capability(key);
        return;
    }
    if (auto solved = solve_stages(answer, model, *procedure, key, inputs, detail); !solved)
        answer = std::move(solved.error());
}

}  // namespace tn
