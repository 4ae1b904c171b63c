// Polynomial values: boxing, the ring operations with their size bounds, the
// expression a polynomial stands for, and the conversions of values.
#include "pysym/poly.hpp"

#include <algorithm>
#include <atomic>

#include "py/boxes.hpp"
#include "py/value_compare.hpp"
#include "pyfrac/gmp_access.hpp"
#include "pysym/sym_value.hpp"

namespace tn {

RuntimeValue make_poly(Poly p) {
    return RuntimeValue::adopt_box(new PolyBox(std::move(p)));
}

// Zero is stored as an empty coefficient list, never as a single 0, so poly_constant(0, x) has no
// coefficients and the emptiness tests in poly_mul and poly_pow recognise it.
Poly poly_constant(Rational c, SymExpr generator) {
    Poly p{{}, std::move(generator), std::nullopt};
    if (!c.is_zero()) p.coefficients.push_back(std::move(c));
    return p;
}

// ---- Ring operations

namespace {

// Restores the rule that the last coefficient is not zero, so that the list's size minus one is
// the degree. A list of zeros becomes empty, which is the zero polynomial.
void trim_trailing_zeros(std::vector<Rational>& cs) {
    while (!cs.empty() && cs.back().is_zero()) cs.pop_back();
}

// Every coefficient written over one common denominator L: numerators below
// 2**(numerator_bits + lcm_bits), L below 2**lcm_bits.
struct CoefficientSizes {
    std::uint64_t numerator_bits = 0;  // the largest |numerator|
    std::uint64_t lcm_bits = 0;        // the least common multiple of the denominators
};

CoefficientSizes sizes_of(const std::vector<Rational>& cs) {
    CoefficientSizes s;
    BigInt lcm(1);
    // Integers are skipped because a denominator of 1 cannot change the multiple. An lcm that
    // stays 1 still counts as one bit, so the bound errs on the large side.
    for (const Rational& c : cs) {
        s.numerator_bits = std::max(s.numerator_bits, c.numerator_bits());
        if (!c.is_integer()) mpz_lcm(mpz(lcm), mpz(lcm), mpq_denref(mpq(c)));
    }
    s.lcm_bits = lcm.bit_length();
    return s;
}

// The builtin is undefined for 0, hence the separate answer. For 5 it counts 61 leading zeros,
// which gives 3 bits.
std::uint64_t bit_length_u64(std::uint64_t n) {
    return n == 0 ? 0 : 64 - static_cast<std::uint64_t>(__builtin_clzll(n));
}

// A result of `count` coefficients, each below 2**coefficient_bits, within the bounds.
bool result_fits(std::uint64_t count, std::uint64_t coefficient_bits) {
    // This cap comes first. The total is then compared by division, since count * coefficient_bits
    // could wrap around in 64 bits.
    if (coefficient_bits > max_exact_bits) return false;
    return coefficient_bits == 0 || count <= max_poly_bits / coefficient_bits;
}

// Both lists must be non-empty: lb is a divisor and la + lb - 1 a length. poly_mul answers for
// empty operands before it calls this.
bool product_fits(const Poly& a, const Poly& b) {
    const std::uint64_t la = a.coefficients.size();
    const std::uint64_t lb = b.coefficients.size();
    // The convolution costs la * lb coefficient products.
    if (la > max_exact_bits / lb) return false;
    const CoefficientSizes sa = sizes_of(a.coefficients);
    const CoefficientSizes sb = sizes_of(b.coefficients);
    // One output coefficient sums at most min(la, lb) products, which adds the bit length of that
    // count. For (x + 1/2) * (x + 1/3) this is 1 + 2 + 1 + 2 + 2 = 8 bits for each of 3
    // coefficients.
    const std::uint64_t bits =
        sa.numerator_bits + sa.lcm_bits + sb.numerator_bits + sb.lcm_bits + bit_length_u64(std::min(la, lb));
    return result_fits(la + lb - 1, bits);
}

// a**n over the common denominator L: numerators below (len * 2**(N + D))**n, denominator L**n.
bool power_fits(const Poly& a, std::uint64_t n) {
    const std::uint64_t len = a.coefficients.size();
    const CoefficientSizes s = sizes_of(a.coefficients);
    // A factor of the power adds at most this many bits. For x + 1 it is 1 + 1 + 2 = 4, so the
    // tenth power is judged as 11 coefficients of 40 bits. The list must not be empty, because len
    // - 1 would wrap; poly_pow returns earlier for the zero polynomial.
    const std::uint64_t per_factor = s.numerator_bits + s.lcm_bits + bit_length_u64(len);
    std::uint64_t bits = 0;
    std::uint64_t degree = 0;
    // An overflow in either product means a result far beyond the bounds, so it counts as not
    // fitting instead of being judged by a wrapped value.
    if (__builtin_mul_overflow(per_factor, n, &bits) || __builtin_mul_overflow(len - 1, n, &degree))
        return false;
    return result_fits(degree + 1, bits);
}

// The coefficients over their least common denominator L: integers N_k with c_k = N_k / L.
struct IntegerCoefficients {
    std::vector<BigInt> numerators;
    BigInt denominator;
};

IntegerCoefficients over_common_denominator(const std::vector<Rational>& cs) {
    IntegerCoefficients out{std::vector<BigInt>(cs.size()), BigInt(1)};
    for (const Rational& c : cs)
        if (!c.is_integer()) mpz_lcm(mpz(out.denominator), mpz(out.denominator), mpq_denref(mpq(c)));
    // L is a multiple of each denominator, which is what mpz_divexact requires. The quotient L /
    // denominator is stored first and then scaled by the numerator in place: 1/2 and 2/3 have L =
    // 6 and become 3 and 4.
    for (std::size_t k = 0; k < cs.size(); ++k) {
        mpz_divexact(mpz(out.numerators[k]), mpz(out.denominator), mpq_denref(mpq(cs[k])));
        mpz_mul(mpz(out.numerators[k]), mpz(out.numerators[k]), mpq_numref(mpq(cs[k])));
    }
    return out;
}

// The convolution in integers, reduced once per coefficient at the end: the
// rational products would each take a gcd.
Poly poly_mul_unchecked(const Poly& a, const Poly& b) {
    Poly out{{}, a.generator, std::nullopt};
    if (a.coefficients.empty() || b.coefficients.empty()) return out;
    const IntegerCoefficients ia = over_common_denominator(a.coefficients);
    const IntegerCoefficients ib = over_common_denominator(b.coefficients);
    std::vector<BigInt> sums(a.coefficients.size() + b.coefficients.size() - 1);
    for (std::size_t i = 0; i < ia.numerators.size(); ++i) {
        // A zero numerator would add nothing to any sum, so sparse polynomials skip the whole
        // inner loop.
        if (ia.numerators[i].is_zero()) continue;
        for (std::size_t j = 0; j < ib.numerators.size(); ++j)
            mpz_addmul(mpz(sums[i + j]), mpz(ia.numerators[i]), mpz(ib.numerators[j]));
    }
    BigInt denominator;
    mpz_mul(mpz(denominator), mpz(ia.denominator), mpz(ib.denominator));
    out.coefficients.resize(sums.size());
    for (std::size_t k = 0; k < sums.size(); ++k) {
        // The swap hands the big sum over without copying it. Numerator and denominator are
        // written raw, so the Rational is not in lowest terms until mpq_canonicalize runs; nothing
        // may read it as a number before that.
        mpq_ptr c = mpq(out.coefficients[k]);
        mpz_swap(mpq_numref(c), mpz(sums[k]));
        mpz_set(mpq_denref(c), mpz(denominator));
        mpq_canonicalize(c);
    }
    trim_trailing_zeros(out.coefficients);
    return out;
}

}  // namespace

// Starts from a copy of a, padded with zeros when b is longer. Leading terms can cancel, so the
// trim is needed: (x + 1) + (-x + 2) gives {3, 0} and then {3}. No size bound is applied here,
// unlike in products.
Poly poly_add(const Poly& a, const Poly& b) {
    Poly out{a.coefficients, a.generator, std::nullopt};
    if (out.coefficients.size() < b.coefficients.size()) out.coefficients.resize(b.coefficients.size());
    for (std::size_t i = 0; i < b.coefficients.size(); ++i)
        rational_add_assign(out.coefficients[i], b.coefficients[i]);
    trim_trailing_zeros(out.coefficients);
    return out;
}

// Negation turns no non-zero coefficient into zero, so there is nothing to trim. The coefficient
// expressions keep their positions, since the index is the degree.
Poly poly_neg(const Poly& a) {
    Poly out{{}, a.generator, std::nullopt};
    out.coefficients.reserve(a.coefficients.size());
    for (const Rational& c : a.coefficients) out.coefficients.push_back(rational_neg(c));
    if (a.coefficient_exprs) {
        std::vector<SymExpr> negated;
        negated.reserve(a.coefficient_exprs->size());
        for (const SymExpr& e : *a.coefficient_exprs) negated.push_back(sym_neg(e));
        out.coefficient_exprs = std::move(negated);
    }
    return out;
}

std::optional<Poly> poly_mul(const Poly& a, const Poly& b) {
    if (a.coefficients.empty() || b.coefficients.empty()) return Poly{{}, a.generator, std::nullopt};
    if (!product_fits(a, b)) return std::nullopt;
    return poly_mul_unchecked(a, b);
}

// By repeated squaring: exact arithmetic gives the same coefficients as repeated multiplication.
std::optional<Poly> poly_pow(const Poly& a, std::uint64_t n) {
    // This test precedes the one for the zero polynomial, so 0**0 is the constant 1.
    if (n == 0) return poly_constant(rational_from_i64(1), a.generator);
    if (a.coefficients.empty()) return Poly{{}, a.generator, std::nullopt};
    if (!power_fits(a, n)) return std::nullopt;
    Poly result = poly_constant(rational_from_i64(1), a.generator);
    Poly square{a.coefficients, a.generator, std::nullopt};
    // For n = 5 (binary 101) the result takes a, skips a**2 and takes a**4. The loop leaves before
    // the next squaring: a**8 would be wasted work, and power_fits has bounded only exponents up
    // to n.
    for (;;) {
        if (n & 1) result = poly_mul_unchecked(result, square);
        n >>= 1;
        if (n == 0) break;
        square = poly_mul_unchecked(square, square);
    }
    return result;
}

SymExpr poly_to_sym(const Poly& p) {
    std::vector<SymExpr> terms;
    terms.reserve(p.coefficients.size());
    for (std::size_t k = 0; k < p.coefficients.size(); ++k) {
        if (p.coefficients[k].is_zero()) continue;
        terms.push_back(sym_mul(sym_number(p.coefficients[k]),
                                sym_pow(p.generator, sym_integer(static_cast<std::int64_t>(k)))));
    }
    return sym_sum(std::move(terms));
}

SymExpr poly_expression(const Poly& p) {
    // With coefficient expressions present the rational list is not read at all.
    if (!p.coefficient_exprs) return poly_to_sym(p);
    const std::vector<SymExpr>& coefficients = *p.coefficient_exprs;
    std::vector<SymExpr> terms;
    terms.reserve(coefficients.size());
    for (std::size_t k = 0; k < coefficients.size(); ++k)
        terms.push_back(
            sym_mul(coefficients[k], sym_pow(p.generator, sym_integer(static_cast<std::int64_t>(k)))));
    return sym_sum(std::move(terms));
}

// ---- Conversions

namespace {

// Null until a hook is registered. The release store and the acquire load in value_to_poly make
// whatever was written before registration visible to a thread that sees the hook.
std::atomic<SymToPolyHook> value_to_poly_hook{nullptr};

}  // namespace

void set_value_to_poly_hook(SymToPolyHook hook) noexcept {
    value_to_poly_hook.store(hook, std::memory_order_release);
}

std::optional<Poly> value_to_poly(const RuntimeValue& v, const SymExpr& generator) {
    // Polynomials in two generators are not combined coefficient by
    // coefficient: t + (x + 1) would come out as 2t + 1.
    if (v.is(ValueKind::Poly)) {
        const Poly& p = value_poly(v);
        // Generators are compared by name, not by node, so two separate Symbol nodes of one name
        // count as the same generator.
        if (p.coefficient_exprs || p.generator_name() != generator.symbol_name()) return std::nullopt;
        return p;
    }
    // Floats are refused before sym_from_value is asked, which keeps an approximate value from
    // entering as an exact coefficient.
    if (v.is(ValueKind::Float)) return std::nullopt;
    std::optional<SymExpr> node = sym_from_value(v);
    if (!node) return std::nullopt;
    // Numbers and the generator itself are answered here without the hook, so they convert even
    // when none is registered.
    if (node->is_number()) return poly_constant(node->number(), generator);
    if (node->is(SymKind::Symbol) && node->symbol_name() == generator.symbol_name()) {
        Poly p{{}, generator, std::nullopt};
        // The new entries start as zero, so setting only index 1 gives {0, 1}, the polynomial 0 +
        // 1*x.
        p.coefficients.resize(2);
        p.coefficients[1] = rational_from_i64(1);
        return p;
    }
    if (SymToPolyHook hook = value_to_poly_hook.load(std::memory_order_acquire))
        return hook(*node, generator);
    return std::nullopt;
}

Result<SymExpr, RuntimeError> value_to_sym(const RuntimeValue& v) {
    if (v.is(ValueKind::Poly)) return poly_expression(value_poly(v));
    // A float is never made exact here: 0.1 would become 3602879701896397/36028797018963968.
    std::optional<SymExpr> node = v.is(ValueKind::Float) ? std::nullopt : sym_from_value(v);
    if (!node)
        return tn::unexpected(
            RuntimeError::type("cannot use " + std::string(value_type_name(v)) + " as an expression"));
    return std::move(*node);
}

// A string is taken as it stands, even when empty, while an expression must be a bare symbol: x is
// accepted, x + 1 is not. The result is an owned copy that does not depend on v.
Result<std::string, RuntimeError> value_to_variable(const RuntimeValue& v) {
    if (v.is(ValueKind::Str)) return std::string(str_view(v));
    if (v.is(ValueKind::Expr)) {
        const SymExpr& e = value_expr(v);
        if (e.is(SymKind::Symbol)) return std::string(e.symbol_name());
    }
    return tn::unexpected(RuntimeError::type("a variable is expected"));
}

RuntimeError make_type_error(std::string_view message) {
    return RuntimeError::type(std::string(message));
}

}  // namespace tn
