// Numbers of 40 significant digits with an exponent range far past a double's,
// for reference values computed apart from the runtime: MPFR at 133 bits,
// correctly rounded, so 1e300 * 1e300 is 1e600 and not an overflow.
#pragma once
#include <mpfr.h>

#include <utility>

namespace ee_test {

class Wide {
  public:
    static constexpr mpfr_prec_t bits = 133;  // 40 decimal digits

    Wide(double x) {  // NOLINT: a double converts exactly
        mpfr_init2(v_, bits);
        mpfr_set_d(v_, x, MPFR_RNDN);
    }
    Wide(const Wide& other) {
        mpfr_init2(v_, bits);
        mpfr_set(v_, other.v_, MPFR_RNDN);
    }
    Wide& operator=(const Wide& other) {
        mpfr_set(v_, other.v_, MPFR_RNDN);
        return *this;
    }
    ~Wide() { mpfr_clear(v_); }

    static Wide pi() {
        Wide r;
        mpfr_const_pi(r.v_, MPFR_RNDN);
        return r;
    }
    double to_double() const { return mpfr_get_d(v_, MPFR_RNDN); }
    // Exactly, for references that must not round at all; a finite value only.
    void to_rational(mpq_t q) const { mpfr_get_q(q, v_); }
    static Wide from_rational(const mpq_t q) {
        Wide r;
        mpfr_set_q(r.v_, q, MPFR_RNDN);
        return r;
    }
    bool is_zero() const { return mpfr_zero_p(v_) != 0; }
    bool is_finite() const { return mpfr_number_p(v_) != 0; }

    friend Wide operator+(const Wide& a, const Wide& b) { return op(mpfr_add, a, b); }
    friend Wide operator-(const Wide& a, const Wide& b) { return op(mpfr_sub, a, b); }
    friend Wide operator*(const Wide& a, const Wide& b) { return op(mpfr_mul, a, b); }
    friend Wide operator/(const Wide& a, const Wide& b) { return op(mpfr_div, a, b); }
    friend Wide operator-(const Wide& a) { return fn(mpfr_neg, a); }
    friend bool operator<(const Wide& a, const Wide& b) { return mpfr_less_p(a.v_, b.v_) != 0; }
    friend bool operator<=(const Wide& a, const Wide& b) { return mpfr_lessequal_p(a.v_, b.v_) != 0; }

    friend Wide abs(const Wide& a) { return fn(mpfr_abs, a); }
    friend Wide sqrt(const Wide& a) { return fn(mpfr_sqrt, a); }
    friend Wide sin(const Wide& a) { return fn(mpfr_sin, a); }
    friend Wide cos(const Wide& a) { return fn(mpfr_cos, a); }
    friend Wide tan(const Wide& a) { return fn(mpfr_tan, a); }
    friend Wide acos(const Wide& a) { return fn(mpfr_acos, a); }
    friend Wide atan(const Wide& a) { return fn(mpfr_atan, a); }
    friend Wide log10(const Wide& a) { return fn(mpfr_log10, a); }
    friend Wide exp(const Wide& a) { return fn(mpfr_exp, a); }
    friend Wide expm1(const Wide& a) { return fn(mpfr_expm1, a); }
    friend Wide log1p(const Wide& a) { return fn(mpfr_log1p, a); }
    friend Wide log(const Wide& a) { return fn(mpfr_log, a); }
    friend Wide floor(const Wide& a) {
        Wide r;
        mpfr_floor(r.v_, a.v_);
        return r;
    }
    friend Wide atan2(const Wide& y, const Wide& x) { return op(mpfr_atan2, y, x); }
    friend Wide hypot(const Wide& a, const Wide& b) { return op(mpfr_hypot, a, b); }
    // The remainder with the sign of a, exact.
    friend Wide fmod(const Wide& a, const Wide& b) { return op(mpfr_fmod, a, b); }

  private:
    Wide() { mpfr_init2(v_, bits); }
    template <class F>
    static Wide op(F f, const Wide& a, const Wide& b) {
        Wide r;
        f(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    template <class F>
    static Wide fn(F f, const Wide& a) {
        Wide r;
        f(r.v_, a.v_, MPFR_RNDN);
        return r;
    }

    mpfr_t v_;
};

}  // namespace ee_test
