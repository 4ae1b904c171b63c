// The capabilities that read a netlist: the node voltages of a circuit and
// its Thevenin and Norton equivalents between two nodes. Bodies take the
// inputs in the table's order; the checks are the network solver's.
#pragma once
#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

tn::ValueResult dc_node_voltages_body(V netlist);

tn::ValueResult thevenin_equivalent_body(V netlist, V node_a, V node_b);

tn::ValueResult norton_equivalent_body(V netlist, V node_a, V node_b);

// The Norton outputs as the Thevenin pair they stand for, checked as that pair.
tn::ValueResult norton_equivalent_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
