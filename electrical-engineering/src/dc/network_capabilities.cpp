// The network capabilities of the DC topic. resistor_network reads its text
// with the series-parallel reader and publishes the equivalent and the count;
// its check reads the text again and tests, in every parallel group, that the
// members' shares of the current (R_eq / R_k) add up to one. nodal_voltages
// and mesh_currents are one code under two solution keys: the dense solver on
// the user's matrix, checked row by row against the equations, and where a
// row's terms lie far apart in the double range, the same system solved on
// fractions and powers of two.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dc/network_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "dc/scaled_products.hpp"
#include "dc/scaled_solve.hpp"
#include "network/dense_solve.hpp"
#include "network/list_formulas.hpp"
#include "network/resistor_network_expression.hpp"
#include "network/wide_numbers.hpp"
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

// The equivalent in doubled precision: a series group's members added, a parallel group's reciprocals added
// and inverted, so that the answer is rounded once where each group's own double rounds again. Nothing
// where a value leaves the range in which both parts keep their digits.
std::optional<Wide> network_wide_equivalent(const RuntimeValue& node) {
    if (node.is(tn::ValueKind::Float)) {
        const double r = node.float_value();
        return keeps_wide_digits(r) ? std::optional<Wide>(Wide{r, 0.0}) : std::nullopt;
    }
    const auto members = network_members(node);
    if (!members) return std::nullopt;
    const bool series = network_is_series(node);
    Wide total{0.0, 0.0};
    for (const RuntimeValue& member : *members) {
        const auto value = network_wide_equivalent(member);
        if (!value || value->hi == 0.0) return std::nullopt;
        total = wide_add(total, series ? *value : wide_quotient(Wide{1.0, 0.0}, *value));
    }
    if (!series) total = wide_quotient(Wide{1.0, 0.0}, total);
    if (!keeps_wide_digits(total.hi) || total.hi == 0.0) return std::nullopt;
    return total;
}

}  // namespace

