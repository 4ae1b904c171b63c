// Two roads to a truth table: a text of assignments is respelled row by row as
// the user wrote it; formulas have their variables replaced by constants that a
// first probe found the capability accepts.
#include "figures/truth_figure.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/solve_budget.hpp"
#include "figures/structure_inputs.hpp"
#include "figures/word_prefixes.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"
#include "tn/truth_chart.hpp"

namespace tn {
namespace {

// Draws a truth table, or a Karnaugh map above four variables, by solving the request again for
// its rows. draw_truth_figure gathers the text inputs and goes to assignment_figure for the first
// one that reads as assignments, or else to formula_figure. Both number the rows through the same
// bit order, write a row's values back into the input text and read one output through
// resolved_reading. Each compares the remaining solves with its number of rows before it starts,
// and a row whose solve gives nothing readable becomes an empty cell instead of ending the figure.
constexpr std::size_t most_table_variables = 4;
constexpr std::size_t most_variables = 6;
constexpr std::size_t most_formulas = 3;

// Returns copies of the texts in request order. Formula later points at these elements, so the
// vector must stay alive and unchanged while a figure is built.
std::vector<TextInput> text_inputs_of(const FigurePlan& plan) {
    std::vector<TextInput> texts;
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr || descriptor->type != "text") continue;
        if (auto text = input_value_text(input.value)) texts.push_back({input.name, std::move(*text)});
    }
    return texts;
}

// A finite number as itself, a Boolean as 1 or 0.
std::optional<double> readable_value(const JsonValue& value) {
    if (value.is_bool()) return value.as_bool() ? 1.0 : 0.0;
    return json_finite_number(value);
}

const OutputRecord* find_output(std::span<const OutputRecord> outputs, std::string_view symbol) {
    for (const OutputRecord& output : outputs)
        if (output.symbol == symbol) return &output;
    return nullptr;
}

// The plan's primary output wins if it passes the test; otherwise the first passing output in plan
// order is taken. The pointer refers to the plan's own records.
template <typename Test>
const OutputRecord* primary_or_first(const FigurePlan& plan, Test test) {
    if (const OutputRecord* primary = find_output(plan.outputs, plan.primary);
        primary != nullptr && test(*primary))
        return primary;
    for (const OutputRecord& output : plan.outputs)
        if (test(output)) return &output;
    return nullptr;
}

std::optional<double> resolved_reading(SolveBudget& budget, const std::vector<NamedInput>& inputs,
                                       std::string_view symbol) {
    auto answer = resolve_at(budget, inputs);
    if (!answer) return std::nullopt;
    // Needs a budget with a model, which draw_truth_figure checks before either path starts. The
    // records are local to this call, so a number is returned and not a pointer to the record.
    const auto outputs = output_readings(*budget.model, budget.key, std::move(*answer));
    const OutputRecord* output = find_output(outputs, symbol);
    // A failed solve, an output that is absent and a value that isn't a number or Boolean all end
    // as nullopt, and the callers treat them alike.
    return output == nullptr ? std::nullopt : readable_value(output->value);
}

bool bit_of(std::size_t row, std::size_t variable, std::size_t n) {
    // The first variable is the highest bit: with 3 variables, row 5 is 101, so the first and
    // third are true and the second is false. variable must be below n, or the unsigned
    // subtraction wraps.
    return ((row >> (n - 1 - variable)) & 1U) != 0;
}

bool is_upper_ascii(char c) {
    return c >= 'A' && c <= 'Z';
}

// A row's value spelled the way the user spelled the value at that place.
std::string spelled_like(std::string_view user, bool bit) {
    const std::string lowered = ascii_lower(user);
    std::string out;
    if (lowered == "1" || lowered == "0")
        out = bit ? "1" : "0";
    else if (lowered == "t" || lowered == "f")
        out = bit ? "t" : "f";
    else
        out = bit ? "true" : "false";
    // Case is applied once the word is chosen: with a false bit TRUE gives FALSE, True gives False
    // and t gives f. An empty text passes all_of, so front() isn't reached for it.
    if (std::all_of(user.begin(), user.end(), is_upper_ascii)) {
        out = ascii_upper(out);
    } else if (is_upper_ascii(user.front())) {
        out.front() = ascii_upper(out.front());
    }
    return out;
}

