#include "support/procedure_frame.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace ee {

using tn::RunResult;
using tn::RuntimeValue;

constexpr double solved_residual_limit = 1e-9;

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

// Steps before the check: a refusal, a defect, or the outputs of a dict.
std::optional<RunResult> unfinished_result(const tn::ValueResult& body_result) {
    if (!body_result) {
        const tn::RuntimeError& error = body_result.error();
        if (error.kind == tn::ErrorKind::Value) return tn::RunRefused{error.message};
        if (debug_reports_enabled()) debug_report("internal error: " + runtime_error_debug(error));
        return tn::RunNotHandled{};
    }
    if (!body_result->is(tn::ValueKind::Dict)) return tn::RunNotHandled{};
    return std::nullopt;
}

std::vector<tn::OutputEntry> output_entries(const RuntimeValue& outputs) {
    const std::vector<tn::DictItem> items = tn::dict_pairs(outputs);
    std::vector<tn::OutputEntry> entries;
    entries.reserve(items.size());
    for (const auto& [key, value] : items) entries.push_back({tn::value_str(key), tn::value_to_json(value)});
    return entries;
}

RunResult outputs_with_residual(std::vector<tn::OutputEntry> entries, double residual) {
    // "not at most" the limit, so that NaN is reported as well
    if (debug_reports_enabled() && !(residual <= solved_residual_limit))
        debug_report("check failed: residual " + residual_text(residual));
    return tn::RunOutputs{std::move(entries), residual};
}

}  // namespace

RunResult finish_procedure(tn::ValueResult body_result, const tn::InputMap& inputs, ValueCheck check) {
    if (auto done = unfinished_result(body_result)) return std::move(*done);
    const RuntimeValue& outputs = *body_result;
    std::vector<tn::OutputEntry> entries = output_entries(outputs);
    const double residual = check_residual(check(check_inputs_dict(inputs), outputs));
    return outputs_with_residual(std::move(entries), residual);
}

RunResult finish_procedure(tn::ValueResult body_result, const tn::InputMap& inputs, FloatCheck check) {
    if (auto done = unfinished_result(body_result)) return std::move(*done);
    const RuntimeValue& outputs = *body_result;
    std::vector<tn::OutputEntry> entries = output_entries(outputs);
    const double residual = check(check_inputs_dict(inputs), outputs);
    return outputs_with_residual(std::move(entries), residual);
}

}  // namespace ee
