// BigInt over mpz: a moved-from value is left a valid zero, and the conversion
// to double rounds only once.
#include "pyfrac/bigint.hpp"

#include <cmath>
#include <cstring>
#include <limits>

#include "pyfrac/gmp_access.hpp"
#include "tn/panic.hpp"

namespace tn {

// Wraps GMP's integers in a value type, with conversions and free arithmetic functions around it.
// Each BigInt keeps its mpz header inside the object and owns the limbs behind it until the
// destructor clears them, so every constructor must leave a header that mpz_clear accepts. The
// arithmetic functions write into a fresh result and leave their operands alone; apply2 carries
// that pattern for two BigInt operands. Broken preconditions such as a zero divisor throw Panic,
// while malformed decimal text gives nullopt.
static_assert(sizeof(__mpz_struct) <= 16 && alignof(__mpz_struct) <= 8);

BigInt::BigInt() noexcept {
    mpz_init(mpz(*this));
}
BigInt::BigInt(std::int64_t n) {
    mpz_init_set_si(mpz(*this), static_cast<long>(n));
}
BigInt BigInt::from_u64(std::uint64_t n) {
    BigInt r;
    mpz_set_ui(mpz(r), static_cast<unsigned long>(n));
    return r;
}
BigInt BigInt::from_i128(Int128 n) {
    BigInt r;
    r.assign_i128(n);
    return r;
}
void BigInt::assign_i128(Int128 n) {
    __extension__ using UInt128 = unsigned __int128;
    // Negating in unsigned arithmetic gives the smallest Int128 its magnitude, 2^127, without
    // signed overflow.
    const UInt128 magnitude = n < 0 ? UInt128(0) - static_cast<UInt128>(n) : static_cast<UInt128>(n);
    const auto low = static_cast<mp_limb_t>(magnitude);
    const auto high = static_cast<mp_limb_t>(magnitude >> 64);
    // mpz_limbs_write leaves the limb contents undefined, so both must be written, and the number
    // is not valid again until mpz_limbs_finish sets its size.
    mp_limb_t* limbs = mpz_limbs_write(mpz(*this), 2);
    limbs[0] = low;
    limbs[1] = high;
    // The size counts the limbs in use and carries the sign of the number: -5 has low 5 and high
    // 0, and ends with size -1.
    const mp_size_t size = high ? 2 : low ? 1 : 0;
    mpz_limbs_finish(mpz(*this), n < 0 ? -size : size);
}
static_assert(sizeof(mp_limb_t) == 8, "the 128-bit path assumes 64-bit limbs");
BigInt::BigInt(const BigInt& other) {
    mpz_init_set(mpz(*this), mpz(other));
}
BigInt::BigInt(BigInt&& other) noexcept {
    // Steal the limbs and leave the source a valid zero.
    std::memcpy(rep_, other.rep_, sizeof rep_);
    // Both headers now point to the same limbs. Initialising the source afresh, without clearing
    // it, leaves this object as sole owner and prevents a double free.
    mpz_init(mpz(other));
}
BigInt& BigInt::operator=(const BigInt& other) {
    if (this != &other) mpz_set(mpz(*this), mpz(other));
    return *this;
}
BigInt& BigInt::operator=(BigInt&& other) noexcept {
    // The swap hands the old limbs to the source, which frees them when it is destroyed. Until
    // then the source holds the former value of the target, not zero as after the move
    // constructor.
    if (this != &other) mpz_swap(mpz(*this), mpz(other));
    return *this;
}
BigInt::~BigInt() {
    mpz_clear(mpz(*this));
}

int BigInt::sign() const noexcept {
    return mpz_sgn(mpz(*this));
}
bool BigInt::is_odd() const noexcept {
    return mpz_odd_p(mpz(*this)) != 0;
}
// Relies on long being 64 bits wide, as do the casts in the constructors and to_i64.
bool BigInt::fits_i64() const noexcept {
    return mpz_fits_slong_p(mpz(*this)) != 0;
}
bool BigInt::fits_u64() const noexcept {
    return mpz_sgn(mpz(*this)) >= 0 && mpz_fits_ulong_p(mpz(*this)) != 0;
}
std::int64_t BigInt::to_i64() const {
    if (!fits_i64()) throw Panic("BigInt::to_i64 out of range");
    return mpz_get_si(mpz(*this));
}
std::uint64_t BigInt::to_u64() const {
    if (!fits_u64()) throw Panic("BigInt::to_u64 out of range");
    return mpz_get_ui(mpz(*this));
}
std::size_t BigInt::allocated_limbs() const noexcept {
    // This is the allocated capacity, which can exceed the limbs that the value uses.
    return static_cast<std::size_t>(mpz(*this)->_mp_alloc);
}
std::uint64_t BigInt::bit_length() const noexcept {
    // mpz_sizeinbase gives 1 for zero, hence the special case. The sign is ignored and base 2 is
    // exact: -8 has 4 bits.
    return sign() == 0 ? 0 : mpz_sizeinbase(mpz(*this), 2);
}

namespace {
template <class F>
BigInt apply2(const BigInt& a, const BigInt& b, F f) {
    BigInt r;
    f(mpz(r), mpz(a), mpz(b));
    return r;
}
void require_nonzero(const BigInt& d) {
    // GMP answers a zero divisor by raising a signal; the check turns that into an exception.
    if (d.is_zero()) throw Panic("BigInt division by zero");
}
}  // namespace

BigInt bigint_add(const BigInt& a, const BigInt& b) {
    return apply2(a, b, mpz_add);
}
BigInt bigint_sub(const BigInt& a, const BigInt& b) {
    return apply2(a, b, mpz_sub);
}
BigInt bigint_mul(const BigInt& a, const BigInt& b) {
    return apply2(a, b, mpz_mul);
}
BigInt bigint_neg(const BigInt& a) {
    BigInt r;
    mpz_neg(mpz(r), mpz(a));
    return r;
}
BigInt bigint_abs(const BigInt& a) {
    BigInt r;
    mpz_abs(mpz(r), mpz(a));
    return r;
}
// Rounds toward minus infinity and pairs with bigint_mod_floor so that n = q*d + r: -7 by 2 gives
// -4 and remainder 1.
BigInt bigint_div_floor(const BigInt& n, const BigInt& d) {
    require_nonzero(d);
    return apply2(n, d, mpz_fdiv_q);
}
// A nonzero remainder takes the sign of d: -7 by 2 leaves 1, and 7 by -2 leaves -1.
BigInt bigint_mod_floor(const BigInt& n, const BigInt& d) {
    require_nonzero(d);
    return apply2(n, d, mpz_fdiv_r);
}
// Rounds toward zero, so -7 by 2 gives -3 where the floor division gives -4.
BigInt bigint_div_trunc(const BigInt& n, const BigInt& d) {
    require_nonzero(d);
    return apply2(n, d, mpz_tdiv_q);
}
BigInt bigint_gcd(const BigInt& a, const BigInt& b) {
    return apply2(a, b, mpz_gcd);
}
BigInt int_pow(const BigInt& n, std::uint64_t k) {
    BigInt r;
    if (k > std::numeric_limits<unsigned long>::max()) throw Panic("int_pow: exponent beyond unsigned long");
    mpz_pow_ui(mpz(r), mpz(n), static_cast<unsigned long>(k));
    return r;
}
// Gives the largest integer whose q-th power does not exceed n: for 30 and degree 3 it is 3, as 27
// <= 30 < 64.
BigInt bigint_root_floor(const BigInt& n, std::uint64_t q) {
    if (n.sign() < 0 || q == 0) throw Panic("bigint_root_floor: negative number or zero degree");
    BigInt r;
    mpz_root(mpz(r), mpz(n), static_cast<unsigned long>(q));
    return r;
}
bool bigint_divisible(const BigInt& n, const BigInt& d) {
    require_nonzero(d);
    return mpz_divisible_p(mpz(n), mpz(d)) != 0;
}

BigInt bigint_shl(const BigInt& a, std::uint64_t n) {
    BigInt r;
    mpz_mul_2exp(mpz(r), mpz(a), static_cast<mp_bitcnt_t>(n));
    return r;
}
// Floors like an arithmetic shift in two's complement: -5 shifted by 1 gives -3, not -2.
BigInt bigint_shr_floor(const BigInt& a, std::uint64_t n) {
    BigInt r;
    mpz_fdiv_q_2exp(mpz(r), mpz(a), static_cast<mp_bitcnt_t>(n));
    return r;
}
// GMP's bitwise functions already work on the infinite two's-complement forms.
BigInt bigint_and(const BigInt& a, const BigInt& b) {
    return apply2(a, b, mpz_and);
}
BigInt bigint_or(const BigInt& a, const BigInt& b) {
    return apply2(a, b, mpz_ior);
}
BigInt bigint_xor(const BigInt& a, const BigInt& b) {
    return apply2(a, b, mpz_xor);
}

int bigint_cmp(const BigInt& a, const BigInt& b) {
    const int c = mpz_cmp(mpz(a), mpz(b));
    // mpz_cmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return (c > 0) - (c < 0);
}
int bigint_cmp_abs(const BigInt& a, const BigInt& b) {
    const int c = mpz_cmpabs(mpz(a), mpz(b));
    return (c > 0) - (c < 0);
}

double bigint_to_f64(const BigInt& a) {
    const std::uint64_t bits = a.bit_length();
    if (bits <= 64) {
        // The limb holds the magnitude without the sign, and reads as 0 when the number is zero.
        const std::uint64_t mag = mpz_getlimbn(mpz(a), 0);
        const double d = static_cast<double>(mag);  // one rounding, to nearest even
        return a.sign() < 0 ? -d : d;
    }
    // From 1025 bits on, the magnitude is at least 2^1024, past the range of double. A number of
    // exactly 1024 bits goes on, and can still become infinite if it rounds up.
    if (bits > 1024) return a.sign() < 0 ? -HUGE_VAL : HUGE_VAL;
    // The leading 64 bits, with every lower bit folded into the lowest one as a
    // sticky bit, round exactly like the whole number does.
    const std::uint64_t shift = bits - 64;
    BigInt top;
    // Truncation keeps the leading bits of the magnitude for negative numbers too, where flooring
    // could change them.
    mpz_tdiv_q_2exp(mpz(top), mpz(a), shift);
    std::uint64_t lead = mpz_getlimbn(mpz(top), 0);
    // 2^64 + 2^11 + 1 shows the need: the shift by 1 drops the final 1 and leaves an exact tie,
    // which would round down to 2^64. The sticky bit breaks the tie upward, to 2^64 + 4096.
    if (mpz_scan1(mpz(a), 0) < shift) lead |= 1;
    const double d = std::ldexp(static_cast<double>(lead), static_cast<int>(shift));
    return a.sign() < 0 ? -d : d;
}

BigInt bigint_from_integral_f64(double x) {
    // The finiteness test is needed on its own, since infinity equals its own truncation and
    // mpz_set_d cannot take it.
    if (!std::isfinite(x) || x != std::trunc(x))
        throw Panic("bigint_from_integral_f64: not an integral double");
    BigInt r;
    mpz_set_d(mpz(r), x);  // exact for integral doubles
    return r;
}

std::string bigint_to_decimal(const BigInt& a) {
    // Room for the digits, a minus sign and the terminating null; the resize below drops what was
    // not used.
    std::string out(mpz_sizeinbase(mpz(a), 10) + 2, '\0');
    mpz_get_str(out.data(), 10, mpz(a));
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::optional<BigInt> bigint_from_decimal(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    if (i == text.size()) return std::nullopt;
    // Checked by hand because mpz_set_str would also accept white space between digits. One
    // leading sign is allowed, and at least one digit must follow it.
    for (std::size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return std::nullopt;
    BigInt r;
    // mpz_set_str needs a null-terminated string, which a view does not promise.
    const std::string digits(text.substr(i));
    mpz_set_str(mpz(r), digits.c_str(), 10);
    if (negative) mpz_neg(mpz(r), mpz(r));
    return r;
}

}  // namespace tn
