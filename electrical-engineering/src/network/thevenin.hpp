// The Thevenin pair between two nodes of a netlist: the open-circuit voltage
// from one nodal solve, the resistance from a second solve of the dead
// circuit driven by 1 A. Its self-check re-solves with every source kept and
// leans on superposition instead of the dead circuit.
#pragma once
#include <string_view>

#include "tn/runtime_value.hpp"

namespace ee {

struct TheveninPair {
    double vth;  // volts, node_a over node_b
    double rth;  // ohms
    // What the solves resolve below the last digits of each (0.0 where they do not), for the quotient of the
    // two to be rounded once.
    double vth_low = 0.0;
    double rth_low = 0.0;
};

// Refuses (Value), after the reader's refusals: a terminal that is no node,
// equal terminals, a singular circuit, and terminals joined by voltage
// sources alone (a resistance of exactly 0); a resistance below every double is refused as such, by the
// name the caller gives it.
tn::Result<TheveninPair, tn::RuntimeError> thevenin_solve(const tn::RuntimeValue& netlist,
                                                          const tn::RuntimeValue& node_a,
                                                          const tn::RuntimeValue& node_b,
                                                          std::string_view resistance = "Rth");

// Amperes from node_a to node_b through a short between them, for terminals
// that thevenin_solve accepted. Where vth is 0.0 this, not vth / rth, is the
// Norton current: a Thevenin voltage negligible beside the circuit's own
// (1.2e-32 V beside 12 V) can drive a current that is not, through a
// resistance as small (1e-30 ohm).
tn::Result<double, tn::RuntimeError> short_circuit_current(const tn::RuntimeValue& netlist,
                                                           const tn::RuntimeValue& node_a,
                                                           const tn::RuntimeValue& node_b);

// inputs holds "netlist", "node_a" and "node_b"; outputs "Vth" and "Rth".
tn::ValueResult thevenin_norton_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
