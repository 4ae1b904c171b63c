// The Thevenin pair between two nodes of a netlist: the open-circuit voltage
// from one nodal solve, the resistance from a second solve of the dead
// circuit driven by 1 A. Its self-check re-solves with every source kept and
// leans on superposition instead of the dead circuit.
#pragma once
#include "tn/runtime_value.hpp"

namespace ee {

struct TheveninPair {
    double vth;  // volts, node_a over node_b
    double rth;  // ohms
};

// Refuses (Value), after the reader's refusals: a terminal that is no node,
// equal terminals, a singular circuit, and terminals joined by voltage
// sources alone (a resistance of exactly 0).
tn::Result<TheveninPair, tn::RuntimeError> thevenin_solve(const tn::RuntimeValue& netlist,
                                                          const tn::RuntimeValue& node_a,
                                                          const tn::RuntimeValue& node_b);

// inputs holds "netlist", "node_a" and "node_b"; outputs "Vth" and "Rth".
tn::ValueResult thevenin_norton_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