ValueResult resistor_network_body(V network) {
    TN_TRY(auto tree, parse_network_expression(*network));
    if (tree.is(tn::ValueKind::Float))
        return tn::unexpected(tn::RuntimeError::value(
            "the expression has a single resistor: combine at least two with + or ||"));
    const auto wide = network_wide_equivalent(tree);
    return named_dict({{"equivalent", wide ? V(wide->hi) : V(network_equivalent(tree))},
                       {"resistors", float_of(network_resistor_count(tree))}});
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

// Numbers as doubles; nothing where one is of another kind (a Complex) or the values are no sequence.
std::optional<std::vector<double>> doubles_of(const RuntimeValue& values) {
    const auto items = tn::value_collect(values);
    if (!items) return std::nullopt;
    std::vector<double> out;
    out.reserve(items->size());
    for (const RuntimeValue& v : *items) {
        if (v.is(tn::ValueKind::Complex)) return std::nullopt;
        const auto d = tn::value_to_f64(v);
        if (!d) return std::nullopt;
        out.push_back(*d);
    }
    return out;
}

// A square real system as doubles, A row after row, with its right-hand side.
struct RealSystem {
    std::vector<double> a, b;
};
std::optional<RealSystem> real_system(const RuntimeValue& a, const RuntimeValue& b) {
    auto rhs = doubles_of(b);
    const auto rows = tn::value_collect(a);
    if (!rhs || !rows || rows->size() != rhs->size()) return std::nullopt;
    RealSystem system{{}, std::move(*rhs)};
    for (const RuntimeValue& row : *rows) {
        const auto entries = doubles_of(row);
        if (!entries || entries->size() != system.b.size()) return std::nullopt;
        system.a.insert(system.a.end(), entries->begin(), entries->end());
    }
    return system;
}

// How a row whose every term lies below the normal doubles counts. The doubles hold such terms as 0 or
// with a few digits, and the check, as they do, takes the row as balanced; the body's own test, which
// decides whether to solve again in scaled form, judges it (at 1e-300 x0 + 1e-300 x1 = 0 with x0 =
// 2e-30 V, x1 = 0 does not balance it).
enum class RowsBelowRange { Balanced, Judged };

// The violation of a real row in the row's own units: every term a_ij x_j and b_i taken as a fraction and
// a power of two, and all of them brought to the power of the largest, so that terms past 1.8e308 or
// below every double keep their sizes against each other.
double real_row_violation(std::span<const double> row, double bi, std::span<const double> x,
                          RowsBelowRange below) {
    std::vector<Scaled> terms;
    terms.reserve(row.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j) terms.push_back(scaled(row[j]) * scaled(x[j]));
    terms.push_back(scaled(-bi));
    std::optional<int> top;
    for (const Scaled& t : terms)
        if (t.fraction != 0.0) top = std::max(top.value_or(t.exponent), t.exponent);
    // the largest term below 2**-1022, the smallest normal double, as a fraction in [0.5, 1) times 2**-1022
    if (!top || (below == RowsBelowRange::Balanced && *top <= -1022)) return 0.0;
    std::vector<double> parts;
    parts.reserve(terms.size());
    double size = 0.0;
    for (const Scaled& t : terms) {
        parts.push_back(std::ldexp(t.fraction, t.exponent - *top));
        size += std::fabs(parts.back());
    }
    return std::fabs(tn::float_sum_compensated(parts)) / size;
}

ValueResult matrix_equation_residual(std::string_view solution_key, const RuntimeValue& inputs,
                                     const RuntimeValue& outputs,
                                     RowsBelowRange below = RowsBelowRange::Balanced) {
    TN_TRY(auto a, dict_item(inputs, "A"));
    TN_TRY(auto b, dict_item(inputs, "b"));
    TN_TRY(auto x, dict_item(outputs, solution_key));
    TN_TRY(const bool same_length, tn::truth(length_of(x) == length_of(b)));
    if (!same_length) return RuntimeValue::floating(1.0);
    RuntimeValue worst = RuntimeValue::floating(0.0);
    const auto system = real_system(a, b);
    const auto unknowns = doubles_of(x);
    if (system && unknowns) {
        const std::size_t n = system->b.size();
        double largest = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            largest = max_keeping_nan(largest, real_row_violation(std::span(system->a).subspan(i * n, n),
                                                                  system->b[i], *unknowns, below));
        worst = RuntimeValue::floating(largest);
    } else {
        const std::array<RuntimeValue, 2> rows_of{a, b};
        TN_TRY(auto rows, tn::builtin_zip(rows_of));
        TN_TRY(auto row_items, tn::value_collect(rows));
        for (const RuntimeValue& pair : row_items) {
            TN_TRY(auto row, item_at(pair, 0));
            TN_TRY(auto bi, item_at(pair, 1));
            TN_TRY(worst, max_keeping_nan(worst, row_violation(row, bi, x)));
        }
    }
    TN_TRY(auto x0, item_at(x, 0));
    TN_TRY(auto first, dict_item(outputs, "first"));
    if (tn::value_eq(x0, first)) return worst;
    return worst + rel_diff(first, x0);
}

bool rows_balance(std::string_view solution_key, const RuntimeValue& a, const RuntimeValue& b,
                  const RuntimeValue& outputs, RowsBelowRange below) {
    const auto inputs = named_dict({{"A", a}, {"b", b}});
    if (!inputs.has_value()) return false;
    const auto residual = matrix_equation_residual(solution_key, *inputs, outputs, below);
    if (!residual) return false;
    const auto value = tn::value_to_f64(*residual);
    return value && *value <= tn::solved_residual_limit;
}

ValueResult solution_dict(std::string_view solution_key, const V& x) {
    return named_dict({{solution_key, x}, {"first", item_at(x, 0)}});
}

// The double solver's answer wherever its rows balance term by term, as a system in the middle of the
// range always does. Where they do not, an entry of A, b or x lay far from the others (a coupling of
// 1e-300 beside 1e30, an unknown of 5e-331 V), and the system is solved again on fractions and powers
// of two: that answer is given where its rows balance, or where the first does not even as the check
// counts, an unknown of it past the largest double or below every double is refused by name and size.
ValueResult answer_in_range(std::string_view solution_key, const RuntimeValue& a, const RuntimeValue& b,
                            RuntimeValue outputs) {
    if (rows_balance(solution_key, a, b, outputs, RowsBelowRange::Judged)) return outputs;
    const auto system = real_system(a, b);
    if (!system) return outputs;
    const auto solution = solve_scaled(system->a, system->b, system->b.size());
    if (!solution) return outputs;
    std::vector<double> x;
    for (const Scaled& part : *solution) x.push_back(unscaled(part));
    const auto name = [&](std::size_t j) {
        return std::string(solution_key) + "[" + std::to_string(j) + "]";
    };
    for (std::size_t j = 0; j < x.size(); ++j)
        if (!std::isfinite(x[j])) return tn::unexpected(tn::RuntimeError::value(overflow_sentence(name(j))));
    TN_TRY(auto rescued, solution_dict(solution_key, tn::make_float_list(x)));
    if (rows_balance(solution_key, a, b, rescued, RowsBelowRange::Balanced)) return rescued;
    for (std::size_t j = 0; j < x.size(); ++j) {
        // below 2**-1022, the smallest normal double: a fraction in [0.5, 1) times 2**-1022 or less
        const Scaled& part = (*solution)[j];
        if (part.fraction == 0.0 || part.exponent > -1022) continue;
        const double decimal = std::log10(std::fabs(part.fraction)) + part.exponent * std::log10(2.0);
        return tn::unexpected(tn::RuntimeError::value(underflow_sentence_at(name(j), std::lround(decimal))));
    }
    return outputs;
}

// Elimination leaves each unknown to within the system's condition number of its last place. Where the
// rows balance, one step on the residual b - A x taken in doubled precision (each product split by an
// fma, the sum compensated) brings every unknown to its nearest double; an unknown already there stays
// as it is, since its correction is below half its last place. A step that leaves a row unbalanced, or
// anything but finite doubles, is not taken.
RuntimeValue refined_outputs(std::string_view solution_key, const RuntimeValue& a, const RuntimeValue& b,
                             RuntimeValue outputs) {
    if (!rows_balance(solution_key, a, b, outputs, RowsBelowRange::Judged)) return outputs;
    const auto system = real_system(a, b);
    const V solved = dict_item(outputs, solution_key);
    const auto unknowns = solved.has_value() ? doubles_of(*solved) : std::nullopt;
    if (!system || !unknowns) return outputs;
    const std::size_t n = system->b.size();
    std::vector<double> x = *unknowns;
    std::vector<double> augmented;
    augmented.reserve(n * (n + 1));
    bool balanced = true;
    for (std::size_t i = 0; i < n; ++i) {
        WideSum residual;
        residual.add(system->b[i]);
        for (std::size_t j = 0; j < n; ++j) {
            const Wide product = two_product(system->a[i * n + j], x[j]);
            residual.subtract(product);
        }
        const double r = residual.value();
        balanced = balanced && r == 0.0;
        augmented.insert(augmented.end(), system->a.begin() + static_cast<std::ptrdiff_t>(i * n),
                         system->a.begin() + static_cast<std::ptrdiff_t>((i + 1) * n));
        augmented.push_back(r);
    }
    if (balanced) return outputs;
    const auto correction = solve_real_augmented(std::move(augmented), n);
    if (!correction) return outputs;
    for (std::size_t j = 0; j < n; ++j) x[j] += (*correction)[j];
    if (!std::ranges::all_of(x, [](double v) { return std::isfinite(v); })) return outputs;
    auto stepped = solution_dict(solution_key, tn::make_float_list(x));
    if (!stepped || !rows_balance(solution_key, a, b, *stepped, RowsBelowRange::Judged)) return outputs;
    return *stepped;
}

// Systems of up to this many unknowns are solved again in fractions, a few dozen operations on small
// numerators.
constexpr std::size_t exact_system_limit = 6;

// The unknowns of a small system in exact fractions on the entries' doubles, each rounded once: the doubles'
// elimination and its correction leave an unknown that is exactly 0 as 1e-32 beside 5 V, which no
// correction in doubles resolves. Nothing for a larger system, one singular in fractions or an unknown past
// the doubles.
std::optional<std::vector<double>> exactly_rounded_unknowns(const RealSystem& system) {
    const std::size_t n = system.b.size();
    if (n == 0 || n > exact_system_limit) return std::nullopt;
    std::vector<std::vector<V>> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) rows[i].push_back(exact_fraction_of(system.a[i * n + j]));
        rows[i].push_back(exact_fraction_of(system.b[i]));
    }
    const auto is_zero = [](const V& x) {
        const auto zero = tn::truth(x == 0);
        return !zero || *zero;
    };
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t pivot = k;
        while (pivot < n && is_zero(rows[pivot][k])) ++pivot;
        if (pivot == n) return std::nullopt;
        std::swap(rows[k], rows[pivot]);
        for (std::size_t i = k + 1; i < n; ++i) {
            if (is_zero(rows[i][k])) continue;
            const V factor = rows[i][k] / rows[k][k];
            for (std::size_t j = k; j <= n; ++j) rows[i][j] = rows[i][j] - factor * rows[k][j];
        }
    }
    std::vector<V> x(n, V(0.0));
    std::vector<double> rounded(n);
    for (std::size_t k = n; k-- > 0;) {
        V rest = rows[k][n];
        for (std::size_t j = k + 1; j < n; ++j) rest = rest - rows[k][j] * x[j];
        x[k] = rest / rows[k][k];
        rounded[k] = nearest_double(x[k]);
        if (!std::isfinite(rounded[k])) return std::nullopt;
    }
    return rounded;
}

