// Any bytes as a netlist (each byte read as a Latin-1 character, so that the
// text is always UTF-8 and reaches the reader's non-ASCII paths), through the
// reader, the nodal analysis, the node-voltage check and the Thevenin core:
// every refusal must be a Value error, a netlist that reads must keep the
// reader's promises, and a solution must name every node once.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "dc/netlist_procedures.hpp"
#include "network/netlist_reader.hpp"
#include "network/nodal_analysis.hpp"
#include "network/node_voltage_outputs.hpp"
#include "network/thevenin.hpp"
#include "tn/builtins.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::string latin1_to_utf8(const std::uint8_t* data, std::size_t size) {
    std::string text;
    for (std::size_t k = 0; k < size; ++k) {
        if (data[k] < 0x80) {
            text += static_cast<char>(data[k]);
        } else {
            text += static_cast<char>(0xC0 | (data[k] >> 6));
            text += static_cast<char>(0x80 | (data[k] & 0x3F));
        }
    }
    return text;
}

void check_promises(const ee::Netlist& elements) {
    bool has_resistor = false;
    bool has_ground = false;
    for (const ee::NetlistElement& e : elements) {
        check(std::isfinite(e.value));
        check(e.first != e.second);
        check(!e.name.empty() && !e.first.empty() && !e.second.empty());
        if (e.kind == ee::ElementKind::Resistor) {
            has_resistor = true;
            check(e.value > 0);
        }
        has_ground = has_ground || e.first == ee::ground_node || e.second == ee::ground_node;
    }
    check(has_resistor && has_ground);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 2000) return 0;  // the capabilities' bound on the text
    const tn::RuntimeValue text = tn::make_str(latin1_to_utf8(data, size));
    auto elements = ee::read_netlist(text);
    if (!elements) {
        check(elements.error().kind == tn::ErrorKind::Value);
        return 0;
    }
    check_promises(*elements);
    auto solution = ee::mna_solve(*elements);
    if (!solution) {
        check(solution.error().kind == tn::ErrorKind::Value);
        return 0;
    }
    std::set<std::string> nodes;
    for (const ee::NetlistElement& e : *elements)
        for (const std::string_view node : {e.first, e.second})
            if (node != ee::ground_node) nodes.emplace(node);
    check(solution->nodes.size() == nodes.size() && solution->voltages.size() == nodes.size());
    check(std::set<std::string>(solution->nodes.begin(), solution->nodes.end()) == nodes);

    auto outputs = ee::dc_node_voltages_body(text);
    if (!outputs) {  // resistances too far apart for the check to confirm the solution
        check(outputs.error().kind == tn::ErrorKind::Value);
        return 0;
    }
    std::vector<tn::DictItem> inputs;
    inputs.emplace_back(tn::make_str("netlist"), text);
    inputs.emplace_back(tn::make_str("node_a"), tn::make_str(elements->front().first));
    inputs.emplace_back(tn::make_str("node_b"), tn::make_str(elements->front().second));
    const tn::RuntimeValue inputs_dict = tn::make_dict(std::move(inputs));
    check(ee::dc_node_voltages_check(inputs_dict, *outputs).has_value());

    auto pair = ee::thevenin_solve(text, tn::make_str(elements->front().first),
                                   tn::make_str(elements->front().second));
    if (!pair) {
        check(pair.error().kind == tn::ErrorKind::Value);
        return 0;
    }
    std::vector<tn::DictItem> pair_items;
    pair_items.emplace_back(tn::make_str("Vth"), tn::RuntimeValue::floating(pair->vth));
    pair_items.emplace_back(tn::make_str("Rth"), tn::RuntimeValue::floating(pair->rth));
    check(ee::thevenin_norton_check(inputs_dict, tn::make_dict(std::move(pair_items))).has_value());
    return 0;
}
