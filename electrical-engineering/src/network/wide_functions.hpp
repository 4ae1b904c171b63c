// Sine and cosine, square root and exponentials of numbers carried as hi + lo, for the answers whose
// last digits depend on more than a double holds of an angle or an exponent: an oscillation thousands
// of radians on, a decay of hundreds of time constants, a cosine near a quarter turn.
#pragma once
#include "network/wide_numbers.hpp"

namespace ee {

struct CosSin {
    Wide cos{1.0, 0.0};
    Wide sin{0.0, 0.0};
};

// cos and sin of quarters * pi / 2 + x for |x| <= pi / 4 (and a little past it), quarters whole: the
// power series of x in doubled precision, then the quarter turns as exchanges and signs.
CosSin quarter_turned(const Wide& x, double quarters);

// cos and sin of y, its quarter turns taken off with pi / 2 in three parts: to about 1e-26 radians for
// |y| up to a few million.
CosSin wide_cos_sin(const Wide& y);

// sqrt(x) for x > 0, one correction on the double's root.
Wide wide_sqrt(const Wide& x);

// exp(x) and expm1(x) as the double's function of x.hi, carried along x.lo: each to about one unit of the
// function's own last place however large |x| is, where exp of the rounded x would lose |x| units.
Wide wide_exp(const Wide& x);
Wide wide_expm1(const Wide& x);

}  // namespace ee
