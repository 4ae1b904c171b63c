// Controllability and observability of a single-input single-output model by
// the Kalman rank tests: the ranks of [B AB ... A^(n-1)B] and [C; CA; ...;
// CA^(n-1)] by Gaussian elimination with partial pivoting, at a tolerance of
// 1e-9 of the matrix's largest entry. The check ranks the other orientation
// of each matrix.
#include <cmath>
#include <string>

#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "control/state_matrices.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

constexpr double rank_tolerance = 1e-9;

struct KalmanMatrices {
    Matrix controllability;  // columns B, AB, ...
    Matrix observability;    // rows C, CA, ...
};

Matrix transpose(const Matrix& m) {
    Matrix t(m.empty() ? 0 : m[0].size(), std::vector<double>(m.size()));
    for (std::size_t i = 0; i < m.size(); ++i)
        for (std::size_t j = 0; j < m[i].size(); ++j) t[j][i] = m[i][j];
    return t;
}

KalmanMatrices kalman_matrices(const StateModel& model) {
    const Matrix& a = model.a;
    const std::size_t n = a.size();
    Matrix columns;
    Matrix rows;
    std::vector<double> v = model.b;
    std::vector<double> w = model.c;
    std::vector<double> products(n);
    for (std::size_t k = 0; k < n; ++k) {
        columns.push_back(v);
        rows.push_back(w);
        std::vector<double> av(n);
        std::vector<double> wa(n);
        for (std::size_t r = 0; r < n; ++r) {
            for (std::size_t j = 0; j < n; ++j) products[j] = a[r][j] * v[j];
            av[r] = runtime_sum(products);
            for (std::size_t j = 0; j < n; ++j) products[j] = w[j] * a[j][r];
            wa[r] = runtime_sum(products);
        }
        v = std::move(av);
        w = std::move(wa);
    }
    return {transpose(columns), std::move(rows)};
}

// The rank by elimination on a copy; a column whose largest remaining magnitude is at most tol times the
// matrix's largest entry has no pivot. Of equal magnitudes the first row is the pivot.
std::int64_t matrix_rank(Matrix w, double tol) {
    const std::size_t rows = w.size();
    const std::size_t cols = rows == 0 ? 0 : w[0].size();
    double scale = 0.0;
    for (const auto& row : w)
        for (double x : row) scale = std::max(scale, std::abs(x));
    if (scale == 0.0) scale = 1.0;
    std::size_t r = 0;
    for (std::size_t c = 0; c < cols && r < rows; ++c) {
        std::size_t pivot = r;
        for (std::size_t i = r + 1; i < rows; ++i)
            if (std::abs(w[i][c]) > std::abs(w[pivot][c])) pivot = i;
        if (std::abs(w[pivot][c]) <= tol * scale) continue;
        std::swap(w[r], w[pivot]);
        for (std::size_t i = r + 1; i < rows; ++i) {
            const double f = w[i][c] / w[r][c];
            for (std::size_t k = 0; k < cols; ++k) w[i][k] = w[i][k] - f * w[r][k];
        }
        ++r;
    }
    return static_cast<std::int64_t>(r);
}

bool all_finite(const Matrix& m) {
    for (const auto& row : m)
        for (double x : row)
            if (!std::isfinite(x)) return false;
    return true;
}

}  // namespace

tn::ValueResult controllability_observability_body(V a, V b, V c) {
    TN_TRY(auto model, read_state_model(a, b, c));
    const KalmanMatrices k = kalman_matrices(model);
    // Past the largest double the elimination would rank infinities and NaN, and both orientations could
    // agree on a wrong rank; the powers of A have left the range of numbers.
    for (const auto& [matrix, name] : {std::pair{&k.controllability, "the controllability matrix"},
                                       std::pair{&k.observability, "the observability matrix"}})
        if (!all_finite(*matrix)) return tn::unexpected(RuntimeError::value(overflow_sentence(name)));
    const auto n = static_cast<std::int64_t>(model.a.size());
    const std::int64_t rc = matrix_rank(k.controllability, rank_tolerance);
    const std::int64_t ro = matrix_rank(k.observability, rank_tolerance);
    return named_dict({{"controllability_rank", static_cast<double>(rc)},
                       {"observability_rank", static_cast<double>(ro)},
                       {"controllable", RuntimeValue::boolean(rc == n)},
                       {"observable", RuntimeValue::boolean(ro == n)}});
}

// Both ranks again on the transposed matrices, against the ranks and flags reported, added.
tn::ValueResult controllability_observability_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto model,
           read_state_model(dict_item(inputs, "A"), dict_item(inputs, "B"), dict_item(inputs, "C")));
    const KalmanMatrices k = kalman_matrices(model);
    const auto n = static_cast<std::int64_t>(model.a.size());
    const std::int64_t rc = matrix_rank(transpose(k.controllability), rank_tolerance);
    const std::int64_t ro = matrix_rank(transpose(k.observability), rank_tolerance);
    return tn::abs(dict_item(outputs, "controllability_rank") - rc) +
           tn::abs(dict_item(outputs, "observability_rank") - ro) +
           (dict_item(outputs, "controllable") != RuntimeValue::boolean(rc == n)) +
           (dict_item(outputs, "observable") != RuntimeValue::boolean(ro == n));
}

}  // namespace ee