// The corrected answer, or the exact one where an unknown lies below 1e-12 of the largest: there it may be
// what the roundings of the others left of an exact 0, and the fractions, some ten microseconds, decide.
RuntimeValue exactly_rounded_outputs(std::string_view solution_key, const RuntimeValue& a,
                                     const RuntimeValue& b, RuntimeValue outputs) {
    const V solved = dict_item(outputs, solution_key);
    const auto unknowns = solved.has_value() ? doubles_of(*solved) : std::nullopt;
    if (!unknowns || unknowns->empty()) return outputs;
    double largest = 0.0;
    for (const double x : *unknowns) largest = std::fmax(largest, std::fabs(x));
    const bool lopsided =
        std::ranges::any_of(*unknowns, [&](double x) { return std::fabs(x) < 1e-12 * largest; });
    if (!lopsided) return outputs;
    const auto system = real_system(a, b);
    const auto x = system ? exactly_rounded_unknowns(*system) : std::nullopt;
    if (!x) return outputs;
    auto exact = solution_dict(solution_key, tn::make_float_list(*x));
    return exact ? *exact : outputs;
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
    TN_TRY(auto outputs, solution_dict(solution_key, solve_linear_system(a, b)));
    return answer_in_range(
        solution_key, a, b,
        exactly_rounded_outputs(solution_key, a, b, refined_outputs(solution_key, a, b, std::move(outputs))));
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
