// Any bytes as a typed formula: the reader must answer with an expression or
// one of its own messages, within the work limit. An expression must be
// canonical, defined and shallow enough for every walk of the algebra; it must
// survive its text form, substitution and numeric evaluation, and its text,
// read again, must give the same value whenever the reader takes it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "py/unicode_props.hpp"
#include "pysym/sym_canonical.hpp"
#include "pysym/sym_text.hpp"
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

std::optional<double> at_point(const tn::SymExpr& e) {
    return tn::sym_to_f64(e, [](std::string_view name) -> std::optional<double> {
        if (name == "x") return 0.5;
        if (name == "y") return -1.25;
        return 3.0;
    });
}

// The canonical form depends on the order of construction (2*(x - 1) read
// from text is 2*x - 2), so a text read again is compared by value.
void check_same_value(const tn::SymExpr& a, const tn::SymExpr& b) {
    const std::optional<double> va = at_point(a);
    const std::optional<double> vb = at_point(b);
    if (!va || !vb || !std::isfinite(*va) || !std::isfinite(*vb) || std::fabs(*va) > 1e12) return;
    check(std::fabs(*va - *vb) <= 1e-6 * std::max(1.0, std::fabs(*va)));
}

void check_expression(const tn::SymExpr& e) {
    check(tn::sym_is_canonical(e));
    check(!tn::sym_is_undefined(e));
    check(depth(e) <= tn::formula_depth_max);
    const tn::SymSubstitution pairs[] = {{"x", tn::sym_integer(2)}, {"y", tn::sym_symbol("x")}};
    (void)tn::sym_subs(e, pairs);
    const auto again = tn::parse_symbolic_input(as_typed(tn::sym_to_text(e)));
    if (again) check_same_value(e, *again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tn::WorkSlots& work = tn::work_slots();
    work.limit = work.counter + 1'000'000;
    work.exceeded = false;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = tn::parse_symbolic_input(text);
    if (!read) {
        check(is_reader_message(read.error()));
        return 0;
    }
    check_expression(*read);
    return 0;
}
