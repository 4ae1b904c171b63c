// The finish in its steps: a body's refusal or defect, outputs past the double
// range refused, then the check. A failed check on a subnormal output is
// refused too: its few digits cannot tell rounding from a fault.
#include "support/procedure_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>

#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace ee {

using tn::RunResult;
using tn::RuntimeValue;

RuntimeValue check_inputs_dict(const tn::InputMap& inputs) {
    std::vector<tn::DictItem> items;
    items.reserve(inputs.size());
    for (const auto& [symbol, input] : inputs)
        items.emplace_back(tn::make_str(symbol), tn::input_to_value(input));
    return tn::make_dict(std::move(items));
}

namespace {

double check_failure(const tn::RuntimeError& error) {
    if (debug_reports_enabled()) debug_report("check error: " + runtime_error_debug(error));
    return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double check_residual(tn::ValueResult check_result) {
    if (check_result) {
        auto residual = tn::value_to_f64(*check_result);
        if (residual) return *residual;
        return check_failure(residual.error());
    }
    return check_failure(check_result.error());
}

namespace {

// Inputs that could carry an infinity or a NaN into the outputs themselves.
bool input_is_finite(const tn::TypedInput& input) {
    const auto all_finite = [](const std::vector<double>& xs) {
        return std::ranges::all_of(xs, [](double x) { return std::isfinite(x); });
    };
    if (const auto* number = std::get_if<tn::TypedNumber>(&input)) return std::isfinite(number->si);
    if (const auto* vector = std::get_if<std::vector<double>>(&input)) return all_finite(*vector);
    if (const auto* matrix = std::get_if<tn::TypedMatrix>(&input))
        return std::ranges::all_of(*matrix, all_finite);
    if (const auto* edges = std::get_if<std::vector<tn::Edge>>(&input))
        return std::ranges::all_of(*edges,
                                   [](const tn::Edge& e) { return !e.weight || std::isfinite(*e.weight); });
    return true;  // integers, texts and booleans
}

bool inputs_are_finite(const tn::InputMap& inputs) {
    return std::ranges::all_of(inputs, [](const auto& entry) { return input_is_finite(entry.second); });
}

// The runtime raises ZeroDivision and Overflow where a float would leave the
// double range: a product past 1.8e308, or a divisor that underflowed to zero.
// From finite inputs that is the user's to change, as an output past the range
// is; which value of the body it was, the error does not say.
bool left_the_number_range(const tn::RuntimeError& error, const tn::InputMap& inputs) {
    const bool range_error =
        error.kind == tn::ErrorKind::ZeroDivision || error.kind == tn::ErrorKind::Overflow;
    return range_error && inputs_are_finite(inputs);
}

// Steps before the check: a refusal, a defect, or the outputs of a dict.
std::optional<RunResult> unfinished_result(const tn::ValueResult& body_result, const tn::InputMap& inputs) {
    if (!body_result) {
        const tn::RuntimeError& error = body_result.error();
        if (error.kind == tn::ErrorKind::Value) return tn::RunRefused{error.message};
        if (left_the_number_range(error, inputs))
            return tn::RunRefused{overflow_sentence("a value in the calculation")};
        if (debug_reports_enabled()) debug_report("internal error: " + runtime_error_debug(error));
        return tn::RunNotHandled{};
    }
    if (!body_result->is(tn::ValueKind::Dict)) return tn::RunNotHandled{};
    return std::nullopt;
}

// The first number of an output (a part of a complex number counts) for
// which pick holds. Walks containers with a stack and a set of those already
// seen, so that a deep or self-holding output can neither exhaust the stack
// nor loop.
std::optional<double> first_number_where(const RuntimeValue& output, bool (*pick)(double)) {
    // Most outputs are one float, which needs neither the stack nor the set.
    if (output.is(tn::ValueKind::Float)) {
        if (pick(output.float_value())) return output.float_value();
        return std::nullopt;
    }
    std::vector<RuntimeValue> pending{output};
    std::unordered_set<const tn::BoxHeader*> seen;
    while (!pending.empty()) {
        const RuntimeValue v = std::move(pending.back());
        pending.pop_back();
        switch (v.kind()) {
            case tn::ValueKind::Float:
                if (pick(v.float_value())) return v.float_value();
                break;
            case tn::ValueKind::Complex:
                if (pick(v.real())) return v.real();
                if (pick(v.imag())) return v.imag();
                break;
            case tn::ValueKind::Mpf: {
                const auto parts = tn::value_as_complex(v);
                if (parts && pick(parts->re)) return parts->re;
                break;
            }
            case tn::ValueKind::List:
            case tn::ValueKind::Tuple:
            case tn::ValueKind::Set:
                if (seen.insert(v.box()).second)
                    if (auto items = tn::value_collect(v))
                        pending.insert(pending.end(), items->begin(), items->end());
                break;
            case tn::ValueKind::Dict:
                if (seen.insert(v.box()).second)
                    for (auto& item : tn::dict_pairs(v)) pending.push_back(std::move(item.second));
                break;
            case tn::ValueKind::None:
            case tn::ValueKind::Bool:
            case tn::ValueKind::Int:
            case tn::ValueKind::BigInt:
            case tn::ValueKind::Fraction:
            case tn::ValueKind::Str:
            case tn::ValueKind::Function:
            case tn::ValueKind::Pattern:
            case tn::ValueKind::Match:
            case tn::ValueKind::Expr:
            case tn::ValueKind::Poly: break;
        }
    }
    return std::nullopt;
}

// An output that is not finite although every input was: the arithmetic went
// past the largest double. The runtime raises on 0/0 and on domain errors, so
// a NaN from finite inputs has come through an infinity as well. The user can
// change that, so it is a refusal; the check never sees it and cannot call it
// a defect. Non-finite inputs are left to the check, whose NaN withholds them.
std::optional<RunResult> overflow_refusal(const std::vector<tn::DictItem>& outputs,
                                          const tn::InputMap& inputs) {
    for (const auto& [key, value] : outputs) {
        if (!first_number_where(value, [](double x) { return !std::isfinite(x); })) continue;
        if (!inputs_are_finite(inputs)) return std::nullopt;
        return tn::RunRefused{overflow_sentence(tn::value_str(key))};
    }
    return std::nullopt;
}

// A check that fails on an output below the smallest normal double: such a
// number keeps only a few of its digits, so the check's rounding cannot be
// told from a fault. The inputs took the result out of range, which the user
// can change, as past the largest double.
std::optional<RunResult> underflow_refusal(const std::vector<tn::DictItem>& outputs) {
    for (const auto& [key, value] : outputs)
        if (const auto tiny = first_number_where(value, is_subnormal))
            return tn::RunRefused{underflow_sentence(tn::value_str(key), *tiny)};
    return std::nullopt;
}

std::vector<tn::OutputEntry> output_entries(const std::vector<tn::DictItem>& items) {
    std::vector<tn::OutputEntry> entries;
    entries.reserve(items.size());
    for (const auto& [key, value] : items) entries.push_back({tn::value_str(key), tn::value_to_json(value)});
    return entries;
}

// The steps that both forms of check share; residual_of runs the check on
// (inputs dict, outputs) and gives the residual as a double.
template <class Residual>
RunResult finished(const tn::ValueResult& body_result, const tn::InputMap& inputs, Residual residual_of) {
    if (auto done = unfinished_result(body_result, inputs)) return std::move(*done);
    const RuntimeValue& outputs = *body_result;
    const std::vector<tn::DictItem> items = tn::dict_pairs(outputs);
    if (auto refused = overflow_refusal(items, inputs)) return std::move(*refused);
    std::vector<tn::OutputEntry> entries = output_entries(items);
    const double residual = residual_of(check_inputs_dict(inputs), outputs);
    if (!(residual <= tn::solved_residual_limit))
        if (auto refused = underflow_refusal(items)) return std::move(*refused);
    // "not at most" the limit, so that NaN is reported as well
    if (!(residual <= tn::solved_residual_limit) && debug_reports_enabled())
        debug_report("check failed: residual " + residual_text(residual));
    return tn::RunOutputs{std::move(entries), residual};
}

}  // namespace

RunResult finish_procedure(tn::ValueResult body_result, const tn::InputMap& inputs, ValueCheck check) {
    return finished(body_result, inputs, [check](const RuntimeValue& in, const RuntimeValue& out) {
        return check_residual(check(in, out));
    });
}

RunResult finish_procedure(tn::ValueResult body_result, const tn::InputMap& inputs, FloatCheck check) {
    return finished(body_result, inputs, check);
}

}  // namespace ee
