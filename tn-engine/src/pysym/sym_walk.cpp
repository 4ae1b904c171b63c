// The display order of a sum's terms, the factor texts of a product, and the
// numeric evaluation of an expression to a double.
#include "pysym/sym_walk.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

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

}  // namespace tn
