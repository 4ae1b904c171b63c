// The Mpf kind on MPFR: its parts and exponent range, rounding half to even on the words, the
// nearest double, conversions and the thread's precision, comparison by exact value, and MPFR's
// per-thread range, flags and slots left as other users of the thread expect them.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "py/boxes.hpp"
#include "py/family_bridge.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"
#include "pympf/mpf.hpp"
#include "test_values.hpp"

namespace tn {
namespace {

using test::Big;
using test::inf;
using test::nan;
using test::Q;

using Words = std::vector<std::uint64_t>;
// Feeds hand-written mantissa words, doubles and runtime values to the Mpf functions and checks
// the exact bits that come back. Numbers enter through Mpf::from_parts or through value_to_mpf,
// which takes its precision from the thread, and finite results are mostly checked by
// expect_parts. The thread's precision is changed through a scoped MpfPrecisionOverride, so it
// falls back when the test ends. Checks that a precision slot or constant cache does not exist yet
// run on a new std::thread, because earlier tests may already have created both on the main one.
constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;
// Goes through value_to_mpf, so the result has the thread's conversion precision, 64 bits unless a
// test overrides it. The optional is dereferenced unchecked, which holds because floats do
// convert.
Mpf mpf_of(double x) {
    return *value_to_mpf(RuntimeValue::floating(x));
}

// The value is 0.words * 2**exponent with the most significant word first and its top bit set. For
// example, {0xC000000000000000} with exponent -5 is 0.75 / 32, and 1.0 is {top_bit} with exponent
// 1, not 0.
struct Parts {
    bool negative;
    std::int32_t exponent;
    Words words;
};
// NaN, infinity and zero have no meaningful exponent or words, so they are ruled out before the
// parts are read. The ASSERT returns from this helper alone; the calling test carries on.
void expect_parts(const Mpf& x, const Parts& want) {
    ASSERT_FALSE(x.is_nan() || x.is_inf() || x.is_zero());
    EXPECT_EQ(x.is_negative(), want.negative);
    EXPECT_EQ(x.exponent(), want.exponent);
    EXPECT_EQ(x.mantissa_words(), want.words);
}

TEST(MpfParts, RoundTripAndPrecision) {
    // Bits are set at both ends of the 128, so a dropped or swapped word would show.
    const Words words = {0xC000000000000000, 0x0000000000000001};
    const Mpf x = Mpf::from_parts(true, -5, words);
    EXPECT_EQ(x.precision(), 128u);
    expect_parts(x, {true, -5, words});
    const Mpf copy = x;
    expect_parts(copy, {true, -5, words});
    // The last mantissa bit lies far below the 53 bits of a double, so the nearest double is
    // exactly -0.75 * 2**-5 = -0.0234375.
    EXPECT_DOUBLE_EQ(mpf_to_f64(x), -0.75 / 32);
}

// The Mpf's exponent reaches past MPFR's default range (about 2**30).
TEST(MpfParts, ExponentsOfThe32BitRange) {
    // Both ends of the 32-bit range, and two values just outside MPFR's default range, where a
    // call that had not widened the range would give infinity or zero.
    for (const std::int32_t e : {INT32_MAX, INT32_MIN, (1 << 30) + 7, -(1 << 30) - 7}) {
        SCOPED_TRACE(e);
        const Mpf x = Mpf::from_parts(false, e, Words{top_bit});
        EXPECT_EQ(x.exponent(), e);
        // The value is 0.5 * 2**e, and even the two smaller exponents are far outside a double's
        // range, so the sign of e alone decides between infinity and zero.
        EXPECT_EQ(mpf_to_f64(x), e > 0 ? inf : 0.0);
    }
}

// The bits are counted from the top bit of the first word. Rounding keeps the number of words: the
// bits cut off become zero, so a two-word input is expected back as two words.
struct RoundCase {
    const char* name;
    Parts in;
    std::uint64_t bits;
    Parts out;
};

// The first bit cut off is the guard, and the bits after it together are the sticky. 0xB is 1011:
// to 3 bits it keeps 101 with the guard set and no sticky, a tie, and the odd 101 goes up to 110,
// which is 0xC. 0x9 is 1001, also a tie, but 100 is even and stays.
TEST(MpfRound, HalfToEvenOnTheWords) {
    // In the 80-bit case the second word gives its top 16 bits, all ones, and the next bit is a
    // guard with nothing after it. The tie rounds up from an odd last bit, the carry clears those
    // 16 bits and adds one to the first word: top_bit + 1, then 0.
    const RoundCase cases[] = {
        // 1.xyz in binary is 0.1xyz * 2**1
        {"1.011 to 3 bits: guard and parity",
         {false, 1, {0xB000000000000000}},
         3,
         {false, 1, {0xC000000000000000}}},
        {"1.001 to 3 bits: guard alone",
         {false, 1, {0x9000000000000000}},
         3,
         {false, 1, {0x8000000000000000}}},
        {"1.0011 to 3 bits: guard and sticky",
         {false, 1, {0x9800000000000000}},
         3,
         {false, 1, {0xA000000000000000}}},
        {"1.111 to 3 bits: carry out, exponent up",
         {false, 1, {0xF000000000000000}},
         3,
         {false, 2, {top_bit}}},
        {"1.010 to 3 bits: no guard", {true, 1, {0xA000000000000000}}, 3, {true, 1, {0xA000000000000000}}},
        {"sticky in a lower word",
         {false, 0, {0x8000000000000000, 0x8000000000000001}},
         64,
         {false, 0, {0x8000000000000001, 0}}},
        {"tie across words, even",
         {false, 0, {0x8000000000000000, 0x8000000000000000}},
         64,
         {false, 0, {0x8000000000000000, 0}}},
        {"carry through two words",
         {true, 9, {~std::uint64_t{0}, ~std::uint64_t{0}}},
         127,
         {true, 10, {top_bit, 0}}},
        {"kept bits end inside the second word",
         {false, 3, {top_bit, 0xFFFF800000000000}},
         80,
         {false, 3, {top_bit + 1, 0}}},
        {"no bits asked for", {false, 1, {0xB000000000000000}}, 0, {false, 1, {0xB000000000000000}}},
        {"as many bits as the words hold",
         {false, 1, {0xB000000000000001}},
         64,
         {false, 1, {0xB000000000000001}}},
        {"more bits than the words hold",
         {false, 1, {0xB000000000000001}},
         100,
         {false, 1, {0xB000000000000001}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_parts(round_mpf_to_bits(Mpf::from_parts(c.in.negative, c.in.exponent, c.in.words), c.bits),
                     c.out);
    }
}

// Rounding all ones to 53 bits carries out of the top, which needs exponent INT32_MAX + 1. No such
// exponent fits the 32-bit field, so the result must be an infinity of the same sign and not a
// wrapped exponent.
TEST(MpfRound, AllOnesAtTheLargestExponentIsInfinite) {
    for (const bool negative : {false, true}) {
        SCOPED_TRACE(negative);
        const Mpf x = round_mpf_to_bits(Mpf::from_parts(negative, INT32_MAX, Words{~std::uint64_t{0}}), 53);
        EXPECT_TRUE(x.is_inf());
        EXPECT_EQ(x.is_negative(), negative);
    }
}

// These values have no mantissa to round, so they must pass through with their sign, the sign of
// zero included.
TEST(MpfRound, SpecialValuesUnchanged) {
    EXPECT_TRUE(round_mpf_to_bits(mpf_of(nan), 3).is_nan());
    const Mpf minus_inf = round_mpf_to_bits(mpf_of(-inf), 3);
    EXPECT_TRUE(minus_inf.is_inf() && minus_inf.is_negative());
    const Mpf minus_zero = round_mpf_to_bits(mpf_of(-0.0), 3);
    EXPECT_TRUE(minus_zero.is_zero() && minus_zero.is_negative());
}

struct ToF64Case {
    const char* name;
    Parts in;
    double want;  // python3: the exact value as int / 2**k (correctly rounded)
};

// A double keeps 53 of a word's 64 bits, so 0x800 is the last kept bit and 0x400 the guard.
// 0x8000000000000C00 has both set: a tie on an odd bit, which rounds up to 1 + 2**-51, printed as
// 1.0000000000000004.
TEST(MpfToF64, NearestTiesToEven) {
    // Below exponent -1021 fewer bits are kept: exponent + 1074 of them. At -1072 that leaves two,
    // so 0xA (binary 101) is 2.5 units of 2**-1074. The bare tie goes to 2 units, 1e-323, and one
    // more bit far below makes it 3 units, 1.5e-323.
    const ToF64Case cases[] = {
        {"one", {false, 1, {top_bit}}, 1.0},
        {"tie, even below", {false, 1, {0x8000000000000400}}, 1.0},
        {"tie, odd below rounds up", {false, 1, {0x8000000000000C00}}, 1.0000000000000004},
        {"lower word is sticky", {false, 1, {0x8000000000000400, 1}}, 1.0000000000000002},
        {"sign last", {true, 1, {0x8000000000000C00}}, -1.0000000000000004},
        {"largest double", {false, 1024, {0xFFFFFFFFFFFFF800}}, 1.7976931348623157e308},
        {"rounds up past the largest", {false, 1024, {0xFFFFFFFFFFFFFC00}}, inf},
        {"exponent beyond the range", {true, 1025, {top_bit}}, -inf},
        {"smallest subnormal", {false, -1073, {top_bit}}, 5e-324},
        {"half the smallest subnormal, tie to zero", {false, -1074, {top_bit}}, 0.0},
        {"above half the smallest subnormal", {false, -1074, {top_bit + 1}}, 5e-324},
        {"far below", {true, -2000, {top_bit}}, -0.0},
        // 0b101 followed by a bit far below: rounding to 53 bits first would drop
        // that bit and leave a tie, which then rounds to even (1e-323).
        {"subnormal rounded once", {false, -1072, {0xA000000000000200}}, 1.5e-323},
        {"subnormal tie", {false, -1072, {0xA000000000000000}}, 1e-323},
        {"subnormal, sticky in a lower word", {false, -1072, {0xA000000000000000, 1}}, 1.5e-323},
        {"smallest normal", {false, -1021, {top_bit}}, 2.2250738585072014e-308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double got = mpf_to_f64(Mpf::from_parts(c.in.negative, c.in.exponent, c.in.words));
        // The bits are compared because == on doubles takes -0.0 and 0.0 as equal, and the "far
        // below" case must keep its sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.want));
    }
}

TEST(MpfToF64, SpecialValues) {
    // A newly constructed Mpf holds NaN until a value is set; several tests below use Mpf(64) as
    // their NaN.
    EXPECT_TRUE(std::isnan(mpf_to_f64(Mpf(64))));
    EXPECT_EQ(mpf_to_f64(mpf_of(-inf)), -inf);
    // A true zero loses its sign as a double, unlike the nonzero negative value above that
    // underflows to -0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(mpf_to_f64(mpf_of(-0.0))), std::bit_cast<std::uint64_t>(0.0));
}

struct ConversionCase {
    const char* name;
    RuntimeValue value;
    Parts want;
};

TEST(MpfConversion, ValuesAtTheConversionPrecision) {
    // Machine integers and doubles fit in 64 bits and stay exact, while fractions and larger
    // integers may round. 2**65 + 3 has 66 bits, so two are cut and the last kept bit is worth 4:
    // a remainder of 3 rounds up. The remainder 2 is a tie that stays at the even 0, and 6 is a
    // tie between 4 and 8 that goes to 8, hence the final 2 in the word.
    const ConversionCase cases[] = {
        {"True", RuntimeValue::boolean(true), {false, 1, {top_bit}}},
        {"-2**63", RuntimeValue::integer(INT64_MIN), {true, 64, {top_bit}}},
        {"2**63 - 1 exactly", RuntimeValue::integer(INT64_MAX), {false, 63, {0xFFFFFFFFFFFFFFFE}}},
        {"0.1 exactly", RuntimeValue::floating(0.1), {false, -3, {0xCCCCCCCCCCCCD000}}},
        {"subnormal exactly", RuntimeValue::floating(5e-324), {false, -1073, {top_bit}}},
        {"Fraction(1, 3): 64 bits, rounded up", Q(1, 3), {false, -1, {0xAAAAAAAAAAAAAAAB}}},
        {"Fraction(-7, 2)", Q(-7, 2), {true, 2, {0xE000000000000000}}},
        // python3: 2**65 + 3, 2**65 + 2, 2**65 + 6 rounded to 64 bits
        {"2**65 + 3 rounds up", Big("36893488147419103235"), {false, 66, {0x8000000000000001}}},
        {"2**65 + 2 ties to even", Big("36893488147419103234"), {false, 66, {0x8000000000000000}}},
        {"2**65 + 6 ties to even, up", Big("36893488147419103238"), {false, 66, {0x8000000000000002}}},
        {"-12345678901234567890123", Big("-12345678901234567890123"), {true, 74, {0xA750AD939D9C5091}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto x = value_to_mpf(c.value);
        ASSERT_TRUE(x.has_value());
        EXPECT_EQ(x->precision(), 64u);
        expect_parts(*x, c.want);
    }
}

// value_to_mpf and MpfOperand::of must refuse the same kinds. A str holding a number is not
// parsed, and a complex with a zero imaginary part is not narrowed.
TEST(MpfConversion, KindsWithoutAnMpf) {
    for (const RuntimeValue& v :
         {make_str("1"), RuntimeValue::complex(1, 0), RuntimeValue(), make_list({})}) {
        SCOPED_TRACE(value_type_name(v));
        EXPECT_FALSE(value_to_mpf(v).has_value());
        EXPECT_FALSE(MpfOperand::of(v).has_value());
    }
}

TEST(MpfConversion, PrecisionFollowsTheThread) {
    const MpfPrecisionOverride precision(100);
    EXPECT_EQ(value_to_mpf(RuntimeValue::integer(3))->precision(), 100u);
    // 64 bits more than the conversion precision: 100 + 64.
    EXPECT_EQ(mpf_working_precision(), 164u);
    // An Mpf keeps its own precision.
    const RuntimeValue m = make_mpf(Mpf::from_parts(false, 1, Words{top_bit, 0, 0}));
    EXPECT_EQ(value_to_mpf(m)->precision(), 192u);
    // Equal addresses show that the operand refers to the Mpf inside the value and makes no copy
    // of it.
    EXPECT_EQ(&MpfOperand::of(m)->get(), &value_mpf(m));
}

// The precision comes from the argument here, not from the thread. The number needs 74 bits, so it
// is rounded at 64 bits and exact at 128.
TEST(MpfConversion, DecimalTextAtAGivenPrecision) {
    expect_parts(mpf_from_decimal_text("-12345678901234567890123", 64), {true, 74, {0xA750AD939D9C5091}});
    const Mpf exact = mpf_from_decimal_text("12345678901234567890123", 128);
    EXPECT_EQ(exact.precision(), 128u);
    EXPECT_EQ(exact.exponent(), 74);
    EXPECT_TRUE(mpf_from_decimal_text("0", 64).is_zero());
    // The text must be an integer with at least one digit; a fraction or a lone sign panics
    // instead of returning a value.
    EXPECT_THROW((void)mpf_from_decimal_text("1.5", 64), Panic);
    EXPECT_THROW((void)mpf_from_decimal_text("-", 64), Panic);
}

// 1/3 at 117 bits: 0.1010...1 (117 bits) * 2**-1
Mpf third_at_117_bits() {
    // The first word gives 64 bits and the second 53: thirteen A digits make 52, and the top bit
    // of the 8 is the last.
    return Mpf::from_parts(false, -1, Words{0xAAAAAAAAAAAAAAAA, 0xAAAAAAAAAAAAA800});
}

TEST(MpfWrap, FloatBelow54Bits) {
    // 53 is the highest precision that still yields a Float; one bit more yields an Mpf, as the
    // next test shows.
    for (const std::uint32_t p : {0u, 53u}) {
        SCOPED_TRACE(p);
        const MpfPrecisionOverride precision(p);
        const RuntimeValue r = wrap_mpf_result(third_at_117_bits());
        ASSERT_TRUE(r.is(ValueKind::Float));
        EXPECT_EQ(r.float_value(), 0.3333333333333333);
    }
}

TEST(MpfWrap, MpfFrom54Bits) {
    const MpfPrecisionOverride precision(54);
    const RuntimeValue r = wrap_mpf_result(third_at_117_bits());
    ASSERT_TRUE(r.is(ValueKind::Mpf));
    // Bits 53 and 54 of the pattern are 1 and 0, and the rest begins with a set bit followed by
    // more, so bit 54 rounds up to 1. The last digits therefore turn from A80 into C00.
    expect_parts(value_mpf(r), {false, -1, {0xAAAAAAAAAAAAAC00, 0}});
    // The text is that of the nearest double. The 54-bit value lies halfway between two doubles,
    // and the tie goes up to the even one, so the digits end in 37 where 1/3 as a double ends in
    // 33.
    EXPECT_EQ(mpf_repr(r), "mpf('0.33333333333333337')");  // python3: repr(0xAAAAAAAAAAAAAC00 / 2**65)
}

TEST(MpfWrap, NegAndAbs) {
    {
        // The block runs before the override below, at the thread's default precision, so its
        // results come back as Float.
        const RuntimeValue r = mpf_negated(mpf_of(0.5));
        ASSERT_TRUE(r.is(ValueKind::Float));
        EXPECT_EQ(r.float_value(), -0.5);
        // An mpf zero has no sign as a double.
        EXPECT_FALSE(std::signbit(mpf_negated(mpf_of(0.0)).float_value()));
        EXPECT_EQ(mpf_magnitude(mpf_of(-inf)).float_value(), inf);
        EXPECT_TRUE(std::isnan(mpf_magnitude(Mpf(64)).float_value()));
    }
    const MpfPrecisionOverride precision(60);
    // Rounding to 60 bits cuts the last four, 0001. Their guard bit is 0, so the final 1 is
    // dropped and nothing carries.
    const RuntimeValue r = mpf_magnitude(Mpf::from_parts(true, 3, Words{0xF000000000000001}));
    ASSERT_TRUE(r.is(ValueKind::Mpf));
    expect_parts(value_mpf(r), {false, 3, {0xF000000000000000}});
    expect_parts(value_mpf(mpf_negated(value_mpf(r))), {true, 3, {0xF000000000000000}});
}

// The expected ordering is that of a relative to b.
struct CompareCase {
    const char* name;
    RuntimeValue a, b;
    PartialOrdering want;
};

TEST(MpfCompare, ByExactValue) {
    const RuntimeValue half = make_mpf(mpf_of(0.5));
    // 1/3 rounded up at 54 bits. Fraction(1, 3) at 64 bits ends in AAB, which is below the AC00
    // ending here, so the two must not compare equal.
    const RuntimeValue third54 = make_mpf(Mpf::from_parts(false, -1, Words{0xAAAAAAAAAAAAAC00}));
    // The two huge values would both become infinity as doubles, so comparing them through doubles
    // would lose the order. The first is 2**(INT32_MAX - 1), and the second lies just below it.
    const CompareCase cases[] = {
        {"0.5 < 1", half, RuntimeValue::integer(1), PartialOrdering::Less},
        {"0.5 == Fraction(1, 2)", half, Q(1, 2), PartialOrdering::Equal},
        {"True > 0.5", RuntimeValue::boolean(true), half, PartialOrdering::Greater},
        {"1/3 at 54 bits > Fraction(1, 3) at 64", third54, Q(1, 3), PartialOrdering::Greater},
        {"inf > 2**100", make_mpf(mpf_of(inf)), Big("1267650600228229401496703205376"),
         PartialOrdering::Greater},
        {"-inf == -inf", make_mpf(mpf_of(-inf)), RuntimeValue::floating(-inf), PartialOrdering::Equal},
        {"-0 == 0", make_mpf(mpf_of(-0.0)), RuntimeValue::integer(0), PartialOrdering::Equal},
        {"nan", make_mpf(Mpf(64)), RuntimeValue::integer(1), PartialOrdering::Unordered},
        {"against a float nan", half, RuntimeValue::floating(nan), PartialOrdering::Unordered},
        {"against a str", half, make_str("a"), PartialOrdering::Unordered},
        {"huge exponents", make_mpf(Mpf::from_parts(false, INT32_MAX, Words{top_bit})),
         make_mpf(Mpf::from_parts(false, INT32_MAX - 1, Words{~std::uint64_t{0}})), PartialOrdering::Greater},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both entry points must agree on the whole table, with NaN and a str giving Unordered
        // rather than an error.
        EXPECT_EQ(mpf_compare(c.a, c.b), c.want);
        EXPECT_EQ(mpf_values_compare(c.a, c.b), c.want);
    }
}

// A zero of either sign is false and the other values are true, NaN included, as for a Python
// float.
TEST(MpfBridge, TruthAndText) {
    EXPECT_FALSE(mpf_truthy(make_mpf(mpf_of(-0.0))));
    EXPECT_TRUE(mpf_truthy(make_mpf(mpf_of(5e-324))));
    EXPECT_TRUE(mpf_truthy(make_mpf(Mpf(64))));
    EXPECT_TRUE(mpf_truthy(make_mpf(mpf_of(-inf))));
    EXPECT_EQ(mpf_repr(make_mpf(mpf_of(-2.5))), "mpf('-2.5')");
    EXPECT_EQ(mpf_repr(make_mpf(Mpf(64))), "mpf('nan')");
    EXPECT_EQ(mpf_repr(make_mpf(mpf_of(-inf))), "mpf('-inf')");
    EXPECT_EQ(mpf_value_to_f64(make_mpf(mpf_of(0.1))), 0.1);
}

// The wide exponent range and the flags are MPFR's per-thread state; other
// MPFR users on the thread must find them as they left them.
TEST(MpfState, MpfrRangeAndFlagsRestored) {
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    // MPFR's flags are sticky, so they are cleared first; a flag seen at the end was then raised
    // by the calls below. Those calls round inexactly, carry to an exponent outside the default
    // range and compare a NaN, which are operations that raise flags in MPFR.
    mpfr_clear_flags();
    (void)round_mpf_to_bits(Mpf::from_parts(false, INT32_MAX - 1, Words{~std::uint64_t{0}}), 10);
    (void)value_to_mpf(Q(1, 3));
    (void)mpf_compare(make_mpf(Mpf(64)), RuntimeValue::integer(1));
    EXPECT_EQ(mpfr_get_emin(), emin);
    EXPECT_EQ(mpfr_get_emax(), emax);
    EXPECT_EQ(mpfr_flags_save(), 0u);
}

// MPFR built without thread-local storage would share its range and flags between threads, and the
// per-thread expectations here would not hold.
TEST(MpfState, MpfrKeepsItsStatePerThread) {
    EXPECT_TRUE(mpfr_buildopt_tls_p());
}

TEST(MpfState, FreshThreadCreatesNeitherSlot) {
    std::thread([] {
        EXPECT_FALSE(mpf_precision_slot_exists());
        EXPECT_FALSE(mpf_constant_cache_exists());
        (void)mpf_to_f64(Mpf::from_parts(false, 1, Words{top_bit}));  // needs no precision
        EXPECT_FALSE(mpf_precision_slot_exists());
    }).join();
}

TEST(MpfState, SlotsAppearOnFirstUse) {
    std::thread([] {
        // Reading the precision is itself a first use and creates the slot, so the existence check
        // has to come after it.
        EXPECT_EQ(mpf_precision(), mpf_initial_precision);
        EXPECT_TRUE(mpf_precision_slot_exists());
        (void)value_to_mpf(RuntimeValue::integer(1));
        (void)value_to_mpf(RuntimeValue::floating(0.5));
        EXPECT_FALSE(mpf_constant_cache_exists());
        (void)value_to_mpf(Big("36893488147419103235"));  // read through decimal text
        EXPECT_TRUE(mpf_constant_cache_exists());
    }).join();
    // A second thread is needed because the first already has its cache, which would hide whether
    // a Fraction creates one.
    std::thread([] {
        (void)value_to_mpf(Q(1, 3));
        EXPECT_TRUE(mpf_constant_cache_exists());
    }).join();
}

TEST(MpfState, PrecisionIsPerThread) {
    const MpfPrecisionOverride precision(200);
    EXPECT_EQ(mpf_precision(), 200u);
    // The thread is joined while the override of 200 is still in force, so the 53 it reads shows
    // that the override does not reach other threads.
    std::thread([] { EXPECT_EQ(mpf_precision(), 53u); }).join();
}

TEST(MpfState, OverrideRestoresThePrecision) {
    std::thread([] {
        {
            const MpfPrecisionOverride precision(80);
            EXPECT_EQ(mpf_conversion_precision(), 80u);
        }
        // The thread had no slot before the override, so restoring means removing it, not leaving
        // one set to the default.
        EXPECT_FALSE(mpf_precision_slot_exists());
        // The default precision of 53 still converts at 64 bits, while the 80 above was used as it
        // stands.
        EXPECT_EQ(mpf_conversion_precision(), 64u);
    }).join();
}

TEST(MpfState, CacheLoansNeverNest) {
    // One loan may be out at a time on a thread. This one lives to the end of the test, so
    // constructing the second must panic.
    const MpfConstantCacheLoan first;
    EXPECT_THROW(MpfConstantCacheLoan second, Panic);
}

}  // namespace
}  // namespace tn
