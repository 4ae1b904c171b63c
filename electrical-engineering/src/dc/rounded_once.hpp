// Answers rounded once from the inputs' doubles: a value carried in doubled
// precision is the answer's double, except where it lies so near a midpoint
// between two doubles that the roundings inside its low part could decide the
// side; there the exact fraction decides.
#pragma once
#include <cmath>

#include "network/wide_numbers.hpp"
#include "support/capability_row.hpp"

namespace ee {

// Whether w lies within 2^-98 of itself of a midpoint between two doubles.
bool near_midpoint(const Wide& w);
V exact_fraction_of(double x);      // Fraction(x), exactly
double nearest_double(const V& q);  // float(q) of an exact fraction, the double nearest it

// w.hi, or the double nearest exact() where w lies near a midpoint; exact() builds the fraction the
// wide value approximates and is called only there.
template <class Exact>
double rounded_once(const Wide& w, Exact exact) {
    return near_midpoint(w) ? nearest_double(exact()) : w.hi;
}

// The root in doubled precision of a positive square, rounded once: w.hi, or where w lies near a midpoint
// the side of it on which the exact square() falls, the midpoint squared exactly.
bool root_above_midpoint(const Wide& w, const V& square);
template <class Square>
double rounded_root(const Wide& w, Square square) {
    if (!near_midpoint(w)) return w.hi;
    const double neighbour = std::nextafter(w.hi, w.lo > 0.0 ? INFINITY : 0.0);
    const bool above = root_above_midpoint(w, square());
    return (above == (neighbour > w.hi)) ? neighbour : w.hi;
}

}  // namespace ee
