// Gaussian elimination on the runtime's fractions: every double is a
// fraction exactly, so the solution is exact, and one rounding gives each
// unknown's double and the part below it.
#include "network/exact_nodal.hpp"

#include <cmath>
#include <limits>
#include <span>

#include "network/dense_solve.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"
#include "tn/work_slots.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// A dense system of fractions with a mark for each entry that is not 0, which most are not.
struct FractionSystem {
    std::size_t n;
    std::vector<RuntimeValue> a;  // n rows of n + 1, the right-hand side last
    std::vector<char> set;

    explicit FractionSystem(std::size_t size)
        : n(size), a(size * (size + 1), RuntimeValue::integer(0)), set(size * (size + 1), 0) {}
    std::size_t at(std::size_t i, std::size_t j) const { return i * (n + 1) + j; }
    tn::Result<void, RuntimeError> put(std::size_t i, std::size_t j, double v) {
        if (v == 0.0) return {};
        TN_TRY(a[at(i, j)], tn::builtin_fraction(RuntimeValue::floating(v)));
        set[at(i, j)] = 1;
        return {};
    }
    // Adds v, which is exact, to an entry.
    tn::Result<void, RuntimeError> add(std::size_t i, std::size_t j, double v) {
        if (v == 0.0) return {};
        TN_TRY(auto f, tn::builtin_fraction(RuntimeValue::floating(v)));
        TN_TRY(a[at(i, j)], tn::value_add(a[at(i, j)], f));
        set[at(i, j)] = tn::value_eq(a[at(i, j)], RuntimeValue::integer(0)) ? 0 : 1;
        return {};
    }
};

// A fraction as its rounded double and the rounded rest; past doubles an infinity of its sign.
tn::Result<std::array<double, 2>, RuntimeError> rounded(const RuntimeValue& x) {
    auto hi = tn::builtin_float(x);
    if (!hi) {
        TN_TRY(auto negative, tn::value_lt(x, RuntimeValue::integer(0)));
        const double inf = std::numeric_limits<double>::infinity();
        return std::array<double, 2>{tn::value_truthy(negative) ? -inf : inf, 0.0};
    }
    const double h = hi->float_value();
    if (!std::isfinite(h)) return std::array<double, 2>{h, 0.0};
    TN_TRY(auto h_exact, tn::builtin_fraction(*hi));
    TN_TRY(auto rest, tn::value_sub(x, h_exact));
    TN_TRY(auto lo, tn::builtin_float(rest));
    return std::array<double, 2>{h, lo.float_value()};
}

// The largest size among the values, or nothing when all are 0.
tn::Result<std::optional<RuntimeValue>, RuntimeError> largest_of(std::span<const RuntimeValue> x) {
    std::optional<RuntimeValue> best;
    for (const RuntimeValue& v : x) {
        TN_TRY(auto size, tn::builtin_abs(v));
        if (tn::value_eq(size, RuntimeValue::integer(0))) continue;
        if (best) {
            TN_TRY(auto larger, tn::value_lt(*best, size));
            if (!tn::value_truthy(larger)) continue;
        }
        best = std::move(size);
    }
    return best;
}

}  // namespace

// The power of ten nearest a fraction's size, which may lie below every double (1e-301 A into
// 1e-321 ohm): scaled up by powers of two until its double is not 0.
tn::Result<long, RuntimeError> fraction_decimal_exponent(const RuntimeValue& x) {
    constexpr int twos_a_step = 1000;
    TN_TRY(const auto step, tn::value_pow(RuntimeValue::integer(2), RuntimeValue::integer(twos_a_step)));
    RuntimeValue scaled = x;
    for (long twos = 0;; twos += twos_a_step) {
        TN_TRY(auto d, tn::builtin_float(scaled));
        if (d.float_value() != 0.0)
            return std::lround(std::log10(std::fabs(d.float_value())) -
                               static_cast<double>(twos) * std::log10(2.0));
        TN_TRY(scaled, tn::value_mul(scaled, step));
    }
}

