// A figure of an answer, and the context in which a subject model draws its own:
// which capability was solved, with which inputs, what came out, and a counter of
// the further solves its figures may make. The operations on the context (the
// re-solves and the readers of its answer and inputs) are declared beside it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/answer.hpp"
#include "tn/input_value.hpp"
#include "tn/typed_input.hpp"

namespace tn {

struct SubjectModel;

// One figure: a whole SVG document with its names; the figures entry writes the
// members in this order.
struct Figure {
    std::string slug;
    std::string kind;
    std::string title;    // unescaped
    std::string svg;      // the whole document
    std::string caption;  // unescaped; escaped inside the document's desc
};

// One change of a request's inputs before a re-solve.
struct InputChange {
    std::string_view name;
    InputValue value;
};

// One call of the subject's figures entry. The planner owns what the references
// point to; the entry receives the context mutably, since re-solves advance
// `solves_used`, which never passes `solve_limit`.
struct FigureContext {
    const SubjectModel& model;
    std::string key;
    std::span<const NamedInput> inputs;
    const Answer& answer;
    std::optional<std::string> target;
    std::uint64_t solves_used = 0;
    std::uint64_t solve_limit = 400;
};

// One number to set before a re-solve: the input's symbol and its value as a Float.
struct NumberChange {
    std::string_view name;
    double value;
};

// Re-solves through the context. Each starts one counted solve while solves_used
// is below solve_limit and gives the answer only when it is "SOLVED"; past the
// limit, or for a non-finite number, nothing is solved and the result is none.
// The changes replace the first input of their name or are appended, in order.
std::optional<Answer> resolve_with(FigureContext& context, const std::vector<InputChange>& changes);
std::optional<Answer> resolve_with_numbers(FigureContext& context,
                                           const std::vector<NumberChange>& pairs);  // one or two
// Another capability (or the same) with exactly these inputs and no target.
std::optional<Answer> solve_with_inputs(FigureContext& context, std::string_view key,
                                        const std::vector<NamedInput>& inputs);
// One re-solve per sample with the fixed change (zero or one) and then the input set
// to the sample; the points (sample, output) whose output is a finite number.
std::vector<std::pair<double, double>> sweep_output(FigureContext& context, std::string_view input_name,
                                                    std::span<const double> samples,
                                                    std::string_view output_name,
                                                    const std::vector<NumberChange>& fixed);

// Readers of an answer; none unless the number is there and finite (first match by symbol)
std::optional<double> output_number(const Answer& answer, std::string_view name);
std::optional<double> lookup_number(std::span<const SiValue> pairs, std::string_view name);
// A non-empty JSON array of finite numbers only.
std::optional<std::vector<double>> output_numbers(std::span<const AnswerValue> values, std::string_view name);

// Readers of the context's inputs, coerced by the capability's declaration
std::optional<TypedInput> coerced_input(const FigureContext& context, std::string_view name);
std::optional<TypedMatrix> input_matrix_a(const FigureContext& context);  // at least one row, all finite
std::optional<std::string> input_text(const FigureContext& context, std::string_view name);
// The SI unit of a declared input's quantity kind as the pack gives it ("ohm", "1");
// empty for an undeclared input or a kind the pack does not list.
std::string input_unit(const FigureContext& context, std::string_view name);
// The declared meaning of one of the capability's outputs; none when it is not declared.
std::optional<std::string> output_meaning(const FigureContext& context, std::string_view symbol);
// A finite number or an integer as a list of one; a vector when every entry is finite.
std::optional<std::vector<double>> input_numbers(const FigureContext& context, std::string_view name);

// Caption texts
// " Your inputs: R1 = 4700, Vin = 12 V." over the first eight inputs; empty for none.
std::string your_inputs_sentence(std::span<const NamedInput> inputs);
// Integer, Float (repr), boolean or text; none for null, numbers as JSON text, lists, objects.
std::optional<std::string> input_value_text(const InputValue& value);

// A subject figure: slug "{key}-{kind}" and id "tnm-{key}-{kind}" with the key's "_"
// written "-"; the caption completed with the SI sentence of the answer's primary
// value (unless its text is already there) and the inputs sentence.
Figure make_model_figure(const FigureContext& context, std::string_view kind, std::string_view title,
                         std::string_view caption, std::string_view body, double height);

}  // namespace tn
