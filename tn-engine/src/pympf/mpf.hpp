// Multi-precision binary floats, the runtime's Mpf kind, on MPFR: the payload
// class, the per-thread working precision and constant cache, the conversion of
// runtime values into Mpf, the rounding of a result to the working precision and
// its delivery as a Float or an mpf value. The operators' arithmetic on mpf
// operands is mpf_binary_op (py/operator_backends.hpp). Only this folder's .cpp
// files include mpfr.h.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "py/value_compare.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// A sign, a binary exponent e (the value is 0.1xxx... in binary times 2**e, e a
// signed 32-bit integer) and a mantissa in whole 64-bit words with its top bit
// set; or NaN; or an infinity with a sign. Held by value; the mpfr_t is inside.
class Mpf {
  public:
    explicit Mpf(std::uint64_t precision_bits);  // NaN; at least 1 bit
    // words: the mantissa, most significant first, the first with its top bit set;
    // the precision is 64 bits per word.
    static Mpf from_parts(bool negative, std::int32_t exponent, std::span<const std::uint64_t> words);
    Mpf(const Mpf& other);
    Mpf(Mpf&& other) noexcept;
    Mpf& operator=(const Mpf& other);
    Mpf& operator=(Mpf&& other) noexcept;
    ~Mpf();

    std::uint64_t precision() const noexcept;
    bool is_nan() const noexcept;
    bool is_inf() const noexcept;
    bool is_zero() const noexcept;
    bool is_negative() const noexcept;  // the sign bit, also of zeros and infinities
    // Of a finite nonzero value only:
    std::int32_t exponent() const;
    std::vector<std::uint64_t> mantissa_words() const;  // most significant first

    // The mpfr_t inside, for this folder's .cpp files.
    void* raw() noexcept { return rep_; }
    const void* raw() const noexcept { return rep_; }

  private:
    alignas(8) unsigned char rep_[32];
};

struct MpfBox : BoxHeader {
    Mpf number;
    explicit MpfBox(Mpf x) : BoxHeader(ValueKind::Mpf), number(std::move(x)) {}
};
inline const Mpf& value_mpf(const RuntimeValue& v) {
    return static_cast<const MpfBox*>(v.box())->number;
}
// Boxes x as it stands; the runtime's own results go through wrap_mpf_result.
RuntimeValue make_mpf(Mpf x);

// The thread's working precision P in bits: 53 on the first read in a thread,
// and no runtime operation changes it.
inline constexpr std::uint32_t mpf_initial_precision = 53;
std::uint32_t mpf_precision();
std::uint64_t mpf_conversion_precision();  // max(P, 64): value_to_mpf
std::uint64_t mpf_working_precision();     // max(P, 53) + 64: one operation of mpf_binary_op

// Conversion and delivery
// Bool, Int, Float exactly; BigInt and Fraction through their decimal text at the
// conversion precision; an Mpf as it is; nothing for every other kind.
std::optional<Mpf> value_to_mpf(const RuntimeValue& v);
// digits: an optional "-" and decimal digits (anything else is a bug); rounded half to even.
Mpf mpf_from_decimal_text(std::string_view digits, std::uint64_t precision_bits);
// Half to even on the mantissa words; keeps the word count; an exponent that
// would pass the largest 32-bit value gives an infinity.
Mpf round_mpf_to_bits(Mpf x, std::uint64_t bits);
// A Float (the nearest double) while P < 54, else an mpf value rounded to P bits.
RuntimeValue wrap_mpf_result(Mpf x);
double mpf_to_f64(const Mpf& x);  // nearest, ties to even; zero of either sign gives +0.0
// Both through value_to_mpf; a kind without an Mpf, or a NaN, is unordered.
PartialOrdering mpf_compare(const RuntimeValue& a, const RuntimeValue& b);
// Not mpf_neg / mpf_abs: gmp.h defines those names as macros of its own.
RuntimeValue mpf_negated(const Mpf& x);    // delivered through wrap_mpf_result
RuntimeValue mpf_magnitude(const Mpf& x);  // likewise; -inf gives +inf, NaN stays NaN

// value_to_mpf without copying an Mpf operand: refers to the value's own payload
// (which must outlive this) or holds the conversion.
class MpfOperand {
  public:
    static std::optional<MpfOperand> of(const RuntimeValue& v);
    const Mpf& get() const noexcept { return borrowed_ ? *borrowed_ : *converted_; }

  private:
    const Mpf* borrowed_ = nullptr;
    std::optional<Mpf> converted_;
};

// Per-thread state of the MPFR calls
// MPFR's exponent range is per thread and narrower by default than the Mpf's
// signed 32-bit exponent; every MPFR operation on Mpf values runs inside one of
// these, which also keeps MPFR's flags as it found them, so other MPFR users on
// the thread see no change.
class MpfExponentScope {
  public:
    MpfExponentScope() noexcept;
    ~MpfExponentScope();
    MpfExponentScope(const MpfExponentScope&) = delete;
    MpfExponentScope& operator=(const MpfExponentScope&) = delete;

  private:
    long saved_emin_;
    long saved_emax_;
    unsigned saved_flags_;
};

// Exclusive use of the thread's constant cache (MPFR's caches of constants and
// conversion tables), created on first use and freed when the thread ends.
// Loans never nest: a second one while the first is out is a bug and stops.
struct MpfConstantCache;
class MpfConstantCacheLoan {
  public:
    MpfConstantCacheLoan();
    ~MpfConstantCacheLoan();
    MpfConstantCacheLoan(const MpfConstantCacheLoan&) = delete;
    MpfConstantCacheLoan& operator=(const MpfConstantCacheLoan&) = delete;

  private:
    MpfConstantCache* cache_;
};

// For tests only: no runtime operation changes the precision.
class MpfPrecisionOverride {
  public:
    explicit MpfPrecisionOverride(std::uint32_t bits);
    ~MpfPrecisionOverride();
    MpfPrecisionOverride(const MpfPrecisionOverride&) = delete;
    MpfPrecisionOverride& operator=(const MpfPrecisionOverride&) = delete;

  private:
    bool saved_exists_;
    std::uint32_t saved_bits_;
};
// For tests: whether this thread has created its precision slot, its constant cache.
bool mpf_precision_slot_exists() noexcept;
bool mpf_constant_cache_exists() noexcept;

}  // namespace tn