tn::Result<std::optional<ExactUnknowns>, RuntimeError> exact_nodal_solve(
    const Netlist& elements, std::span<const std::array<std::optional<std::size_t>, 2>> terminals,
    std::size_t nodes) {
    std::size_t branches = 0;
    std::size_t sources = 0;
    for (const NetlistElement& e : elements) {
        branches += e.kind != ElementKind::CurrentSource ? 1 : 0;
        sources += e.kind == ElementKind::VoltageSource ? 1 : 0;
    }
    const std::size_t n = nodes + branches;
    if (n > exact_unknowns_limit) return std::optional<ExactUnknowns>();
    FractionSystem s(n);
    // Each voltage source's and resistor's current, from its first node through it to its second, is an
    // unknown: the sources' first, in netlist order, then the resistors'. Its row ties its two voltages.
    std::size_t source = nodes;
    std::size_t resistor = nodes + sources;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        const auto [p, q] = terminals[k];
        if (e.kind == ElementKind::CurrentSource) {
            if (p) TN_TRY(s.add(*p, n, -e.value));
            if (q) TN_TRY(s.add(*q, n, e.value));
            continue;
        }
        const std::size_t c = e.kind == ElementKind::VoltageSource ? source++ : resistor++;
        if (p) {
            TN_TRY(s.add(*p, c, 1.0));
            TN_TRY(s.put(c, *p, 1.0));
        }
        if (q) {
            TN_TRY(s.add(*q, c, -1.0));
            TN_TRY(s.put(c, *q, -1.0));
        }
        if (e.kind == ElementKind::VoltageSource)
            TN_TRY(s.put(c, n, e.value));
        else
            TN_TRY(s.put(c, c, -e.value));
    }
    const std::size_t w = n + 1;
    std::vector<std::size_t> row_count(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) row_count[i] += s.set[s.at(i, j)];
    for (std::size_t col = 0; col < n; ++col) {
        // Any entry that is not 0 is an exact pivot; the sparsest row fills in least.
        std::size_t p = n;
        for (std::size_t r = col; r < n; ++r)
            if (s.set[s.at(r, col)] && (p == n || row_count[r] < row_count[p])) p = r;
        if (p == n) return std::optional<ExactUnknowns>();
        if (p != col) {
            for (std::size_t j = 0; j < w; ++j) {
                std::swap(s.a[s.at(p, j)], s.a[s.at(col, j)]);
                std::swap(s.set[s.at(p, j)], s.set[s.at(col, j)]);
            }
            std::swap(row_count[p], row_count[col]);
        }
        for (std::size_t r = col + 1; r < n; ++r) {
            if (!s.set[s.at(r, col)]) continue;
            TN_TRY(solve_work_tick());
            TN_TRY(auto f, tn::value_truediv(s.a[s.at(r, col)], s.a[s.at(col, col)]));
            s.set[s.at(r, col)] = 0;
            for (std::size_t j = col + 1; j < w; ++j) {
                if (!s.set[s.at(col, j)]) continue;
                TN_TRY(auto step, tn::value_mul(f, s.a[s.at(col, j)]));
                TN_TRY(s.a[s.at(r, j)], tn::value_sub(s.a[s.at(r, j)], step));
                const bool now = !tn::value_eq(s.a[s.at(r, j)], RuntimeValue::integer(0));
                const bool before = s.set[s.at(r, j)] != 0;
                if (j < n && now && !before) ++row_count[r];
                if (j < n && !now && before) --row_count[r];
                s.set[s.at(r, j)] = now ? 1 : 0;
            }
        }
    }
    std::vector<RuntimeValue> x(n, RuntimeValue::integer(0));
    for (std::size_t i = n; i-- > 0;) {
        RuntimeValue sum = s.a[s.at(i, n)];
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!s.set[s.at(i, j)]) continue;
            TN_TRY(auto product, tn::value_mul(s.a[s.at(i, j)], x[j]));
            TN_TRY(sum, tn::value_sub(sum, product));
        }
        TN_TRY(x[i], tn::value_truediv(sum, s.a[s.at(i, i)]));
    }
    ExactUnknowns out;
    bool any = false;
    for (std::size_t k = 0; k < nodes + sources; ++k) {
        TN_TRY(auto parts, rounded(x[k]));
        out.hi.push_back(parts[0]);
        out.lo.push_back(parts[1]);
        any = any || !tn::value_eq(x[k], RuntimeValue::integer(0));
        out.vanished = out.vanished || parts[0] != 0.0;
    }
    out.vanished = any && !out.vanished;
    if (out.vanished) {
        const std::span<const RuntimeValue> unknowns(x);
        TN_TRY(auto voltage, largest_of(unknowns.first(nodes)));
        out.vanished_voltage = voltage.has_value();
        if (!voltage) {
            TN_TRY(voltage, largest_of(unknowns.subspan(nodes, sources)));
        }
        TN_TRY(out.vanished_at, fraction_decimal_exponent(*voltage));
    }
    // What the resistors dissipate, R I^2 for each: terms that are never negative, summed exactly.
    RuntimeValue dissipated = RuntimeValue::integer(0);
    out.resistor_currents.assign(elements.size(), 0.0);
    for (std::size_t k = 0, c = nodes + sources; k < elements.size(); ++k) {
        if (elements[k].kind != ElementKind::Resistor) continue;
        TN_TRY(auto current, rounded(x[c]));
        out.resistor_currents[k] = current[0];
        TN_TRY(auto r, tn::builtin_fraction(RuntimeValue::floating(elements[k].value)));
        TN_TRY(auto squared, tn::value_mul(x[c], x[c]));
        TN_TRY(auto term, tn::value_mul(r, squared));
        TN_TRY(dissipated, tn::value_add(dissipated, term));
        ++c;
    }
    TN_TRY(auto power, rounded(dissipated));
    out.power = power[0];
    if (out.power == 0.0 && !tn::value_eq(dissipated, RuntimeValue::integer(0))) {
        TN_TRY(out.power_vanished_at, fraction_decimal_exponent(dissipated));
    }
    return std::optional<ExactUnknowns>(std::move(out));
}

}  // namespace ee