bool is_true_text(std::string_view value) {
    // The reading counterpart of spelled_like; a word not listed here counts as false.
    const std::string lowered = ascii_lower(value);
    return lowered == "true" || lowered == "t" || lowered == "1";
}

std::string rewritten_assignments(const std::string& text, const std::vector<ValueAssignment>& assignments,
                                  std::size_t row) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t j = 0; j < assignments.size(); ++j) {
        const ValueAssignment& a = assignments[j];
        // Copies what lies between the values untouched, so names, blanks and separators stay as
        // the user wrote them. The assignments must be in text order without overlap, because this
        // length is an unsigned difference. With A=1, B=0 and row 1, the bits 0 and 1 give A=0,
        // B=1.
        out.append(text, at, a.value_start - at);
        out += spelled_like(std::string_view(text).substr(a.value_start, a.value_end - a.value_start),
                            bit_of(row, j, assignments.size()));
        at = a.value_end;
    }
    out.append(text, at);
    return out;
}

std::string chosen_label(const FigurePlan& plan, const OutputRecord& chosen) {
    return output_label(plan.outputs, chosen.symbol);
}

std::optional<FigureBody> assignment_figure(SolveBudget& budget, const FigurePlan& plan,
                                            const TextInput& input,
                                            const std::vector<ValueAssignment>& assignments,
                                            const OutputRecord& chosen) {
    const std::size_t k = assignments.size();
    const std::size_t rows = std::size_t{1} << k;
    // The user's own row needs no solve, hence the + 1: three assignments make 8 rows and need 7
    // solves.
    if (remaining_solves(budget) + 1 < rows) return std::nullopt;
    std::vector<std::string> variables;
    std::size_t user_row = 0;
    for (const ValueAssignment& a : assignments) {
        variables.push_back(a.name);
        // Shifting in one bit per assignment puts the first one highest, the same order as bit_of.
        // Values 1, 0, 1 build 1, then 2, then 5, so row 5 is the user's.
        user_row =
            (user_row << 1) |
            (is_true_text(std::string_view(input.text).substr(a.value_start, a.value_end - a.value_start))
                 ? 1U
                 : 0U);
    }
    const std::optional<double> own = readable_value(chosen.value);
    BarSeries column{chosen.symbol, {}};
    for (std::size_t r = 0; r < rows; ++r) {
        // The answer already at hand is used for this row, so the ringed cell agrees with what the
        // user was shown.
        if (r == user_row) {
            column.values.push_back(own);
            continue;
        }
        column.values.push_back(resolved_reading(
            budget,
            replace_input_text(plan.inputs, input.name, rewritten_assignments(input.text, assignments, r)),
            chosen.symbol));
    }
    const auto present = std::count_if(column.values.begin(), column.values.end(),
                                       [](const auto& v) { return v.has_value(); });
    // The user's row has a value already, so this asks for at least one other row that answered.
    if (present < 2) return std::nullopt;
    // Empty cells aren't counted here, though the caption still sets this count against the total
    // number of rows.
    const auto nonzero = std::count_if(column.values.begin(), column.values.end(),
                                       [](const auto& v) { return v.has_value() && *v != 0.0; });
    const bool is_map = k > most_table_variables;

    FigureBody figure;
    figure.body = is_map ? draw_karnaugh_map(variables, column.values, user_row, plan.phrase)
                         : draw_truth_table(variables, {column}, user_row, plan.phrase);
    figure.title = fmt::format("Truth table: {} for every value of {}", chosen.symbol,
                               ellipsize(text_join(variables, ", "), 40));
    figure.caption = fmt::format(
        "{} for each of the {} assignments of 0 and 1 to {}{}, each computed with that assignment as {} and your other inputs as entered; {} of {} give a nonzero value. "
        "{}: your {} ({}) gives {} = {}.",
        capitalize_first(before_parenthesis(chosen_label(plan, chosen))), rows, text_join(variables, ", "),
        is_map ? " (cells ordered as a Karnaugh map)" : "", input.name, nonzero, rows,
        is_map ? "Ringed cell" : "Ringed row", input.name, ellipsize(input.text, 40), chosen.symbol,
        own ? figure_number_text(*own, 4) : std::string());
    return figure;
}

