// The open and dead circuits are solved as a pair, sharing one elimination when
// their matrices agree; a short through voltage sources alone is told from the
// circuit's structure, not from a small number.
#include "network/thevenin.hpp"

#include <algorithm>
#include <cmath>

#include "network/name_index.hpp"
#include "network/netlist_reader.hpp"
#include "network/nodal_analysis.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

constexpr double vanishing_factor = 1e-12;

namespace {

// The terminals arrive as Str values; anything else matches no node.
std::string terminal_text(const RuntimeValue& node) {
    return node.is(tn::ValueKind::Str) ? std::string(tn::str_view(node)) : tn::value_str(node);
}

bool has_node(const Netlist& elements, const RuntimeValue& node) {
    if (!node.is(tn::ValueKind::Str)) return false;
    const std::string_view name = tn::str_view(node);
    if (name.empty()) return false;  // no node is named by nothing
    // Names are short, and most differ in their first character: that is looked at before the call
    // that compares the whole names.
    const auto is_name = [&](std::string_view n) {
        return n.size() == name.size() && n[0] == name[0] && n == name;
    };
    return std::ranges::any_of(
        elements, [&](const NetlistElement& e) { return is_name(e.first) || is_name(e.second); });
}

// With the voltages' parts below their last digits: 2.8e-25 V across 1.3e-23 ohm between two nodes at
// 5.1e-19 V is no digit of either, and 7.1e-4 V across 0.73 ohm beside a node at 1.8e7 V keeps only seven
// digits in the difference of the doubles.
tn::Result<Wide, RuntimeError> wide_difference(const NodalSolution& solution, const std::string& a,
                                               const std::string& b) {
    const auto va = solution.voltage_of(a);
    if (!va) return tn::unexpected(RuntimeError::key(tn::str_repr(a)));
    const auto vb = solution.voltage_of(b);
    if (!vb) return tn::unexpected(RuntimeError::key(tn::str_repr(b)));
    return wide_sub({*va, solution.voltage_low_of(a)}, {*vb, solution.voltage_low_of(b)});
}

tn::Result<double, RuntimeError> difference(const NodalSolution& solution, const std::string& a,
                                            const std::string& b) {
    TN_TRY(const Wide d, wide_difference(solution, a, b));
    return d.hi;
}

// The open-circuit voltage as published: 0.0 where it is negligible beside the voltages of the
// terminals' own parts of the circuit. An infinite voltage is no residue of the others: it stays, for
// the frame to refuse as out of range.
double published_voltage(double voc, const Netlist& elements, const NodalSolution& open, const std::string& a,
                         const std::string& b) {
    // Against ground the voltage is the other terminal's own, no difference that cancels: where the
    // solver's cleaning kept it (1.2e-19 V across 1e-320 ohm beside 12 V), it stands.
    const auto kept = [&](const std::string& node) { return open.voltage_of(node).value_or(0.0) != 0.0; };
    if ((b == "0" && kept(a)) || (a == "0" && kept(b))) return voc;
    if (std::isfinite(voc) && std::fabs(voc) <= vanishing_factor * part_voltage_scale(elements, open, a, b))
        return 0.0;
    return voc;
}

// The test current, out of b into a.
TestCurrent test_current(std::string_view name, const std::string& a, const std::string& b,
                         double amperes = 1.0) {
    return {name, b, a, amperes};
}

// Terminals joined by a path of voltage sources alone see no resistance: with
// the sources dead that path is a short. Told from the circuit's structure,
// so that a small resistance beside a large one is not mistaken for it.
bool joined_by_voltage_sources(const Netlist& elements, const std::string& a, const std::string& b) {
    NameIndex id;
    std::vector<std::size_t> parent;
    const auto node_id = [&](std::string_view node) {
        const auto [k, added] = id.try_emplace(node, parent.size());
        if (added) parent.push_back(parent.size());
        return k;
    };
    const auto root = [&](std::size_t k) {
        while (parent[k] != k) k = parent[k] = parent[parent[k]];
        return k;
    };
    for (const NetlistElement& e : elements)
        if (e.kind == ElementKind::VoltageSource) parent[root(node_id(e.first))] = root(node_id(e.second));
    const auto ia = id.find(a);
    const auto ib = id.find(b);
    return ia && ib && root(*ia) == root(*ib);
}

double largest_voltage(const NodalSolution& solution) {
    double best = 0.0;  // ground's 0.0 comes first
    for (double v : solution.voltages)
        if (best < std::fabs(v)) best = std::fabs(v);
    return best;
}

}  // namespace

