// The one door from our number types to GMP's own functions. Only .cpp files
// that do GMP work include this (and with it gmp.h).
#pragma once
#include <gmp.h>

#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"

namespace tn {

inline mpz_ptr mpz(BigInt& b) noexcept {
    return static_cast<mpz_ptr>(b.raw());
}
inline mpz_srcptr mpz(const BigInt& b) noexcept {
    return static_cast<mpz_srcptr>(b.raw());
}
inline mpq_ptr mpq(Rational& q) noexcept {
    return static_cast<mpq_ptr>(q.raw());
}
inline mpq_srcptr mpq(const Rational& q) noexcept {
    return static_cast<mpq_srcptr>(q.raw());
}

}  // namespace tn
