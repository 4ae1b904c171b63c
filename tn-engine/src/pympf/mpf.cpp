// The Mpf kind on MPFR: the payload, the per-thread precision and constant
// cache, conversion of values, rounding to the working precision, delivery,
// the nearest double and comparison.
#include "pympf/mpf.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "py/boxes.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"
#include "pympf/mpfr_access.hpp"
#include "tn/panic.hpp"

namespace tn {

static_assert(sizeof(__mpfr_struct) <= 32 && alignof(__mpfr_struct) <= 8,
              "Mpf's storage must hold an mpfr_t");
static_assert(GMP_NUMB_BITS == 64, "the rounding works on 64-bit mantissa words");
static_assert(std::is_same_v<mpfr_exp_t, long> && std::is_same_v<mpfr_flags_t, unsigned>,
              "MpfExponentScope stores MPFR's exponents and flags in these types");

namespace {

std::size_t word_count(mpfr_srcptr m) noexcept {
    return (static_cast<std::size_t>(mpfr_get_prec(m)) + 63) / 64;
}
std::uint64_t* words_of(mpfr_ptr m) noexcept {
    return static_cast<std::uint64_t*>(mpfr_custom_get_significand(m));
}
const std::uint64_t* words_of(mpfr_srcptr m) noexcept {
    return static_cast<const std::uint64_t*>(mpfr_custom_get_significand(m));
}

// A moved-from Mpf owns no limbs.
bool owns_limbs(mpfr_srcptr m) noexcept {
    return m->_mpfr_d != nullptr;
}
void forget_limbs(mpfr_ptr m) noexcept {
    m->_mpfr_d = nullptr;
}

void check_precision(std::uint64_t bits) {
    if (bits < static_cast<std::uint64_t>(MPFR_PREC_MIN) || bits > static_cast<std::uint64_t>(MPFR_PREC_MAX))
        throw Panic("Mpf: precision out of range");
}

}  // namespace

// Construction

Mpf::Mpf(std::uint64_t precision_bits) {
    check_precision(precision_bits);
    mpfr_init2(mp(*this), static_cast<mpfr_prec_t>(precision_bits));
}

Mpf Mpf::from_parts(bool negative, std::int32_t exponent, std::span<const std::uint64_t> words) {
    if (words.empty() || (words.front() >> 63) == 0) throw Panic("Mpf::from_parts: mantissa not normalised");
    Mpf x(64 * words.size());
    const MpfExponentScope range;
    mpfr_set_ui(mp(x), 1, MPFR_RNDN);  // makes x regular, so its limbs and exponent can be set
    std::uint64_t* d = words_of(mp(x));
    for (std::size_t i = 0; i < words.size(); ++i) d[i] = words[words.size() - 1 - i];
    mpfr_set_exp(mp(x), exponent);
    if (negative) mpfr_neg(mp(x), mp(x), MPFR_RNDN);
    return x;
}

Mpf::Mpf(const Mpf& other) {
    mpfr_init2(mp(*this), mpfr_get_prec(mp(other)));
    const MpfExponentScope range;
    mpfr_set(mp(*this), mp(other), MPFR_RNDN);
}

Mpf::Mpf(Mpf&& other) noexcept {
    std::memcpy(rep_, other.rep_, sizeof rep_);
    forget_limbs(mp(other));
}

Mpf& Mpf::operator=(const Mpf& other) {
    if (this != &other) {
        Mpf copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Mpf& Mpf::operator=(Mpf&& other) noexcept {
    if (this != &other) {
        if (owns_limbs(mp(*this))) mpfr_clear(mp(*this));
        std::memcpy(rep_, other.rep_, sizeof rep_);
        forget_limbs(mp(other));
    }
    return *this;
}

Mpf::~Mpf() {
    if (owns_limbs(mp(*this))) mpfr_clear(mp(*this));
}

std::uint64_t Mpf::precision() const noexcept {
    return static_cast<std::uint64_t>(mpfr_get_prec(mp(*this)));
}
bool Mpf::is_nan() const noexcept {
    return mpfr_nan_p(mp(*this)) != 0;
}
bool Mpf::is_inf() const noexcept {
    return mpfr_inf_p(mp(*this)) != 0;
}
bool Mpf::is_zero() const noexcept {
    return mpfr_zero_p(mp(*this)) != 0;
}
bool Mpf::is_negative() const noexcept {
    return mpfr_signbit(mp(*this)) != 0;
}

std::int32_t Mpf::exponent() const {
    if (!mpfr_regular_p(mp(*this))) throw Panic("Mpf::exponent of a NaN, an infinity or zero");
    return static_cast<std::int32_t>(mpfr_get_exp(mp(*this)));
}

std::vector<std::uint64_t> Mpf::mantissa_words() const {
    if (!mpfr_regular_p(mp(*this))) throw Panic("Mpf::mantissa_words of a NaN, an infinity or zero");
    const std::uint64_t* d = words_of(mp(*this));
    const std::size_t n = word_count(mp(*this));
    return std::vector<std::uint64_t>(std::make_reverse_iterator(d + n), std::make_reverse_iterator(d));
}

RuntimeValue make_mpf(Mpf x) {
    return RuntimeValue::adopt_box(new MpfBox(std::move(x)));
}

// Per-thread state

MpfExponentScope::MpfExponentScope() noexcept
    : saved_emin_(mpfr_get_emin()), saved_emax_(mpfr_get_emax()), saved_flags_(mpfr_flags_save()) {
    // The Mpf's exponent is a signed 32-bit integer; MPFR accepts this range on
    // every 64-bit build (its own limits are near +-2**62).
    mpfr_set_emin(INT32_MIN);
    mpfr_set_emax(INT32_MAX);
}

MpfExponentScope::~MpfExponentScope() {
    mpfr_set_emin(saved_emin_);
    mpfr_set_emax(saved_emax_);
    mpfr_flags_restore(saved_flags_, MPFR_FLAGS_ALL);
}

namespace {

// Created on the first read in a thread; trivial, so reading it costs no TLS guard.
struct PrecisionSlot {
    bool exists = false;
    std::uint32_t bits = 0;
};
thread_local PrecisionSlot precision_slot;

}  // namespace

// The platform keeps the constants themselves; this object stands for the
// thread's share of them, so that they are freed with the thread.
struct MpfConstantCache {
    bool lent = false;
    ~MpfConstantCache() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

namespace {
thread_local std::unique_ptr<MpfConstantCache> constant_cache_slot;
}  // namespace

MpfConstantCacheLoan::MpfConstantCacheLoan() {
    if (!constant_cache_slot) {
        constant_cache_slot.reset(new (std::nothrow) MpfConstantCache());
        if (!constant_cache_slot) throw Panic("mpmath constants");
    }
    cache_ = constant_cache_slot.get();
    if (cache_->lent) throw Panic("mpf constant cache lent twice");
    cache_->lent = true;
}

MpfConstantCacheLoan::~MpfConstantCacheLoan() {
    cache_->lent = false;
}

std::uint32_t mpf_precision() {
    if (!precision_slot.exists) precision_slot = {true, mpf_initial_precision};
    return precision_slot.bits;
}

std::uint64_t mpf_conversion_precision() {
    return std::max<std::uint64_t>(mpf_precision(), 64);
}
std::uint64_t mpf_working_precision() {
    return std::max<std::uint64_t>(mpf_precision(), 53) + 64;
}

MpfPrecisionOverride::MpfPrecisionOverride(std::uint32_t bits)
    : saved_exists_(precision_slot.exists), saved_bits_(precision_slot.bits) {
    precision_slot = {true, bits};
}

MpfPrecisionOverride::~MpfPrecisionOverride() {
    precision_slot = {saved_exists_, saved_bits_};
}

bool mpf_precision_slot_exists() noexcept {
    return precision_slot.exists;
}
bool mpf_constant_cache_exists() noexcept {
    return constant_cache_slot != nullptr;
}

// Conversion

namespace {

bool is_decimal_integer(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

Mpf mpf_from_decimal_text(std::string_view digits, std::uint64_t precision_bits) {
    if (!is_decimal_integer(digits)) throw Panic("mpf_from_decimal_text: not a decimal integer");
    Mpf x(precision_bits);
    const std::string text(digits);  // MPFR wants a terminated string
    const MpfConstantCacheLoan cache;
    const MpfExponentScope range;
    mpfr_set_str(mp(x), text.c_str(), 10, MPFR_RNDN);
    return x;
}

namespace {

Mpf mpf_from_fraction(const Rational& q, std::uint64_t precision_bits) {
    Mpf x = mpf_from_decimal_text(bigint_to_decimal(q.numerator()), precision_bits);
    const Mpf d = mpf_from_decimal_text(bigint_to_decimal(q.denominator()), precision_bits);
    const MpfExponentScope range;
    mpfr_div(mp(x), mp(x), mp(d), MPFR_RNDN);
    return x;
}

Mpf mpf_from_i64(std::int64_t n, std::uint64_t precision_bits) {
    Mpf x(precision_bits);
    mpfr_set_sj(mp(x), n, MPFR_RNDN);  // exact: the precision is at least 64 bits
    return x;
}

Mpf mpf_from_f64(double d, std::uint64_t precision_bits) {
    Mpf x(precision_bits);
    const MpfExponentScope range;
    mpfr_set_d(mp(x), d, MPFR_RNDN);
    return x;
}

}  // namespace

std::optional<Mpf> value_to_mpf(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return mpf_from_i64(v.bool_value() ? 1 : 0, mpf_conversion_precision());
        case ValueKind::Int: return mpf_from_i64(v.int_value(), mpf_conversion_precision());
        case ValueKind::BigInt:
            return mpf_from_decimal_text(bigint_to_decimal(value_bigint(v)), mpf_conversion_precision());
        case ValueKind::Float: return mpf_from_f64(v.float_value(), mpf_conversion_precision());
        case ValueKind::Fraction: return mpf_from_fraction(value_fraction(v), mpf_conversion_precision());
        case ValueKind::Mpf: return value_mpf(v);
        case ValueKind::None:
        case ValueKind::Complex:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly: return std::nullopt;
    }
    throw Panic("value_to_mpf: invalid ValueKind");
}

std::optional<MpfOperand> MpfOperand::of(const RuntimeValue& v) {
    MpfOperand operand;
    if (v.is(ValueKind::Mpf)) {
        operand.borrowed_ = &value_mpf(v);
        return operand;
    }
    operand.converted_ = value_to_mpf(v);
    if (!operand.converted_) return std::nullopt;
    return operand;
}

// Rounding and delivery

namespace {

// The kept bits are the top `bits` of the n words; everything below is cleared
// and the guard bit, the bits below it (sticky) and the lowest kept bit (parity)
// decide, half to even, whether one unit of the lowest kept bit is added.
// Returns whether the carry ran out of the top word.
bool round_words(std::uint64_t* d, std::size_t n, std::uint64_t bits) {
    const std::uint64_t lowest_kept = 64 * n - bits;  // bit index from the bottom of d[0]; at least 1
    const std::size_t kept_word = lowest_kept / 64;
    const unsigned kept_bit = lowest_kept % 64;
    const std::size_t guard_word = (lowest_kept - 1) / 64;
    const unsigned guard_bit = (lowest_kept - 1) % 64;

    const bool guard = (d[guard_word] >> guard_bit) & 1;
    bool sticky = (d[guard_word] & ((std::uint64_t{1} << guard_bit) - 1)) != 0;
    for (std::size_t i = 0; i < guard_word && !sticky; ++i) sticky = d[i] != 0;
    const bool parity = (d[kept_word] >> kept_bit) & 1;

    for (std::size_t i = 0; i < kept_word; ++i) d[i] = 0;
    d[kept_word] &= ~((std::uint64_t{1} << kept_bit) - 1);

    if (!guard || !(sticky || parity)) return false;
    std::uint64_t unit = std::uint64_t{1} << kept_bit;
    for (std::size_t i = kept_word; i < n; ++i) {
        d[i] += unit;
        if (d[i] != 0) return false;  // no carry out of this word
        unit = 1;
    }
    return true;
}

}  // namespace

Mpf round_mpf_to_bits(Mpf x, std::uint64_t bits) {
    mpfr_ptr m = mp(x);
    if (!mpfr_regular_p(m) || bits == 0) return x;
    const std::size_t n = word_count(m);
    if (64 * n <= bits) return x;
    std::uint64_t* d = words_of(m);
    if (!round_words(d, n, bits)) return x;
    // Every kept bit was one: the mantissa is now 1.000... and the exponent grows.
    d[n - 1] = std::uint64_t{1} << 63;
    const mpfr_exp_t e = mpfr_get_exp(m);
    const MpfExponentScope range;
    if (e == INT32_MAX)
        mpfr_set_inf(m, mpfr_signbit(m) ? -1 : 1);
    else
        mpfr_set_exp(m, e + 1);
    return x;
}

namespace {

// The magnitude of 0.top... * 2**exponent as the nearest double, ties to even,
// where `lower_set` says whether any bit below the top word is set. Below the
// normal range fewer bits are kept, so that a subnormal result is rounded once
// and not first to 53 bits and then again by the scaling.
double nearest_double(std::uint64_t top, bool lower_set, std::int64_t exponent) {
    if (exponent > 1024) return std::numeric_limits<double>::infinity();
    const std::int64_t kept =
        std::min<std::int64_t>(53, exponent + 1074);            // the top bit weighs 2**(exponent-1)
    if (kept < 0) return 0.0;                                   // below half the smallest subnormal
    const unsigned dropped = static_cast<unsigned>(64 - kept);  // 11 to 64
    std::uint64_t m = dropped == 64 ? 0 : top >> dropped;
    const std::uint64_t rest = dropped == 64 ? top : top & ((std::uint64_t{1} << dropped) - 1);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const bool sticky = lower_set || (rest & (half - 1)) != 0;
    if ((rest & half) && (sticky || (m & 1))) ++m;
    // m has at most 54 bits and its lowest weighs at least 2**-1074: the scaling is exact or overflows.
    return std::ldexp(static_cast<double>(m), static_cast<int>(exponent - kept));
}

}  // namespace

double mpf_to_f64(const Mpf& x) {
    mpfr_srcptr m = mp(x);
    if (mpfr_nan_p(m)) return std::numeric_limits<double>::quiet_NaN();
    if (mpfr_inf_p(m))
        return mpfr_signbit(m) ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity();
    if (mpfr_zero_p(m)) return 0.0;
    const std::uint64_t* d = words_of(m);
    const std::size_t n = word_count(m);
    bool lower_set = false;
    for (std::size_t i = 0; i + 1 < n && !lower_set; ++i) lower_set = d[i] != 0;
    const double magnitude = nearest_double(d[n - 1], lower_set, mpfr_get_exp(m));
    return mpfr_signbit(m) ? -magnitude : magnitude;
}

RuntimeValue wrap_mpf_result(Mpf x) {
    const std::uint32_t p = mpf_precision();
    if (p < 54) return RuntimeValue::floating(mpf_to_f64(x));
    return make_mpf(round_mpf_to_bits(std::move(x), p));
}

// Both are exact at the operand's own precision.
RuntimeValue mpf_negated(const Mpf& x) {
    Mpf r(x.precision());
    {
        const MpfExponentScope range;
        mpfr_neg(mp(r), mp(x), MPFR_RNDN);
    }
    return wrap_mpf_result(std::move(r));
}

RuntimeValue mpf_magnitude(const Mpf& x) {
    Mpf r(x.precision());
    {
        const MpfExponentScope range;
        mpfr_abs(mp(r), mp(x), MPFR_RNDN);
    }
    return wrap_mpf_result(std::move(r));
}

// Comparison

PartialOrdering mpf_compare(const RuntimeValue& a, const RuntimeValue& b) {
    const auto x = MpfOperand::of(a);
    const auto y = MpfOperand::of(b);
    if (!x || !y || x->get().is_nan() || y->get().is_nan()) return PartialOrdering::Unordered;
    const MpfExponentScope range;
    const int c = mpfr_cmp(mp(x->get()), mp(y->get()));
    return c < 0 ? PartialOrdering::Less : c > 0 ? PartialOrdering::Greater : PartialOrdering::Equal;
}

}  // namespace tn