// The pointer refers to an element of the caller's text list, and the variable uses are byte
// offsets into that element's text, so neither may outlive or change apart from the other.
struct Formula {
    const TextInput* input;
    ExpressionVariables variables;
};

// The formula with each variable written as the row's constant.
std::string substitute_variables(const Formula& formula, const std::vector<std::string>& variables,
                                 std::size_t row, const std::string& true_text,
                                 const std::string& false_text) {
    const std::string& text = formula.input->text;
    std::string out;
    std::size_t at = 0;
    for (const VariableUse& use : formula.variables.uses) {
        out.append(text, at, use.start - at);
        auto found = std::find(variables.begin(), variables.end(), use.name);
        // The bit comes from the variable's place in the merged list of all formulas, not from its
        // place in this one. With variables p, q, r and row 4 (100), "p and q" becomes "1 and 0"
        // when the constants are 1 and 0.
        const bool bit = found != variables.end() &&
                         bit_of(row, static_cast<std::size_t>(found - variables.begin()), variables.size());
        out += bit ? true_text : false_text;
        at = use.end;
    }
    out.append(text, at);
    return out;
}

std::vector<NamedInput> with_formula_texts(std::span<const NamedInput> inputs,
                                           const std::vector<Formula>& formulas, const std::string& text) {
    std::vector<NamedInput> out(inputs.begin(), inputs.end());
    // Gives each formula the same text, starting every round from the previous result so that
    // earlier replacements are kept.
    for (const Formula& formula : formulas) out = replace_input_text(out, formula.input->name, text);
    return out;
}

// The spelling of true and false that the capability accepted, with the output's reading when all
// formulas are true. That reading is what later rows are compared with.
struct Constants {
    std::string true_text;
    std::string false_text;
    double reference;
};

std::optional<Constants> probe_constant(SolveBudget& budget, const FigurePlan& plan,
                                        const std::vector<Formula>& formulas, std::string_view symbol) {
    // Tries 1 and 0 first, then true and false, and stops at the first pair whose true form gives
    // a readable output. It costs one solve or two; the false form isn't tried here.
    for (const auto& [t, f] : {std::pair{"1", "0"}, std::pair{"true", "false"}})
        if (auto c = resolved_reading(budget, with_formula_texts(plan.inputs, formulas, t), symbol))
            return Constants{t, f, *c};
    return std::nullopt;
}

// The ringed row: the first output naming some of the variables with Boolean
// or numeric values, each variable's bit 1 for true or nonzero.
struct Ring {
    std::string symbol;
    std::size_t row;
    std::vector<bool> bits;
};

std::optional<Ring> ring_of(const FigurePlan& plan, const std::vector<std::string>& variables) {
    for (const OutputRecord& output : plan.outputs) {
        if (!output.value.is_object()) continue;
        const auto& members = output.value.members();
        // An object with more members than there are variables must hold a foreign name, so it is
        // passed over without looking at them.
        if (members.empty() || members.size() > variables.size()) continue;
        const bool fits = std::all_of(members.begin(), members.end(), [&](const JsonMember& m) {
            return std::find(variables.begin(), variables.end(), m.key) != variables.end() &&
                   (m.value.is_bool() || json_finite_number(m.value).has_value());
        });
        if (!fits) continue;
        Ring ring{output.symbol, 0, {}};
        for (const std::string& variable : variables) {
            const JsonValue* value = output.value.find(variable);
            // A variable that the output doesn't mention counts as false. With variables p, q, r
            // and an output holding p = true and r = 1, the bits are 1, 0, 1 and the ring is row
            // 5.
            const bool bit = value != nullptr && readable_value(*value).value_or(0.0) != 0.0;
            ring.bits.push_back(bit);
            ring.row = (ring.row << 1) | (bit ? 1U : 0U);
        }
        return ring;
    }
    return std::nullopt;
}

