// The gcd of two polynomials with rational coefficients from their images
// modulo word-sized primes, combined by the Chinese remainder theorem. It holds
// none of Euclid's growing fractions, so it is the fast path of poly_gcd; the
// rare operands whose gcd outgrows its primes are left to Euclid there.
#pragma once
#include <optional>
#include <vector>

#include "pyfrac/rational.hpp"

namespace tn {

// The monic gcd of two polynomials of degree one or more (coefficients by
// ascending degree, the top one nonzero); nothing when the coefficients of the
// gcd need more than the primes of the table together can tell apart.
std::optional<std::vector<Rational>> poly_gcd_modular(const std::vector<Rational>& a,
                                                      const std::vector<Rational>& b);

// How many primes the modular path may use, for the tests of its fallback.
std::size_t poly_gcd_prime_count() noexcept;

}  // namespace tn
