// The mpf back-end of the operators: +, -, *, / and ** when either operand is
// an Mpf. Each operation runs at the working precision (64 bits above the
// thread's precision, 117 at the initial 53) and its result is delivered by
// wrap_mpf_result, so at the initial precision every result is a Float.
#include <bit>
#include <cmath>
#include <string>

#include "py/operator_backends.hpp"
#include "pympf/mpf.hpp"
#include "pympf/mpfr_access.hpp"

namespace tn {
namespace {

constexpr std::string_view msg_negative_base = "a complex power (mpc) of a negative mpf";
// Integral exponents below this magnitude are powered by multiplication; larger
// ones take the general power like any other exponent.
constexpr double small_exponent_bound = 1e9;

// x**n by squaring and multiplying, each product rounded to w bits.
Mpf power_by_multiplication(const Mpf& x, unsigned long n, std::uint64_t w) {
    Mpf r(w);
    if (n == 0) {
        mpfr_set_ui(mp(r), 1, MPFR_RNDN);
        return r;
    }
    mpfr_set(mp(r), mp(x), MPFR_RNDN);
    for (int bit = std::bit_width(n) - 2; bit >= 0; --bit) {
        mpfr_sqr(mp(r), mp(r), MPFR_RNDN);
        if ((n >> bit) & 1) mpfr_mul(mp(r), mp(r), mp(x), MPFR_RNDN);
    }
    return r;
}

// exp(y * ln x), each step at w bits. The logarithm and the exponential draw
// on the thread's constant cache.
Mpf general_power(const Mpf& x, const Mpf& y, std::uint64_t w) {
    const MpfConstantCacheLoan cache;
    Mpf r(w);
    mpfr_log(mp(r), mp(x), MPFR_RNDN);
    mpfr_mul(mp(r), mp(r), mp(y), MPFR_RNDN);
    mpfr_exp(mp(r), mp(r), MPFR_RNDN);
    return r;
}

// The exponent as a small integer n (|n| < 10**9), when it is one.
std::optional<long> small_integer_exponent(const Mpf& y) {
    if (!mpfr_number_p(mp(y)) || !mpfr_integer_p(mp(y))) return std::nullopt;
    const double d = mpf_to_f64(y);
    if (!(std::fabs(d) < small_exponent_bound)) return std::nullopt;
    return static_cast<long>(d);
}

Result<Mpf, RuntimeError> mpf_power(const Mpf& x, const Mpf& y, std::uint64_t w) {
    if (const auto n = small_integer_exponent(y)) {
        if (*n >= 0) return power_by_multiplication(x, static_cast<unsigned long>(*n), w);
        if (x.is_zero()) return tn::unexpected(RuntimeError::zero_division());
        Mpf r = power_by_multiplication(x, static_cast<unsigned long>(-*n), w);
        mpfr_ui_div(mp(r), 1, mp(r), MPFR_RNDN);
        return r;
    }
    if (x.is_nan() || (x.is_inf() && !x.is_negative())) return general_power(x, y, w);
    if (x.is_zero()) {
        // Checked before the sign: a negative zero is a zero, not a negative base.
        if (!y.is_nan() && y.is_negative()) return tn::unexpected(RuntimeError::zero_division());
        Mpf r(w);
        mpfr_set_zero(mp(r), 1);
        return r;
    }
    if (x.is_negative()) return tn::unexpected(RuntimeError::unsupported(std::string(msg_negative_base)));
    return general_power(x, y, w);
}

Result<Mpf, RuntimeError> mpf_arithmetic(const Mpf& x, const Mpf& y, std::string_view op, std::uint64_t w) {
    const MpfExponentScope range;
    Mpf r(w);
    if (op == "+") {
        mpfr_add(mp(r), mp(x), mp(y), MPFR_RNDN);
    } else if (op == "-") {
        mpfr_sub(mp(r), mp(x), mp(y), MPFR_RNDN);
    } else if (op == "*") {
        mpfr_mul(mp(r), mp(x), mp(y), MPFR_RNDN);
    } else if (op == "/") {
        // Only a finite zero is refused; an infinite or NaN divisor divides as MPFR does.
        if (y.is_zero()) return tn::unexpected(RuntimeError::zero_division());
        mpfr_div(mp(r), mp(x), mp(y), MPFR_RNDN);
    } else {
        return mpf_power(x, y, w);
    }
    return r;
}

}  // namespace

BackendAnswer mpf_binary_op(const RuntimeValue& a, const RuntimeValue& b, std::string_view op) {
    if (!a.is(ValueKind::Mpf) && !b.is(ValueKind::Mpf)) return std::nullopt;
    // A complex operand belongs to the entry's complex step.
    if (a.is(ValueKind::Complex) || b.is(ValueKind::Complex)) return std::nullopt;
    const auto x = MpfOperand::of(a);
    const auto y = MpfOperand::of(b);
    if (!x || !y)
        return ValueResult(
            tn::unexpected(RuntimeError::type("unsupported operand type(s) for " + std::string(op))));
    TN_TRY(auto r, mpf_arithmetic(x->get(), y->get(), op, mpf_working_precision()));
    return ValueResult(wrap_mpf_result(std::move(r)));
}

}  // namespace tn
