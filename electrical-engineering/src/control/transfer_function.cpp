// Coefficients become Floats with leading zeros dropped (one zero stays), so
// that the degree is the true one; the checks refuse zero, improper and
// non-finite transfer functions with the sentences the user sees.
#include "control/transfer_function.hpp"

#include <algorithm>
#include <string>

#include "tn/builtins.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

// Turns input sequences into trimmed coefficient vectors, highest power first, then evaluates or
// adds them. check_transfer_function passes both lists through coefficient_items and relies on its
// trimming, because only then does a list's size give the degree. eval_transfer_at runs poly_eval
// on the denominator and then the numerator at the same point. An error met on the way ends the
// call through TN_TRY and goes back to the caller as the result.
CoefficientsResult coefficient_items(const RuntimeValue& sequence) {
    TN_TRY(auto items, tn::value_collect(sequence));
    Coefficients floats;
    floats.reserve(items.size());
    for (const RuntimeValue& item : items) {
        TN_TRY(auto x, tn::builtin_float(item));
        floats.push_back(std::move(x));
    }
    // [0, 0, 3, 1] stops at first = 2 and leaves [3.0, 1.0]. An empty list skips the loop and
    // stays empty.
    std::size_t first = 0;
    while (floats.size() - first > 1 && tn::value_eq(floats[first], int_zero)) ++first;
    floats.erase(floats.begin(), floats.begin() + static_cast<std::ptrdiff_t>(first));
    return floats;
}

tn::ValueResult read_coefficients(const RuntimeValue& sequence) {
    TN_TRY(auto items, coefficient_items(sequence));
    return tn::make_list(std::move(items));
}

bool all_zero(const Coefficients& coefficients) {
    return std::ranges::all_of(coefficients, [](const RuntimeValue& c) { return tn::value_eq(c, int_zero); });
}

tn::Result<TransferFunction, RuntimeError> check_transfer_function(const RuntimeValue& num,
                                                                   const RuntimeValue& den) {
    TN_TRY(auto n, coefficient_items(num));
    TN_TRY(auto d, coefficient_items(den));
    // An empty list counts as all zero, so it is refused here and the size comparison below sees
    // two lists with at least one item.
    if (all_zero(d)) return tn::unexpected(RuntimeError::value("the denominator must not be zero"));
    if (all_zero(n)) return tn::unexpected(RuntimeError::value("the numerator must not be zero"));
    // Neither list starts with a zero by now, so sizes compare true degrees: [1, 0, 0] over [1, 2]
    // is 3 against 2 and is refused, while equal sizes pass.
    if (d.size() < n.size())
        return tn::unexpected(RuntimeError::value(
            "the transfer function must be proper (numerator degree <= denominator degree)"));
    for (const Coefficients* list : {&n, &d})
        for (const RuntimeValue& c : *list) {
            TN_TRY(auto finite, tn::math_call("isfinite", c));
            if (!tn::value_truthy(finite))
                return tn::unexpected(RuntimeError::value("coefficients must be finite"));
        }
    return TransferFunction{std::move(n), std::move(d)};
}

tn::ValueResult poly_eval(const Coefficients& coefficients, const RuntimeValue& x) {
    // For [1, 5, 6] at x = 2 the accumulator runs 0, 1, 7, 20. An empty list returns the starting
    // zero.
    RuntimeValue acc =
        x.is(tn::ValueKind::Complex) ? RuntimeValue::complex(0.0, 0.0) : RuntimeValue::floating(0.0);
    for (const RuntimeValue& c : coefficients) {
        TN_TRY(auto product, tn::value_mul(acc, x));
        TN_TRY(acc, tn::value_add(product, c));
    }
    return acc;
}

tn::ValueResult eval_transfer_at(const Coefficients& num, const Coefficients& den, const RuntimeValue& w) {
    TN_TRY(auto s, tn::value_mul(RuntimeValue::complex(0.0, 1.0), w));
    TN_TRY(auto d, poly_eval(den, s));
    // Tested before the division, and only an exact zero is refused: [1, 0, 4] at w = 2 gives -4 +
    // 4 = 0.
    if (tn::value_eq(d, int_zero)) return tn::unexpected(RuntimeError::value(std::string(msg_pole_on_axis)));
    TN_TRY(auto n, poly_eval(num, s));
    return tn::value_truediv(n, d);
}

CoefficientsResult add_coefficients(const Coefficients& a, const Coefficients& b) {
    const std::size_t n = std::max(a.size(), b.size());
    Coefficients sum;
    sum.reserve(n);
    const RuntimeValue fill = RuntimeValue::floating(0.0);
    for (std::size_t i = 0; i < n; ++i) {
        // The shorter list is padded in front so that the constant terms line up: [1, 5, 6] plus
        // [10] has pad_b = 2 and gives [1, 5, 16].
        const std::size_t pad_a = n - a.size();
        const std::size_t pad_b = n - b.size();
        const RuntimeValue& x = i < pad_a ? fill : a[i - pad_a];
        const RuntimeValue& y = i < pad_b ? fill : b[i - pad_b];
        TN_TRY(auto s, tn::value_add(x, y));
        sum.push_back(std::move(s));
    }
    return sum;
}

}  // namespace ee
