// The network capabilities of the DC topic. resistor_network reads its text
// with the series-parallel reader and publishes the equivalent and the count;
// its check reads the text again and tests, in every parallel group, that the
// members' shares of the current (R_eq / R_k) add up to one. nodal_voltages
// and mesh_currents are one code under two solution keys: the dense solver on
// the user's matrix, checked row by row against the equations.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dc/network_procedures.hpp"
#include "network/dense_solve.hpp"
#include "network/list_formulas.hpp"
#include "network/resistor_network_expression.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"
#include "tn/operators.hpp"
#include "tn/subject_model.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

// Reduces like network_equivalent and raises `worst` to the largest deviation
// of a parallel group's shares from one.
ValueResult reduce_checked(const RuntimeValue& node, RuntimeValue& worst) {
    if (node.is(tn::ValueKind::Float)) return node;
    TN_TRY(auto values, network_walk_members(node, [&worst](const RuntimeValue& member) {
               return reduce_checked(member, worst);
           }));
    if (network_is_series(node)) return tn::math_fsum(tn::make_list(std::move(values)));
    TN_TRY(auto equivalent, network_parallel_reduce(values));
    TN_TRY(worst, max_keeping_nan(worst, tn::abs(fsum_of(ratios_of(equivalent, values)) - 1.0)));
    return equivalent;
}

}  // namespace

ValueResult resistor_network_body(V network) {
    TN_TRY(auto tree, parse_network_expression(*network));
    if (tree.is(tn::ValueKind::Float))
        return tn::unexpected(tn::RuntimeError::value(
            "the expression has a single resistor: combine at least two with + or ||"));
    return named_dict(
        {{"equivalent", network_equivalent(tree)}, {"resistors", float_of(network_resistor_count(tree))}});
}

// The largest of three terms: the parallel shares, the equivalent against the
// re-reduction, and the published count against the leaves read again.
ValueResult resistor_network_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto text, dict_item(inputs, "network"));
    TN_TRY(auto tree, parse_network_expression(text));
    RuntimeValue worst = RuntimeValue::floating(0.0);
    TN_TRY(auto check, reduce_checked(tree, worst));
    const V equivalent_term = rel_diff(dict_item(outputs, "equivalent"), check);
    const V count = network_resistor_count(tree);
    const V count_term = tn::abs(dict_item(outputs, "resistors") - count);
    return max_keeping_nan(max_keeping_nan(worst, equivalent_term), count_term);
}

