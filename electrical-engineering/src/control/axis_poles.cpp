// The remainder sequence of E and O runs on the runtime's fractions, each
// remainder made monic so that its coefficients stay as small as the exact
// values allow; it is taken only where an answer is already in doubt.
#include "control/axis_poles.hpp"

#include <cstddef>
#include <utility>
#include <vector>

#include "control/complex_fractions.hpp"

namespace ee {

namespace {

using tn::RuntimeError;
using Polynomial = std::vector<V>;  // lowest power first, its last coefficient not 0
using PolynomialResult = tn::Result<Polynomial, RuntimeError>;

tn::Result<bool, RuntimeError> is_zero(const V& x) {
    TN_TRY(bool zero, tn::truth(x == 0));
    return zero;
}

PolynomialResult trimmed(Polynomial p) {
    while (!p.empty()) {
        TN_TRY(bool zero, is_zero(p.back()));
        if (!zero) break;
        p.pop_back();
    }
    return p;
}

PolynomialResult monic(Polynomial p) {
    if (p.empty()) return p;
    const V lead = p.back();
    for (V& c : p) c = c / lead;
    return p;
}

struct Division {
    Polynomial quotient;
    Polynomial remainder;
};

// a = quotient b + remainder, b not empty.
tn::Result<Division, RuntimeError> divided(Polynomial a, const Polynomial& b) {
    Polynomial quotient(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, exact_fraction(0));
    while (a.size() >= b.size()) {
        const std::size_t shift = a.size() - b.size();
        TN_TRY(auto factor, a.back() / b.back());
        quotient[shift] = V(factor);
        for (std::size_t i = 0; i + 1 < b.size(); ++i) a[shift + i] = a[shift + i] - V(factor) * b[i];
        a.pop_back();  // exactly 0 by construction
        TN_TRY(a, trimmed(std::move(a)));
    }
    return Division{std::move(quotient), std::move(a)};
}

PolynomialResult gcd(Polynomial a, Polynomial b) {
    while (!b.empty()) {
        TN_TRY(auto division, divided(std::move(a), b));
        a = std::move(b);
        TN_TRY(b, monic(std::move(division.remainder)));
    }
    return monic(std::move(a));
}

Polynomial derivative(const Polynomial& p) {
    Polynomial d;
    for (std::size_t k = 1; k < p.size(); ++k) d.push_back(p[k] * static_cast<long>(k));
    return d;
}

V value_at(const Polynomial& p, const V& x) {
    V acc = exact_fraction(0);
    for (std::size_t k = p.size(); k-- > 0;) acc = acc * x + p[k];
    return acc;
}

}  // namespace

tn::Result<bool, RuntimeError> pole_on_axis_near(const Coefficients& den, const tn::RuntimeValue& w) {
    // (jw)^k is w^k, j w^k, -w^k, -j w^k as k mod 4 is 0 to 3
    Polynomial even;
    Polynomial odd;
    const std::size_t degree = den.empty() ? 0 : den.size() - 1;
    for (std::size_t k = 0; k <= degree && !den.empty(); ++k) {
        const V c = exact_fraction(den[degree - k]);
        const V signed_c = k % 4 < 2 ? c : -c;
        even.push_back(k % 2 == 0 ? signed_c : exact_fraction(0));
        odd.push_back(k % 2 == 1 ? signed_c : exact_fraction(0));
    }
    TN_TRY(even, trimmed(std::move(even)));
    TN_TRY(odd, trimmed(std::move(odd)));
    TN_TRY(auto common, gcd(std::move(even), std::move(odd)));
    if (common.size() < 2) return false;
    // a root of even multiplicity changes no sign: take the square-free part
    TN_TRY(auto repeated, gcd(common, derivative(common)));
    TN_TRY(auto simple, divided(common, repeated));
    const V at = exact_fraction(w);
    const V below = value_at(simple.quotient, at - at / 1000000);
    const V above = value_at(simple.quotient, at + at / 1000000);
    TN_TRY(bool brackets, tn::truth(below * above <= 0));
    return brackets;
}

}  // namespace ee
