// Genotype figures re-solve with one gene pair changed at a time; a parent is a
// text input of 1 to 8 letter pairs, and every parent must carry the same
// genes.
#include "figures/genotype_figure.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/solve_budget.hpp"
#include "figures/structure_inputs.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

// Shows how one output changes with the parents' genotypes: a bar chart varies each gene of the
// last parent in turn, and a 3 by 3 heat map crosses the first genes of the first two parents.
// draw_punnett_figures collects the parents, checks that their genes agree, builds one
// OutputReference for both charts and starts a chart only if enough solves remain. Changed
// genotypes are solved through the shared SolveBudget, while the entered one reuses the value the
// plan already holds. The bars are drawn first and so have first claim on the budget.
constexpr std::size_t most_genotype_chars = 16;
// The grid has 3 x 3 = 9 cells, and the entered combination needs no solve.
constexpr std::uint64_t grid_solves = 8;
constexpr std::size_t least_finite_cells = 4;

// Joining the genes gives the text back, with case and letter order kept. The charts rely on this
// to find the entered pair by plain string comparison.
struct GenotypeInput {
    std::string name;
    std::string text;                // trimmed, as entered
    std::vector<std::string> genes;  // each pair as entered
};

// Splits the text into pairs of the same letter in either case: "AaBb" gives "Aa" and "Bb". "AaB"
// fails for its odd length and "AB" because its letters differ; one bad pair rejects the whole
// text.
std::optional<std::vector<std::string>> genotype_genes(std::string_view text) {
    if (text.size() < 2 || text.size() > most_genotype_chars || text.size() % 2 != 0) return std::nullopt;
    std::vector<std::string> genes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const char a = text[i];
        const char b = text[i + 1];
        if (!ascii_is_letter(a) || !ascii_is_letter(b) || ascii_lower(a) != ascii_lower(b))
            return std::nullopt;
        genes.push_back(std::string{a, b});
    }
    return genes;
}

// Parents keep the order of the plan's inputs, which decides which of them the bars and the grid
// use. An input counts only if its descriptor says "text" and its value splits into genes.
std::vector<GenotypeInput> genotype_inputs(const FigurePlan& plan) {
    std::vector<GenotypeInput> found;
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr || descriptor->type != "text") continue;
        auto text = input_value_text(input.value);
        if (!text) continue;
        std::string entered(ascii_trim_spaces(*text));
        // The genes are copies, so moving the entered text afterwards does not disturb them.
        if (auto genes = genotype_genes(entered))
            found.push_back({input.name, std::move(entered), std::move(*genes)});
    }
    return found;
}

// One lower-case letter per gene, in order, so that parents can be compared: "AaBb" and "aaBB"
// both give "ab", but "BbAa" gives "ba" and does not match.
std::string gene_letters(const std::vector<std::string>& genes) {
    std::string out;
    for (const std::string& pair : genes) out += ascii_lower(pair[0]);
    return out;
}

// Upper homozygote, heterozygote, lower homozygote; the entered pair is always one.
std::array<std::string, 3> gene_genotypes(const std::string& pair) {
    const char u = ascii_upper(pair[0]);
    const char l = ascii_lower(pair[0]);
    // A pair entered as "aA" stays that way, giving "AA", "aA", "aa". Rewriting it as "Aa" would
    // leave no genotype equal to the entered one, and the charts could not mark or reuse it.
    const std::string mixed = pair[0] != pair[1] ? pair : std::string{u, l};
    return {std::string{u, u}, mixed, std::string{l, l}};
}

// Rebuilds the full genotype text with one pair exchanged: "Aa", "Bb" with index 1 and "bb" gives
// "Aabb".
std::string with_gene(const std::vector<std::string>& genes, std::size_t index,
                      const std::string& replacement) {
    std::string out;
    for (std::size_t i = 0; i < genes.size(); ++i) out += i == index ? replacement : genes[i];
    return out;
}

// Gives none both when the re-solve has no answer and when the answer holds no usable number for
// the target. The answer is read just once, so its values can be moved out.
std::optional<double> resolved_value(SolveBudget& budget, const std::vector<NamedInput>& inputs,
                                     const PlotTarget& target) {
    auto answer = resolve_at(budget, inputs);
    if (!answer) return std::nullopt;
    return output_number_of(output_readings(*budget.model, budget.key, std::move(*answer)), target);
}

// What both charts need to know of the plotted output. value0 is its value for the inputs as
// entered, and is none when that answer has no such number.
struct OutputReference {
    PlotTarget target;
    std::optional<double> value0;
    std::string y_title;
    std::string label;
    std::string text;  // "z" or "z[1]"
};

std::string value0_text(const OutputReference& ref) {
    return ref.value0 ? figure_number_text(*ref.value0, 4) : std::string();
}

