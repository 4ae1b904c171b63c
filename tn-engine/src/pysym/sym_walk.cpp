// The display order of a sum's terms, the factor texts of a product, and the
// numeric evaluation of an expression to a double, in doubles and in MPFR.
#include "pysym/sym_walk.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pyfrac/gmp_access.hpp"
#include "pympf/mpfr_access.hpp"
#include "pysym/sym_text.hpp"
#include "tn/panic.hpp"

namespace tn {

Rational sym_term_degree(const SymExpr& term) {
    switch (term.kind()) {
        case SymKind::Symbol: return rational_from_i64(1);
        case SymKind::Pow:
            if (term.base().is(SymKind::Symbol) && term.exponent().is_number())
                return term.exponent().number();
            return Rational();
        case SymKind::Mul: {
            Rational total;
            for (const SymExpr& f : term.operands()) rational_add_assign(total, sym_term_degree(f));
            return total;
        }
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::Add:
        case SymKind::Func:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return Rational();
    }
    throw Panic("sym_term_degree: invalid SymKind");
}

namespace {

// Higher degree first; between equal degrees a number comes last.
bool displays_before(const Rational& da, bool a_number, const Rational& db, bool b_number) {
    const int c = rational_cmp(da, db);
    if (c != 0) return c > 0;
    return !a_number && b_number;
}

}  // namespace

bool term_display_order(const SymExpr& a, const SymExpr& b) {
    return displays_before(sym_term_degree(a), a.is_number(), sym_term_degree(b), b.is_number());
}

std::vector<const SymExpr*> sort_terms_for_display(std::span<const SymExpr> terms) {
    struct Keyed {
        Rational degree;
        bool is_number;
        const SymExpr* term;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(terms.size());
    for (const SymExpr& t : terms) keyed.push_back({sym_term_degree(t), t.is_number(), &t});
    std::ranges::stable_sort(keyed, [](const Keyed& a, const Keyed& b) {
        return displays_before(a.degree, a.is_number, b.degree, b.is_number);
    });
    std::vector<const SymExpr*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.term);
    return out;
}

std::vector<std::string> factor_texts(std::span<const SymExpr> factors) {
    std::vector<std::string> out;
    out.reserve(factors.size());
    for (const SymExpr& f : factors) {
        if (f.is(SymKind::Add))
            out.push_back("(" + sym_to_text(f) + ")");
        else
            out.push_back(sym_to_text(f));
    }
    return out;
}

// ---- Numeric evaluation

namespace {

using Value = std::optional<double>;

Value finite(double v) {
    return std::isfinite(v) ? Value(v) : std::nullopt;
}

Value eval(const SymExpr& x, const SymbolLookup& lookup);

// The two exponent shortcuts (an integer, and 1/2) return their result as
// computed, an overflow to infinity included; the general power is checked.
Value eval_pow(const SymExpr& x, const SymbolLookup& lookup) {
    const Value b = eval(x.base(), lookup);
    if (!b) return std::nullopt;
    const SymExpr& exponent = x.exponent();
    if (exponent.is_number() && exponent.number().is_integer()) {
        const BigInt big = exponent.number().numerator();
        if (!big.fits_i64()) return std::nullopt;
        const std::int64_t n = big.to_i64();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        if (*b == 0.0 && n < 0) return std::nullopt;
        return std::pow(*b, static_cast<double>(n));
    }
    if (exponent.is_number() && exponent.number() == rational_new(1, 2)) {
        if (*b < 0.0) return std::nullopt;
        return std::sqrt(*b);
    }
    const Value e = eval(exponent, lookup);
    if (!e) return std::nullopt;
    if (*b < 0.0 && std::trunc(*e) != *e) return std::nullopt;
    if (*b == 0.0 && *e < 0.0) return std::nullopt;
    return finite(std::pow(*b, *e));
}

Value eval_func(SymFunc f, double a) {
    switch (f) {
        case SymFunc::Sin: return finite(std::sin(a));
        case SymFunc::Cos: return finite(std::cos(a));
        case SymFunc::Tan: return finite(std::tan(a));
        case SymFunc::Sec: return finite(1.0 / std::cos(a));
        case SymFunc::Csc: return finite(1.0 / std::sin(a));
        case SymFunc::Cot: return finite(std::cos(a) / std::sin(a));
        case SymFunc::Asin: return std::fabs(a) > 1.0 ? std::nullopt : finite(std::asin(a));
        case SymFunc::Acos: return std::fabs(a) > 1.0 ? std::nullopt : finite(std::acos(a));
        case SymFunc::Atan: return finite(std::atan(a));
        case SymFunc::Sinh: return finite(std::sinh(a));
        case SymFunc::Cosh: return finite(std::cosh(a));
        case SymFunc::Tanh: return finite(std::tanh(a));
        case SymFunc::Exp: return finite(std::exp(a));
        case SymFunc::Log: return a <= 0.0 ? std::nullopt : finite(std::log(a));
        case SymFunc::Abs: return finite(std::fabs(a));
    }
    throw Panic("sym_to_f64: invalid SymFunc");
}

Value eval(const SymExpr& x, const SymbolLookup& lookup) {
    switch (x.kind()) {
        case SymKind::Number: return finite(rational_to_f64(x.number()));
        case SymKind::Pi: return 3.141592653589793;
        case SymKind::E: return 2.718281828459045;
        case SymKind::Symbol: {
            if (!lookup) return std::nullopt;
            const Value v = lookup(x.symbol_name());
            return v ? finite(*v) : std::nullopt;
        }
        case SymKind::Add: {
            double total = 0.0;
            for (const SymExpr& t : x.operands()) {
                const Value v = eval(t, lookup);
                if (!v) return std::nullopt;
                total += *v;
            }
            return finite(total);
        }
        case SymKind::Mul: {
            double product = 1.0;
            for (const SymExpr& f : x.operands()) {
                const Value v = eval(f, lookup);
                if (!v) return std::nullopt;
                product *= *v;
            }
            return finite(product);
        }
        case SymKind::Pow: return eval_pow(x, lookup);
        case SymKind::Func: {
            const Value a = eval(x.argument(), lookup);
            if (!a) return std::nullopt;
            return eval_func(x.func(), *a);
        }
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return std::nullopt;
    }
    throw Panic("sym_to_f64: invalid SymKind");
}

}  // namespace

std::optional<double> sym_to_f64(const SymExpr& x, const SymbolLookup& lookup) {
    return eval(x, lookup);
}

namespace {

// The same walk in MPFR at a given precision. A symbol has no value here: N and
// sign evaluate expressions without a lookup.
using Precise = Result<Mpf, RealEvalFailure>;

struct Walk {
    mpfr_prec_t bits;
    bool out_of_reach = false;  // set where the walk gives up, and the doubles answer instead
    // Bits that the sums' cancellations cost: a sum of terms near 2**e that comes
    // out near 2**(e - k) keeps k bits fewer of its terms' precision. Two walks
    // that both lost every bit (sqrt(64*10**76 + 1) - 8*10**38 at 128 and 256
    // bits, which round the radicand alike) agree on a value that is not there.
    mpfr_prec_t lost_bits = 0;
    // Nonzero in the last try on a value that never settled: a sum that cancels
    // this many bits less those lost so far, and an arc sine or a logarithm that
    // close to its exact point, are taken as exact (0, 1, log(1)), so that a
    // function of a sum that is 0, such as sqrt(sin(1)**2 + cos(1)**2 - 1), is
    // the function of 0.
    mpfr_prec_t snap_bits = 0;
};

// Whether v, a value near 0 relative to 2**top, lies below what the walk can still tell apart from 0.
bool snaps(mpfr_srcptr v, mpfr_exp_t top, const Walk& w) {
    if (w.snap_bits == 0) return false;
    return mpfr_zero_p(v) || (mpfr_regular_p(v) && mpfr_get_exp(v) < top - (w.snap_bits - w.lost_bits));
}

// A sine of a number past 2**65536 would need pi to as many bits: left to the doubles.
constexpr mpfr_exp_t trig_argument_exp_max = 65536;

Precise precise(const SymExpr& e, Walk& w);

Precise precise_failure(RealEvalFailure f) {
    return tn::unexpected(f);
}

// Numbers past this size keep only the walk's own bits beyond it.
constexpr std::uint64_t number_bits_max = std::uint64_t{1} << 20;

// A number keeps its own size in bits beside the walk's: 2**300 + 1 or
// 1 + 10**-100 rounded to 128 and to 256 bits alike would give two walks that
// agree on sin(2**300) or log(1).
Mpf precise_number(const Rational& q, mpfr_prec_t bits) {
    const std::uint64_t size = std::min(q.numerator_bits() + q.denominator_bits(), number_bits_max);
    Mpf r(static_cast<std::uint64_t>(bits) + size);
    mpfr_set_q(mp(r), mpq(q), MPFR_RNDN);
    return r;
}

Precise precise_power(const SymExpr& e, Walk& w) {
    const mpfr_prec_t bits = w.bits;
    TN_TRY(Mpf b, precise(e.base(), w));
    const SymExpr& x = e.exponent();
    Mpf r(static_cast<std::uint64_t>(bits));
    if (x.is_number() && x.number().is_integer()) {
        const BigInt n = x.number().numerator();
        if (mpfr_zero_p(mp(b)) && n.sign() < 0) return precise_failure(RealEvalFailure::Pole);
        mpfr_pow_z(mp(r), mp(b), mpz(n), MPFR_RNDN);
        return r;
    }
    if (x.is_number() && x.number() == rational_new(1, 2)) {
        if (mpfr_sgn(mp(b)) < 0) return precise_failure(RealEvalFailure::NotReal);
        mpfr_sqrt(mp(r), mp(b), MPFR_RNDN);
        return r;
    }
    TN_TRY(Mpf p, precise(x, w));
    if (mpfr_zero_p(mp(b)) && mpfr_sgn(mp(p)) < 0) return precise_failure(RealEvalFailure::Pole);
    if (mpfr_sgn(mp(b)) < 0 && mpfr_number_p(mp(p)) && !mpfr_integer_p(mp(p)))
        return precise_failure(RealEvalFailure::NotReal);
    mpfr_pow(mp(r), mp(b), mp(p), MPFR_RNDN);
    return r;
}

bool is_trig(SymFunc f) {
    return f == SymFunc::Sin || f == SymFunc::Cos || f == SymFunc::Tan || f == SymFunc::Sec ||
           f == SymFunc::Csc || f == SymFunc::Cot;
}

// The bits lost where a value near 0 comes from arguments near 1: all of them
// at exactly 0, else as many as the value lies below 1.
mpfr_prec_t small_value_cost(mpfr_srcptr v, mpfr_prec_t bits) {
    if (mpfr_zero_p(v)) return bits;
    if (!mpfr_regular_p(v) || mpfr_get_exp(v) >= 0) return 0;
    return static_cast<mpfr_prec_t>(-mpfr_get_exp(v));
}

// A sine or cosine near 0 comes from an argument near a zero of it, and keeps
// as many bits fewer as it lies below 1 (a tangent, secant, cosecant or
// cotangent as many as it lies above 1 or below it): two walks that round
// pi*(sin(1)**2 + cos(1)**2) to either side of pi must not agree on the sign.
Precise trig_costed(Mpf v, Walk& w) {
    mpfr_srcptr x = mp(v);
    if (mpfr_regular_p(x) && mpfr_get_exp(x) > 1)
        w.lost_bits += static_cast<mpfr_prec_t>(mpfr_get_exp(x) - 1);
    else
        w.lost_bits += small_value_cost(x, w.bits);
    return v;
}

// Under a walk that snaps: a sine or cosine that only the rounding keeps apart
// from 0, as at pi*(sin(1)**2 + cos(1)**2), is 0, and csc and cot there, tan
// and sec where the cosine is, are poles.
Precise snapped_trig(SymFunc f, mpfr_srcptr a, const Walk& w) {
    const auto bits = static_cast<std::uint64_t>(w.bits);
    Mpf s(bits);
    Mpf c(bits);
    Mpf r(bits);
    mpfr_sin_cos(mp(s), mp(c), a, MPFR_RNDN);
    const mpfr_exp_t top = mpfr_regular_p(a) ? mpfr_get_exp(a) : 0;
    if (snaps(mp(s), top, w)) mpfr_set_zero(mp(s), 1);
    if (snaps(mp(c), top, w)) mpfr_set_zero(mp(c), 1);
    const bool cos_pole = (f == SymFunc::Tan || f == SymFunc::Sec) && mpfr_zero_p(mp(c));
    const bool sin_pole = (f == SymFunc::Csc || f == SymFunc::Cot) && mpfr_zero_p(mp(s));
    if (cos_pole || sin_pole) return precise_failure(RealEvalFailure::Pole);
    if (f == SymFunc::Sin)
        mpfr_set(mp(r), mp(s), MPFR_RNDN);
    else if (f == SymFunc::Cos)
        mpfr_set(mp(r), mp(c), MPFR_RNDN);
    else if (f == SymFunc::Tan)
        mpfr_div(mp(r), mp(s), mp(c), MPFR_RNDN);
    else if (f == SymFunc::Sec)
        mpfr_ui_div(mp(r), 1, mp(c), MPFR_RNDN);
    else if (f == SymFunc::Csc)
        mpfr_ui_div(mp(r), 1, mp(s), MPFR_RNDN);
    else
        mpfr_div(mp(r), mp(c), mp(s), MPFR_RNDN);  // cot
    return r;
}

Precise precise_function(SymFunc f, const Mpf& u, Walk& w) {
    Mpf r(static_cast<std::uint64_t>(w.bits));
    mpfr_ptr out = mp(r);
    mpfr_srcptr a = mp(u);
    if (is_trig(f) && mpfr_regular_p(a) && mpfr_get_exp(a) > trig_argument_exp_max) {
        w.out_of_reach = true;
        return precise_failure(RealEvalFailure::NoValue);
    }
    if (is_trig(f) && w.snap_bits > 0) return snapped_trig(f, a, w);
    switch (f) {
        case SymFunc::Sin: mpfr_sin(out, a, MPFR_RNDN); return trig_costed(std::move(r), w);
        case SymFunc::Cos: mpfr_cos(out, a, MPFR_RNDN); return trig_costed(std::move(r), w);
        case SymFunc::Tan: mpfr_tan(out, a, MPFR_RNDN); return trig_costed(std::move(r), w);
        case SymFunc::Sec: mpfr_sec(out, a, MPFR_RNDN); return trig_costed(std::move(r), w);
        case SymFunc::Csc:
        case SymFunc::Cot:
            mpfr_sin(out, a, MPFR_RNDN);
            if (mpfr_zero_p(out)) return precise_failure(RealEvalFailure::Pole);
            if (f == SymFunc::Csc)
                mpfr_csc(out, a, MPFR_RNDN);
            else
                mpfr_cot(out, a, MPFR_RNDN);
            return trig_costed(std::move(r), w);
        case SymFunc::Asin:
        case SymFunc::Acos: {
            Mpf gap(static_cast<std::uint64_t>(w.bits));
            mpfr_abs(mp(gap), a, MPFR_RNDN);
            mpfr_ui_sub(mp(gap), 1, mp(gap), MPFR_RNDN);
            Mpf one(static_cast<std::uint64_t>(w.bits));
            if (snaps(mp(gap), 0, w)) {
                mpfr_set_si(mp(one), mpfr_sgn(a), MPFR_RNDN);
                a = mp(one);
            } else {
                // Near 1 the value, and whether there is one, turns on how far the argument lies from 1.
                w.lost_bits += small_value_cost(mp(gap), w.bits);
                if (mpfr_cmpabs_ui(a, 1) > 0) return precise_failure(RealEvalFailure::NotReal);
            }
            if (f == SymFunc::Asin)
                mpfr_asin(out, a, MPFR_RNDN);
            else
                mpfr_acos(out, a, MPFR_RNDN);
            return r;
        }
        case SymFunc::Atan: mpfr_atan(out, a, MPFR_RNDN); return r;
        case SymFunc::Sinh: mpfr_sinh(out, a, MPFR_RNDN); return r;
        case SymFunc::Cosh: mpfr_cosh(out, a, MPFR_RNDN); return r;
        case SymFunc::Tanh: mpfr_tanh(out, a, MPFR_RNDN); return r;
        case SymFunc::Exp: mpfr_exp(out, a, MPFR_RNDN); return r;
        case SymFunc::Log:
            if (mpfr_sgn(a) < 0) return precise_failure(RealEvalFailure::NotReal);
            mpfr_log(out, a, MPFR_RNDN);
            if (snaps(out, 0, w)) {
                mpfr_set_zero(out, 1);
                return r;
            }
            // Near 1 the logarithm is the argument's distance from 1: log(1 + 10**-100) needs its bits.
            w.lost_bits += small_value_cost(out, w.bits);
            return r;
        case SymFunc::Abs: mpfr_abs(out, a, MPFR_RNDN); return r;
    }
    throw Panic("sym_settled_value: invalid SymFunc");
}

// The largest exponent of the terms so far, for the bits a sum's cancellation costs.
struct TermsTop {
    bool any = false;
    mpfr_exp_t exp = 0;
    void see(mpfr_srcptr v) {
        if (!mpfr_regular_p(v)) return;
        exp = any ? std::max(exp, mpfr_get_exp(v)) : mpfr_get_exp(v);
        any = true;
    }
};

Precise precise_list(const SymExpr& e, Walk& w, bool is_sum) {
    const auto ops = e.operands();
    TN_TRY(Mpf acc, precise(ops[0], w));
    TermsTop top;
    top.see(mp(acc));
    for (std::size_t i = 1; i < ops.size(); ++i) {
        TN_TRY(const Mpf v, precise(ops[i], w));
        if (is_sum) {
            top.see(mp(v));
            mpfr_add(mp(acc), mp(acc), mp(v), MPFR_RNDN);
        } else {
            mpfr_mul(mp(acc), mp(acc), mp(v), MPFR_RNDN);
        }
    }
    if (is_sum && top.any) {
        if (snaps(mp(acc), top.exp, w))
            mpfr_set_zero(mp(acc), 1);
        else if (mpfr_zero_p(mp(acc)))
            w.lost_bits += w.bits;
        else if (mpfr_regular_p(mp(acc)) && mpfr_get_exp(mp(acc)) < top.exp)
            w.lost_bits += static_cast<mpfr_prec_t>(top.exp - mpfr_get_exp(mp(acc)));
    }
    return acc;
}

Precise precise(const SymExpr& e, Walk& w) {
    const mpfr_prec_t bits = w.bits;
    switch (e.kind()) {
        case SymKind::Number: return precise_number(e.number(), bits);
        case SymKind::Pi: {
            Mpf r(static_cast<std::uint64_t>(bits));
            mpfr_const_pi(mp(r), MPFR_RNDN);
            return r;
        }
        case SymKind::E: {
            Mpf r(static_cast<std::uint64_t>(bits));
            mpfr_set_ui(mp(r), 1, MPFR_RNDN);
            mpfr_exp(mp(r), mp(r), MPFR_RNDN);
            return r;
        }
        case SymKind::Symbol:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return precise_failure(RealEvalFailure::NoValue);
        case SymKind::Add: return precise_list(e, w, true);
        case SymKind::Mul: return precise_list(e, w, false);
        case SymKind::Pow: return precise_power(e, w);
        case SymKind::Func: {
            TN_TRY(const Mpf u, precise(e.argument(), w));
            return precise_function(e.func(), u, w);
        }
    }
    throw Panic("sym_settled_value: invalid SymKind");
}

// Two walks agree when they fail alike, or when their values differ by at
// most 2**-64 of the later one (infinities and NaNs only when equal).
bool walks_agree(const Precise& a, const Precise& b) {
    if (!a || !b) return !a && !b && a.error() == b.error();
    mpfr_srcptr x = mp(*a);
    mpfr_srcptr y = mp(*b);
    if (!mpfr_regular_p(x) || !mpfr_regular_p(y))
        return mpfr_equal_p(x, y) || (mpfr_nan_p(x) && mpfr_nan_p(y));
    if (mpfr_sgn(x) != mpfr_sgn(y)) return false;
    Mpf d(static_cast<std::uint64_t>(mpfr_get_prec(y)));
    mpfr_sub(mp(d), x, y, MPFR_RNDN);
    return mpfr_zero_p(mp(d)) || mpfr_get_exp(mp(d)) <= mpfr_get_exp(y) - 64;
}

constexpr mpfr_prec_t first_bits = 128;
constexpr mpfr_prec_t last_bits = 4096;
// The bits a walk must keep past its cancellations for its agreement to count.
constexpr mpfr_prec_t kept_bits = 64;

// The two last walks again, each taking what cancels down to its last
// kept_bits as exact; their value when they agree. A value that is not there
// at 4096 bits, such as log(sqrt(2)*sqrt(3) - sqrt(6) + 10**-1000), keeps them
// apart.
std::optional<Precise> snapped_walk(const SymExpr& e) {
    Walk coarse{last_bits / 2, false, 0, last_bits / 2 - kept_bits};
    Precise before = precise(e, coarse);
    Walk fine{last_bits, false, 0, last_bits - kept_bits};
    Precise now = precise(e, fine);
    if (coarse.out_of_reach || fine.out_of_reach) return std::nullopt;
    if (coarse.lost_bits + kept_bits > coarse.bits || fine.lost_bits + kept_bits > fine.bits)
        return std::nullopt;
    if (!walks_agree(before, now)) return std::nullopt;
    return now;
}

// The walk at doubling precisions until two in a row agree. A value still
// unsettled at the end and below 2**-(last_bits / 2) is the rounding left of
// terms that cancel exactly, as in sqrt(2)*sqrt(3) - sqrt(6): it is zero.
// Otherwise the snapped walks decide, and nothing when they disagree.
std::optional<Precise> settled_walk(const SymExpr& e) {
    Walk first{first_bits};
    Precise before = precise(e, first);
    if (first.out_of_reach) return std::nullopt;
    for (mpfr_prec_t bits = 2 * first_bits; bits <= last_bits; bits *= 2) {
        Walk w{bits};
        Precise now = precise(e, w);
        if (w.out_of_reach) return std::nullopt;
        if (w.lost_bits + kept_bits <= bits && walks_agree(before, now)) return now;
        before = std::move(now);
    }
    if (before && mpfr_number_p(mp(*before)) &&
        (mpfr_zero_p(mp(*before)) || mpfr_get_exp(mp(*before)) < -last_bits / 2)) {
        mpfr_set_zero(mp(*before), 1);
        return before;
    }
    return snapped_walk(e);
}

}  // namespace

std::optional<Result<SettledValue, RealEvalFailure>> sym_settled_value(const SymExpr& x) {
    if (!sym_is_constant(x)) return std::nullopt;
    const std::optional<Precise> settled = settled_walk(x);
    if (!settled) return std::nullopt;
    if (!*settled) return Result<SettledValue, RealEvalFailure>(tn::unexpected(settled->error()));
    mpfr_srcptr exact = mp(**settled);
    const int sign = mpfr_nan_p(exact) ? 0 : mpfr_sgn(exact);
    return Result<SettledValue, RealEvalFailure>(SettledValue{mpfr_get_d(exact, MPFR_RNDN), sign});
}

bool sym_double_is_close(double walked, const SettledValue& settled) {
    const int walked_sign = walked > 0.0 ? 1 : walked < 0.0 ? -1 : 0;
    return std::isfinite(walked) && std::isfinite(settled.nearest) && walked_sign == settled.sign &&
           std::fabs(walked - settled.nearest) <= std::fabs(settled.nearest) * 0x1p-40;
}

std::optional<double> sym_constant_to_f64(const SymExpr& x) {
    const std::optional<double> walked = eval(x, nullptr);
    const auto settled = sym_settled_value(x);
    if (!settled) return walked;
    if (!*settled) return std::nullopt;
    if (walked && sym_double_is_close(*walked, **settled)) return walked;
    // Past the double range the walk's own rule stands: an integer power's
    // infinity as computed, any other infinity no value. A finite double there
    // is the doubles' rounding, as in log(sin(1)**2 + cos(1)**2 - 1).
    if (!std::isfinite((*settled)->nearest)) return walked && !std::isfinite(*walked) ? walked : std::nullopt;
    return (*settled)->nearest;
}

}  // namespace tn
