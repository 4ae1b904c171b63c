// The numbers of a request that a re-solve may move (whole number inputs,
// entries of vectors and matrices, numbers written inside texts), how they are
// collected, probed and ranked, and the ranges, samples and labels of a sweep
// along one of them. The plan and the budget they work with have their own headers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/figure_readers.hpp"
#include "tn/input_value.hpp"

namespace tn {

struct FigurePlan;
struct InputDescriptor;
struct SolveBudget;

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
    std::size_t subject_figures = 0;         // how many subject figures were kept
    std::vector<std::string> subject_kinds;  // their kinds, in order
    bool first_sweep_drawn = false;          // set by the first sweep stage
};

// The request's inputs with this number set to x, written as text that
// coercion reads back in the input's own unit; nothing is added when the name
// is absent.
std::vector<NamedInput> knob_input_changes(std::span<const NamedInput> inputs, const SweepInput& input,
                                           double x);

// Collecting
// The quantities inside a text: at most two element values, each the last word
// of an element (elements are parted by ';', ',' or a line end) that has a name
// before it and is a run of 1 to 6 ASCII digits, as (value, start byte, end byte).
struct TextNumber {
    double value = 0.0;
    std::size_t start = 0;
    std::size_t end = 0;
};
std::vector<TextNumber> text_numbers(std::string_view text);
// The distinct node names of the request's edges inputs, in order of appearance.
std::vector<std::string> edge_node_names(const FigurePlan& plan);
// False for a number or vector input whose whole value names a node of the
// request's edges; true otherwise (and when no descriptor has its name).
bool keep_sweep_input(std::span<const std::string> node_names, std::span<const InputDescriptor> descriptors,
                      const SweepInput& input);
// Collects, merges, filters and caps the sweep inputs; `remaining` is
// remaining_solves at this point.
std::vector<SweepInput> collect_sweep_inputs(const FigurePlan& plan, std::uint64_t remaining);

// Probing
// Fills the tracked outputs and the text outputs with their baselines.
void fix_compared_outputs(ProbeResults& results, const FigurePlan& plan);
// Probes the sweep inputs and fills `results.ranked`; the tracked and text
// outputs must be fixed first.
void probe_and_rank(SolveBudget& budget, const FigurePlan& plan, std::vector<SweepInput> inputs,
                    ProbeResults& results);

// Ranges, samples and labels of a sweep input
std::pair<double, double> sweep_range(const SweepInput& input);
std::vector<double> sweep_samples(const SweepInput& input, std::size_t count);
// The order of visiting n samples: both ends, then midpoints, breadth first.
std::vector<std::size_t> sample_order(std::size_t n);
std::string sweep_input_label(const SweepInput& input);
std::string sweep_axis_title(const SweepInput& input);

}  // namespace tn
