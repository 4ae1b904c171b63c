// The real and imaginary parts of a phasor given in degrees, each rounded once.
#pragma once

namespace tn {

struct PolarParts {
    double real = 0.0;
    double imag = 0.0;
};

// m cos(a°) and m sin(a°) from cosines and sines of the angle in degrees to 192 bits: 12∠30° is
// 10.392304845413264 + j6.0, where 12 sin(radians(30)) is 5.999999999999999, and 10∠90° has no real part.
PolarParts polar_parts(double magnitude, double angle_deg);

}  // namespace tn
