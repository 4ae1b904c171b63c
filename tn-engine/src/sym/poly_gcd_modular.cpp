// Brown's modular gcd for one variable. Each operand is scaled to a primitive
// integer polynomial; modulo each prime p that does not divide the gcd g of
// their leading coefficients, the monic gcd is scaled to lead with g and
// combined with the images so far. A prime whose image has a higher degree than
// another's is unlucky and passed over; a lower degree starts the combination
// anew. When one more prime leaves the combination unchanged, its primitive
// part is tried by exact division of both operands: modular images never have a
// lower degree than the true gcd, so a candidate that divides both is the gcd.
#include "sym/poly_gcd_modular.hpp"

#include <array>
#include <cstdint>

#include "pyfrac/gmp_access.hpp"

namespace tn {

namespace {

// The 32 largest primes below 2**62 (python3, Miller-Rabin with the first twelve primes as bases,
// which decides every number below 3.3e24). Products of two residues fit 124 bits.
constexpr std::array<std::uint64_t, 32> primes = {
    0x3fffffffffffffc7, 0x3fffffffffffffa9, 0x3fffffffffffff8b, 0x3fffffffffffff71, 0x3fffffffffffff67,
    0x3fffffffffffff59, 0x3fffffffffffff55, 0x3fffffffffffff3d, 0x3fffffffffffff35, 0x3ffffffffffffeef,
    0x3ffffffffffffee1, 0x3ffffffffffffec3, 0x3ffffffffffffe45, 0x3ffffffffffffe1d, 0x3ffffffffffffe11,
    0x3ffffffffffffdc1, 0x3ffffffffffffdbb, 0x3ffffffffffffda5, 0x3ffffffffffffd87, 0x3ffffffffffffd69,
    0x3ffffffffffffd03, 0x3ffffffffffffcfb, 0x3ffffffffffffcf7, 0x3ffffffffffffce9, 0x3ffffffffffffcd3,
    0x3ffffffffffffcc1, 0x3ffffffffffffc65, 0x3ffffffffffffc2b, 0x3ffffffffffffc1f, 0x3ffffffffffffc17,
    0x3ffffffffffffc11, 0x3ffffffffffffc07,
};

using IntPoly = std::vector<BigInt>;         // by ascending degree, the top one nonzero
using ModPoly = std::vector<std::uint64_t>;  // residues in [0, p), trimmed

__extension__ using UInt128 = unsigned __int128;

std::uint64_t mul_mod(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    return static_cast<std::uint64_t>(static_cast<UInt128>(a) * b % p);
}
std::uint64_t sub_mod(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    return a >= b ? a - b : a + (p - b);
}
// a != 0 and p prime: by the extended Euclid, whose cofactors stay below p in magnitude.
std::uint64_t inverse_mod(std::uint64_t a, std::uint64_t p) {
    std::int64_t r0 = static_cast<std::int64_t>(p), r1 = static_cast<std::int64_t>(a);
    std::int64_t s0 = 0, s1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        const std::int64_t r2 = r0 - q * r1;
        const std::int64_t s2 = s0 - q * s1;
        r0 = r1, r1 = r2, s0 = s1, s1 = s2;
    }
    return static_cast<std::uint64_t>(s0 < 0 ? s0 + static_cast<std::int64_t>(p) : s0);
}

// The operand times the lcm of its denominators, over the gcd of the numerators that gives.
IntPoly primitive_integer_poly(const std::vector<Rational>& cs) {
    BigInt scale(1);
    for (const Rational& c : cs) mpz_lcm(mpz(scale), mpz(scale), mpq_denref(mpq(c)));
    IntPoly out(cs.size());
    BigInt content;
    BigInt factor;
    for (std::size_t k = 0; k < cs.size(); ++k) {
        mpz_divexact(mpz(factor), mpz(scale), mpq_denref(mpq(cs[k])));
        mpz_mul(mpz(out[k]), mpq_numref(mpq(cs[k])), mpz(factor));
        mpz_gcd(mpz(content), mpz(content), mpz(out[k]));
    }
    for (BigInt& c : out) mpz_divexact(mpz(c), mpz(c), mpz(content));
    return out;
}

ModPoly reduce(const IntPoly& a, std::uint64_t p) {
    ModPoly out(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) out[k] = mpz_fdiv_ui(mpz(a[k]), p);
    while (!out.empty() && out.back() == 0) out.pop_back();
    return out;
}

void make_monic(ModPoly& a, std::uint64_t p) {
    const std::uint64_t inverse = inverse_mod(a.back(), p);
    for (std::uint64_t& c : a) c = mul_mod(c, inverse, p);
}

// a mod b in place, b monic and nonzero.
void remainder_by_monic(ModPoly& a, const ModPoly& b, std::uint64_t p) {
    const std::size_t m = b.size();
    while (a.size() >= m) {
        const std::uint64_t c = a.back();
        const std::size_t shift = a.size() - m;
        if (c != 0)
            for (std::size_t k = 0; k + 1 < m; ++k)
                a[shift + k] = sub_mod(a[shift + k], mul_mod(c, b[k], p), p);
        a.pop_back();
    }
    while (!a.empty() && a.back() == 0) a.pop_back();
}

// Both nonzero; the monic gcd.
ModPoly gcd_mod(ModPoly a, ModPoly b, std::uint64_t p) {
    make_monic(b, p);
    for (;;) {
        remainder_by_monic(a, b, p);
        if (a.empty()) return b;
        make_monic(a, p);
        a.swap(b);
    }
}

// The combination of images so far: coefficients in the symmetric range of the modulus.
struct Combination {
    IntPoly h;
    BigInt modulus;
};

Combination first_image(const ModPoly& image, std::uint64_t p) {
    Combination c{IntPoly(image.size()), BigInt::from_u64(p)};
    const std::uint64_t half = p / 2;
    for (std::size_t k = 0; k < image.size(); ++k) {
        if (image[k] > half)
            mpz_set_si(mpz(c.h[k]), -static_cast<long>(p - image[k]));
        else
            mpz_set_ui(mpz(c.h[k]), image[k]);
    }
    return c;
}

// h + modulus*t with t in the symmetric range of p, so that the result is
// again in the symmetric range of the product; true when some t is not zero.
bool combine(Combination& c, const ModPoly& image, std::uint64_t p) {
    const std::uint64_t inverse = inverse_mod(mpz_fdiv_ui(mpz(c.modulus), p), p);
    const std::uint64_t half = p / 2;
    bool changed = false;
    for (std::size_t k = 0; k < image.size(); ++k) {
        const std::uint64_t t = mul_mod(sub_mod(image[k], mpz_fdiv_ui(mpz(c.h[k]), p), p), inverse, p);
        if (t == 0) continue;
        changed = true;
        if (t > half)
            mpz_submul_ui(mpz(c.h[k]), mpz(c.modulus), p - t);
        else
            mpz_addmul_ui(mpz(c.h[k]), mpz(c.modulus), t);
    }
    mpz_mul_ui(mpz(c.modulus), mpz(c.modulus), p);
    return changed;
}

IntPoly primitive_part(const IntPoly& h) {
    BigInt content;
    for (const BigInt& c : h) mpz_gcd(mpz(content), mpz(content), mpz(c));
    IntPoly out(h.size());
    for (std::size_t k = 0; k < h.size(); ++k) mpz_divexact(mpz(out[k]), mpz(h[k]), mpz(content));
    return out;
}

// Exact division over the integers, stopped at the first quotient coefficient that is not an integer.
bool divides(const IntPoly& h, IntPoly a) {
    const std::size_t m = h.size();
    if (a.size() < m) return false;
    BigInt q;
    for (std::size_t i = a.size() - m + 1; i-- > 0;) {
        BigInt& top = a[i + m - 1];
        if (top.is_zero()) continue;
        if (!mpz_divisible_p(mpz(top), mpz(h.back()))) return false;
        mpz_divexact(mpz(q), mpz(top), mpz(h.back()));
        for (std::size_t k = 0; k + 1 < m; ++k) mpz_submul(mpz(a[i + k]), mpz(q), mpz(h[k]));
    }
    for (std::size_t k = 0; k + 1 < m; ++k)
        if (!a[k].is_zero()) return false;
    return true;
}

std::vector<Rational> monic_rationals(const IntPoly& h) {
    std::vector<Rational> out(h.size());
    for (std::size_t k = 0; k < h.size(); ++k) {
        mpz_set(mpq_numref(mpq(out[k])), mpz(h[k]));
        mpz_set(mpq_denref(mpq(out[k])), mpz(h.back()));
        mpq_canonicalize(mpq(out[k]));
    }
    return out;
}

}  // namespace

