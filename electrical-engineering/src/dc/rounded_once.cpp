// The midpoint test and the exact fractions of doubles behind rounded_once.
#include "dc/rounded_once.hpp"

#include <cmath>

#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

bool near_midpoint(const Wide& w) {
    if (w.lo == 0.0 || !std::isfinite(w.hi)) return false;
    // For a positive hi, the neighbour on the side lo points to; at a power of two the sides
    // differ: half_gap is 2^-53 above 1.0 but 2^-54 below.
    const double neighbour = std::nextafter(w.hi, w.lo > 0.0 ? INFINITY : 0.0);
    const double half_gap = std::fabs(neighbour - w.hi) / 2;
    return std::fabs(std::fabs(w.lo) - half_gap) <= 0x1p-98 * std::fabs(w.hi);
}

V exact_fraction_of(double x) {
    return tn::builtin_fraction(tn::RuntimeValue::floating(x));
}

bool root_above_midpoint(const Wide& w, const V& square) {
    const double neighbour = std::nextafter(w.hi, w.lo > 0.0 ? INFINITY : 0.0);
    const V midpoint = (exact_fraction_of(w.hi) + exact_fraction_of(neighbour)) / 2;
    // Squares order as their positive roots do, so the exact test needs no root.
    const auto above = tn::truth(midpoint * midpoint < square);
    // A failed comparison counts as not above; rounded_root then takes the lower double.
    return above && *above;
}

double nearest_double(const V& q) {
    return number_or_nan(V::apply(tn::builtin_float, q));
}

}  // namespace ee
