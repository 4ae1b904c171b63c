// The one door from the Mpf payload to MPFR's own functions, as pyfrac/gmp_access.hpp
// is for GMP. Only .cpp files that do MPFR work include this (and with it mpfr.h).
#pragma once
#include <mpfr.h>

#include "pympf/mpf.hpp"

namespace tn {

inline mpfr_ptr mp(Mpf& x) noexcept {
    return static_cast<mpfr_ptr>(x.raw());
}
inline mpfr_srcptr mp(const Mpf& x) noexcept {
    return static_cast<mpfr_srcptr>(x.raw());
}

}  // namespace tn
