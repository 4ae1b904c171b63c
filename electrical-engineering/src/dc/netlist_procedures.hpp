// The capabilities that read a netlist: the node voltages of a circuit and
// its Thevenin and Norton equivalents between two nodes. Bodies take the
// input values in the dispatch order; finishes are finish_procedure with the
// network solver's self-checks.
#pragma once
#include "tn/runtime_value.hpp"
#include "tn/subject_model.hpp"

namespace ee {

tn::ValueResult dc_node_voltages_body(tn::RuntimeValue netlist);

tn::ValueResult thevenin_equivalent_body(tn::RuntimeValue netlist, tn::RuntimeValue node_a,
                                         tn::RuntimeValue node_b);

tn::ValueResult norton_equivalent_body(tn::RuntimeValue netlist, tn::RuntimeValue node_a,
                                       tn::RuntimeValue node_b);

// The Norton outputs as the Thevenin pair they stand for, checked as that pair.
tn::ValueResult norton_equivalent_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

}  // namespace ee
