// The DC operating point of a circuit in exact fractions, rounded once at
// the end: for circuits whose resistances lie further apart than a double's
// digits, where every fixed precision loses the currents of the smallest.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "network/netlist_reader.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// The node voltages and then the voltage sources' currents (in netlist order, counted into the
// source at its first node), each as its value rounded to a double and the rounded rest below it.
// A value beyond doubles is an infinity of its sign.
struct ExactUnknowns {
    std::vector<double> hi;
    std::vector<double> lo;
    bool vanished = false;  // every value rounds to 0.0, though not every one is 0
    // Where they vanished: the power of ten of the largest node voltage, or of the largest source
    // current where every voltage is 0.
    long vanished_at = 0;
    bool vanished_voltage = true;
    double power = 0.0;  // what the sources deliver, which the resistors dissipate
    // Where that power rounds to 0.0 though it is not 0 (1e-301 A through 1 ohm): its power of ten.
    std::optional<long> power_vanished_at;
    // Each resistor's current from its first node to its second, by element (0.0 for the others): a
    // current through 1e-18 ohm between nodes at 2.2e30 V lies below even the voltages' low parts.
    std::vector<double> resistor_currents;
};

// The power of ten nearest an exact fraction's size, which may lie below every double (1e-301 A into
// 1e-321 ohm); the fraction is not 0.
tn::Result<long, tn::RuntimeError> fraction_decimal_exponent(const tn::RuntimeValue& x);

// The largest system (unknowns: nodes, voltage sources and resistors) solved this way; a larger one
// is nothing.
inline constexpr std::size_t exact_unknowns_limit = 96;

// terminals: each element's two nodes as places among `nodes` (none for ground). Every resistor's
// current is an unknown of its own, so no two conductances are ever added. Nothing where the
// system has no unique solution or is past the limit; an error of the runtime's arithmetic (its
// work limit) is returned.
tn::Result<std::optional<ExactUnknowns>, tn::RuntimeError> exact_nodal_solve(
    const Netlist& elements, std::span<const std::array<std::optional<std::size_t>, 2>> terminals,
    std::size_t nodes);

}  // namespace ee
