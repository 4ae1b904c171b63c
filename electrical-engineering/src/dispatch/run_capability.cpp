#include "dispatch/run_capability.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

#include "ac/ac_procedures.hpp"
#include "dc/dc_procedures.hpp"
#include "dc/netlist_procedures.hpp"
#include "dc/network_procedures.hpp"
#include "logic/logic_procedures.hpp"
#include "tn/builtins.hpp"
#include "tn/find_by_key.hpp"
#include "tn/panic.hpp"

namespace ee {

using tn::RunResult;
using tn::RuntimeValue;

namespace {

// Runs body and finish on the input values, in the table's order.
using CapabilityRun = RunResult (*)(std::span<RuntimeValue> values, const tn::InputMap& inputs);

// How the inputs reach the body: one value each, or one dict of those present (the list capabilities).
enum class InputForm : std::uint8_t { Values, PresentDict };
// The value an absent last input takes; only three inputs have one.
enum class LastDefault : std::uint8_t { Required, FloatOne, FloatZero, None };

struct Capability {
    std::string_view key;
    std::array<std::string_view, 7> inputs;
    InputForm form = InputForm::Values;
    LastDefault last_default = LastDefault::Required;
    CapabilityRun run = nullptr;  // null: no procedure is built for the key yet
};

RunResult run_voltage_divider(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return voltage_divider_finish(voltage_divider_body(std::move(v[0]), std::move(v[1]), std::move(v[2])),
                                  inputs);
}

RunResult run_current_divider(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return current_divider_finish(current_divider_body(std::move(v[0]), std::move(v[1]), std::move(v[2])),
                                  inputs);
}

RunResult run_wheatstone_bridge(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return wheatstone_bridge_finish(wheatstone_bridge_body(std::move(v[0]), std::move(v[1]), std::move(v[2]),
                                                           std::move(v[3]), std::move(v[4])),
                                    inputs);
}

RunResult run_max_power_transfer(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return max_power_transfer_finish(max_power_transfer_body(std::move(v[0]), std::move(v[1])), inputs);
}

RunResult run_wye_to_delta(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return wye_to_delta_finish(wye_to_delta_body(std::move(v[0]), std::move(v[1]), std::move(v[2])), inputs);
}

RunResult run_delta_to_wye(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return delta_to_wye_finish(delta_to_wye_body(std::move(v[0]), std::move(v[1]), std::move(v[2])), inputs);
}

// The list capabilities: one body and finish each, over the one dict of present inputs.
template <tn::ValueResult (*Body)(RuntimeValue), RunResult (*Finish)(tn::ValueResult, const tn::InputMap&)>
RunResult run_on_present_dict(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return Finish(Body(std::move(v[0])), inputs);
}

constexpr CapabilityRun run_series_resistance =
    run_on_present_dict<series_resistance_body, series_resistance_finish>;
constexpr CapabilityRun run_parallel_resistance =
    run_on_present_dict<parallel_resistance_body, parallel_resistance_finish>;
constexpr CapabilityRun run_series_inductance =
    run_on_present_dict<series_inductance_body, series_inductance_finish>;
constexpr CapabilityRun run_parallel_inductance =
    run_on_present_dict<parallel_inductance_body, parallel_inductance_finish>;
constexpr CapabilityRun run_series_capacitance =
    run_on_present_dict<series_capacitance_body, series_capacitance_finish>;
constexpr CapabilityRun run_parallel_capacitance =
    run_on_present_dict<parallel_capacitance_body, parallel_capacitance_finish>;

RunResult run_dc_node_voltages(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return dc_node_voltages_finish(dc_node_voltages_body(std::move(v[0])), inputs);
}

RunResult run_thevenin_equivalent(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return thevenin_equivalent_finish(
        thevenin_equivalent_body(std::move(v[0]), std::move(v[1]), std::move(v[2])), inputs);
}

RunResult run_norton_equivalent(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return norton_equivalent_finish(norton_equivalent_body(std::move(v[0]), std::move(v[1]), std::move(v[2])),
                                    inputs);
}

RunResult run_resistor_network(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return resistor_network_finish(resistor_network_body(std::move(v[0])), inputs);
}

RunResult run_nodal_voltages(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return nodal_voltages_finish(nodal_voltages_body(std::move(v[0]), std::move(v[1])), inputs);
}

RunResult run_mesh_currents(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return mesh_currents_finish(mesh_currents_body(std::move(v[0]), std::move(v[1])), inputs);
}

RunResult run_adc_conversion(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return adc_conversion_finish(adc_conversion_body(std::move(v[0]), std::move(v[1]), std::move(v[2])),
                                 inputs);
}

RunResult run_base_conversion(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return base_conversion_finish(base_conversion_body(std::move(v[0]), std::move(v[1])), inputs);
}

RunResult run_boolean_equivalence(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return boolean_equivalence_finish(boolean_equivalence_body(std::move(v[0]), std::move(v[1])), inputs);
}

RunResult run_boolean_evaluate(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return boolean_evaluate_finish(boolean_evaluate_body(std::move(v[0]), std::move(v[1])), inputs);
}

RunResult run_gray_code(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return gray_code_finish(gray_code_body(std::move(v[0]), std::move(v[1])), inputs);
}

RunResult run_minterms_to_sop(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return minterms_to_sop_finish(minterms_to_sop_body(std::move(v[0]), std::move(v[1]), std::move(v[2])),
                                  inputs);
}

RunResult run_truth_table_sop(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return truth_table_sop_finish(truth_table_sop_body(std::move(v[0])), inputs);
}

RunResult run_twos_complement_decode(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return twos_complement_decode_finish(twos_complement_decode_body(std::move(v[0])), inputs);
}

RunResult run_twos_complement_encode(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return twos_complement_encode_finish(twos_complement_encode_body(std::move(v[0]), std::move(v[1])),
                                         inputs);
}

template <typename Body>
struct BodyArity;
template <typename... Values>
struct BodyArity<tn::ValueResult (*)(Values...)> {
    static constexpr std::size_t value = sizeof...(Values);
};

template <auto Body, auto Finish, std::size_t... K>
RunResult run_values_in_order(std::span<RuntimeValue> v, const tn::InputMap& inputs,
                              std::index_sequence<K...>) {
    return Finish(Body(std::move(v[K])...), inputs);
}

// A body that takes one value per input, in the table's order, and its finish.
template <auto Body, auto Finish>
RunResult run_values(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    return run_values_in_order<Body, Finish>(v, inputs,
                                             std::make_index_sequence<BodyArity<decltype(Body)>::value>{});
}

// The one body of both resonance capabilities, told its circuit by a Bool after the inputs.
template <bool Series>
RunResult run_rlc_resonance(std::span<RuntimeValue> v, const tn::InputMap& inputs) {
    auto result =
        rlc_resonance_body(std::move(v[0]), std::move(v[1]), std::move(v[2]), RuntimeValue::boolean(Series));
    return Series ? series_rlc_resonance_finish(std::move(result), inputs)
                  : parallel_rlc_resonance_finish(std::move(result), inputs);
}

constexpr InputForm present_dict = InputForm::PresentDict;

// By key; the inputs in the order the pack declares them.
constexpr Capability capabilities[] = {
    {"adc_conversion", {"Vin", "Vref", "bits"}, InputForm::Values, LastDefault::Required, run_adc_conversion},
    {"base_conversion", {"value", "base"}, InputForm::Values, LastDefault::Required, run_base_conversion},
    {"bjt_divider_bias", {"VCC", "R1", "R2", "RC", "RE", "beta", "VBE"}},
    {"bode_point", {"num", "den", "w"}},
    {"boolean_equivalence",
     {"expression1", "expression2"},
     InputForm::Values,
     LastDefault::Required,
     run_boolean_equivalence},
    {"boolean_evaluate",
     {"expression", "values"},
     InputForm::Values,
     LastDefault::Required,
     run_boolean_evaluate},
    {"closed_loop_poles", {"num", "den", "K"}, InputForm::Values, LastDefault::FloatOne},
    {"complex_power",
     {"V", "V_phase", "I", "I_phase"},
     InputForm::Values,
     LastDefault::Required,
     run_values<complex_power_body, complex_power_finish>},
    {"controllability_observability", {"A", "B", "C"}},
    {"current_divider", {"I", "R1", "R2"}, InputForm::Values, LastDefault::Required, run_current_divider},
    {"dc_motor", {"V", "R", "Kt", "Ke", "T", "b"}},
    {"dc_node_voltages", {"netlist"}, InputForm::Values, LastDefault::Required, run_dc_node_voltages},
    {"delta_to_wye", {"Rab", "Rbc", "Rca"}, InputForm::Values, LastDefault::Required, run_delta_to_wye},
    {"difference_amplifier", {"V1", "V2", "R1", "R2", "R3", "R4"}},
    {"diode_circuit", {"Vs", "R", "Is", "n", "VT"}},
    {"first_order_time_to_value", {"V0", "Vf", "tau", "v"}},
    {"first_order_transient", {"V0", "Vf", "tau", "t"}},
    {"gain_margin", {"num", "den"}},
    {"gray_code", {"value", "direction"}, InputForm::Values, LastDefault::Required, run_gray_code},
    {"inductor_energy",
     {"L", "I"},
     InputForm::Values,
     LastDefault::Required,
     run_values<inductor_energy_body, inductor_energy_finish>},
    {"inverting_amplifier", {"Rin", "Rf", "Vin"}},
    {"lead_compensator", {"z", "p"}},
    {"max_power_transfer", {"Vth", "Rth"}, InputForm::Values, LastDefault::Required, run_max_power_transfer},
    {"mesh_currents", {"A", "b"}, InputForm::Values, LastDefault::Required, run_mesh_currents},
    {"minterms_to_sop",
     {"minterms", "variables", "dont_cares"},
     InputForm::Values,
     LastDefault::None,
     run_minterms_to_sop},
    {"mosfet_saturation", {"kn", "WL", "VGS", "VTH", "VDS"}},
    {"nodal_voltages", {"A", "b"}, InputForm::Values, LastDefault::Required, run_nodal_voltages},
    {"noninverting_amplifier", {"Rg", "Rf", "Vin"}},
    {"norton_equivalent",
     {"netlist", "node_a", "node_b"},
     InputForm::Values,
     LastDefault::Required,
     run_norton_equivalent},
    {"opamp_integrator", {"R", "C", "Vin", "t", "V0"}},
    {"parallel_capacitance", {"C", "unit"}, present_dict, LastDefault::Required, run_parallel_capacitance},
    {"parallel_inductance", {"L", "unit"}, present_dict, LastDefault::Required, run_parallel_inductance},
    {"parallel_resistance", {"R"}, present_dict, LastDefault::Required, run_parallel_resistance},
    {"parallel_rlc_impedance",
     {"R", "L", "C", "f"},
     InputForm::Values,
     LastDefault::Required,
     run_values<parallel_rlc_impedance_body, parallel_rlc_impedance_finish>},
    {"parallel_rlc_resonance",
     {"R", "L", "C"},
     InputForm::Values,
     LastDefault::Required,
     run_rlc_resonance<false>},
    {"phase_margin", {"num", "den"}},
    {"phasor_sum",
     {"amplitudes", "phases_deg"},
     InputForm::Values,
     LastDefault::Required,
     run_values<phasor_sum_body, phasor_sum_finish>},
    {"polar_to_rectangular",
     {"magnitude", "angle_deg"},
     InputForm::Values,
     LastDefault::Required,
     run_values<polar_to_rectangular_body, polar_to_rectangular_finish>},
    {"power_factor_correction",
     {"P", "V", "f", "pf_initial", "pf_target"},
     InputForm::Values,
     LastDefault::Required,
     run_values<power_factor_correction_body, power_factor_correction_finish>},
    {"rc_filter",
     {"R", "C", "f", "filter"},
     InputForm::Values,
     LastDefault::Required,
     run_values<rc_filter_body, rc_filter_finish>},
    {"rectangular_to_polar",
     {"real", "imag"},
     InputForm::Values,
     LastDefault::Required,
     run_values<rectangular_to_polar_body, rectangular_to_polar_finish>},
    {"resistor_network", {"network"}, InputForm::Values, LastDefault::Required, run_resistor_network},
    {"rms_waveform",
     {"shape", "amplitude", "offset"},
     InputForm::Values,
     LastDefault::FloatZero,
     run_values<rms_waveform_body, rms_waveform_finish>},
    {"routh_hurwitz", {"coefficients"}},
    {"second_order_step", {"zeta", "wn"}},
    {"series_capacitance", {"C", "unit"}, present_dict, LastDefault::Required, run_series_capacitance},
    {"series_inductance", {"L", "unit"}, present_dict, LastDefault::Required, run_series_inductance},
    {"series_resistance", {"R"}, present_dict, LastDefault::Required, run_series_resistance},
    {"series_rlc_impedance",
     {"R", "L", "C", "f"},
     InputForm::Values,
     LastDefault::Required,
     run_values<series_rlc_impedance_body, series_rlc_impedance_finish>},
    {"series_rlc_resonance",
     {"R", "L", "C"},
     InputForm::Values,
     LastDefault::Required,
     run_rlc_resonance<true>},
    {"series_rlc_step", {"R", "L", "C", "V", "t"}},
    {"state_space_to_tf", {"A", "B", "C", "D"}},
    {"steady_state_error", {"num", "den", "input"}},
    {"summing_amplifier", {"V", "R", "Rf"}},
    {"thevenin_equivalent",
     {"netlist", "node_a", "node_b"},
     InputForm::Values,
     LastDefault::Required,
     run_thevenin_equivalent},
    {"three_phase_load",
     {"VL", "R", "X", "connection"},
     InputForm::Values,
     LastDefault::Required,
     run_values<three_phase_load_body, three_phase_load_finish>},
    {"transformer",
     {"Np", "Ns", "Vp", "RL"},
     InputForm::Values,
     LastDefault::Required,
     run_values<transformer_body, transformer_finish>},
    {"truth_table_sop", {"expression"}, InputForm::Values, LastDefault::Required, run_truth_table_sop},
    {"twos_complement_decode",
     {"pattern"},
     InputForm::Values,
     LastDefault::Required,
     run_twos_complement_decode},
    {"twos_complement_encode",
     {"value", "bits"},
     InputForm::Values,
     LastDefault::Required,
     run_twos_complement_encode},
    {"voltage_divider", {"Vin", "R1", "R2"}, InputForm::Values, LastDefault::Required, run_voltage_divider},
    {"wheatstone_bridge",
     {"Vs", "R1", "R2", "R3", "R4"},
     InputForm::Values,
     LastDefault::Required,
     run_wheatstone_bridge},
    {"wye_to_delta", {"Ra", "Rb", "Rc"}, InputForm::Values, LastDefault::Required, run_wye_to_delta},
    {"zener_regulator", {"Vin", "R", "Vz", "RL"}},
};
static_assert(std::size(capabilities) == 64);

const Capability* find_capability(std::string_view key) {
    return tn::find_by_key(capabilities, key);
}

std::size_t input_count(const Capability& c) {
    return static_cast<std::size_t>(
        std::ranges::count_if(c.inputs, [](std::string_view s) { return !s.empty(); }));
}

RuntimeValue default_value(LastDefault d) {
    switch (d) {
        case LastDefault::FloatOne: return RuntimeValue::floating(1.0);
        case LastDefault::FloatZero: return RuntimeValue::floating(0.0);
        case LastDefault::None:
        case LastDefault::Required: return RuntimeValue::none();
    }
    return RuntimeValue::none();
}

// The values in order; nothing when a required input is absent.
std::optional<std::vector<RuntimeValue>> input_values(const Capability& c, const tn::InputMap& inputs) {
    const std::size_t count = input_count(c);
    std::vector<RuntimeValue> values;
    values.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        if (const tn::TypedInput* input = lookup_input(inputs, c.inputs[k])) {
            values.push_back(tn::input_to_value(*input));
        } else if (k + 1 == count && c.last_default != LastDefault::Required) {
            values.push_back(default_value(c.last_default));
        } else {
            return std::nullopt;
        }
    }
    return values;
}

// The list capabilities check their own inputs, so an absent one is simply left out.
std::vector<RuntimeValue> present_inputs_dict(const Capability& c, const tn::InputMap& inputs) {
    std::vector<tn::DictItem> items;
    for (std::size_t k = 0; k < input_count(c); ++k)
        if (const tn::TypedInput* input = lookup_input(inputs, c.inputs[k]))
            items.emplace_back(tn::make_str(c.inputs[k]), tn::input_to_value(*input));
    std::vector<RuntimeValue> values;
    values.push_back(tn::make_dict(std::move(items)));
    return values;
}

std::optional<std::vector<RuntimeValue>> body_values(const Capability& c, const tn::InputMap& inputs) {
    switch (c.form) {
        case InputForm::Values: return input_values(c, inputs);
        case InputForm::PresentDict: return present_inputs_dict(c, inputs);
    }
    throw tn::Panic("body_values: invalid InputForm");
}

}  // namespace

