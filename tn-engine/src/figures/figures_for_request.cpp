// The engine's figures entry: the request read, the thread's last solved answer
// reused when it is this very request's, and the planner's figures written as JSON.
#include "engine/last_solved.hpp"
#include "figures/figure_planner.hpp"
#include "figures/figures_entry.hpp"
#include "tn/engine.hpp"

namespace tn {

std::string figures_for_request(const SubjectModel& model, std::string_view request_text) {
    const std::optional<FigureRequest> request = read_figure_request(request_text);
    if (!request) return "[]";
    // A copy: the planner's solves must not see the slot change under them.
    std::optional<Answer> cached_answer;
    std::optional<CachedAnswer> cached;
    if (const LastSolved* last = last_solved_for(request->identity)) {
        cached_answer = last->answer;
        cached = CachedAnswer{&*cached_answer, last->work};
    }
    std::vector<Figure> figures;
    plan_figures(figures, model, request->key, request->inputs, request->target.value_or(std::string()),
                 request->budget, request->ms, cached, request->clock);
    return figures_json(figures);
}

}  // namespace tn
