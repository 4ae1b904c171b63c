// The transfer function of a single-input single-output state-space model,
// G(s) = C (sI - A)^-1 B + D, as a numerator over the monic det(sI - A), both
// from the Faddeev-LeVerrier recursion. The check evaluates the model itself
// at two complex test points by solving (sI - A) x = B.
#include <cmath>

#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "control/state_matrices.hpp"
#include "network/dense_solve.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

struct Characteristic {
    std::vector<double> coefficients;  // 1, c1, ..., cn of det(sI - A)
    std::vector<Matrix> adjugate;      // N0 = I, N1, ..., N(n-1) of adj(sI - A)
};

Characteristic faddeev_leverrier(const Matrix& a) {
    const std::size_t n = a.size();
    Matrix identity(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) identity[i][i] = 1.0;
    Characteristic out{{1.0}, {}};
    Matrix m = identity;
    std::vector<double> products(n);
    for (std::size_t k = 1; k <= n; ++k) {
        out.adjugate.push_back(m);
        Matrix am(n, std::vector<double>(n));
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                for (std::size_t l = 0; l < n; ++l) products[l] = a[i][l] * m[l][j];
                am[i][j] = runtime_sum(products);
            }
        std::vector<double> diagonal(n);
        for (std::size_t i = 0; i < n; ++i) diagonal[i] = am[i][i];
        const double c = -runtime_sum(diagonal) / static_cast<double>(k);
        out.coefficients.push_back(c);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) m[i][j] = am[i][j] + c * identity[i][j];
    }
    return out;
}

// Entries at or below 1e-12 of the list's largest magnitude written as 0.0. The leading entry of a monic
// denominator is kept: zeroed, it would turn every answer with coefficients of 1e12 or more into a
// withheld one although nothing is wrong with it.
std::vector<double> zero_small_coefficients(std::vector<double> xs, bool keep_leading) {
    double big = 0.0;
    for (double x : xs) big = std::max(big, std::abs(x));
    for (std::size_t i = keep_leading ? 1 : 0; i < xs.size(); ++i)
        if (std::abs(xs[i]) <= 1e-12 * big) xs[i] = 0.0;
    return xs;
}

}  // namespace

tn::ValueResult state_space_to_tf_body(V a, V b, V c, V d) {
    TN_TRY(auto model, read_state_model(a, b, c));
    TN_TRY(auto d_value, d);
    TN_TRY(double feedthrough, tn::value_to_f64(d_value));
    const std::size_t n = model.a.size();
    const Characteristic ch = faddeev_leverrier(model.a);
    std::vector<double> num;
    num.reserve(n + 1);
    for (double x : ch.coefficients) num.push_back(feedthrough * x);
    std::vector<double> products;
    products.reserve(n * n);
    for (std::size_t k = 0; k < n; ++k) {
        products.clear();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                products.push_back((model.c[i] * ch.adjugate[k][i][j]) * model.b[j]);
        num[k + 1] = num[k + 1] + runtime_sum(products);
    }
    return named_dict({{"num", float_list(zero_small_coefficients(std::move(num), false))},
                       {"den", float_list(zero_small_coefficients(ch.coefficients, true))},
                       {"order", static_cast<double>(n)}});
}

// The largest |g - h| / max(|g|, 1e-12) of the model's value g against num/den at 0.37 + 1.3j and
// -2.1 + 0.7j (a point that is a pole of the model is skipped), then the leading denominator coefficient,
// the order and the numerator's length.
tn::ValueResult state_space_to_tf_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto a, items_of(dict_item(inputs, "A")));
    TN_TRY(auto b, items_of(dict_item(inputs, "B")));
    TN_TRY(auto c, items_of(dict_item(inputs, "C")));
    const V d = dict_item(inputs, "D");
    TN_TRY(auto num, items_of(dict_item(outputs, "num")));
    TN_TRY(auto den, items_of(dict_item(outputs, "den")));
    const std::size_t n = a.size();
    V worst = 0.0;
    for (const RuntimeValue& s : {RuntimeValue::complex(0.37, 1.3), RuntimeValue::complex(-2.1, 0.7)}) {
        Coefficients rows;
        for (std::size_t i = 0; i < n; ++i) {
            TN_TRY(auto row, items_of(a[i]));
            Coefficients shifted;
            for (std::size_t j = 0; j < row.size(); ++j) {
                TN_TRY(auto x, (i == j ? V(s) : V(0)) - row[j]);
                shifted.push_back(std::move(x));
            }
            rows.push_back(tn::make_list(std::move(shifted)));
        }
        Coefficients rhs;
        for (const RuntimeValue& x : b) {
            TN_TRY(auto z, tn::builtin_complex(x));
            rhs.push_back(std::move(z));
        }
        auto solution = solve_linear_system(tn::make_list(std::move(rows)), tn::make_list(std::move(rhs)));
        if (!solution && solution.error().kind == tn::ErrorKind::Value) continue;
        TN_TRY(auto x, std::move(solution));
        TN_TRY(auto xs, items_of(x));
        V sum = 0;
        for (std::size_t i = 0; i < std::min(c.size(), xs.size()); ++i) sum = sum + V(c[i]) * xs[i];
        const V g = sum + d;
        TN_TRY(auto top, poly_eval(num, s));
        TN_TRY(auto bottom, poly_eval(den, s));
        const V h = V(top) / bottom;
        worst = max_keeping_nan(worst, tn::abs(g - h) / larger(tn::abs(g), 1e-12));
    }
    const V length_term = RuntimeValue::floating(num.size() != n + 1 ? 1.0 : 0.0);
    const V leading = den.empty() ? V(RuntimeError::index()) : V(den[0]);
    return worst + tn::abs(leading - 1.0) +
           tn::abs(dict_item(outputs, "order") - static_cast<std::int64_t>(n)) + length_term;
}

}  // namespace ee
