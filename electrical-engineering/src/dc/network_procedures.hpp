// The DC capabilities over a network: the equivalent of a series-parallel
// expression, and the node voltages or mesh currents of equations the user
// wrote as a matrix. Bodies give the dict of their outputs or a RuntimeError
// (Value: a refusal for the user); each check gives the residual of its
// capability. The readers and the solver live in network/.
#pragma once
#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// Series-parallel expressions: "10 + (20 || 30)"
tn::ValueResult resistor_network_body(V network);
// Reads the text again, reduces it again and checks that the shares of every parallel group add up to 1.
tn::ValueResult resistor_network_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// Matrix equations: G v = i for the node voltages, R i = v for the mesh currents. The bodies
// refuse a matrix that is not square and a vector of another length, and pass the solver's
// refusals on; the outputs are the solution list and its first entry.
tn::ValueResult nodal_voltages_body(V a, V b);
tn::ValueResult mesh_currents_body(V a, V b);
// The largest relative violation of a row equation, each row against the sum of the magnitudes of its
// terms and of its right-hand side; 1.0 for a solution of the wrong length; NaN, reported, on failure.
double nodal_voltages_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);
double mesh_currents_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
