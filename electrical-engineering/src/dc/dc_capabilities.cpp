// The DC circuit capabilities, one row each: key, inputs in the pack's order, body and check.
#include "dc/dc_capabilities.hpp"

#include "dc/dc_procedures.hpp"
#include "dc/netlist_procedures.hpp"
#include "dc/network_procedures.hpp"
#include "network/node_voltage_outputs.hpp"
#include "network/thevenin.hpp"

namespace ee {

namespace {

// Ties the key of each DC circuit capability to its input names, its body and its check in one
// constant table, which dc_capabilities hands out as a span. Nothing is computed here; the bodies
// produce the outputs and the checks measure them against the inputs. Rows marked with this
// constant have bodies that take one dict of the inputs present instead of one argument per input.
constexpr InputForm present_dict = InputForm::PresentDict;

// Input names follow the body's parameter order. The parameters share the type V, so swapping "R1"
// and "R2" would still compile. The spelling matters too: wheatstone_bridge_check looks up "Vs"
// and "R1" to "R4" by name.
constexpr CapabilityRow rows[] = {
    {"voltage_divider", {"Vin", "R1", "R2"}, voltage_divider_body, voltage_divider_check},
    {"current_divider", {"I", "R1", "R2"}, current_divider_body, current_divider_check},
    {"wheatstone_bridge", {"Vs", "R1", "R2", "R3", "R4"}, wheatstone_bridge_body, wheatstone_bridge_check},
    {"max_power_transfer", {"Vth", "Rth"}, max_power_transfer_body, max_power_transfer_check},
    {"series_resistance", {"R"}, series_resistance_body, series_resistance_check, present_dict},
    {"parallel_resistance", {"R"}, parallel_resistance_body, parallel_resistance_check, present_dict},
    {"series_inductance", {"L", "unit"}, series_inductance_body, series_inductance_check, present_dict},
    {"parallel_inductance", {"L", "unit"}, parallel_inductance_body, parallel_inductance_check, present_dict},
    {"series_capacitance", {"C", "unit"}, series_capacitance_body, series_capacitance_check, present_dict},
    {"parallel_capacitance",
     {"C", "unit"},
     parallel_capacitance_body,
     parallel_capacitance_check,
     present_dict},
    {"wye_to_delta", {"Ra", "Rb", "Rc"}, wye_to_delta_body, wye_to_delta_check},
    {"delta_to_wye", {"Rab", "Rbc", "Rca"}, delta_to_wye_body, delta_to_wye_check},
    {"dc_node_voltages", {"netlist"}, dc_node_voltages_body, dc_node_voltages_check},
    {"thevenin_equivalent", {"netlist", "node_a", "node_b"}, thevenin_equivalent_body, thevenin_norton_check},
    {"norton_equivalent", {"netlist", "node_a", "node_b"}, norton_equivalent_body, norton_equivalent_check},
    {"resistor_network", {"network"}, resistor_network_body, resistor_network_check},
    {"nodal_voltages", {"A", "b"}, nodal_voltages_body, nodal_voltages_check},
    {"mesh_currents", {"A", "b"}, mesh_currents_body, mesh_currents_check},
};

}  // namespace

// The span refers to an array with static storage, so it stays valid after the call, and its
// length follows the number of rows.
std::span<const CapabilityRow> dc_capabilities() {
    return rows;
}

}  // namespace ee
