// What the node-voltage capability publishes beside the nodal solution (the
// power its sources deliver) and its self-check, which confirms the outputs
// by the circuit laws alone: the node and source sets, every source
// constraint, the current law at every node and the power balance.
#pragma once
#include "network/netlist_reader.hpp"
#include "network/nodal_analysis.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// Watts: -E*I per voltage source and J*(V(second) - V(first)) per current source, in netlist order.
double power_delivered_by_sources(const Netlist& elements, const NodalSolution& solution);

// inputs holds "netlist"; outputs "node_voltages", "source_currents" and
// "power_delivered". The largest relative violation, exactly 1.0 when the
// outputs do not name the circuit's nodes and voltage sources.
tn::ValueResult dc_node_voltages_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