namespace {

// Whether some row of `a` has a length other than n; every length is taken before any is compared.
tn::Result<bool, tn::RuntimeError> has_row_of_other_length(const RuntimeValue& a, const RuntimeValue& n) {
    TN_TRY(auto rows, tn::value_collect(a));
    std::vector<bool> differs;
    differs.reserve(rows.size());
    for (const RuntimeValue& row : rows) {
        TN_TRY(auto length, tn::builtin_len(row));
        differs.push_back(!tn::value_eq(length, n));
    }
    return std::ranges::find(differs, true) != differs.end();
}

// abs(fsum(terms) - bi) / (fsum(abs(t) for t in terms) + abs(bi)), the scale 1.0 when it is zero.
ValueResult row_violation(const RuntimeValue& row, const RuntimeValue& bi, const RuntimeValue& x) {
    const std::array<RuntimeValue, 2> pairs_of{row, x};
    TN_TRY(auto pairs, tn::builtin_zip(pairs_of));
    TN_TRY(auto pair_items, tn::value_collect(pairs));
    std::vector<RuntimeValue> terms;
    std::vector<RuntimeValue> magnitudes;
    terms.reserve(pair_items.size());
    magnitudes.reserve(pair_items.size());
    for (const RuntimeValue& pair : pair_items) {
        TN_TRY(auto term, item_at(pair, 0) * item_at(pair, 1));
        TN_TRY(auto magnitude, tn::abs(term));
        terms.push_back(std::move(term));
        magnitudes.push_back(std::move(magnitude));
    }
    TN_TRY(auto scale, fsum_of(tn::make_list(std::move(magnitudes))) + tn::abs(bi));
    if (!tn::value_truthy(scale)) scale = RuntimeValue::floating(1.0);
    return tn::abs(fsum_of(tn::make_list(std::move(terms))) - bi) / scale;
}

ValueResult matrix_equation_residual(std::string_view solution_key, const RuntimeValue& inputs,
                                     const RuntimeValue& outputs) {
    TN_TRY(auto a, dict_item(inputs, "A"));
    TN_TRY(auto b, dict_item(inputs, "b"));
    TN_TRY(auto x, dict_item(outputs, solution_key));
    TN_TRY(const bool same_length, tn::truth(length_of(x) == length_of(b)));
    if (!same_length) return RuntimeValue::floating(1.0);
    RuntimeValue worst = RuntimeValue::floating(0.0);
    const std::array<RuntimeValue, 2> rows_of{a, b};
    TN_TRY(auto rows, tn::builtin_zip(rows_of));
    TN_TRY(auto row_items, tn::value_collect(rows));
    for (const RuntimeValue& pair : row_items) {
        TN_TRY(auto row, item_at(pair, 0));
        TN_TRY(auto bi, item_at(pair, 1));
        TN_TRY(worst, max_keeping_nan(worst, row_violation(row, bi, x)));
    }
    TN_TRY(auto x0, item_at(x, 0));
    TN_TRY(auto first, dict_item(outputs, "first"));
    if (tn::value_eq(x0, first)) return worst;
    return worst + rel_diff(first, x0);
}

// A real system as doubles, A row after row; nothing where an entry is of another kind (a Complex).
std::optional<std::pair<std::vector<double>, std::vector<double>>> real_system(const RuntimeValue& a,
                                                                               const RuntimeValue& b) {
    std::vector<double> matrix, rhs;
    const auto append = [](const RuntimeValue& values, std::vector<double>& out) {
        const auto items = tn::value_collect(values);
        if (!items) return false;
        for (const RuntimeValue& v : *items) {
            if (v.is(tn::ValueKind::Complex)) return false;
            const auto d = tn::value_to_f64(v);
            if (!d) return false;
            out.push_back(*d);
        }
        return true;
    };
    const auto rows = tn::value_collect(a);
    if (!rows) return std::nullopt;
    for (const RuntimeValue& row : *rows)
        if (!append(row, matrix)) return std::nullopt;
    if (!append(b, rhs)) return std::nullopt;
    return std::pair{std::move(matrix), std::move(rhs)};
}

// An unknown below every double comes out as 0.0, and where its terms in the equations are not
// negligible the rows cannot balance (1e300 x1 = 0.25 x0 with x0 = 2e-30 wants x1 = 5e-331): the check
// would call a sound solve a fault. Such an unknown is refused as below the range, its size from the
// system solved in its own units. Where the rows balance, a 0.0 stands for what it is effectively.
tn::Result<void, tn::RuntimeError> require_unknowns_in_range(std::string_view solution_key,
                                                             const RuntimeValue& a, const RuntimeValue& b,
                                                             const RuntimeValue& outputs) {
    TN_TRY(auto x, dict_item(outputs, solution_key));
    TN_TRY(auto unknowns, tn::value_collect(x));
    const auto is_zero = [](const RuntimeValue& v) {
        return v.is(tn::ValueKind::Float) && v.float_value() == 0.0;
    };
    if (std::ranges::none_of(unknowns, is_zero)) return {};
    TN_TRY(auto inputs, named_dict({{"A", a}, {"b", b}}));
    TN_TRY(auto residual, matrix_equation_residual(solution_key, inputs, outputs));
    if (!residual.is(tn::ValueKind::Float) || residual.float_value() <= tn::solved_residual_limit) return {};
    const auto system = real_system(a, b);
    if (!system || system->second.size() != unknowns.size()) return {};
    const auto sizes = solve_real_scaled(system->first, system->second, unknowns.size());
    if (!sizes) return {};
    for (std::size_t j = 0; j < unknowns.size(); ++j) {
        // below 2**-1022, the smallest normal double, as a fraction in [0.5, 1) times 2**-1022 or less
        if (!is_zero(unknowns[j]) || sizes->fraction[j] == 0.0 || sizes->exponent[j] > -1022) continue;
        const double decimal =
            std::log10(std::fabs(sizes->fraction[j])) + sizes->exponent[j] * std::log10(2.0);
        return tn::unexpected(tn::RuntimeError::value(underflow_sentence_at(
            std::string(solution_key) + "[" + std::to_string(j) + "]", std::lround(decimal))));
    }
    return {};
}

ValueResult matrix_equation_body(std::string_view solution_key, const RuntimeValue& a,
                                 const RuntimeValue& b) {
    TN_TRY(auto n, tn::builtin_len(a));
    TN_TRY(const bool not_square, has_row_of_other_length(a, n));
    if (not_square) return tn::unexpected(tn::RuntimeError::value("the matrix must be square"));
    TN_TRY(auto entries, tn::builtin_len(b));
    if (!tn::value_eq(entries, n))
        return tn::unexpected(tn::RuntimeError::value("the vector needs " + tn::value_str(n) +
                                                      " entries, one per row of the matrix"));
    const V x = solve_linear_system(a, b);
    TN_TRY(auto outputs, named_dict({{solution_key, x}, {"first", item_at(x, 0)}}));
    TN_TRY(require_unknowns_in_range(solution_key, a, b, outputs));
    return outputs;
}

}  // namespace

ValueResult nodal_voltages_body(V a, V b) {
    return matrix_equation_body("voltages", *a, *b);
}

ValueResult mesh_currents_body(V a, V b) {
    return matrix_equation_body("currents", *a, *b);
}

double nodal_voltages_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return check_residual(matrix_equation_residual("voltages", inputs, outputs));
}

double mesh_currents_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return check_residual(matrix_equation_residual("currents", inputs, outputs));
}

}  // namespace ee
