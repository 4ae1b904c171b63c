// Big integers on GMP's mpz, held by value. The runtime's BigInt kind, the
// exact intermediates of integer arithmetic and the parts of every Rational
// use this type; only the .cpp files that wrap GMP include gmp.h (through
// pyfrac/gmp_access.hpp), so this header stays light.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tn {

__extension__ using Int128 = __int128;  // the exact result of one 64-bit add, subtract or multiply

class BigInt {
  public:
    BigInt() noexcept;  // zero, without allocating
    explicit BigInt(std::int64_t n);
    static BigInt from_u64(std::uint64_t n);
    static BigInt from_i128(Int128 n);
    void assign_i128(Int128 n);  // reuses the limbs already allocated
    BigInt(const BigInt& other);
    BigInt(BigInt&& other) noexcept;
    BigInt& operator=(const BigInt& other);
    BigInt& operator=(BigInt&& other) noexcept;
    ~BigInt();

    int sign() const noexcept;  // -1, 0 or 1
    bool is_zero() const noexcept { return sign() == 0; }
    bool is_odd() const noexcept;
    bool fits_i64() const noexcept;
    bool fits_u64() const noexcept;
    std::int64_t to_i64() const;   // Panic unless fits_i64()
    std::uint64_t to_u64() const;  // Panic unless fits_u64()
    // Bits of the magnitude: the position of the highest set bit counting from 1 (0 for zero).
    std::uint64_t bit_length() const noexcept;
    std::size_t allocated_limbs() const noexcept;

    // The mpz_t inside, for the files that include pyfrac/gmp_access.hpp.
    void* raw() noexcept { return rep_; }
    const void* raw() const noexcept { return rep_; }

  private:
    alignas(8) unsigned char rep_[16];
};

// Arithmetic (exact; callers bound the sizes they build)
BigInt bigint_add(const BigInt& a, const BigInt& b);
BigInt bigint_sub(const BigInt& a, const BigInt& b);
BigInt bigint_mul(const BigInt& a, const BigInt& b);
BigInt bigint_neg(const BigInt& a);
BigInt bigint_abs(const BigInt& a);
BigInt bigint_div_floor(const BigInt& n, const BigInt& d);   // d != 0; rounded toward -infinity
BigInt bigint_mod_floor(const BigInt& n, const BigInt& d);   // d != 0; takes d's sign
BigInt bigint_div_trunc(const BigInt& n, const BigInt& d);   // d != 0; rounded toward zero
BigInt bigint_gcd(const BigInt& a, const BigInt& b);         // non-negative
BigInt int_pow(const BigInt& n, std::uint64_t k);            // k = 0 gives 1
BigInt bigint_root_floor(const BigInt& n, std::uint64_t q);  // n >= 0, q >= 1: the largest r with r**q <= n
bool bigint_divisible(const BigInt& n, const BigInt& d);     // d != 0

// Shifts and bitwise operations on the infinite two's-complement forms
BigInt bigint_shl(const BigInt& a, std::uint64_t n);
BigInt bigint_shr_floor(const BigInt& a, std::uint64_t n);  // rounded toward -infinity
BigInt bigint_and(const BigInt& a, const BigInt& b);
BigInt bigint_or(const BigInt& a, const BigInt& b);
BigInt bigint_xor(const BigInt& a, const BigInt& b);

// Comparison
int bigint_cmp(const BigInt& a, const BigInt& b);  // -1, 0 or 1
int bigint_cmp_abs(const BigInt& a, const BigInt& b);
inline bool operator==(const BigInt& a, const BigInt& b) {
    return bigint_cmp(a, b) == 0;
}

// Conversions
// The nearest double, ties to even (GMP's own conversion truncates); beyond the
// double range an infinity of the number's sign.
double bigint_to_f64(const BigInt& a);
// The exact integer value of a finite integral double.
BigInt bigint_from_integral_f64(double x);
// "-" before a negative number, then the digits without leading zeros ("0" for zero); no digit limit.
std::string bigint_to_decimal(const BigInt& a);
// An optional "-" or "+", then one or more ASCII digits and nothing else.
std::optional<BigInt> bigint_from_decimal(std::string_view text);

}  // namespace tn
