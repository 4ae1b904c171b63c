// What every stage of the planner works with: the budget it spends, the plan it
// reads, what probing found, and the engine figures so far with the texts a new
// one is wrapped in. The planner makes one context and passes it to each stage.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "tn/figure.hpp"

namespace tn {

struct FigureBody;
struct FigurePlan;
struct ProbeResults;
struct SolveBudget;

struct StageContext {
    SolveBudget& budget;
    const FigurePlan& plan;
    ProbeResults& probes;
    std::string_view inputs_sentence;  // ends every caption
    std::string_view figure_key;       // the capability key as figure names write it
    std::vector<Figure>& engine_list;  // the engine figures added so far
};

// add_engine_figure with the context's sentence, key and list.
void add_stage_figure(StageContext& stage, std::string_view kind, const std::optional<FigureBody>& body);

}  // namespace tn
