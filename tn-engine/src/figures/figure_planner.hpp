// The planner's entry: the figures of one solved request, the subject's first
// and then the engine's, within the budget of re-solves. The figures entry
// (tn/engine.hpp) reads the request and calls it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tn/figure.hpp"
#include "tn/input_value.hpp"

namespace tn {

struct Answer;
struct SubjectModel;

// An answer the figures entry found in the thread's LastSolved slot, with the
// work of the solve that made it.
struct CachedAnswer {
    const Answer* answer = nullptr;
    std::uint64_t work = 0;
};

// Appends the figures of a solved request to `out`: at most four subject
// figures, then at most four engine figures. Never fails; a problem gives a
// shorter or an empty list.
void plan_figures(std::vector<Figure>& out, const SubjectModel& model, std::string_view key,
                  std::span<const NamedInput> inputs, std::string_view target,
                  std::optional<std::uint64_t> budget, std::optional<double> ms,
                  std::optional<CachedAnswer> cached, bool clock);

}  // namespace tn
