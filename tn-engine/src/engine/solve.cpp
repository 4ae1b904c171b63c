#include "engine/solve.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "coerce/coerce.hpp"
#include "engine/input_quantities.hpp"
#include "engine/relation_route.hpp"
#include "expr/expr_estimate.hpp"
#include "expr/expr_eval.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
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
    } else {
        const QuantityKind& kind = kind_it->second;
        auto reading = split_quantity(input.value, kind.unit);
        if (!reading) return tn::unexpected(unreadable_quantity_answer(input.value, kind, input.name));
        auto unit = parse_unit(reading->unit);
        if (!unit) return tn::unexpected(unreadable_quantity_answer(input.value, kind, input.name));
        if (!(unit->dimension == kind.dimension))
            return tn::unexpected(wrong_unit_answer(input.name, kind, reading->unit));
        x = unit_to_si(reading->number, *unit, kind.difference);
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

}  // namespace

void solve(Answer& answer, const SubjectModel& model, std::string_view key,
           std::span<const NamedInput> inputs, const std::optional<std::string>& target) {
    if (!model.pack) {
        answer = unknown_capability(key);
        return;
    }
    if (find_by_key(model.pack->procedures, key)) {
        solve_procedure(answer, model, key, inputs);
        return;
    }
    if (const Relation* relation = find_by_key(model.pack->relations, key)) {
        solve_relation_route(answer, *model.pack, *relation, inputs, target);
        return;
    }
    answer = unknown_capability(key);
}

void solve_procedure(Answer& answer, const SubjectModel& model, std::string_view key,
                     std::span<const NamedInput> inputs) {
    const Procedure* found = model.pack ? find_by_key(model.pack->procedures, key) : nullptr;
    if (!found) {
        answer = unknown_capability(key);
        return;
    }
    const Pack& pack = *model.pack;
    const Procedure& procedure = *found;
    VarMap values;
    std::unordered_map<std::string, std::string> texts;
    InputMap typed;
    std::vector<std::string> given;

    for (const NamedInput& input : inputs) {
        const InputSpec* spec = find_spec(procedure, input.name);
        if (!spec) {
            std::string list;
            for (const InputSpec& s : procedure.inputs) {
                if (!list.empty()) list += ", ";
                list += s.symbol;
                list += " (";
                list += s.meaning;
                list += ')';
            }
            answer = answer_with_outcome(outcome::invalid_input,
                                         fmt::format("'{}' is not an input of {}. It takes: {}.",
                                                     input_excerpt(input.name), key, list));
            return;
        }
        if (spec->type == InputType::Number) {
            auto x = read_number_input(pack, *spec, input);
            if (!x) {
                answer = std::move(x.error());
                return;
            }
            auto [it, fresh] = values.insert_or_assign(spec->symbol, *x);
            if (fresh) given.push_back(spec->symbol);
            typed.insert_or_assign(spec->symbol, TypedInput(TypedNumber{*x}));
        } else if (spec->type == InputType::Choice || procedure.native) {
            auto coerced = coerce_input(*spec, input.value);
            if (!coerced) {
                const CoerceFailure& failure = coerced.error();
                answer = answer_with_outcome(
                    outcome::invalid_input,
                    failure.message ? fmt::format("{}.", *failure.message)
                                    : fmt::format("{}: expected a {}, got {}.", input.name,
                                                  input_type_name(spec->type), input_repr(input.value)));
                return;
            }
            if (const std::string* text = std::get_if<std::string>(&*coerced))
                texts.insert_or_assign(spec->symbol, *text);
            typed.insert_or_assign(spec->symbol, std::move(*coerced));
        } else {
            answer = answer_with_outcome(outcome::invalid_input,
                                         fmt::format("{}: a {} input is not supported by this build.",
                                                     input.name, input_type_name(spec->type)));
            return;
        }
    }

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
    if (!missing.empty()) {
        answer = answer_with_outcome(outcome::needs_input,
                                     fmt::format("{} needs {} ({}). Example: {}.", key, missing, meanings,
                                                 procedure.structured_example));
        return;
    }

    std::vector<SiValue> si;
    si.reserve(given.size());
    for (const std::string& symbol : given) si.push_back(SiValue{symbol, values.at(symbol)});

    for (const InputSpec& spec : procedure.inputs) {
        if (spec.kind != "integer") continue;
        auto it = values.find(spec.symbol);
        if (it == values.end()) continue;
        if (!(it->second == std::trunc(it->second))) {
            answer =
                invalid_input_answer(procedure, si, fmt::format("{} must be a whole number", spec.symbol));
            return;
        }
    }

    for (const Condition& condition : procedure.conditions) {
        if (!condition_holds(condition, values)) {
            answer = invalid_input_answer(
                procedure, si,
                fmt::format("the condition {} does not hold for these inputs", condition.text));
            return;
        }
    }

    std::vector<AnswerValue> outputs;
    double residual = 0.0;
    if (procedure.native) {
        if (!model.run) {
            answer = internal_error_answer();
            return;
        }
        RunResult result = model.run(key, typed);
        if (auto* refused = std::get_if<RunRefused>(&result)) {
            answer = invalid_input_answer(procedure, si, refused->message);
            return;
        }
        auto* run = std::get_if<RunOutputs>(&result);
        if (!run) {
            answer = internal_error_answer();
            return;
        }
        residual = run->residual;
        outputs = answer_values_from_outputs(std::move(run->entries), procedure, pack);
    } else {
        auto evaluated = evaluate_outputs(procedure, pack, values, si);
        if (!evaluated) {
            answer = std::move(evaluated.error());
            return;
        }
        outputs = std::move(*evaluated);
        residual = equation_residual(procedure, values, outputs);
    }
    answer =
        solved_answer(procedure, std::move(outputs), residual, std::move(si), given, values, texts, pack);
}

}  // namespace tn
