// Shared by the structures' figure tests: plans built from real solves (the
// subject model, or a small fixture model whose outputs have shapes no landed
// capability gives: complex roots, genotype scores, letter checksums), plans
// built by hand, and a check that a body is clean SVG.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_plan.hpp"
#include "figures/solve_budget.hpp"
#include "pack/procedure.hpp"

namespace tn::test {

// The fixture model: "quadratic_roots" (a, b, c numbers; r1, r2 as {"re", "im"},
// largest_radius), "cross" (P1, P2 genotype texts; score, and scores: the score and its double), "checksum"
// (values text; sum of the text's bytes), "all_ones" (f text; holds, true when f writes no 0, and two
// dictionary outputs).
const SubjectModel& structures_model();

// A request solved and planned as the planner plans it; the answer and the
// inputs live in the record, which must not move after the plan is taken.
struct SolvedRequest {
    const SubjectModel* model = nullptr;
    std::string key;
    std::vector<NamedInput> inputs;
    Answer answer;
    FigurePlan plan;
};
void solve_and_plan(SolvedRequest& request, const SubjectModel& model, std::string_view key,
                    std::vector<NamedInput> inputs);
SolveBudget unlimited_budget(const SolvedRequest& request, std::uint64_t max_solves = 400);

// A declared input of a hand-made plan; the caller keeps the declaration alive.
InputSpec declared_spec(std::string_view symbol, InputType type);
InputDescriptor descriptor_of(const InputSpec& spec, std::string_view si_unit = "");
OutputRecord output_of(std::string_view symbol, std::string_view json, std::string_view unit = "",
                       std::string_view meaning = "");

// Well-formed XML (checked by xmllint) and no non-finite number written.
bool is_clean_svg_body(const std::string& body);
std::size_t count_of(const std::string& text, std::string_view part);

}  // namespace tn::test
