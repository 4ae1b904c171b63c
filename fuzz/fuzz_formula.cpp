// Any bytes as a typed formula: the reader must answer with an expression or
// one of its own messages. An expression must be canonical, defined and
// shallow enough for every walk of the algebra; it must survive substitution;
// its text, read again, and its expansion, within the work limit, must give
// the same value.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "py/unicode_props.hpp"
#include "pysym/sym_canonical.hpp"
#include "pysym/sym_text.hpp"
#include "pysym/sym_value.hpp"
#include "pysym/sym_walk.hpp"
#include "symparse/formula_node.hpp"
#include "symparse/formula_reader.hpp"
#include "tn/work_slots.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool is_reader_message(std::string_view text) {
    constexpr std::string_view whole[] = {
        "the expression is missing or too long", "the expression is too complex",
        "the expression is nested too deeply",   "the expression is undefined",
        "division by zero in the expression",    "exponents are limited to 64 in size",
    };
    constexpr std::string_view prefixed[] = {"cannot read the expression ", "unsupported syntax in ",
                                             "unknown name "};
    for (const std::string_view m : whole)
        if (text == m) return true;
    for (const std::string_view m : prefixed)
        if (text.starts_with(m)) return true;
    return false;
}

unsigned depth(const tn::SymExpr& e) {
    switch (e.kind()) {
        case tn::SymKind::Add:
        case tn::SymKind::Mul: {
            unsigned deepest = 0;
            for (const tn::SymExpr& c : e.operands()) deepest = std::max(deepest, depth(c));
            return deepest + 1;
        }
        case tn::SymKind::Pow: return std::max(depth(e.base()), depth(e.exponent())) + 1;
        case tn::SymKind::Func: return depth(e.argument()) + 1;
        case tn::SymKind::Number:
        case tn::SymKind::Pi:
        case tn::SymKind::E:
        case tn::SymKind::Symbol:
        case tn::SymKind::ComplexInfinity:
        case tn::SymKind::NaN: return 1;
    }
    return 0;
}

// The printer writes Euler's number as E, which a typed formula spells e.
std::string as_typed(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool alone = (i == 0 || !std::isalpha(static_cast<unsigned char>(text[i - 1]))) &&
                           (i + 1 == text.size() || !std::isalpha(static_cast<unsigned char>(text[i + 1])));
        if (text[i] == 'E' && alone) text[i] = 'e';
    }
    return text;
}

constexpr std::uint64_t expansion_ticks = 20'000;

// Rational values for the symbols: where both forms come out as numbers they
// must be the same number exactly; floats would differ by rounding alone.
tn::SymExpr at_point(const tn::SymExpr& e) {
    const tn::SymSubstitution point[] = {{"x", tn::sym_number(tn::rational_new(1, 2))},
                                         {"y", tn::sym_number(tn::rational_new(-5, 4))},
                                         {"z", tn::sym_integer(3)},
                                         {"t", tn::sym_number(tn::rational_new(2, 3))}};
    return tn::sym_subs(e, point);
}

// The canonical form depends on the order of construction (2*(x - 1) read
// from text is 2*x - 2), so two forms are compared by value.
void check_same_value(const tn::SymExpr& a, const tn::SymExpr& b) {
    const tn::SymExpr va = at_point(a);
    const tn::SymExpr vb = at_point(b);
    if (va.is_number() && vb.is_number()) check(va.number() == vb.number());
}

// Expansion, the usual next step, stays within the work limit: it either
// finishes with the same value or stops with the "work limit" error.
void check_expansion(const tn::SymExpr& e) {
    tn::WorkSlots& work = tn::work_slots();
    work.limit = work.counter + expansion_ticks;
    const auto expanded = tn::sym_expand_counted(e);
    check(work.counter <= work.limit + 1);
    work.limit = tn::work_unlimited;
    work.exceeded = false;
    if (!expanded) {
        check(expanded.error().message == "work limit");
        return;
    }
    check(tn::sym_is_canonical(*expanded));
    check_same_value(e, *expanded);
}

void check_expression(const tn::SymExpr& e) {
    check(tn::sym_is_canonical(e));
    check(!tn::sym_is_undefined(e));
    check(depth(e) <= tn::formula_depth_max);
    const tn::SymSubstitution pairs[] = {{"x", tn::sym_integer(2)}, {"y", tn::sym_symbol("x")}};
    (void)tn::sym_subs(e, pairs);
    const auto again = tn::parse_symbolic_input(as_typed(tn::sym_to_text(e)));
    if (again) check_same_value(e, *again);
    check_expansion(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = tn::parse_symbolic_input(text);
    if (!read) {
        check(is_reader_message(read.error()));
        return 0;
    }
    check_expression(*read);
    return 0;
}
