// The re-solves of the subject's figures: each one counted against the context's
// limit before it runs, so that a figure that fails many solves still stops.
#include <cmath>

#include "engine/solve.hpp"
#include "tn/figure.hpp"

namespace tn {
namespace {

std::optional<Answer> counted_solve(FigureContext& context, std::string_view key,
                                    std::span<const NamedInput> inputs,
                                    const std::optional<std::string>& target) {
    if (context.solves_used >= context.solve_limit) return std::nullopt;
    ++context.solves_used;
    Answer answer;
    solve(answer, context.model, key, inputs, target, AnswerDetail::Outputs);
    if (answer.outcome != outcome::solved) return std::nullopt;
    return answer;
}

void apply_change(std::vector<NamedInput>& inputs, const InputChange& change) {
    for (NamedInput& input : inputs) {
        if (input.name == change.name) {
            input.value = change.value;
            return;
        }
    }
    inputs.push_back({std::string(change.name), change.value});
}

}  // namespace

std::optional<Answer> resolve_with(FigureContext& context, const std::vector<InputChange>& changes) {
    // Past the limit nothing is solved, so the copy is not worth making.
    if (context.solves_used >= context.solve_limit) return std::nullopt;
    std::vector<NamedInput> inputs(context.inputs.begin(), context.inputs.end());
    for (const InputChange& change : changes) apply_change(inputs, change);
    return counted_solve(context, context.key, inputs, context.target);
}

std::optional<Answer> resolve_with_numbers(FigureContext& context, const std::vector<NumberChange>& pairs) {
    std::vector<InputChange> changes;
    changes.reserve(pairs.size());
    for (const NumberChange& pair : pairs) {
        if (!std::isfinite(pair.value)) return std::nullopt;
        changes.push_back({pair.name, InputValue::floating(pair.value)});
    }
    return resolve_with(context, changes);
}

std::optional<Answer> solve_with_inputs(FigureContext& context, std::string_view key,
                                        const std::vector<NamedInput>& inputs) {
    return counted_solve(context, key, inputs, std::nullopt);
}

std::vector<std::pair<double, double>> sweep_output(FigureContext& context, std::string_view input_name,
                                                    std::span<const double> samples,
                                                    std::string_view output_name,
                                                    const std::vector<NumberChange>& fixed) {
    std::vector<std::pair<double, double>> points;
    // The swept pair comes last, so a fixed pair of the same name is overridden.
    std::vector<NumberChange> pairs = fixed;
    pairs.push_back({input_name, 0.0});
    for (const double x : samples) {
        pairs.back().value = x;
        const std::optional<Answer> answer = resolve_with_numbers(context, pairs);
        if (!answer) continue;
        if (const std::optional<double> y = output_number(*answer, output_name)) points.emplace_back(x, *y);
    }
    return points;
}

}  // namespace tn
