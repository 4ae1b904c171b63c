// Linear systems and state-space models as matrices: heat maps of A with b and
// the solution, of A, B, C and D, of A with B and C, and a 2 x 2 system's
// right-hand side and solution as plane vectors.
#include <cmath>
#include <limits>

#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"
#include "support/label_texts.hpp"
#include "tn/figure_kit.hpp"

namespace ee {

namespace {

using Rows = std::vector<std::vector<double>>;

constexpr std::size_t max_unknowns = 10;
// Stands for a cell without a value, used for spacer rows and columns and for the empty corner.
// NaN never equals itself, so a test with == would not find it.
constexpr double blank = std::numeric_limits<double>::quiet_NaN();

// Each row must be as long as the number of rows. A matrix without rows passes the loop and is
// refused by the size test.
bool is_square(const tn::TypedMatrix& a) {
    for (const auto& row : a)
        if (row.size() != a.size()) return false;
    return a.size() >= 1 && a.size() <= max_unknowns;
}

std::vector<std::string> significant_texts(const std::vector<double>& numbers) {
    std::vector<std::string> texts;
    for (const double x : numbers) texts.push_back(sig4(x));
    return texts;
}

// Row i of M, a blank, then v_i.
Rows block_rows(const tn::TypedMatrix& m, const std::vector<double>& v) {
    Rows rows;
    for (std::size_t i = 0; i < m.size(); ++i) {
        std::vector<double> row = m[i];
        row.push_back(blank);
        // The index is not checked, so v needs at least as many entries as M has rows;
        // state_matrices ensures that for its callers.
        row.push_back(v[i]);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The figures unpack this by position as [a, b, c]. Since b and c have the same type, changing
// their order here would swap them without a compile error.
struct StateMatrices {
    tn::TypedMatrix a;
    std::vector<double> b;
    std::vector<double> c;
};

// A square of order 1 to 10 with B and C of its order.
std::optional<StateMatrices> state_matrices(const tn::FigureContext& context) {
    auto a = tn::input_matrix_a(context);
    auto b = tn::input_numbers(context, "B");
    auto c = tn::input_numbers(context, "C");
    // The sizes are checked once here, so both state-space figures can index B and C by the order
    // of A.
    if (!a || !b || !c || !is_square(*a) || b->size() != a->size() || c->size() != a->size())
        return std::nullopt;
    return StateMatrices{std::move(*a), std::move(*b), std::move(*c)};
}

}  // namespace

// The name in unknowns picks the output to read, is printed in the heading and decides the letter
// over the solution column.
std::optional<tn::Figure> linear_system_figure(tn::FigureContext& context, std::string_view unknowns,
                                               bool with_solution) {
    const auto a = tn::input_matrix_a(context);
    const auto b = tn::input_numbers(context, "b");
    const auto x = tn::output_numbers(context.answer.values, unknowns);
    if (!a || !b || !x || !is_square(*a)) return std::nullopt;
    const std::size_t n = a->size();
    if (b->size() != n || x->size() != n) return std::nullopt;
    // Nodal analysis gets the full table even when the caller does not ask for the solution, yet
    // its figure key below stays "matrix", since that depends on with_solution alone.
    const bool full = with_solution || context.key == "nodal_voltages";
    Rows rows;
    std::vector<std::string> columns = index_labels(n);
    if (full) {
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<double> row = (*a)[i];
            // Four cells follow the n coefficients, so a 2 x 2 system gives a11, a12, blank, b1,
            // blank, x1. The column labels below add the same four places and must change together
            // with this.
            row.insert(row.end(), {blank, (*b)[i], blank, (*x)[i]});
            rows.push_back(std::move(row));
        }
        columns.insert(columns.end(), {"", "b", "", unknowns == "currents" ? "I" : "V"});
    } else {
        // Only A is drawn here; the solution still appears in the heading and the caption.
        rows = *a;
    }
    const std::string solution = tn::text_join(significant_texts(*x), ", ");
    const std::string heading = std::string(unknowns) + " = " + solution;
    const std::string body = tn::draw_matrix_heat_map(rows, index_labels(n), columns, heading);
    const std::string caption =
        std::string("The coefficient matrix A as given") +
        (full ? ", the right-hand side b and the solution" : "") +
        ", each cell shaded by its magnitude (negative values in the second colour); the "
        "solution computed: " +
        heading + ".";
    return tn::make_model_figure(context, with_solution ? "heatmap" : "matrix",
                                 full ? "The equations as matrices: A x = b and the solution"
                                      : "The coefficient matrix of the equations",
                                 caption, body, 340);
}

std::optional<tn::Figure> plane_solution_figure(tn::FigureContext& context, std::string_view unknowns) {
    const auto x = tn::output_numbers(context.answer.values, unknowns);
    // A plane has two axes, so systems with any other number of unknowns get no such figure.
    if (!x || x->size() != 2) return std::nullopt;
    // The right-hand side is in the other quantity (the sources' volts beside
    // mesh amperes, injected amperes beside node volts), so it is not drawn on
    // the same axes as the solution.
    const bool currents = unknowns == "currents";
    const std::string letter = currents ? "I" : "V";
    const std::string unit = currents ? "A" : "V";
    const std::string word(unknowns);
    const std::vector<tn::PlaneVector> arrows = {{word, (*x)[0], (*x)[1], true}};
    const std::string solution = "(" + sig4((*x)[0]) + ", " + sig4((*x)[1]) + ")";
    const std::string body = tn::draw_plane_vectors(arrows, word + " = " + solution,
                                                    letter + "1 (" + unit + ")", letter + "2 (" + unit + ")");
    const std::string caption = "The solution computed, " + word + " = " + solution + " " + unit +
                                ", as an arrow from the origin, " + letter + "1 across and " + letter +
                                "2 up.";
    return tn::make_model_figure(context, "vectors", "The solution as a plane vector", caption, body, 340);
}

std::optional<tn::Figure> state_space_figure(tn::FigureContext& context) {
    const auto abc = state_matrices(context);
    if (!abc) return std::nullopt;
    const auto& [a, b, c] = *abc;
    const std::size_t n = a.size();
    // A model without D is taken to have no direct path from input to output, so 0 is shown in
    // that cell.
    const double d = tn::lookup_number(context.answer.si, "D").value_or(0.0);
    const auto num = tn::output_numbers(context.answer.values, "num");
    const auto den = tn::output_numbers(context.answer.values, "den");
    if (!num || !den) return std::nullopt;
    // The grid is n + 2 wide and n + 2 high. For n = 2 the rows are a11 a12 blank b1, then a21 a22
    // blank b2, a blank row, and c1 c2 blank d, which puts D under B and beside C.
    Rows rows = block_rows(a, b);
    rows.push_back(std::vector<double>(n + 2, blank));
    // A copy, because the matrices are bound as const and the row still has to grow.
    std::vector<double> last = c;
    last.insert(last.end(), {blank, d});
    rows.push_back(std::move(last));
    std::vector<std::string> row_labels = index_labels(n);
    // The empty label names the spacer row; without it "C" would stand one row too high.
    row_labels.insert(row_labels.end(), {"", "C"});
    std::vector<std::string> column_labels = index_labels(n);
    column_labels.insert(column_labels.end(), {"", "B, D"});
    const std::string transfer = "G(s) = (" + polynomial_text(*num) + ") / (" + polynomial_text(*den) + ")";
    const std::string body = tn::draw_matrix_heat_map(rows, row_labels, column_labels, transfer);
    const std::string caption =
        "A with B beside it, C and D below, as given, each cell shaded by its magnitude; the transfer function computed from them: " +
        transfer + ".";
    return tn::make_model_figure(context, "matrix", "The state-space model as matrices", caption, body, 340);
}

std::optional<tn::Figure> system_matrices_figure(tn::FigureContext& context) {
    const auto abc = state_matrices(context);
    if (!abc) return std::nullopt;
    const auto& [a, b, c] = *abc;
    const std::size_t n = a.size();
    const auto controllable = tn::output_number(context.answer, "controllability_rank");
    const auto observable = tn::output_number(context.answer, "observability_rank");
    // Both ranks are required, as the title and the caption print the pair.
    if (!controllable || !observable) return std::nullopt;
    Rows rows;
    // No spacers here, unlike state_space_figure, so the grid is n + 1 by n + 1. For n = 2 the
    // rows are a11 a12 b1, a21 a22 b2 and c1 c2 blank.
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> row = a[i];
        row.push_back(b[i]);
        rows.push_back(std::move(row));
    }
    std::vector<double> last = c;
    // Fills the corner under B, so that the last row is as long as the others.
    last.push_back(blank);
    rows.push_back(std::move(last));
    std::vector<std::string> row_labels = index_labels(n);
    row_labels.push_back("C");
    std::vector<std::string> column_labels = index_labels(n);
    column_labels.push_back("B");
    // Starts in mid-phrase because the title puts "ranks: controllability " in front of it.
    const std::string ranks = sig4(*controllable) + ", observability " + sig4(*observable);
    const std::string body =
        tn::draw_matrix_heat_map(rows, row_labels, column_labels, "ranks: controllability " + ranks);
    const std::string caption =
        "The state matrix A with the input vector B beside it and the output vector C below, as given, each cell shaded by its magnitude; computed: controllability rank " +
        sig4(*controllable) + ", observability rank " + sig4(*observable) + " (order " + std::to_string(n) +
        ").";
    return tn::make_model_figure(context, "matrix", "The system matrices A, B and C", caption, body, 340);
}

}  // namespace ee
