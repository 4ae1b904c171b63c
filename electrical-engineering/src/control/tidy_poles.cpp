// An imaginary part within the tolerance of its root's size is rounding and
// the root is real; the rest are paired with their nearest conjugate and
// averaged, so that a pair shows one real part and one magnitude. A NaN root
// is kept, so that the answer is refused rather than a pole lost.
#include "control/tidy_poles.hpp"

#include <algorithm>
#include <cmath>

#include "control/control_arith.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

struct Pole {
    double re;
    double im;
};

// Ordered by (real part, imaginary part); a NaN part sorts after every number so that the order stays
// a strict weak one (such a list is refused as beyond the range of numbers anyway).
bool before(const Pole& a, const Pole& b) {
    const auto key_less = [](double x, double y) {
        if (std::isnan(x)) return false;
        if (std::isnan(y)) return true;
        return x < y;
    };
    if (key_less(a.re, b.re)) return true;
    if (key_less(b.re, a.re)) return false;
    return key_less(a.im, b.im);
}

double modulus(const Pole& p) {
    return tn::math_hypot(p.re, p.im);
}

}  // namespace

CoefficientsResult tidy_poles(const Coefficients& roots, double tolerance, const Coefficients* polynomial) {
    std::vector<Pole> all;
    all.reserve(roots.size());
    for (const RuntimeValue& root : roots) {
        const auto v = tn::value_as_complex(root);
        if (!v) return tn::unexpected(RuntimeError::type("a number is required"));
        all.push_back({v->re, v->im});
    }
    // An imaginary part counts as rounding within tolerance * max(1, |p|), or within tolerance times the
    // largest root where every root is smaller than 1: the pair +-1e-15j of 1e30 s^2 + 3 s + 1 is a pair.
    double floor = 0.0;
    for (const Pole& p : all) floor = std::max(floor, modulus(p));
    floor = std::min(1.0, floor);
    std::vector<Pole> real_group;
    std::vector<Pole> upper;
    std::vector<Pole> lower;
    std::vector<Pole> not_a_number;
    for (const Pole& p : all) {
        const bool real_part_is_root =
            polynomial == nullptr || !(scaled_relative_residual(*polynomial, p.re, 0.0) > tolerance);
        if (std::abs(p.im) <= tolerance * std::max(floor, modulus(p)) && real_part_is_root)
            real_group.push_back({p.re, 0.0});
        else if (0 < p.im)
            upper.push_back(p);
        else if (p.im < 0)
            lower.push_back(p);
        else
            not_a_number.push_back(p);  // kept, so that the answer is refused rather than a pole lost
    }
    std::ranges::stable_sort(upper, before);
    std::vector<Pole> out = real_group;
    std::vector<Pole> unpaired_upper;
    for (const Pole& u : upper) {
        if (lower.empty()) {
            unpaired_upper.push_back(u);
            continue;
        }
        std::size_t j = 0;
        double best = modulus({lower[0].re - u.re, lower[0].im + u.im});
        for (std::size_t k = 1; k < lower.size(); ++k) {
            const double distance = modulus({lower[k].re - u.re, lower[k].im + u.im});
            if (distance < best) {
                best = distance;
                j = k;
            }
        }
        const Pole v = lower[j];
        lower.erase(lower.begin() + static_cast<std::ptrdiff_t>(j));
        const double re = (u.re + v.re) / 2;
        const double im = (u.im - v.im) / 2;
        out.push_back({re, -im});
        out.push_back({re, im});
    }
    out.insert(out.end(), lower.begin(), lower.end());
    out.insert(out.end(), unpaired_upper.begin(), unpaired_upper.end());
    out.insert(out.end(), not_a_number.begin(), not_a_number.end());
    std::ranges::stable_sort(out, before);
    Coefficients poles;
    poles.reserve(out.size());
    for (const Pole& p : out)
        poles.push_back(p.im == 0 ? RuntimeValue::floating(p.re) : RuntimeValue::complex(p.re, p.im));
    return poles;
}

}  // namespace ee
