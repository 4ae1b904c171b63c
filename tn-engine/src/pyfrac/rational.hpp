// Exact rationals on GMP's mpq, held by value: always reduced, with a positive
// denominator, zero as 0/1. The payload of Fraction values, the number of a
// symbolic Number node and the coefficient of polynomials. Every operation is
// total on its domain; callers test a zero divisor before they divide.
#pragma once
#include <compare>
#include <cstdint>
#include <string>

#include "pyfrac/bigint.hpp"

namespace tn {

class Rational {
  public:
    Rational() noexcept;  // 0/1
    Rational(const Rational& other);
    Rational(Rational&& other) noexcept;
    Rational& operator=(const Rational& other);
    Rational& operator=(Rational&& other) noexcept;
    ~Rational();

    BigInt numerator() const;
    BigInt denominator() const;
    int sign() const noexcept;
    bool is_zero() const noexcept { return sign() == 0; }
    bool is_integer() const noexcept;  // denominator 1
    bool is_even_integer() const noexcept;
    bool is_one() const noexcept;
    // Bits of |numerator| and of the denominator, for size bounds before a product or power.
    std::uint64_t numerator_bits() const noexcept;
    std::uint64_t denominator_bits() const noexcept;
    std::size_t allocated_limbs() const noexcept;  // of both parts together

    void* raw() noexcept { return rep_; }
    const void* raw() const noexcept { return rep_; }

  private:
    alignas(8) unsigned char rep_[32];
};

// Construction
Rational rational_new(std::int64_t n, std::uint64_t d);  // d >= 1
Rational rational_from_i64(std::int64_t n);
Rational rational_from_bigint(const BigInt& n);
Rational rational_from_bigints(const BigInt& n, const BigInt& d);  // d != 0; the sign moves to the numerator

// Arithmetic, exact and reduced
Rational rational_add(const Rational& a, const Rational& b);
Rational rational_sub(const Rational& a, const Rational& b);
Rational rational_mul(const Rational& a, const Rational& b);
Rational rational_div(const Rational& a, const Rational& b);  // b != 0
void rational_add_assign(Rational& acc, const Rational& b);
void rational_sub_assign(Rational& acc, const Rational& b);
Rational rational_neg(const Rational& a);
Rational rational_abs(const Rational& a);
Rational rational_reciprocal(const Rational& a);            // a != 0
Rational rational_pow(const Rational& a, std::uint64_t k);  // k = 0 gives 1, also for 0
Rational rational_to_integer(const Rational& a);            // truncated toward zero, denominator 1
BigInt rational_floor(const Rational& a);

// Comparison
int rational_cmp(const Rational& a, const Rational& b);  // -1, 0 or 1
inline bool operator==(const Rational& a, const Rational& b) {
    return rational_cmp(a, b) == 0;
}
inline std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
    return rational_cmp(a, b) <=> 0;
}

// Conversion: the nearest double, ties to even, subnormals rounded once; beyond
// the double range an infinity of a's sign.
double rational_to_f64(const Rational& a);
// The exact value of a finite double (its denominator is a power of two).
Rational rational_from_finite_f64(double x);

}  // namespace tn
