// Rational over mpq; the conversion to double rounds once, half to even,
// subnormals included, rather than dividing two rounded doubles.
#include "pyfrac/rational.hpp"

#include <cmath>
#include <cstring>

#include "pyfrac/gmp_access.hpp"
#include "tn/panic.hpp"

namespace tn {

// Implements an exact fraction held inside the object's own buffer, whose size and alignment this
// assertion checks against GMP's struct. Each constructor leaves an initialised mpq behind, and
// the destructor clears it. The free functions start from a fresh 0/1 result, write its numerator
// and denominator through GMP and return it by value. GMP's rational routines expect reduced
// operands, so a function that stores two raw parts must canonicalise before it returns.
// Conversion to double works on shifted integers and rounds by hand.
static_assert(sizeof(__mpq_struct) <= 32 && alignof(__mpq_struct) <= 8);

Rational::Rational() noexcept {
    mpq_init(mpq(*this));
}
Rational::Rational(const Rational& other) {
    mpq_init(mpq(*this));
    mpq_set(mpq(*this), mpq(other));
}
Rational::Rational(Rational&& other) noexcept {
    // Takes over the limb pointers bit for bit; the re-initialised source becomes 0/1 with storage
    // of its own, so the two destructors never clear the same limbs.
    std::memcpy(rep_, other.rep_, sizeof rep_);
    mpq_init(mpq(other));
}
Rational& Rational::operator=(const Rational& other) {
    if (this != &other) mpq_set(mpq(*this), mpq(other));
    return *this;
}
Rational& Rational::operator=(Rational&& other) noexcept {
    // Swapping hands the old value to the source, whose destructor or next assignment disposes of
    // it.
    if (this != &other) mpq_swap(mpq(*this), mpq(other));
    return *this;
}
Rational::~Rational() {
    mpq_clear(mpq(*this));
}

std::size_t Rational::allocated_limbs() const noexcept {
    // Counts the capacity GMP has reserved, not the limbs the current value occupies.
    return static_cast<std::size_t>(mpq_numref(mpq(*this))->_mp_alloc) +
           static_cast<std::size_t>(mpq_denref(mpq(*this))->_mp_alloc);
}

BigInt Rational::numerator() const {
    BigInt r;
    mpz_set(mpz(r), mpq_numref(mpq(*this)));
    return r;
}
BigInt Rational::denominator() const {
    BigInt r;
    mpz_set(mpz(r), mpq_denref(mpq(*this)));
    return r;
}
int Rational::sign() const noexcept {
    return mpq_sgn(mpq(*this));
}
bool Rational::is_integer() const noexcept {
    // Enough only because values are kept reduced: 6/3 is stored as 2/1.
    return mpz_cmp_ui(mpq_denref(mpq(*this)), 1) == 0;
}
bool Rational::is_even_integer() const noexcept {
    return is_integer() && mpz_even_p(mpq_numref(mpq(*this)));
}
bool Rational::is_one() const noexcept {
    return mpz_cmp_ui(mpq_numref(mpq(*this)), 1) == 0 && mpz_cmp_ui(mpq_denref(mpq(*this)), 1) == 0;
}
std::uint64_t Rational::numerator_bits() const noexcept {
    // mpz_sizeinbase reports 1 for zero, hence the separate case. The sign is ignored: -8 gives 4.
    return sign() == 0 ? 0 : mpz_sizeinbase(mpq_numref(mpq(*this)), 2);
}
std::uint64_t Rational::denominator_bits() const noexcept {
    return mpz_sizeinbase(mpq_denref(mpq(*this)), 2);
}

Rational rational_new(std::int64_t n, std::uint64_t d) {
    if (d == 0) throw Panic("rational_new: zero denominator");
    Rational r;
    mpz_set_si(mpq_numref(mpq(r)), static_cast<long>(n));
    mpz_set_ui(mpq_denref(mpq(r)), static_cast<unsigned long>(d));
    // Reduces 6/4 to 3/2 and 0/5 to 0/1; the other functions rely on that form.
    mpq_canonicalize(mpq(r));
    return r;
}
Rational rational_from_i64(std::int64_t n) {
    Rational r;
    // The denominator is still the 1 set by the constructor, so the value is already reduced.
    mpz_set_si(mpq_numref(mpq(r)), static_cast<long>(n));
    return r;
}
Rational rational_from_bigint(const BigInt& n) {
    Rational r;
    mpz_set(mpq_numref(mpq(r)), mpz(n));
    return r;
}
Rational rational_from_bigints(const BigInt& n, const BigInt& d) {
    // Must come before canonicalising, which would divide by the gcd of a pair that is no valid
    // fraction.
    if (d.is_zero()) throw Panic("rational_from_bigints: zero denominator");
    Rational r;
    mpz_set(mpq_numref(mpq(r)), mpz(n));
    mpz_set(mpq_denref(mpq(r)), mpz(d));
    mpq_canonicalize(mpq(r));  // reduces and moves the sign to the numerator
    return r;
}

namespace {
// Runs a three-operand GMP function into a new result. Given reduced operands, mpq_add, mpq_sub,
// mpq_mul and mpq_div deliver a reduced result, so nothing is canonicalised here.
template <class F>
Rational apply2(const Rational& a, const Rational& b, F f) {
    Rational r;
    f(mpq(r), mpq(a), mpq(b));
    return r;
}
}  // namespace

Rational rational_add(const Rational& a, const Rational& b) {
    return apply2(a, b, mpq_add);
}
Rational rational_sub(const Rational& a, const Rational& b) {
    return apply2(a, b, mpq_sub);
}
Rational rational_mul(const Rational& a, const Rational& b) {
    return apply2(a, b, mpq_mul);
}
Rational rational_div(const Rational& a, const Rational& b) {
    if (b.is_zero()) throw Panic("rational_div: zero divisor");
    return apply2(a, b, mpq_div);
}
void rational_add_assign(Rational& acc, const Rational& b) {
    // GMP allows the result to be an operand too, so this avoids a temporary and works even when b
    // is acc itself.
    mpq_add(mpq(acc), mpq(acc), mpq(b));
}
void rational_sub_assign(Rational& acc, const Rational& b) {
    mpq_sub(mpq(acc), mpq(acc), mpq(b));
}
Rational rational_neg(const Rational& a) {
    Rational r;
    mpq_neg(mpq(r), mpq(a));
    return r;
}
Rational rational_abs(const Rational& a) {
    Rational r;
    mpq_abs(mpq(r), mpq(a));
    return r;
}
Rational rational_reciprocal(const Rational& a) {
    if (a.is_zero()) throw Panic("rational_reciprocal of zero");
    Rational r;
    mpq_inv(mpq(r), mpq(a));
    return r;
}
Rational rational_pow(const Rational& a, std::uint64_t k) {
    Rational r;
    // The sign stays in the numerator: (-2/3)^3 gives -8/27. With k = 0 both parts become 1.
    mpz_pow_ui(mpq_numref(mpq(r)), mpq_numref(mpq(a)), static_cast<unsigned long>(k));
    mpz_pow_ui(mpq_denref(mpq(r)), mpq_denref(mpq(a)), static_cast<unsigned long>(k));
    return r;  // powers of coprime parts stay coprime
}
Rational rational_to_integer(const Rational& a) {
    Rational r;
    // Cuts toward zero, so -7/2 gives -3, where rational_floor gives -4.
    mpz_tdiv_q(mpq_numref(mpq(r)), mpq_numref(mpq(a)), mpq_denref(mpq(a)));
    return r;
}
BigInt rational_floor(const Rational& a) {
    BigInt r;
    mpz_fdiv_q(mpz(r), mpq_numref(mpq(a)), mpq_denref(mpq(a)));
    return r;
}

int rational_cmp(const Rational& a, const Rational& b) {
    const int c = mpq_cmp(mpq(a), mpq(b));
    // mpq_cmp promises only the sign of its result, so it is reduced to -1, 0 or 1.
    return (c > 0) - (c < 0);
}

double rational_to_f64(const Rational& a) {
    // Zero has no highest bit, so the exponent search below could not handle it.
    if (a.is_zero()) return 0.0;
    mpz_srcptr num = mpq_numref(mpq(a));
    mpz_srcptr den = mpq_denref(mpq(a));
    const long nbits = static_cast<long>(mpz_sizeinbase(num, 2));
    const long dbits = static_cast<long>(mpz_sizeinbase(den, 2));
    // e = floor(log2(|a|)) is nbits - dbits or one less.
    long e = nbits - dbits;
    {
        mpz_t n_shifted, d_shifted;
        mpz_init(n_shifted);
        mpz_init(d_shifted);
        mpz_abs(n_shifted, num);
        mpz_set(d_shifted, den);
        // Compares |a| with 2^e in integers by shifting whichever side keeps the shift count
        // non-negative.
        if (e >= 0)
            mpz_mul_2exp(d_shifted, d_shifted, static_cast<mp_bitcnt_t>(e));
        else
            mpz_mul_2exp(n_shifted, n_shifted, static_cast<mp_bitcnt_t>(-e));
        // For 4/7 both parts have 3 bits, so e starts at 0; 4 < 7 lowers it to -1, and 0.571
        // indeed lies in [0.5, 1).
        if (mpz_cmp(n_shifted, d_shifted) < 0) --e;
        mpz_clear(n_shifted);
        mpz_clear(d_shifted);
    }
    // An exponent of exactly 1024 goes on and overflows in ldexp instead.
    if (e > 1024) return a.sign() < 0 ? -HUGE_VAL : HUGE_VAL;
    // Keep 53 significant bits, fewer in the subnormal range, so that the one
    // rounding below is the only one (ldexp of the result is then exact).
    long precision = 53;
    // At e = -1074, the smallest subnormal, one bit is left. At e = -1075 none is, and the
    // rounding below chooses between zero and that subnormal.
    if (e < -1022) precision = 53 - (-1022 - e);
    if (precision < 0) return a.sign() < 0 ? -0.0 : 0.0;  // below half the smallest subnormal
    // For 1/3, e is -2 and scale 54, so q is floor(2^54 / 3) = 6004799503160661, a 53-bit number.
    const long scale = precision - 1 - e;                 // q = floor(|a| * 2^scale) has `precision` bits
    mpz_t q, r, n_abs, d_scaled;
    mpz_inits(q, r, n_abs, d_scaled, nullptr);
    mpz_abs(n_abs, num);
    mpz_set(d_scaled, den);
    if (scale >= 0)
        mpz_mul_2exp(n_abs, n_abs, static_cast<mp_bitcnt_t>(scale));
    else
        mpz_mul_2exp(d_scaled, d_scaled, static_cast<mp_bitcnt_t>(-scale));
    // The remainder is kept because it alone tells an exact tie from a value just beside it.
    mpz_tdiv_qr(q, r, n_abs, d_scaled);
    // Round half to even: compare 2r with the divisor.
    mpz_mul_2exp(r, r, 1);
    const int half = mpz_cmp(r, d_scaled);
    // Rounding up may carry q to 2^53, which a double still holds exactly.
    if (half > 0 || (half == 0 && mpz_odd_p(q))) mpz_add_ui(q, q, 1);
    const double mantissa = static_cast<double>(mpz_get_ui(q));  // at most 2^53: exact
    mpz_clears(q, r, n_abs, d_scaled, nullptr);
    const double magnitude = std::ldexp(mantissa, static_cast<int>(-scale));
    // The work was done on |a|, so the sign returns only here.
    return a.sign() < 0 ? -magnitude : magnitude;
}

Rational rational_from_finite_f64(double x) {
    // GMP has no rational for infinity or nan, so these must not reach mpq_set_d.
    if (!std::isfinite(x)) throw Panic("rational_from_finite_f64: not finite");
    Rational r;
    // The stored binary value is taken, not its decimal spelling: 0.1 becomes 3602879701896397 /
    // 2^55. Both zeros give 0/1.
    mpq_set_d(mpq(r), x);  // exact: every finite double is a dyadic rational
    return r;
}

}  // namespace tn
