// Products and quotients of a few resistances and voltages carried as a
// fraction and a power of two, so that no step leaves the double range where
// the result does not (1e300 ohm times 1e300 ohm over 1e300 ohm is 1e300 ohm),
// rounded to a double once at the end. NaN passes through as in plain arithmetic.
#pragma once
#include <initializer_list>

namespace ee {

// fraction * 2**exponent, the fraction 0 or of a magnitude in [0.5, 1)
struct Scaled {
    double fraction = 0.0;
    int exponent = 0;
};
Scaled scaled(double x);
double unscaled(Scaled s);  // an infinity past the range, a subnormal or 0 below it
Scaled operator*(Scaled a, Scaled b);
Scaled operator/(Scaled a, Scaled b);
Scaled operator+(Scaled a, Scaled b);  // a part far below the other's last bit is lost, as in doubles
Scaled operator-(Scaled a, Scaled b);
bool magnitude_below(Scaled a, Scaled b);  // |a| < |b|

// The sum of positive terms, left to right as plain doubles add them; past the largest double, the
// same sum taken in quarters.
Scaled positive_sum(std::initializer_list<double> terms);

// x y / z: (x y) / z, in the plain order and to its bits, where x y is a normal double and z is finite;
// in scaled form otherwise.
double product_over(double x, double y, Scaled z);
double product_over(double x, double y, double z);

// a b - c d to within a few units of its last place however far it cancels: each product's rounding
// error is kept by an fma.
Scaled difference_of_products(double a, double b, double c, double d);

// |a b - c d| / max(|a b|, |c d|), 0 when both products are 0: two products compared in any range.
double products_apart(double a, double b, double c, double d);

}  // namespace ee