const tn::TypedInput* lookup_input(const tn::InputMap& inputs, std::string_view symbol) {
    // The map's keys are std::string; a transparent hasher would spare this copy, but the map type is the
    // engine's.
    const auto it = inputs.find(std::string(symbol));
    return it == inputs.end() ? nullptr : &it->second;
}

RunResult run_capability(std::string_view key, const tn::InputMap& inputs) {
    const Capability* capability = find_capability(key);
    if (capability == nullptr || capability->run == nullptr) return tn::RunNotHandled{};
    auto values = body_values(*capability, inputs);
    if (!values) return tn::RunNotHandled{};
    return capability->run(*values, inputs);
}

std::vector<std::string_view> dispatch_built_keys() {
    std::vector<std::string_view> keys;
    for (const Capability& c : capabilities)
        if (c.run != nullptr) keys.push_back(c.key);
    return keys;
}

std::span<const std::string_view> dispatch_input_symbols(std::string_view key) {
    const Capability* capability = find_capability(key);
    if (capability == nullptr) return {};
    return std::span(capability->inputs).first(input_count(*capability));
}

std::optional<std::vector<RuntimeValue>> dispatch_input_values(std::string_view key,
                                                               const tn::InputMap& inputs) {
    const Capability* capability = find_capability(key);
    if (capability == nullptr) return std::nullopt;
    return body_values(*capability, inputs);
}

}  // namespace ee
