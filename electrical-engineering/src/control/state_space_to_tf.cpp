// The transfer function of a single-input single-output state-space model,
// G(s) = C (sI - A)^-1 B + D, as a numerator over the monic det(sI - A), both
// from the Faddeev-LeVerrier recursion on exact fractions, then rounded once.
// The check compares both polynomials, exactly, with determinants at two
// complex test points on the unit circle.
#include <cmath>
#include <limits>

#include "control/complex_fractions.hpp"
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "control/state_matrices.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

using FractionMatrix = std::vector<std::vector<V>>;

// The recursion in doubles cancels to nothing where A's entries differ by many decades (A = [[1e30,
// 1e30], [-2, -3]] gave det(sI - A) a constant of 5e29 for -1e30); on fractions it is exact.
struct Characteristic {
    std::vector<V> coefficients;           // 1, c1, ..., cn of det(sI - A)
    std::vector<FractionMatrix> adjugate;  // N0 = I, N1, ..., N(n-1) of adj(sI - A)
};

Characteristic faddeev_leverrier(const Matrix& a) {
    const std::size_t n = a.size();
    FractionMatrix exact_a(n, std::vector<V>(n, exact_fraction(0)));
    FractionMatrix identity = exact_a;
    for (std::size_t i = 0; i < n; ++i) {
        identity[i][i] = exact_fraction(1);
        for (std::size_t j = 0; j < n; ++j) exact_a[i][j] = exact_fraction(a[i][j]);
    }
    Characteristic out{{exact_fraction(1)}, {}};
    FractionMatrix m = identity;
    for (std::size_t k = 1; k <= n; ++k) {
        out.adjugate.push_back(m);
        FractionMatrix am = identity;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                V sum = exact_fraction(0);
                for (std::size_t l = 0; l < n; ++l) sum = sum + exact_a[i][l] * m[l][j];
                am[i][j] = sum;
            }
        V trace = exact_fraction(0);
        for (std::size_t i = 0; i < n; ++i) trace = trace + am[i][i];
        const V c = -trace / static_cast<std::int64_t>(k);
        out.coefficients.push_back(c);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) m[i][j] = am[i][j] + c * identity[i][j];
    }
    return out;
}

