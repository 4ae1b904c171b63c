// Answers rounded once from the inputs' doubles: a value carried in doubled
// precision is the answer's double, except where it lies so near a midpoint
// between two doubles that the roundings inside its low part could decide the
// side; there the exact fraction decides.
#pragma once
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

}  // namespace ee
