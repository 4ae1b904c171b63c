// The fractions stay in [0.25, 1) through a product and in (0.5, 2) through a
// quotient, so each step rounds once and never over- or underflows; only the
// exponents, as ints, take the range.
#include "dc/scaled_products.hpp"

#include <algorithm>
#include <cmath>

namespace ee {

namespace {

Scaled normalized(double fraction, int exponent) {
    int shift = 0;
    const double f = std::frexp(fraction, &shift);
    return {f, exponent + shift};
}

bool is_zero(Scaled s) {
    return s.fraction == 0.0;
}

// |a| >= |b|, both normalized (a zero is the smallest)
bool not_smaller(Scaled a, Scaled b) {
    if (is_zero(b)) return true;
    if (is_zero(a)) return false;
    if (a.exponent != b.exponent) return a.exponent > b.exponent;
    return std::fabs(a.fraction) >= std::fabs(b.fraction);
}

}  // namespace

Scaled scaled(double x) {
    return normalized(x, 0);
}

double unscaled(Scaled s) {
    return std::ldexp(s.fraction, s.exponent);
}

Scaled operator*(Scaled a, Scaled b) {
    return normalized(a.fraction * b.fraction, a.exponent + b.exponent);
}

Scaled operator/(Scaled a, Scaled b) {
    return normalized(a.fraction / b.fraction, a.exponent - b.exponent);
}

Scaled operator+(Scaled a, Scaled b) {
    // A zero would lend its meaningless exponent to the alignment.
    if (is_zero(a)) return b;
    if (is_zero(b)) return a;
    const int top = std::max(a.exponent, b.exponent);
    return normalized(std::ldexp(a.fraction, a.exponent - top) + std::ldexp(b.fraction, b.exponent - top),
                      top);
}

Scaled operator-(Scaled a, Scaled b) {
    return a + Scaled{-b.fraction, b.exponent};
}

bool magnitude_below(Scaled a, Scaled b) {
    return !not_smaller(a, b);
}

Scaled positive_sum(std::initializer_list<double> terms) {
    double sum = 0.0;
    for (const double t : terms) sum += t;
    if (std::isfinite(sum) || std::isnan(sum)) return scaled(sum);
    // Below the largest double in quarters; a term that loses bits there is far below the sum.
    double quarters = 0.0;
    for (const double t : terms) quarters += std::ldexp(t, -2);
    return normalized(quarters, 2);
}

double product_over(double x, double y, Scaled z) {
    const double product = x * y;
    const double divisor = unscaled(z);
    if (std::isnormal(product) && std::isfinite(divisor)) return product / divisor;
    return unscaled(scaled(x) * scaled(y) / z);
}

double product_over(double x, double y, double z) {
    return product_over(x, y, scaled(z));
}

Scaled difference_of_products(double a, double b, double c, double d) {
    const Scaled sa = scaled(a), sb = scaled(b), sc = scaled(c), sd = scaled(d);
    const Scaled first = sa * sb, second = sc * sd;
    // A zero product would lend its meaningless exponent to the other's alignment.
    if (is_zero(first)) return {-second.fraction, second.exponent};
    if (is_zero(second)) return first;
    // Both products to the larger one's power of two: a product far below it turns subnormal there,
    // and what it loses lies far below the difference's last bit.
    const int top = std::max(first.exponent, second.exponent);
    const double b1 = std::ldexp(sb.fraction, sa.exponent + sb.exponent - top);
    const double d1 = std::ldexp(sd.fraction, sc.exponent + sd.exponent - top);
    const double w = sc.fraction * d1;
    const double error = std::fma(-sc.fraction, d1, w);
    const double f = std::fma(sa.fraction, b1, -w);
    return normalized(f + error, top);
}

double products_apart(double a, double b, double c, double d) {
    const Scaled first = scaled(a) * scaled(b), second = scaled(c) * scaled(d);
    if (is_zero(first) && is_zero(second)) return 0.0;
    const Scaled difference = difference_of_products(a, b, c, d);
    const Scaled larger = not_smaller(first, second) ? first : second;
    return std::fabs(unscaled(difference / larger));
}

}  // namespace ee
