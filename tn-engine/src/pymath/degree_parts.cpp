#include "pymath/degree_parts.hpp"

#include <mpfr.h>

namespace tn {
namespace {

// The cosine and its product with the magnitude to 192 bits: what is left to round is the final rounding
// to a double, and a cosine of 0, 0.5 or 1 (mpfr_cosu gives those exactly) stays exact.
constexpr mpfr_prec_t bits = 192;
constexpr unsigned long degrees_per_turn = 360;

double times_of_degrees(double magnitude, double angle_deg, bool sine) {
    mpfr_t angle;
    mpfr_t value;
    mpfr_init2(angle, 53);
    mpfr_init2(value, bits);
    mpfr_set_d(angle, angle_deg, MPFR_RNDN);
    if (sine)
        mpfr_sinu(value, angle, degrees_per_turn, MPFR_RNDN);
    else
        mpfr_cosu(value, angle, degrees_per_turn, MPFR_RNDN);
    mpfr_mul_d(value, value, magnitude, MPFR_RNDN);
    const double out = mpfr_get_d(value, MPFR_RNDN);
    mpfr_clear(angle);
    mpfr_clear(value);
    return out;
}

}  // namespace

PolarParts polar_parts(double magnitude, double angle_deg) {
    return PolarParts{times_of_degrees(magnitude, angle_deg, false),
                      times_of_degrees(magnitude, angle_deg, true)};
}

}  // namespace tn
