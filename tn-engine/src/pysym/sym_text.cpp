// The text of an expression. Sums print in display order, products as a signed
// fraction of numerator and denominator factors, powers with sqrt and
// reciprocal forms; the canonical tree itself is read unchanged.
#include "pysym/sym_text.hpp"

#include "pysym/sym_walk.hpp"
#include "tn/ascii_text.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// The sign stays on the numerator, so minus three halves gives "-3/2" without parentheses;
// power_text adds them where the number stands as a base or an exponent.
std::string number_text(const Rational& q) {
    if (q.is_integer()) return bigint_to_decimal(q.numerator());
    return bigint_to_decimal(q.numerator()) + "/" + bigint_to_decimal(q.denominator());
}

void append(std::vector<std::string>& to, std::vector<std::string> more) {
    for (std::string& s : more) to.push_back(std::move(s));
}

// The joining sign is read from each term's own text: x**2, -3*x and 1 give "x**2 - 3*x + 1". The
// first term keeps its minus attached, as in "-x + 1".
std::string sum_text(const SymExpr& x) {
    std::string out;
    bool first = true;
    for (const SymExpr* term : sort_terms_for_display(x.operands())) {
        std::string t = sym_to_text(*term);
        if (first) {
            out = std::move(t);
            first = false;
        } else if (!t.empty() && t[0] == '-') {
            out += " - ";
            // The 1 is a start position, not a length: it skips the minus that the separator has
            // already written.
            out.append(t, 1);
        } else {
            out += " + ";
            out += t;
        }
    }
    return out;
}

// Only a numeric exponent can send a factor below the bar; x**(-y) stays in the numerator.
bool is_reciprocal_factor(const SymExpr& f) {
    return f.is(SymKind::Pow) && f.exponent().is_number() && f.exponent().number().sign() < 0;
}

// With coefficient -3/2 and factors x and y**(-1), `up` becomes 3, x and `down` becomes 2, y,
// which gives "-3*x/(2*y)".
std::string product_text(const SymExpr& x) {
    const SymCoefficientSplit split = sym_split_coefficient(x);
    // The span refers into split.rest, so `split` must outlive every use of `factors`.
    const std::span<const SymExpr> factors =
        split.rest.is(SymKind::Mul) ? split.rest.operands() : std::span<const SymExpr>(&split.rest, 1);
    std::vector<SymExpr> numerator;
    std::vector<SymExpr> denominator;
    for (const SymExpr& f : factors) {
        // The power is rebuilt with its exponent negated, so y**(-2) prints as y**2 under the bar
        // and y**(-1) as plain y.
        if (is_reciprocal_factor(f))
            denominator.push_back(sym_pow(f.base(), sym_number(rational_neg(f.exponent().number()))));
        else
            numerator.push_back(f);
    }

    const Rational& c = split.coefficient;
    const BigInt n = bigint_abs(c.numerator());
    const BigInt d = c.denominator();
    std::vector<std::string> up;
    // A 1 is dropped beside other factors but kept when nothing else stands above the bar, as in
    // "1/(x*y)".
    if (!(n == BigInt(1)) || numerator.empty()) up.push_back(bigint_to_decimal(n));
    append(up, factor_texts(numerator));
    std::vector<std::string> down;
    if (!(d == BigInt(1))) down.push_back(bigint_to_decimal(d));
    append(down, factor_texts(denominator));

    std::string out = c.sign() < 0 ? "-" : "";
    out += text_join(up, "*");
    // Several factors need parentheses, since a/b*c would read as (a/b)*c.
    if (down.size() == 1) {
        out += "/";
        out += down[0];
    } else if (down.size() > 1) {
        out += "/(";
        out += text_join(down, "*");
        out += ")";
    }
    return out;
}

// In Python ** binds tighter than a unary minus or a division and groups to the right, so (-2)**x,
// (1/2)**x and (x**y)**z would change meaning without parentheses.
bool base_needs_parentheses(const SymExpr& b) {
    switch (b.kind()) {
        case SymKind::Add:
        case SymKind::Mul:
        case SymKind::Pow: return true;
        case SymKind::Number: return b.number().sign() < 0 || !b.number().is_integer();
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::Symbol:
        case SymKind::Func:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return false;
    }
    throw Panic("base_needs_parentheses: invalid SymKind");
}

// power_text asks this for non-numeric exponents only and brackets negative and fractional numbers
// itself.
bool exponent_needs_parentheses(const SymExpr& e) {
    switch (e.kind()) {
        case SymKind::Add:
        case SymKind::Mul:
        case SymKind::Pow:
        case SymKind::Func:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return true;
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::Symbol: return false;
    }
    throw Panic("exponent_needs_parentheses: invalid SymKind");
}

std::string power_text(const SymExpr& x) {
    const std::string plain_base = sym_to_text(x.base());
    const std::string base = base_needs_parentheses(x.base()) ? "(" + plain_base + ")" : plain_base;
    const SymExpr& exponent = x.exponent();
    if (!exponent.is_number()) {
        const std::string e = sym_to_text(exponent);
        return base + "**" + (exponent_needs_parentheses(exponent) ? "(" + e + ")" : e);
    }
    const Rational& e = exponent.number();
    // The sqrt forms take the bare base because the call supplies the parentheses: "sqrt(x + 1)",
    // against "1/(x + 1)" for exponent -1.
    if (e == rational_new(1, 2)) return "sqrt(" + plain_base + ")";
    if (e == rational_from_i64(-1)) return "1/" + base;
    if (e == rational_new(-1, 2)) return "1/sqrt(" + plain_base + ")";
    if (e.is_integer() && e.sign() >= 0) return base + "**" + number_text(e);
    // Negative integers and remaining fractions end here, as "x**(-2)" or "x**(2/3)"; inside a
    // product, 3*x**(-2) prints as "3/x**2" instead.
    return base + "**(" + number_text(e) + ")";
}

}  // namespace

// The helpers call back into this function for their operands and add the parentheses themselves,
// since the text returned here has none around it.
std::string sym_to_text(const SymExpr& x) {
    switch (x.kind()) {
        case SymKind::Number: return number_text(x.number());
        case SymKind::Pi: return "pi";
        case SymKind::E: return "E";
        case SymKind::Symbol: return std::string(x.symbol_name());
        case SymKind::Add: return sum_text(x);
        case SymKind::Mul: return product_text(x);
        case SymKind::Pow: return power_text(x);
        case SymKind::Func:
            return std::string(sym_func_name(x.func())) + "(" + sym_to_text(x.argument()) + ")";
        case SymKind::ComplexInfinity: return "zoo";
        case SymKind::NaN: return "nan";
    }
    // Every kind listed above returns, so a kind added to SymKind needs its own case or it ends in
    // this panic.
    throw Panic("sym_to_text: invalid SymKind");
}

}  // namespace tn
