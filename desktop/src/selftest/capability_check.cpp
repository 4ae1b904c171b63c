// One capability at its worked example, the way the window computes it, under
// a guard of its own: a panic inside loading, computing or drawing marks the
// capability crashed and the self-test goes on. A native fault is not caught;
// it ends the process with its crash report.
#include <fmt/format.h>
#include <chrono>
#include <exception>

#include "platform/threads.hpp"
#include "program/crash_report.hpp"
#include "selftest/selftest.hpp"

namespace torven {

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count() * 1000.0;
}

}  // namespace

CapabilityCheck check_capability(const SelftestSources& sources, const ModelRow& row, std::string_view key,
                                 bool verbose, const std::function<void(std::string_view)>& write_err) {
    CapabilityCheck check;
    check.path = fmt::format("{}/{}", row.id, key);
    const Clock::time_point start = Clock::now();
    bool found = false;
    ComputeResult answer;
    std::vector<FigureImage> figures;
    try {
        if (std::optional<CapabilityRecord> record = sources.load_capability(key)) {
            found = true;
            answer = sources.compute_capability(row, *record);
            if (answer.solved) figures = sources.draw_figures(row, answer.request_text);
        }
    } catch (...) {
        check.crashed = true;
        if (verbose)
            write_err(fmt::format("panic in thread {}: {}", current_thread_name(),
                                  panic_message(std::current_exception())));
    }
    check.milliseconds = milliseconds_between(start, Clock::now());
    if (check.crashed) return check;
    if (!found) {
        check.not_answered = fmt::format("{}: not in the model's data", check.path);
        return check;
    }
    if (!answer.solved) {
        check.not_answered = fmt::format("{}: {} {}", check.path, answer.outcome, answer.message);
        return check;
    }
    check.solved = true;
    check.explained = answer.explanation.has_value();
    check.figures = figures.size();
    for (const FigureImage& figure : figures)
        if (!figure.raster) check.figures_not_drawn.push_back(fmt::format("{}#{}", check.path, figure.slug));
    return check;
}

ModelCheck check_model(std::size_t model_index, std::string_view model_id,
                       std::span<const CapabilityCheck> checks) {
    ModelCheck model;
    model.model_index = model_index;
    // Nothing checked is no pass: a catalogue that lost the model's row would otherwise give 0 of 0 solved.
    if (checks.empty())
        model.not_answered.push_back(fmt::format("{}: no capabilities in the catalogue", model_id));
    double first_start = 0, last_end = 0;
    for (const CapabilityCheck& check : checks) {
        if (model.capabilities == 0 || check.started_ms < first_start) first_start = check.started_ms;
        last_end = std::max(last_end, check.ended_ms);
        ++model.capabilities;
        // Strictly greater: among equal times the first in catalogue order stays.
        if (check.milliseconds > model.slowest) {
            model.slowest = check.milliseconds;
            model.slowest_path = check.path;
        }
        if (check.crashed) model.crashed.push_back(check.path);
        if (check.not_answered) model.not_answered.push_back(*check.not_answered);
        if (check.solved) ++model.solved;
        if (check.explained) ++model.explained;
        if (check.figures > 0) ++model.capabilities_with_figures;
        model.figures += check.figures;
        model.figures_not_drawn.insert(model.figures_not_drawn.end(), check.figures_not_drawn.begin(),
                                       check.figures_not_drawn.end());
    }
    model.milliseconds = model.capabilities == 0 ? 0 : last_end - first_start;
    return model;
}

}  // namespace torven
