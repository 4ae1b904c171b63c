// The Routh-Hurwitz test: the Routh array built row by row from the
// coefficients, and the sign changes down its first column. The special cases
// (a zero head of a row, a row of zeros) are refused, never patched with an
// epsilon. The check counts the right-half-plane roots that the root finder
// gives and rebuilds the column.
#include <array>

#include "control/coefficient_roots.hpp"
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// Relative to the largest magnitude met so far, so the test does not depend on how the polynomial
// is scaled: with a scale of 10, a head up to 1e-11 counts as zero.
constexpr double zero_head = 1e-12;

using Row = std::vector<V>;

V largest_magnitude(const V& scale, const Row& row) {
    V largest = scale;
    for (const V& x : row) largest = larger(largest, tn::abs(x));
    return largest;
}

// Row i from rows i - 2 (a) and i - 1 (b): (b0 a[j+1] - a0 b[j+1]) / b0, then 0.0.
Row next_row(const Row& a, const Row& b) {
    // The caller must have ruled out a zero b[0], the divisor. The closing 0.0 keeps the row as
    // wide as a, so a[j + 1] and b[j + 1] stay in range when this row serves in turn.
    Row row;
    row.reserve(a.size());
    for (std::size_t j = 0; j + 1 < a.size(); ++j) row.push_back((b[0] * a[j + 1] - a[0] * b[j + 1]) / b[0]);
    row.push_back(0.0);
    return row;
}

}  // namespace

// For s^3 + 2s^2 + 3s + 10 the rows start as {1, 3} and {2, 10}; then come (2*3 - 1*10)/2 = -2 and
// (-2*10 - 2*0)/-2 = 10. The column 1, 2, -2, 10 changes sign twice: two right-half-plane roots,
// not stable.
tn::ValueResult routh_hurwitz_body(V coefficients) {
    TN_TRY(auto c, coefficients_of(coefficients));
    const std::size_t n = c.size();
    if (n < 2) return tn::unexpected(RuntimeError::value("give a polynomial of degree 1 or more"));
    // An infinite coefficient would make the scale infinite too, and every finite head would then
    // pass for zero.
    for (const RuntimeValue& x : c) {
        TN_TRY(bool finite, tn::truth(tn::math("isfinite", x)));
        if (!finite) return tn::unexpected(RuntimeError::value("coefficients must be finite"));
    }
    // Width of the rows, half of n rounded up. Even positions go to row 0 and odd ones to row 1;
    // for odd n the last place of row 1 is filled with 0.0.
    const std::size_t m = (n - 1) / 2 + 1;
    std::vector<Row> rows(2);
    for (std::size_t k = 0; k < 2 * m; ++k) rows[k % 2].push_back(k < n ? V(c[k]) : V(0.0));
    V scale = 0.0;
    for (std::size_t k = 0; k < n; ++k) scale = k == 0 ? tn::abs(c[0]) : larger(scale, tn::abs(c[k]));
    for (std::size_t i = 2; i < n; ++i) {
        // This reference holds only until the push_back below, which may move the rows; each pass
        // takes it afresh.
        const Row& b = rows[i - 1];
        TN_TRY(bool zero, tn::truth(tn::abs(b[0]) <= zero_head * scale));
        if (zero)
            return tn::unexpected(RuntimeError::value(
                "a zero appears in the first column of the Routh array (a special case: roots on or symmetric "
                "about the imaginary axis); this capability does not handle it"));
        Row row = next_row(rows[i - 2], b);
        // Returns an arithmetic error here, before the row enters the scale or the array.
        for (const V& x : row) TN_TRY(x);
        scale = largest_magnitude(scale, row);
        rows.push_back(std::move(row));
    }
    Coefficients column;
    column.reserve(n);
    // The loop above tests only heads it divides by, so the last row, and row 0, are first tested
    // here. Earlier rows are tested again against the final scale, which may have grown since. For
    // degree 1 this is the only test.
    for (const Row& row : rows) {
        TN_TRY(bool zero, tn::truth(tn::abs(row[0]) <= zero_head * scale));
        if (zero)
            return tn::unexpected(RuntimeError::value(
                "a zero appears in the first column of the Routh array (a special case); this capability does "
                "not handle it"));
        column.push_back(*row[0]);
    }
    std::int64_t changes = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Zero heads are already refused, so a head that is not positive is negative.
        TN_TRY(bool positive, tn::truth(0 < V(column[i])));
        TN_TRY(bool next_positive, tn::truth(0 < V(column[i + 1])));
        if (positive != next_positive) ++changes;
    }
    return named_dict({{"rhp_roots", tn::builtin_float(RuntimeValue::integer(changes))},
                       {"stable", RuntimeValue::boolean(changes == 0)},
                       {"first_column", list_value(std::move(column))}});
}

// Sums four terms, 0 when all agree: the reported count against the roots, the column's sign
// changes against the roots, the stable flag, and the column against a rebuilt one.
tn::ValueResult routh_hurwitz_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V coefficients = dict_item(inputs, "coefficients");
    TN_TRY(auto c, coefficients);
    TN_TRY(auto roots, coefficient_roots(c));
    std::int64_t expected = 0;
    for (const RuntimeValue& root : roots) {
        // Strict, so a root with real part exactly 0 is not counted.
        TN_TRY(bool right, tn::truth(0 < tn::real(tn::builtin_complex(root))));
        if (right) ++expected;
    }
    TN_TRY(auto column,
           items_of(tn::method(outputs, "get", tn::make_str("first_column"), tn::make_list({}))));
    // Starting from the expected count lets an absent or empty column add nothing to the result.
    std::int64_t changes = expected;
    V deviation = 0.0;
    if (!column.empty()) {
        changes = 0;
        for (std::size_t i = 0; i + 1 < column.size(); ++i) {
            TN_TRY(bool positive, tn::truth(0 < V(column[i])));
            TN_TRY(bool next_positive, tn::truth(0 < V(column[i + 1])));
            if (positive != next_positive) ++changes;
        }
        TN_TRY(auto again, routh_hurwitz_body(c));
        TN_TRY(auto column2, items_of(dict_item(again, "first_column")));
        // Columns of different length cannot be compared entry by entry, so the deviation is set
        // to a full 1.0.
        if (column2.size() != column.size()) {
            deviation = 1.0;
        } else {
            for (std::size_t i = 0; i < column.size(); ++i)
                deviation = max_keeping_nan(deviation, rel_diff(column[i], column2[i]));
        }
    }
    const V n = expected;
    const V mismatch = dict_item(outputs, "stable") != RuntimeValue::boolean(expected == 0);
    return tn::abs(dict_item(outputs, "rhp_roots") - n) + tn::abs(V(changes) - n) + mismatch + deviation;
}

}  // namespace ee
