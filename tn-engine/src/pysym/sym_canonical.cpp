// The canonical-form check: each kind's rules in the order of the list in
// sym_canonical.hpp. A fault names the rule, so that a failing build says
// which step of a constructor went wrong.
#include "pysym/sym_canonical.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "tn/panic.hpp"

namespace tn {

namespace {

using Fault = std::optional<std::string_view>;

bool is_func(const SymExpr& x, SymFunc f) {
    return x.is(SymKind::Func) && x.func() == f;
}

// Neither of these may remain as a term, a factor or a function argument; the sum, product and
// function checks all refuse them through this test.
bool is_absorbing(const SymExpr& x) {
    return x.is(SymKind::NaN) || x.is(SymKind::ComplexInfinity);
}

// Comparing neighbours is enough because the order is transitive. Equal neighbours fail too, so a
// repeated operand is reported here as a fault of order.
bool strictly_ordered(std::span<const SymExpr> items) {
    return std::ranges::adjacent_find(
               items, [](const SymExpr& a, const SymExpr& b) { return sym_cmp(a, b) >= 0; }) == items.end();
}

// Sorts the keys and tells whether two of them are equal.
template <typename Key, typename Cmp>
bool has_equal_keys(std::vector<Key>& keys, Cmp cmp) {
    // Sorting brings equal keys next to each other, so one pass finds them without comparing every
    // pair. The caller's vector is left reordered.
    std::ranges::sort(keys, [&](const Key& a, const Key& b) { return cmp(a, b) < 0; });
    return std::ranges::adjacent_find(keys, [&](const Key& a, const Key& b) { return cmp(a, b) == 0; }) !=
           keys.end();
}

// ---- Atoms

Fault number_fault(const SymExpr& e) {
    const Rational& q = e.number();
    // Only these three values must be the shared immortal nodes; any other number may have a node
    // of its own.
    if ((q.is_zero() || q.is_one() || sym_is_number(e, -1)) && !e.node()->immortal)
        return "0, 1 and -1 are the shared nodes";
    return std::nullopt;
}

Fault constant_fault(const SymExpr& e) {
    if (!e.node()->immortal) return "a constant is the shared node";
    return std::nullopt;
}

// ---- Sum

// A term's factors after its coefficient: terms with equal keys are like terms.
std::span<const SymExpr> like_term_key(const SymExpr& t) {
    if (!t.is(SymKind::Mul)) return {&t, 1};
    const auto ops = t.operands();
    return ops[0].is_number() ? ops.subspan(1) : ops;
}

Fault sum_fault(const SymExpr& e) {
    const auto terms = e.operands();
    if (terms.size() < 2) return "a sum has two terms or more";
    // A number is accepted only at index 0, which also rules out a second number: 2 + 3 + x fails
    // at i = 1.
    for (std::size_t i = 0; i < terms.size(); ++i) {
        if (terms[i].is(SymKind::Add)) return "a sum holds no sum";
        if (is_absorbing(terms[i])) return "a sum holds no nan or zoo";
        if (terms[i].is_number() && (i != 0 || terms[i].number().is_zero()))
            return "a sum's number is its first term and not 0";
    }
    if (!strictly_ordered(terms)) return "a sum's terms are in canonical order";
    // The strict order above rejects only identical terms. 2*x and 3*x differ and would pass it,
    // but both have the key {x} and should have been merged into 5*x. The leading number has no
    // key, so it is left out.
    std::vector<std::span<const SymExpr>> keys;
    keys.reserve(terms.size());
    for (const SymExpr& t : terms)
        if (!t.is_number()) keys.push_back(like_term_key(t));
    if (has_equal_keys(keys, sym_cmp_lists)) return "a sum has no two like terms";
    return std::nullopt;
}

// ---- Product

// sym_pow_numbers writes the root of a fraction as the numerator's radical and
// then the denominator's: (3/2)**(1/2) is Mul(Pow(3, 1/2), Pow(2, -1/2)).
bool is_fraction_root(std::span<const SymExpr> factors) {
    if (factors.size() != 2) return false;
    const auto integer_radical = [](const SymExpr& f) {
        return f.is(SymKind::Pow) && f.base().is_number() && f.base().number().is_integer() &&
               f.exponent().is_number() && !f.exponent().number().is_integer();
    };
    const SymExpr& up = factors[0];
    const SymExpr& down = factors[1];
    return integer_radical(up) && integer_radical(down) && up.exponent().number().sign() > 0 &&
           down.exponent().number() == rational_neg(up.exponent().number());
}

// The base that sym_product merges a factor by.
SymExpr product_base(const SymExpr& f) {
    if (is_func(f, SymFunc::Exp)) return sym_e();
    if (f.is(SymKind::Pow)) return f.base();
    return f;
}

Fault product_fault(const SymExpr& e) {
    const auto ops = e.operands();
    if (ops.size() < 2) return "a product has two factors or more";
    // The coefficient is split off here and takes no part in the order and base checks below, so
    // 2*2**(1/2) is a valid product although 2 appears twice.
    const bool has_coefficient = ops[0].is_number();
    if (has_coefficient && (ops[0].number().is_zero() || ops[0].number().is_one()))
        return "a product's coefficient is not 0 or 1";
    const auto factors = has_coefficient ? ops.subspan(1) : ops;
    for (const SymExpr& f : factors) {
        if (f.is_number()) return "a product's number is its first factor";
        if (f.is(SymKind::Mul)) return "a product holds no product";
        if (is_absorbing(f)) return "a product holds no nan or zoo";
    }
    // 2*(x + 1) must be stored as 2*x + 2. The rule covers a lone sum only: 2*y*(x + 1) keeps its
    // factors.
    if (has_coefficient && factors.size() == 1 && factors[0].is(SymKind::Add))
        return "a coefficient times a sum is distributed";
    if (!strictly_ordered(factors) && !is_fraction_root(factors))
        return "a product's factors are in canonical order";
    // Like terms in a sum have their counterpart here: x and x**2 are different factors in a valid
    // order, yet they belong together as x**3.
    std::vector<SymExpr> bases;
    bases.reserve(factors.size());
    for (const SymExpr& f : factors) bases.push_back(product_base(f));
    if (has_equal_keys(bases, sym_cmp)) return "a product has no two factors with one base";
    return std::nullopt;
}

// ---- Power

// A root of b whose degree and integer part root_power (sym_pow.cpp) would take:
// its node is a radical of an integer with nothing left to take out.
Fault radical_fault(const Rational& b, const Rational& n, const BigInt& k) {
    // Here k is the floor of the exponent n. It is 0 for 1/2 and -1 for -1/2, the two cases with
    // no whole power to split off. For 2**(3/2) it is 1, and since 2**1 can be computed, the node
    // should have been 2*2**(1/2).
    if (!(k == BigInt(0) || k == BigInt(-1))) {
        if (sym_pow_numbers(b, rational_from_bigint(k))) return "an exact power of numbers is folded";
        return std::nullopt;  // declined: b**k would pass the size bound
    }
    if (!b.is_integer()) return "a root of a fraction is split into radicals";
    // 12**(1/2) fails because the square 4 is still inside it, while 6**(1/2) passes. The
    // conversion to 64 bits cannot fail, since numeric_power_fault has already limited the degree
    // to 32 bits.
    if (!(extract_power_factor(b.numerator(), n.denominator().to_u64()).a == BigInt(1)))
        return "a radical has no perfect power left";
    return std::nullopt;
}

// Asks the folding routine itself instead of repeating its limits: if sym_pow_numbers can compute
// the power, as for 2**3, the node should not exist. When it declines, an unevaluated power is the
// proper form.
Fault numeric_power_fault(const Rational& b, const Rational& n) {
    if (b.is_zero()) return "a power of 0 is folded";
    if (n.is_integer()) {
        if (sym_pow_numbers(b, n)) return "an exact power of numbers is folded";
        return std::nullopt;  // declined: beyond 64 bits or the size bound
    }
    // Declined roots: a negative base, a degree from 2**32, an integer part beyond 64 bits.
    if (b.sign() < 0) return std::nullopt;
    // The degree of the root is the denominator of the exponent, 3 for 5/3. Whether it fits must
    // be known before to_u64 is called.
    const BigInt degree = n.denominator();
    if (!degree.fits_u64() || degree.to_u64() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const BigInt k = rational_floor(n);
    if (!k.fits_i64()) return std::nullopt;
    return radical_fault(b, n, k);
}

// The order of the tests decides which rule is named: nan comes before x**0, so nan**0 is reported
// as a nan fault and not as 1.
Fault power_fault(const SymExpr& e) {
    const SymExpr& b = e.base();
    const SymExpr& x = e.exponent();
    if (b.is(SymKind::NaN) || x.is(SymKind::NaN)) return "a power of or to nan is nan";
    if (sym_is_number(x, 0)) return "x**0 is 1";
    // The one exception: sym_product keeps a number too large for its coefficient as n**1.
    if (sym_is_number(x, 1)) {
        if (b.is_number()) return std::nullopt;
        return "x**1 is x";
    }
    if (sym_is_number(b, 1)) return "1**x is 1";
    if (b.is(SymKind::E)) return "a power of E is exp";
    if (b.is(SymKind::ComplexInfinity)) return "a power of zoo is folded";
    // A symbolic exponent ends the check, so 2**x and x**y stand as they are. Everything below may
    // read the exponent as a number.
    if (!x.is_number()) return std::nullopt;
    const Rational& n = x.number();
    // A numeric base is settled entirely by this call; the rules after it concern symbolic bases.
    if (b.is_number()) return numeric_power_fault(b.number(), n);
    if (is_func(b, SymFunc::Abs) && n.is_even_integer()) return "Abs(x)**(2k) is x**(2k)";
    // sqrt(x**2) must be Abs(x), because x may be negative. An odd inner exponent as in
    // sqrt(x**3), a negative one, or a constant base is not covered by this rule.
    if (b.is(SymKind::Pow) && n == rational_new(1, 2) && b.exponent().is_number()) {
        const Rational& m = b.exponent().number();
        if (m.sign() > 0 && m.is_even_integer() && !sym_is_constant(b.base()))
            return "sqrt(x**(2k)) is Abs(x)**k";
    }
    // (x**2)**3, (x*y)**2 and exp(x)**2 must all have been folded. With a fractional exponent, as
    // in (x**2)**(1/3), the node stays, since that step does not hold for every x. A sum is not in
    // the list, so (x + 1)**2 is not expanded.
    if (n.is_integer() && (b.is(SymKind::Pow) || b.is(SymKind::Mul) || is_func(b, SymFunc::Exp)))
        return "an integer power of a power, product or exp is folded";
    return std::nullopt;
}

// ---- Function

bool trig_value_known(const SymExpr& a) {
    const auto k = sym_pi_multiple(a);
    return k && sin_of_pi_multiple(*k) && sin_of_pi_multiple(rational_add(*k, rational_new(1, 2)));
}

bool is_unit(const SymExpr& a) {
    return sym_is_number(a, 0) || sym_is_number(a, 1) || sym_is_number(a, -1);
}

bool is_even_power(const SymExpr& a) {
    return a.is(SymKind::Pow) && a.exponent().is_number() && a.exponent().number().is_even_integer();
}

// The points where sym_func gives an exact value instead of a node; nothing for an invalid code.
std::optional<bool> exact_value_known(SymFunc f, const SymExpr& a) {
    switch (f) {
        case SymFunc::Sin:
        case SymFunc::Cos:
        case SymFunc::Tan:
        case SymFunc::Sec:
        case SymFunc::Csc:
        case SymFunc::Cot: return trig_value_known(a);
        case SymFunc::Asin:
        case SymFunc::Acos:
        case SymFunc::Atan: return is_unit(a);
        case SymFunc::Sinh:
        case SymFunc::Cosh:
        case SymFunc::Tanh: return sym_is_number(a, 0);
        // The three points are exp(0) = 1, exp(1) = E and exp(log(y)) = y.
        case SymFunc::Exp: return sym_is_number(a, 0) || sym_is_number(a, 1) || is_func(a, SymFunc::Log);
        case SymFunc::Log:
            return sym_is_number(a, 0) || sym_is_number(a, 1) || a.is(SymKind::E) || is_func(a, SymFunc::Exp);
        // Any number has a known absolute value, a nested Abs is redundant, and an even power such
        // as x**2 is not negative, so none of these may stay inside Abs.
        case SymFunc::Abs: return a.is_number() || is_func(a, SymFunc::Abs) || is_even_power(a);
    }
    return std::nullopt;
}

// The functions whose symmetry sym_func applies: f(-y) is -f(y) or f(y).
bool takes_out_minus(SymFunc f) {
    switch (f) {
        case SymFunc::Sin:
        case SymFunc::Cos:
        case SymFunc::Tan:
        case SymFunc::Sec:
        case SymFunc::Csc:
        case SymFunc::Cot:
        case SymFunc::Asin:
        case SymFunc::Atan:
        case SymFunc::Sinh:
        case SymFunc::Cosh:
        case SymFunc::Tanh:
        case SymFunc::Abs: return true;
        // These have no such symmetry; acos(-y), for example, is pi - acos(y), which is neither
        // acos(y) nor its negative.
        case SymFunc::Acos:
        case SymFunc::Exp:
        case SymFunc::Log: return false;
    }
    return false;
}

Fault func_fault(const SymExpr& e) {
    const SymExpr& a = e.argument();
    if (is_absorbing(a)) return "a function of nan or zoo is folded";
    // The optional has three outcomes: empty for an invalid function code, true where a value
    // should have replaced the node, false where the node may stay. The empty case must be handled
    // before the dereference, and it also keeps an invalid code from reaching takes_out_minus.
    const auto exact = exact_value_known(e.func(), a);
    if (!exact) return "a function has a valid code";
    if (*exact) return "a function's exact value is taken";
    // sin(-x) must be stored as -sin(x) and cos(-x) as cos(x), so that both spellings lead to one
    // node.
    if (takes_out_minus(e.func()) && sym_extract_minus(a))
        return "an odd or even function takes out a minus sign";
    return std::nullopt;
}

// ---- The walk

std::string_view kind_name(SymKind k) {
    switch (k) {
        case SymKind::Number: return "Number";
        case SymKind::Pi: return "Pi";
        case SymKind::E: return "E";
        case SymKind::Symbol: return "Symbol";
        case SymKind::Add: return "Add";
        case SymKind::Mul: return "Mul";
        case SymKind::Pow: return "Pow";
        case SymKind::Func: return "Func";
        case SymKind::ComplexInfinity: return "ComplexInfinity";
        case SymKind::NaN: return "NaN";
    }
    // Reached only for a kind outside the enumeration. It returns text instead of failing, because
    // sym_canonical_panic uses it to describe a node that may be broken in just that way.
    return "invalid";
}

// Children first, so that each node's rules may read its children as canonical;
// a shared subtree is checked once.
bool tree_is_canonical(const SymExpr& e, std::unordered_set<const SymNode*>& seen) {
    // Nodes are remembered by address. A repeated one can answer true at once, because a fault
    // found earlier would already have ended the walk with false. Without the set, an expression
    // with much sharing would be walked again along each path.
    if (!seen.insert(e.node()).second) return true;
    const auto below = [&](const SymExpr& c) { return tree_is_canonical(c, seen); };
    // A node of invalid kind matches no case and falls through to sym_node_fault, which reports
    // it.
    switch (e.kind()) {
        case SymKind::Add:
        case SymKind::Mul:
            if (!std::ranges::all_of(e.operands(), below)) return false;
            break;
        case SymKind::Pow:
            if (!below(e.base()) || !below(e.exponent())) return false;
            break;
        case SymKind::Func:
            if (!below(e.argument())) return false;
            break;
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::Symbol:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: break;
    }
    return !sym_node_fault(e);
}

}  // namespace

// Looks at this one node and does not descend, so its answer assumes that the operands are
// canonical already; tree_is_canonical provides that by checking them first.
std::optional<std::string_view> sym_node_fault(const SymExpr& e) {
    switch (e.kind()) {
        case SymKind::Number: return number_fault(e);
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return constant_fault(e);
        // Any symbol is accepted; it has no rule to break.
        case SymKind::Symbol: return std::nullopt;
        case SymKind::Add: return sum_fault(e);
        case SymKind::Mul: return product_fault(e);
        case SymKind::Pow: return power_fault(e);
        case SymKind::Func: return func_fault(e);
    }
    return "a node has a valid kind";
}

bool sym_is_canonical(const SymExpr& e) {
    // The set holds plain pointers and lives for this call only; e keeps the nodes alive
    // meanwhile.
    std::unordered_set<const SymNode*> seen;
    return tree_is_canonical(e, seen);
}

// Never returns: it throws a Panic whose message joins the constructor's name, the node's kind and
// the broken rule.
void sym_canonical_panic(std::string_view constructor, const SymExpr& e, std::string_view fault) {
    throw Panic(std::string(constructor) + " built a non-canonical " + std::string(kind_name(e.kind())) +
                ": " + std::string(fault));
}

}  // namespace tn