std::optional<FigureBody> formula_figure(SolveBudget& budget, const FigurePlan& plan,
                                         const std::vector<TextInput>& texts) {
    // Stricter than the choice in draw_truth_figure: only a Boolean output will do, so a numeric
    // primary output is passed over here for the first Boolean one.
    const OutputRecord* chosen =
        primary_or_first(plan, [](const OutputRecord& o) { return o.value.is_bool(); });
    if (chosen == nullptr) return std::nullopt;
    std::vector<Formula> formulas;
    for (const TextInput& text : texts)
        if (formulas.size() < most_formulas)
            if (auto variables = expression_variables(text.text))
                formulas.push_back({&text, std::move(*variables)});
    if (formulas.empty()) return std::nullopt;
    std::vector<std::string> variables;
    for (const Formula& formula : formulas)
        variables.insert(variables.end(), formula.variables.names.begin(), formula.variables.names.end());
    // One sorted list without duplicates gives all formulas the same bit order, so a row number
    // means the same assignment in each column. unique removes only neighbours, so the sort has to
    // come first.
    std::sort(variables.begin(), variables.end());
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    const std::size_t n = variables.size();
    if (n > most_variables) return std::nullopt;
    const std::size_t rows = std::size_t{1} << n;
    // Leaves room for one probing solve and one full column, the least that makes a table.
    if (remaining_solves(budget) < rows + 1) return std::nullopt;
    const auto constants = probe_constant(budget, plan, formulas, chosen->symbol);
    if (!constants) return std::nullopt;
    // All formulas are held true in this base, so that changing a single one shows its own effect
    // on the answer.
    const std::vector<NamedInput> base = with_formula_texts(plan.inputs, formulas, constants->true_text);

    std::vector<const Formula*> mattering;
    for (const Formula& formula : formulas) {
        const std::uint64_t left = remaining_solves(budget);
        // After this test's own solve there must be room for the columns already accepted, this
        // one and the answer column. With 8 rows and none accepted yet, 16 solves must remain, so
        // 17 are needed now. The check for zero keeps the unsigned subtraction from wrapping.
        if ((left > 0 ? left - 1 : 0) < (mattering.size() + 2) * rows) continue;
        auto value = resolved_reading(
            budget, replace_input_text(base, formula.input->name, constants->false_text), chosen->symbol);
        // A formula gets a column only if turning it false alone changes the answer; otherwise the
        // answer can't reveal its value. The stored pointer needs the formulas vector to stay as
        // it is from here on.
        if (value && *value != constants->reference) mattering.push_back(&formula);
    }
    std::vector<BarSeries> columns;
    for (const Formula* formula : mattering) {
        BarSeries column{formula->input->name, {}};
        for (std::size_t r = 0; r < rows; ++r) {
            auto value = resolved_reading(
                budget,
                replace_input_text(base, formula->input->name,
                                   substitute_variables(*formula, variables, r, constants->true_text,
                                                        constants->false_text)),
                chosen->symbol);
            // The formula isn't evaluated here but inferred: with the others held true, an answer
            // equal to the reference means it was true in this row, and a different one means
            // false. No answer leaves the cell empty.
            column.values.push_back(value ? std::optional<double>(*value == constants->reference ? 1.0 : 0.0)
                                          : std::nullopt);
        }
        columns.push_back(std::move(column));
    }
    // With a single formula that matters, its own column already tells the whole story. In all
    // other cases, including none that matter, the answer column is added, so there is at least
    // one column.
    const bool has_answer_column = !(formulas.size() == 1 && mattering.size() == 1);
    if (has_answer_column) {
        BarSeries column{chosen->symbol, {}};
        for (std::size_t r = 0; r < rows; ++r) {
            std::vector<NamedInput> inputs(plan.inputs.begin(), plan.inputs.end());
            // All formulas take the values of the same row here, unlike the columns above, where
            // one varies and the rest are held true.
            for (const Formula& formula : formulas)
                inputs = replace_input_text(
                    inputs, formula.input->name,
                    substitute_variables(formula, variables, r, constants->true_text, constants->false_text));
            column.values.push_back(resolved_reading(budget, inputs, chosen->symbol));
        }
        columns.push_back(std::move(column));
    }
    // One column with two readable cells is enough; the other columns may be sparse.
    const bool drawable = std::any_of(columns.begin(), columns.end(), [](const BarSeries& c) {
        return std::count_if(c.values.begin(), c.values.end(), [](const auto& v) { return v.has_value(); }) >=
               2;
    });
    if (!drawable) return std::nullopt;

    const auto ring = ring_of(plan, variables);
    const std::optional<std::size_t> ring_row = ring ? std::optional<std::size_t>(ring->row) : std::nullopt;
    const bool is_map = n > most_table_variables;
    // The answer column if there is one, because it is added last, or else the single formula's
    // column. A map can show only one column, so it draws this one, and the count in the caption
    // is taken from it too.
    const auto& last = columns.back().values;
    const auto z =
        std::count_if(last.begin(), last.end(), [](const auto& v) { return v.has_value() && *v != 0.0; });
    std::vector<std::string> formula_names;
    for (const Formula& formula : formulas) formula_names.push_back(formula.input->name);
    std::vector<std::string> column_names;
    for (const Formula* formula : mattering) column_names.push_back(formula->input->name);

    FigureBody figure;
    figure.body = is_map ? draw_karnaugh_map(variables, last, ring_row, plan.phrase)
                         : draw_truth_table(variables, columns, ring_row, plan.phrase);
    figure.title = fmt::format("Truth table of {} over {}", ellipsize(text_join(formula_names, " and "), 30),
                               ellipsize(text_join(variables, ", "), 30));
    figure.caption = fmt::format(
        "Every assignment of true (1) and false (0) to {} ({} {}), each computed with the variables of {} replaced by those values. ",
        text_join(variables, ", "), rows, is_map ? "cells, ordered as a Karnaugh map" : "rows",
        text_join(formula_names, " and "));
    if (mattering.size() == 1 && !has_answer_column) {
        figure.caption +=
            fmt::format("Column {}: the formula's value in that row; {} of {} rows make it true.",
                        column_names.front(), z, rows);
    } else {
        // A map doesn't show the formula columns, so the caption mentions them only for a table.
        if (!is_map && !mattering.empty())
            figure.caption +=
                fmt::format("Columns {}: each formula's value in that row; ", text_join(column_names, ", "));
        figure.caption +=
            fmt::format("column {} ({}): the answer for that row's values alone; {} of {} rows give true.",
                        chosen->symbol, lowercase_first_word(chosen_label(plan, *chosen)), z, rows);
    }
    if (ring) {
        std::vector<std::string> pairs;
        // The bits were stored in the order of the variables, so both lists share one index.
        for (std::size_t i = 0; i < n; ++i)
            pairs.push_back(fmt::format("{} = {}", variables[i], ring->bits[i] ? 1 : 0));
        figure.caption += fmt::format(" Ringed: {} ({}).", ring->symbol, text_join(pairs, ", "));
    }
    return figure;
}

}  // namespace

std::optional<FigureBody> draw_truth_figure(SolveBudget& budget, const FigurePlan& plan) {
    // resolved_reading dereferences the model, so a budget without one has to stop here.
    if (budget.model == nullptr) return std::nullopt;
    const std::vector<TextInput> texts = text_inputs_of(plan);
    // Accepts numbers as well as Booleans, since the assignment path can tabulate either; without
    // such an output there is nothing to show.
    const OutputRecord* chosen =
        primary_or_first(plan, [](const OutputRecord& o) { return readable_value(o.value).has_value(); });
    if (chosen == nullptr) return std::nullopt;
    // The first text that reads as assignments settles the path: if its figure can't be drawn, the
    // result is nullopt and the formulas aren't tried.
    for (const TextInput& text : texts)
        if (auto assignments = parse_assignments(text.text))
            return assignment_figure(budget, plan, text, *assignments, *chosen);
    return formula_figure(budget, plan, texts);
}

}  // namespace tn