// Draws three bars per gene, side by side in gene order. Since exactly one of the three is the
// entered pair, each gene takes two solves: "AaBb" gives six bars from four solves.
std::optional<FigureBody> genotype_bars(SolveBudget& budget, const FigurePlan& plan,
                                        const GenotypeInput& parent, const OutputReference& ref) {
    std::vector<std::string> categories;
    std::vector<std::optional<double>> values;
    std::vector<std::size_t> highlighted;
    for (std::size_t i = 0; i < parent.genes.size(); ++i) {
        for (const std::string& genotype : gene_genotypes(parent.genes[i])) {
            categories.push_back(genotype);
            if (genotype == parent.genes[i]) {
                // The category was just added, so its index is the size less one.
                highlighted.push_back(categories.size() - 1);
                values.push_back(ref.value0);
                continue;
            }
            // A solve without a value still adds an empty entry, which keeps values in step with
            // categories.
            values.push_back(resolved_value(
                budget, replace_input_text(plan.inputs, parent.name, with_gene(parent.genes, i, genotype)),
                ref.target));
        }
    }
    // With fewer than two values there is nothing to compare, so no chart is made.
    if (std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }) < 2)
        return std::nullopt;
    FigureBody figure;
    figure.body =
        draw_bar_chart(categories, {BarSeries{"", values}}, highlighted,
                       fmt::format("Genotype of one gene of {}", parent.name), ref.y_title, plan.phrase);
    figure.title = fmt::format("{} for each genotype of each gene of {}",
                               capitalize_first(ellipsize(ref.label, 50)), parent.name);
    figure.caption = fmt::format(
        "Each bar: {0} with one gene of {1} changed to the genotype under it, every other gene and input as you entered them. "
        "Highlighted: your {1} = {2}, which gives {3} = {4}.",
        lowercase_first_word(ref.label), parent.name, parent.text, ref.text, value0_text(ref));
    return figure;
}

std::optional<FigureBody> genotype_grid(SolveBudget& budget, const FigurePlan& plan, const GenotypeInput& a,
                                        const GenotypeInput& b, const OutputReference& ref) {
    const auto rows = gene_genotypes(a.genes.front());
    const auto columns = gene_genotypes(b.genes.front());
    // A cell stays NaN when its solve gives no value; the finite count below relies on that.
    std::vector<std::vector<double>> cells(3, std::vector<double>(3, NAN));
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) {
            std::optional<double> value;
            // For parents entered as "Aa" and "bb" this is row 1, column 2, counted from 0.
            if (rows[r] == a.genes.front() && columns[c] == b.genes.front()) {
                value = ref.value0;
            } else {
                // The second replacement starts from this result, not from the plan's inputs,
                // which would undo the change to the first parent.
                const auto with_a = replace_input_text(plan.inputs, a.name, with_gene(a.genes, 0, rows[r]));
                value = resolved_value(budget,
                                       replace_input_text(with_a, b.name, with_gene(b.genes, 0, columns[c])),
                                       ref.target);
            }
            if (value) cells[r][c] = *value;
        }
    std::size_t finite = 0;
    for (const auto& row : cells)
        finite += static_cast<std::size_t>(
            std::count_if(row.begin(), row.end(), [](double v) { return std::isfinite(v); }));
    // At least 4 of the 9 cells must hold a number, or the map is dropped even though its solves
    // are spent.
    if (finite < least_finite_cells) return std::nullopt;
    std::vector<std::string> row_labels;
    std::vector<std::string> column_labels;
    for (std::size_t i = 0; i < 3; ++i) {
        row_labels.push_back(fmt::format("{} {}", a.name, rows[i]));
        column_labels.push_back(fmt::format("{} {}", b.name, columns[i]));
    }
    FigureBody figure;
    figure.body = draw_heat_map(cells, row_labels, column_labels, plan.phrase);
    figure.title = fmt::format("{} for every genotype of the first gene of {} and {}",
                               capitalize_first(ellipsize(ref.label, 40)), a.name, b.name);
    figure.caption = fmt::format(
        "Each cell: {0} with the first gene of {1} (row) and of {2} (column) as labelled, every other gene and input as you entered them (your {1} = {3}, {2} = {4}; {5} = {6}).",
        lowercase_first_word(ref.label), a.name, b.name, a.text, b.text, ref.text, value0_text(ref));
    return figure;
}

}  // namespace

std::vector<std::optional<FigureBody>> draw_punnett_figures(SolveBudget& budget, const FigurePlan& plan) {
    std::vector<std::optional<FigureBody>> figures;
    if (plan.targets.empty() || budget.model == nullptr) return figures;
    const std::vector<GenotypeInput> parents = genotype_inputs(plan);
    // Two parents are the minimum, which also makes parents[0] and parents[1] below valid.
    if (parents.size() < 2) return figures;
    const std::string letters = gene_letters(parents.front().genes);
    // The genes must agree in number and order as well as in letter, since the parents are
    // compared position by position.
    for (const GenotypeInput& parent : parents)
        if (gene_letters(parent.genes) != letters) return figures;

    const PlotTarget& target = plan.targets.front();
    // The label and text start empty and are filled in next, because the label is cut from the
    // finished y_title.
    OutputReference ref{
        target, output_number_of(plan.outputs, target), target_label(plan.outputs, target), {}, {}};
    ref.label = before_parenthesis(ref.y_title);
    // A scalar target's index is just a default 0, so none is passed to keep it out of the label.
    ref.text = selector_label(target.name, target.kind == PlotTarget::Kind::Element
                                               ? std::optional<std::size_t>(target.index)
                                               : std::nullopt);

    const GenotypeInput& last = parents.back();
    // Two solves per gene are required up front, so a parent of eight genes needs 16 remaining;
    // with fewer, the bars are skipped whole and the grid may still be drawn.
    if (remaining_solves(budget) >= 2 * last.genes.size())
        if (auto bars = genotype_bars(budget, plan, last, ref)) figures.push_back(std::move(bars));
    // Asked again here because the bars may have used some of the budget.
    if (remaining_solves(budget) >= grid_solves)
        if (auto grid = genotype_grid(budget, plan, parents[0], parents[1], ref))
            figures.push_back(std::move(grid));
    return figures;
}

}  // namespace tn