std::size_t poly_gcd_prime_count() noexcept {
    return primes.size();
}

std::optional<std::vector<Rational>> poly_gcd_modular(const std::vector<Rational>& a,
                                                      const std::vector<Rational>& b) {
    const IntPoly pa = primitive_integer_poly(a);
    const IntPoly pb = primitive_integer_poly(b);
    BigInt lead_gcd;
    mpz_gcd(mpz(lead_gcd), mpz(pa.back()), mpz(pb.back()));
    std::optional<Combination> combined;
    for (const std::uint64_t p : primes) {
        const std::uint64_t lead = mpz_fdiv_ui(mpz(lead_gcd), p);
        if (lead == 0) continue;
        ModPoly image = gcd_mod(reduce(pa, p), reduce(pb, p), p);
        if (image.size() == 1) return std::vector<Rational>{rational_from_i64(1)};
        for (std::uint64_t& c : image) c = mul_mod(c, lead, p);
        if (!combined || image.size() < combined->h.size()) {
            combined = first_image(image, p);
            continue;
        }
        if (image.size() > combined->h.size()) continue;
        if (combine(*combined, image, p)) continue;
        const IntPoly candidate = primitive_part(combined->h);
        if (divides(candidate, pa) && divides(candidate, pb)) return monic_rationals(candidate);
    }
    return std::nullopt;
}

}  // namespace tn
