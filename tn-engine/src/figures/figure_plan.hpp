// The plan of a solved answer that every engine renderer reads: its outputs,
// the numbers a figure plots, the phrase that states it and the declared
// inputs; and what a renderer gives back. The planner fills the plan once per
// figures request; re-solves and sweeps are the budget's and the sweep inputs'.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_readers.hpp"
#include "tn/input_value.hpp"

namespace tn {

struct Answer;
struct InputSpec;
struct SubjectModel;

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

// Reading the answer
std::string primary_output_symbol(const SubjectModel& model, std::string_view key, const Answer& answer);
std::vector<PlotTarget> plot_targets(std::span<const OutputRecord> outputs, std::string_view primary);
std::optional<std::string> label_output(std::span<const OutputRecord> outputs);
std::string answer_phrase(std::span<const OutputRecord> outputs, std::string_view primary,
                          std::span<const PlotTarget> targets);
// The display name of a target: the symbol, or "{symbol}[{index + 1}]".
std::string target_display_name(const PlotTarget& target);

// The declared inputs of the capability (procedure first, then relation).
std::vector<InputDescriptor> input_descriptors(const SubjectModel& model, std::string_view key);

}  // namespace tn