// The double nearest a fraction; past the largest double an infinity of its sign, which the answer
// refuses as out of range.
tn::Result<double, RuntimeError> fraction_double_or_infinity(const V& x) {
    TN_TRY(auto value, x);
    auto rounded = tn::builtin_float(value);
    if (rounded) return rounded->float_value();
    if (rounded.error().kind != tn::ErrorKind::Overflow) return tn::unexpected(rounded.error());
    TN_TRY(bool negative, tn::truth(x < 0));
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

tn::Result<std::vector<double>, RuntimeError> nearest_doubles(const std::vector<V>& xs) {
    std::vector<double> out;
    out.reserve(xs.size());
    for (const V& x : xs) {
        TN_TRY(double d, fraction_double_or_infinity(x));
        out.push_back(d);
    }
    return out;
}

// The power of ten nearest |x| for a fraction that is not 0 and lies below the doubles: it is scaled up
// by 1e300, exactly, until its double is far from the subnormal range, whose few digits lose the size.
tn::Result<long, RuntimeError> decimal_exponent(V x) {
    const V step = tn::pow(V(10), V(300));
    long shift = 0;
    for (;;) {
        TN_TRY(double size, fraction_double_or_infinity(tn::abs(x)));
        if (size >= 1e-200) return std::lround(std::log10(size)) - shift;
        x = x * step;
        shift += 300;
    }
}

// A numerator whose every coefficient lies below the doubles although it is not 0 (B = [0, 1e-300]
// and C = [1e-300, 0] give 1e-600) would read as G = 0: refused, with the size of its largest.
tn::Result<void, RuntimeError> require_numerator_in_range(const std::vector<V>& exact,
                                                          const std::vector<double>& rounded) {
    for (double x : rounded)
        if (x != 0.0) return {};
    V largest = exact_fraction(0);
    for (const V& x : exact) largest = larger(largest, tn::abs(x));
    TN_TRY(bool zero, tn::truth(largest == 0));
    if (zero) return {};
    TN_TRY(long exponent, decimal_exponent(largest));
    return tn::unexpected(RuntimeError::value(underflow_sentence_at("num", exponent)));
}

// Entries at or below 1e-12 of the list's largest magnitude written as 0.0. The leading entry of a monic
// denominator is kept: zeroed, it would turn every answer with coefficients of 1e12 or more into a
// withheld one although nothing is wrong with it. A list with an entry past the largest double stays as
// it is, to be refused as out of range: beside an infinity every other entry would be written as 0.
std::vector<double> zero_small_coefficients(std::vector<double> xs, bool keep_leading) {
    double big = 0.0;
    for (double x : xs) big = std::max(big, std::abs(x));
    if (!std::isfinite(big)) return xs;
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
    const V exact_d = exact_fraction(feedthrough);
    std::vector<V> num;
    num.reserve(n + 1);
    for (const V& x : ch.coefficients) num.push_back(exact_d * x);
    for (std::size_t k = 0; k < n; ++k) {
        V sum = exact_fraction(0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j)
                sum = sum + exact_fraction(model.c[i]) * ch.adjugate[k][i][j] * exact_fraction(model.b[j]);
        num[k + 1] = num[k + 1] + sum;
    }
    TN_TRY(auto rounded_num, nearest_doubles(num));
    TN_TRY(auto rounded_den, nearest_doubles(ch.coefficients));
    TN_TRY(require_numerator_in_range(num, rounded_num));
    return named_dict({{"num", float_list(zero_small_coefficients(std::move(rounded_num), false))},
                       {"den", float_list(zero_small_coefficients(std::move(rounded_den), true))},
                       {"order", static_cast<double>(n)}});
}

namespace {

// sI - A, with B C added where with_feedback: det(sI - A + B C) - det(sI - A) is C adj(sI - A) B, so
// that the numerator is checked by determinants alone, none of which needs sI - A to be invertible.
tn::Result<ComplexFractionMatrix, RuntimeError> shifted_matrix(const Coefficients& a, const Coefficients& b,
                                                               const Coefficients& c,
                                                               const ComplexFraction& s, bool with_feedback) {
    const std::size_t n = a.size();
    ComplexFractionMatrix m;
    m.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        TN_TRY(auto row, items_of(a[i]));
        if (row.size() != n) return tn::unexpected(RuntimeError::index());
        std::vector<ComplexFraction> shifted;
        shifted.reserve(n);
        for (std::size_t j = 0; j < n; ++j) {
            ComplexFraction entry = (i == j ? s : exact_real(0)) - exact_real(row[j]);
            if (with_feedback) entry = entry + exact_real(exact_fraction(b.at(i)) * exact_fraction(c.at(j)));
            shifted.push_back(std::move(entry));
        }
        m.push_back(std::move(shifted));
    }
    return m;
}

// |p(s) - exact| over the sum of |p_k|, exactly: with |s| = 1 that sum is the sum of the terms' sizes,
// so each coefficient's rounding counts about 1e-16 and one written as 0 at most 1e-12.
V polynomial_error(const Coefficients& p, const ComplexFraction& s, const ComplexFraction& exact) {
    V scale = exact_fraction(0);
    for (const RuntimeValue& x : p) scale = scale + tn::abs(exact_fraction(x));
    const V deviation = taxicab_size(polynomial_at(p, s) - exact);
    const auto scale_is_zero = tn::truth(scale == 0);
    if (!scale_is_zero) return scale_is_zero.error();
    // a reported 0 is right only where the exact value is 0 too
    if (*scale_is_zero) return V::apply(tn::builtin_float, deviation != 0);
    return V::apply(tn::builtin_float, deviation / scale);
}

}  // namespace

// At (3 + 4j)/5 and (-12 + 5j)/13, both on the unit circle: the reported denominator against
// det(sI - A) and the numerator against det(sI - A + B C) + (D - 1) det(sI - A), each as
// polynomial_error measures it, then the leading denominator coefficient, the order and the
// numerator's length.
tn::ValueResult state_space_to_tf_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto a, items_of(dict_item(inputs, "A")));
    TN_TRY(auto b, items_of(dict_item(inputs, "B")));
    TN_TRY(auto c, items_of(dict_item(inputs, "C")));
    const V d = exact_fraction(dict_item(inputs, "D"));
    TN_TRY(auto num, items_of(dict_item(outputs, "num")));
    TN_TRY(auto den, items_of(dict_item(outputs, "den")));
    const std::size_t n = a.size();
    if (b.size() != n || c.size() != n) return RuntimeValue::floating(1.0);
    V worst = 0.0;
    for (const ComplexFraction& s : {exact_ratio(3, 4, 5), exact_ratio(-12, 5, 13)}) {
        TN_TRY(auto plain, shifted_matrix(a, b, c, s, false));
        TN_TRY(auto fed_back, shifted_matrix(a, b, c, s, true));
        TN_TRY(auto det_plain, determinant(std::move(plain)));
        TN_TRY(auto det_fed_back, determinant(std::move(fed_back)));
        const ComplexFraction exact_num =
            det_fed_back + ComplexFraction{d - 1, exact_fraction(0)} * det_plain;
        worst = max_keeping_nan(worst, polynomial_error(den, s, det_plain));
        worst = max_keeping_nan(worst, polynomial_error(num, s, exact_num));
    }
    const V length_term = RuntimeValue::floating(num.size() != n + 1 ? 1.0 : 0.0);
    const V leading = den.empty() ? V(RuntimeError::index()) : V(den[0]);
    return worst + tn::abs(leading - 1.0) +
           tn::abs(dict_item(outputs, "order") - static_cast<std::int64_t>(n)) + length_term;
}

}  // namespace ee
