// The figure planner's records and entries: the budget of re-solves that every
// engine figure spends, the plan of the answer that every renderer reads, the
// numbers of the request that a re-solve may move, and what probing found out
// about them. The planner fills these once per figures request; the stages and
// renderers read them and spend the budget.
#pragma once
#include <chrono>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figure_readers.hpp"
#include "tn/answer.hpp"
#include "tn/figure.hpp"
#include "tn/input_value.hpp"
#include "tn/json_value.hpp"
#include "tn/subject_model.hpp"

namespace tn {

struct InputSpec;

using SolveClock = std::chrono::steady_clock;

// The re-solves of one figures request: a count of solves, an allowance of
// runtime work measured against the first solve, and a wall clock of 250 ms.
struct SolveBudget {
    std::optional<double> ms{};                 // one solve's milliseconds; only finite and > 0
    std::optional<std::uint64_t> first_cost{};  // work of one solve, >= 2000; present = calibrated
    SolveClock::time_point start{};
    const SubjectModel* model = nullptr;
    std::string key{};
    std::optional<std::string> target{};
    std::uint64_t solves = 0;        // started through resolve_at, the uncapped first included
    std::uint64_t max_solves = 400;  // 1 to 400
    std::uint64_t capped_work = 0;
    std::uint64_t capped_solves = 0;
    std::uint64_t work_used = 0;  // charged against the allowance
    bool hit_work_cap = false;    // the latest solve ran out of its cap
    bool clock = true;            // the 250 ms apply
};

// The budget as the planner starts it: `budget` absent gives 400 with the clock
// and 120 without, then clamped to 1..400; `ms` is kept only when finite and > 0.
SolveBudget make_solve_budget(const SubjectModel& model, std::string_view key,
                              std::optional<std::string> target, std::optional<std::uint64_t> budget,
                              std::optional<double> ms, bool clock);
// The work a calibrated budget may spend in all (0 when uncalibrated).
std::uint64_t work_allowance(const SolveBudget& budget);
// The most solves the budget counts: 400 for a calibrated budget with `ms` and a
// first cost of at least 20000, else `max_solves`.
std::uint64_t solve_count_limit(const SolveBudget& budget);
// Whole microseconds from `start` to `now` (0 when `now` is earlier).
std::uint64_t budget_elapsed_us(const SolveBudget& budget, SolveClock::time_point now);
// The admission test of resolve_at (count, work and clock), changing nothing.
bool budget_admits(const SolveBudget& budget);
// Solves the budget's capability with these inputs under its work cap; the
// answer only when SOLVED. Sets the thread's work limit around the solve and
// gives it back unlimited.
std::optional<Answer> resolve_at(SolveBudget& budget, std::span<const NamedInput> inputs);
// How many more solves the budget affords now, by count, work and time.
std::uint64_t remaining_solves(const SolveBudget& budget);
std::uint64_t remaining_solves_at(const SolveBudget& budget, SolveClock::time_point now);

// One declared input of the capability, as the planner describes it.
struct InputDescriptor {
    std::optional<double> min{};
    std::optional<double> max{};
    const InputSpec* spec = nullptr;  // absent for a relation's symbols
    std::string symbol{};
    std::string meaning{};  // a relation symbol's description
    std::string type = "number";
    std::string si_unit{};               // empty for the kind "number" or a kind the pack lacks
    std::vector<std::string> choices{};  // "true", "false" for a boolean
    std::string label{};                 // the meaning, or the symbol when that is empty
};

// One number of the request that a re-solve can move: a whole number input, one
// entry of a vector or matrix input, or a number written inside a text input.
struct SweepInput {
    bool is_element = false;      // one entry of a vector or matrix input
    std::size_t entry_index = 0;  // its position, row by row for a matrix
    std::optional<double> min{};
    std::optional<double> max{};
    std::optional<double> step{};  // a fine step (0.5 or 1) that answered in probing
    bool is_matrix = false;
    std::size_t row_width = 0;  // the matrix's first-row length
    std::string input_name{};
    std::string label{};  // what figures call this number (its description)
    std::string unit{};
    std::vector<double> list_values{};  // an entry's whole input, flattened row by row
    std::vector<PlotTarget> targets{};  // set by probing: what a sweep plots
    // For a number inside a text: the whole text, and the byte offsets where the
    // number starts and where the text after it starts.
    std::optional<std::string> text_template{};
    std::size_t prefix_end = 0;
    std::size_t suffix_start = 0;
    std::optional<std::string> watched_output{};   // set by probing: a discrete output
    std::optional<std::vector<double>> presets{};  // the values to sample, on a low budget
    double value = 0.0;
    bool is_integer = false;
    bool wide = false;         // answered at v +- 2|v|: the range is symmetric about v
    bool logarithmic = false;  // answered at v/10 .. 10v, or presets were set
    bool stepped = false;      // answered in unit steps outward from v
};

// What every engine renderer reads about the solved answer.
struct FigurePlan {
    const Answer* answer = nullptr;
    std::string primary{};  // the primary output symbol; may be empty
    std::vector<OutputRecord> outputs{};
    std::vector<PlotTarget> targets{};  // 0 to 4; the first is the main one
    std::string phrase{};               // at most 64 characters
    std::vector<InputDescriptor> descriptors{};
    std::optional<std::string> label_output{};
    std::span<const NamedInput> inputs{};  // the request's, in request order
};

// What a renderer gives for one figure; add_engine_figure makes it a Figure.
struct FigureBody {
    std::string title;
    std::string body;  // the SVG body, without the document around it
    std::string caption;
};

struct RankedInput {
    double score = 0.0;
    SweepInput input{};
};

// What the planner learned before its stages run, read (and partly updated) by
// the stages of the sweeps and the structures.
struct ProbeResults {
    std::vector<RankedInput> ranked{};  // highest score first
    // The outputs each probe re-solve is compared on (0 to 12), with their
    // numbers in the answer.
    std::vector<PlotTarget> tracked{};
    std::vector<std::optional<double>> tracked_baselines{};
    // The discrete outputs watched for a change (0 to 4), with their short texts
    // in the answer.
    std::vector<std::string> text_outputs{};
    std::vector<std::optional<std::string>> text_baselines{};
    std::size_t subject_figures = 0;  // how many subject figures were kept
    bool first_sweep_drawn = false;   // set by the first sweep stage
};

// Re-solve input lists: the request's inputs with one number set to x (written
// as text that coercion reads back in the input's own unit), or with one input
// replaced by a text. No entry is added when the name is absent.
std::vector<NamedInput> knob_input_changes(std::span<const NamedInput> inputs, const SweepInput& input,
                                           double x);
std::vector<NamedInput> replace_input_text(std::span<const NamedInput> inputs, std::string_view name,
                                           std::string_view text);
// False for a number or vector input whose whole value names a node of the
// request's edges; true otherwise (and when no descriptor has its name).
bool keep_sweep_input(std::span<const std::string> node_names, std::span<const InputDescriptor> descriptors,
                      const SweepInput& input);

// Reading the answer.
std::string primary_output_symbol(const SubjectModel& model, std::string_view key, const Answer& answer);
std::vector<PlotTarget> plot_targets(std::span<const OutputRecord> outputs, std::string_view primary);
std::optional<std::string> label_output(std::span<const OutputRecord> outputs);
std::string answer_phrase(std::span<const OutputRecord> outputs, std::string_view primary,
                          std::span<const PlotTarget> targets);
// Fills the tracked outputs and the text outputs with their baselines.
void fix_compared_outputs(ProbeResults& results, const FigurePlan& plan);
// The display name of a target: the symbol, or "{symbol}[{index + 1}]".
std::string target_display_name(const PlotTarget& target);

// The declared inputs of the capability (procedure first, then relation).
std::vector<InputDescriptor> input_descriptors(const SubjectModel& model, std::string_view key);
// The numbers inside a text: at most two runs of 1 to 6 ASCII digits, each as
// (value, start byte, end byte).
struct TextNumber {
    double value = 0.0;
    std::size_t start = 0;
    std::size_t end = 0;
};
std::vector<TextNumber> text_numbers(std::string_view text);
// The distinct node names of the request's edges inputs, in order of appearance.
std::vector<std::string> edge_node_names(const FigurePlan& plan);
// Collects, merges, filters and caps the sweep inputs; `remaining` is
// remaining_solves at this point.
std::vector<SweepInput> collect_sweep_inputs(const FigurePlan& plan, std::uint64_t remaining);

// Probes the sweep inputs and fills `results.ranked`; the tracked and text
// outputs must be fixed first.
void probe_and_rank(SolveBudget& budget, const FigurePlan& plan, std::vector<SweepInput> inputs,
                    ProbeResults& results);

// Ranges, samples and labels of a sweep input.
std::pair<double, double> sweep_range(const SweepInput& input);
std::vector<double> sweep_samples(const SweepInput& input, std::size_t count);
// The order of visiting n samples: both ends, then midpoints, breadth first.
std::vector<std::size_t> sample_order(std::size_t n);
inline std::vector<std::size_t> spread_order(std::size_t n) {
    return sample_order(n);
}
std::string sweep_input_label(const SweepInput& input);
std::optional<std::complex<double>> complex_from_json(const JsonValue& value);
std::string sweep_axis_title(const SweepInput& input);
std::string output_label(std::span<const OutputRecord> outputs, std::string_view symbol);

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
