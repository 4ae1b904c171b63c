// The canonical power, exact powers of numbers with the extraction of perfect
// powers from roots, and the small constructors built on products and powers.
#include <algorithm>
#include <limits>

#include "py/operators.hpp"
#include "pyfrac/gmp_access.hpp"
#include "pysym/sym_canonical.hpp"
#include "pysym/sym_expr.hpp"

namespace tn {

namespace {

bool is_half(const Rational& q) {
    return mpz_cmp_ui(mpq_numref(mpq(q)), 1) == 0 && mpz_cmp_ui(mpq_denref(mpq(q)), 2) == 0;
}

// A magnitude of `bits` bits raised to k has at most bits * k bits; 0 and 1 never grow.
bool power_exceeds_bound(std::uint64_t bits, std::uint64_t k) {
    if (bits <= 1 || k <= 1) return false;
    return bits > max_exact_bits / k;
}

// q**k exactly, or nothing when the result could pass max_exact_bits: GMP
// aborts the process when an allocation fails, so no size is left unbounded.
std::optional<Rational> bounded_rational_pow(const Rational& q, std::uint64_t k) {
    if (power_exceeds_bound(q.numerator_bits(), k) || power_exceeds_bound(q.denominator_bits(), k))
        return std::nullopt;
    return rational_pow(q, k);
}

// b**n for a signed n, through the reciprocal for n < 0 (b is not zero then).
std::optional<Rational> bounded_signed_pow(const Rational& b, std::int64_t n) {
    const std::uint64_t k = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    if (n < 0) return bounded_rational_pow(rational_reciprocal(b), k);
    return bounded_rational_pow(b, k);
}

std::optional<SymExpr> integer_power(const Rational& b, const Rational& e) {
    const BigInt n = e.numerator();
    if (!n.fits_i64()) return std::nullopt;
    const std::int64_t k = n.to_i64();
    if (b.is_zero()) return k >= 1 ? sym_integer(0) : sym_complex_infinity();
    auto r = bounded_signed_pow(b, k);
    if (!r) return std::nullopt;
    return sym_number(std::move(*r));
}

// The radical left under the root: c_n**(r/q) over c_d**(r/q), numerator's first.
SymExpr radical_part(const BigInt& cn, const BigInt& cd, const BigInt& r, const BigInt& q) {
    const Rational up = rational_from_bigints(r, q);
    std::vector<SymExpr> parts;
    if (!(cn == BigInt(1)))
        parts.push_back(sym_checked(sym_pow_node(sym_number(rational_from_bigint(cn)), sym_number(up)),
                                    "sym_pow_numbers"));
    if (!(cd == BigInt(1)))
        parts.push_back(
            sym_checked(sym_pow_node(sym_number(rational_from_bigint(cd)), sym_number(rational_neg(up))),
                        "sym_pow_numbers"));
    if (parts.size() == 1) return std::move(parts[0]);
    return sym_checked(sym_list_node(SymKind::Mul, std::move(parts)), "sym_pow_numbers");
}

std::optional<SymExpr> root_power(const Rational& b, const Rational& e) {
    if (b.is_zero()) return e.sign() > 0 ? sym_integer(0) : sym_complex_infinity();
    if (b.sign() < 0) return std::nullopt;  // stays a Pow node: (-8)**(1/3)
    const BigInt p = e.numerator();
    const BigInt q = e.denominator();
    if (!q.fits_u64() || q.to_u64() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    const std::uint64_t degree = q.to_u64();

    // An integer part beyond 64 bits could never be computed within the size bound.
    const BigInt k = bigint_div_floor(p, q);
    if (!k.fits_i64()) return std::nullopt;
    const BigInt r = bigint_mod_floor(p, q);
    auto s = bounded_signed_pow(b, k.to_i64());
    if (!s) return std::nullopt;

    const BigInt n = b.numerator();
    const BigInt d = b.denominator();
    PowerFactor num = extract_power_factor(n, degree);
    PowerFactor den = d == BigInt(1) ? PowerFactor{BigInt(1), BigInt(1)} : extract_power_factor(d, degree);
    // (a_n / a_d)**r stays below b itself in size, since a**q divides the part it came from and r < q.
    if (!(num.a == BigInt(1)) || !(den.a == BigInt(1)))
        *s = rational_mul(*s, rational_pow(rational_from_bigints(num.a, den.a), r.to_u64()));

    if (num.c == BigInt(1) && den.c == BigInt(1)) return sym_number(std::move(*s));
    return sym_with_coefficient(std::move(*s), radical_part(num.c, den.c, r, q));
}

// The primes below 100000: a composite trial base never divides once its prime
// factors have been taken out, so trying only primes gives the same answer.
const std::vector<std::uint32_t>& trial_primes() {
    static const std::vector<std::uint32_t> primes = [] {
        constexpr std::uint32_t limit = 100000;
        std::vector<bool> composite(limit, false);
        std::vector<std::uint32_t> out;
        for (std::uint32_t t = 2; t < limit; ++t) {
            if (composite[t]) continue;
            out.push_back(t);
            for (std::uint64_t m = std::uint64_t{t} * t; m < limit; m += t) composite[m] = true;
        }
        return out;
    }();
    return primes;
}

std::uint64_t bit_length_u32(std::uint32_t t) {
    return 32 - static_cast<std::uint64_t>(__builtin_clz(t));
}

}  // namespace

std::optional<SymExpr> sym_pow_numbers(const Rational& base, const Rational& exponent) {
    if (exponent.is_integer()) return integer_power(base, exponent);
    return root_power(base, exponent);
}

PowerFactor extract_power_factor(const BigInt& m, std::uint64_t q) {
    PowerFactor out{BigInt(1), m};
    BigInt& a = out.a;
    BigInt& c = out.c;
    for (std::uint32_t t : trial_primes()) {
        // t**q > c once q * (bits(t) - 1) reaches bits(c): neither t nor any larger base can divide,
        // and t**q itself could be enormous.
        if (q * (bit_length_u32(t) - 1) >= c.bit_length()) break;
        if (mpz_cmp_ui(mpz(c), std::uint64_t{t} * t) < 0) break;
        if (!mpz_divisible_ui_p(mpz(c), t)) continue;
        const BigInt tq = int_pow(BigInt(t), q);
        while (bigint_divisible(c, tq)) {
            c = bigint_div_trunc(c, tq);
            a = bigint_mul(a, BigInt(t));
        }
    }
    // The cofactor may itself be a perfect power of a large base: an exact integer root decides.
    if (!(c == BigInt(1))) {
        const BigInt root = bigint_root_floor(c, q);
        if (!(root == BigInt(1)) && int_pow(root, q) == c) {
            a = bigint_mul(a, root);
            c = BigInt(1);
        }
    }
    return out;
}

SymExpr sym_pow(SymExpr base, SymExpr exponent) {
    if (base.is(SymKind::NaN) || exponent.is(SymKind::NaN)) return sym_nan();
    if (sym_is_number(exponent, 0)) return sym_integer(1);
    if (sym_is_number(exponent, 1)) return base;
    if (sym_is_number(base, 1)) return sym_integer(1);
    if (base.is(SymKind::E)) return sym_func(SymFunc::Exp, std::move(exponent));
    if (base.is(SymKind::ComplexInfinity)) {
        if (!exponent.is_number()) return sym_nan();
        return exponent.number().sign() > 0 ? sym_complex_infinity() : sym_integer(0);
    }
    if (exponent.is_number()) {
        const Rational& e = exponent.number();
        if (base.is(SymKind::Func) && base.func() == SymFunc::Abs && e.is_even_integer())
            return sym_pow(base.argument(), std::move(exponent));
        if (base.is(SymKind::Pow) && is_half(e) && base.exponent().is_number()) {
            const Rational& m = base.exponent().number();
            // sqrt(b**m) = Abs(b)**(m/2) for a symbolic b; a constant b such as pi stays unevaluated.
            if (m.sign() > 0 && m.is_even_integer() && !sym_is_constant(base.base()))
                return sym_pow(sym_func(SymFunc::Abs, base.base()),
                               sym_number(rational_div(m, rational_from_i64(2))));
        }
        if (base.is_number()) {
            if (auto exact = sym_pow_numbers(base.number(), e)) return std::move(*exact);
            if (base.number().is_zero()) return e.sign() > 0 ? sym_integer(0) : sym_complex_infinity();
        }
        if (e.is_integer()) {
            if (base.is(SymKind::Pow))
                return sym_pow(base.base(), sym_mul(base.exponent(), std::move(exponent)));
            if (base.is(SymKind::Mul)) return sym_product(sym_pow_factors(base.operands(), exponent));
            if (base.is(SymKind::Func) && base.func() == SymFunc::Exp)
                return sym_func(SymFunc::Exp, sym_mul(base.argument(), std::move(exponent)));
        }
    }
    return sym_checked(sym_pow_node(std::move(base), std::move(exponent)), "sym_pow");
}

std::vector<SymExpr> sym_pow_factors(std::span<const SymExpr> factors, const SymExpr& n) {
    std::vector<SymExpr> out;
    out.reserve(factors.size());
    for (const SymExpr& f : factors) out.push_back(sym_pow(f, n));
    return out;
}

SymExpr sym_neg(SymExpr x) {
    return sym_mul(sym_integer(-1), std::move(x));
}

SymExpr sym_div(SymExpr a, SymExpr b) {
    return sym_mul(std::move(a), sym_pow(std::move(b), sym_integer(-1)));
}

SymExpr sym_sqrt(SymExpr x) {
    return sym_pow(std::move(x), sym_number(rational_new(1, 2)));
}

bool sym_is_one(const SymExpr& x) {
    return sym_is_number(x, 1);
}

}  // namespace tn