tn::Result<TheveninPair, RuntimeError> thevenin_solve(const RuntimeValue& netlist, const RuntimeValue& node_a,
                                                      const RuntimeValue& node_b,
                                                      std::string_view resistance) {
    TN_TRY(auto read, read_netlist_shared(netlist));
    const Netlist& elements = *read;
    for (const RuntimeValue* terminal : {&node_a, &node_b})
        if (!has_node(elements, *terminal))
            return tn::unexpected(refusal("node " + terminal_text(*terminal) + " is not in the circuit"));
    const std::string a(tn::str_view(node_a));
    const std::string b(tn::str_view(node_b));
    if (a == b) return tn::unexpected(refusal("the two terminals must be different nodes"));
    // The sources set to zero (voltage sources as 0 V, current sources open), then the test current.
    TN_TRY(auto solutions,
           mna_solve_with_test(elements, TestVariant::SourcesDead, test_current("Itest", a, b)));
    const auto& [open, dead] = solutions;
    TN_TRY(const Wide wide_voc, wide_difference(open, a, b));
    TN_TRY(const Wide wide_rth, wide_difference(dead, a, b));
    const double voc = wide_voc.hi;
    const double rth = wide_rth.hi;
    const bool joined = joined_by_voltage_sources(elements, a, b);
    if (!joined && rth == 0.0) {
        // No source joins the terminals, so the resistance is not 0 but lies below every double (5e-324
        // ohm beside 5e-324 ohm): 2**1000 A sizes it, for the range words.
        constexpr int twos = 1000;
        TN_TRY(auto scaled_pair, mna_solve_with_test(elements, TestVariant::SourcesDead,
                                                     test_current("Itest", a, b, std::ldexp(1.0, twos))));
        TN_TRY(const double response, difference(scaled_pair.second, a, b));
        if (response != 0.0 && std::isfinite(response))
            return tn::unexpected(RuntimeError::value(underflow_sentence_at(
                resistance, std::lround(std::log10(std::fabs(response)) - twos * std::log10(2.0)))));
    }
    if (joined || rth == 0.0)
        return tn::unexpected(
            refusal("an ideal voltage source is across the terminals: the Thevenin resistance is 0"));
    const double vth = published_voltage(voc, elements, open, a, b);
    return TheveninPair{vth, rth, vth == voc ? wide_voc.lo : 0.0, wide_rth.lo};
}

tn::Result<double, RuntimeError> short_circuit_current(const RuntimeValue& netlist,
                                                       const RuntimeValue& node_a,
                                                       const RuntimeValue& node_b) {
    TN_TRY(auto read, read_netlist_shared(netlist));
    Netlist shorted = *read;
    // No netlist name holds a space, so the short's name is no element's.
    shorted.push_back({ElementKind::VoltageSource, "V short", shorted.keep(tn::str_view(node_a)),
                       shorted.keep(tn::str_view(node_b)), 0.0});
    TN_TRY(auto solution, mna_solve(shorted));
    return solution.source_currents.back();
}

namespace {

tn::Result<double, RuntimeError> number_item(const RuntimeValue& dict, std::string_view key) {
    TN_TRY(auto value, dict_item(dict, key));
    return tn::value_to_f64(value);
}

tn::Result<std::string, RuntimeError> text_item(const RuntimeValue& dict, std::string_view key) {
    TN_TRY(auto value, dict_item(dict, key));
    TN_TRY(auto text, tn::value_as_str(value));
    return std::string(tn::str_view(text));
}

// A test current whose response Rth * I stands out among the circuit's own
// voltages: 1 A, unless that would drive less than a millionth of the largest
// of them (1e-30 ohm beside a 12 V source, 2000 ohm beside 1e30 V), where the
// solver's cleaning of negligible voltages would take the response for a
// residue. Then a power of two, so that Rth * I is as exact as Rth.
double test_amperes(double rth, double largest) {
    const double r = std::fabs(rth);
    if (!(r < 1e-6 * largest) || !std::isfinite(largest) || r == 0.0) return 1.0;
    return std::ldexp(1.0, std::min(std::ilogb(largest) - std::ilogb(r), 1000));
}

}  // namespace

ValueResult thevenin_norton_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto vth, number_item(outputs, "Vth"));
    TN_TRY(auto rth, number_item(outputs, "Rth"));
    TN_TRY(auto a, text_item(inputs, "node_a"));
    TN_TRY(auto b, text_item(inputs, "node_b"));
    TN_TRY(auto netlist, dict_item(inputs, "netlist"));
    TN_TRY(auto read, read_netlist_shared(netlist));
    const Netlist& elements = *read;
    auto solved = mna_solve_with_test(elements, TestVariant::SourcesKept, test_current("Itest_check", a, b));
    double first_amperes = 1.0;
    // 1 A can cancel the circuit's own current at the terminals (1 A of a source into 2e-30 ohm), leaving
    // only voltages below every double, which the solver refuses; by superposition 2 A tells as much.
    if (!solved && solved.error().kind == tn::ErrorKind::Value) {
        first_amperes = 2.0;
        solved = mna_solve_with_test(elements, TestVariant::SourcesKept,
                                     test_current("Itest_check", a, b, first_amperes));
    }
    TN_TRY(auto solutions, std::move(solved));
    auto& [kept, driven] = solutions;
    double amperes = test_amperes(rth, largest_voltage(kept));
    if (amperes == 1.0) {
        amperes = first_amperes;
    } else {
        thread_local Netlist with_test;
        TN_TRY(driven, mna_solve(test_variant(elements, TestVariant::SourcesKept,
                                              test_current("Itest_check", a, b, amperes), with_test)));
    }
    TN_TRY(auto voc, difference(kept, a, b));
    TN_TRY(auto vtest, difference(driven, a, b));
    // The check's own voltage is held to the rule that publishes Vth, and Rth to the difference the
    // test current makes.
    const double published = published_voltage(voc, elements, kept, a, b);
    // By superposition the driven circuit shows voc + Rth * I.
    const double response = rth * amperes;
    double scale = std::fabs(voc);
    for (double s : {std::fabs(vtest), std::fabs(vth) + std::fabs(response), 1e-300})
        if (scale < s) scale = s;
    const double e1 = std::fabs(published - vth) / scale;
    const double e2 = std::fabs(vtest - (voc + response)) / scale;
    return RuntimeValue::floating(e1 + e2);
}

}  // namespace ee
