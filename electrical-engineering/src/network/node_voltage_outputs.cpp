// The check trusts nothing of the solver: it reads the netlist again and
// measures each law against a scale of the circuit's own, so that rounding
// residues where no current flows are no error.
#include "network/node_voltage_outputs.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "network/name_index.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

double power_delivered_by_sources(const Netlist& elements, const NodalSolution& solution) {
    double total = 0.0;
    std::size_t source = 0;
    for (const NetlistElement& e : elements) {
        switch (e.kind) {
            case ElementKind::VoltageSource:
                total = total + (-e.value) * solution.source_currents[source++];
                break;
            case ElementKind::CurrentSource:
                total = total + e.value * (*solution.voltage_of(e.second) - *solution.voltage_of(e.first));
                break;
            case ElementKind::Resistor: break;
        }
    }
    return total;
}

namespace {

// The runtime's max (first of equals, NaN only in first place), for scales.
double largest(std::initializer_list<double> values) {
    double best = *values.begin();
    for (double v : values)
        if (best < v) best = v;
    return best;
}

// A published dict by name: the values as doubles under views of the dict's
// own keys, which the kept pairs hold alive.
struct Published {
    std::vector<tn::DictItem> pairs;
    NameIndex names;
    std::vector<double> values;

    void add_if_absent(std::string_view name, double v) {
        if (names.try_emplace(name, values.size()).second) values.push_back(v);
    }
    bool has(std::string_view name) const { return names.find(name).has_value(); }
    double at(std::string_view name) const { return values[*names.find(name)]; }
};

// Nothing when a key is no Str (no node or source has such a name).
tn::Result<std::optional<Published>, RuntimeError> published(const RuntimeValue& dict) {
    if (!dict.is(tn::ValueKind::Dict)) return tn::unexpected(RuntimeError::type("a dict is required"));
    Published p{tn::dict_pairs(dict), {}, {}};
    p.names = NameIndex(p.pairs.size() + 1);
    for (const auto& [key, value] : p.pairs) {
        if (!key.is(tn::ValueKind::Str)) return std::optional<Published>();
        TN_TRY(auto v, tn::value_to_f64(value));
        p.add_if_absent(tn::str_view(key), v);  // a dict's keys are distinct
    }
    return std::optional<Published>(std::move(p));
}

bool same_names(const Published& published, const std::vector<std::string_view>& names) {
    return published.names.size() == names.size() &&
           std::ranges::all_of(names, [&](std::string_view n) { return published.has(n); });
}

// What the circuit laws say of the published outputs, element by element.
struct ElementCurrents {
    std::vector<std::size_t> first, second;  // node indices of each element
    std::vector<double> current;             // from the first node to the second, amperes
    double source_error = 0.0;               // the worst relative miss of a source constraint
    double absorbed = 0.0;                   // watts in the resistors
};

ElementCurrents element_currents(const Netlist& elements, const NodesMet& met,
                                 const std::vector<double>& voltage, const Published& source_currents) {
    ElementCurrents out;
    out.first.reserve(elements.size());
    out.second.reserve(elements.size());
    out.current.reserve(elements.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        const std::size_t a = *met.terminals[k][0];
        const std::size_t b = *met.terminals[k][1];
        const double va = voltage[a];
        const double vb = voltage[b];
        double i = e.value;
        switch (e.kind) {
            case ElementKind::Resistor:
                i = (va - vb) / e.value;
                // 12 V across 1e-300 ohm is 1.44e302 W, but i * i overflows on the way, and across
                // 1e300 ohm it is 1.44e-298 W, where i * i underflows to nothing: where the voltage
                // across is resolved, not a residue of rounding, the power is taken as V * I.
                if ((std::isfinite(i * i) && (i == 0.0 || std::isnormal(i * i))) ||
                    !(std::fabs(va - vb) > 1e-12 * largest({std::fabs(va), std::fabs(vb)})))
                    out.absorbed = out.absorbed + (i * i) * e.value;
                else
                    out.absorbed = out.absorbed + i * (va - vb);
                break;
            case ElementKind::VoltageSource: {
                i = source_currents.at(e.name);
                const double deviation = std::fabs((va - vb) - e.value);
                const double q =
                    deviation / largest({std::fabs(e.value), std::fabs(va), std::fabs(vb), 1e-12});
                out.source_error = max_keeping_nan(out.source_error, q);
                break;
            }
            case ElementKind::CurrentSource: break;
        }
        out.first.push_back(a);
        out.second.push_back(b);
        out.current.push_back(i);
    }
    return out;
}

// How large a node's voltage is as its equations make it: its own, or that
// of a voltage source on it and of the node at the source's other end. A
// node that a source holds near 0 V beside larger ones (0.1 + 0.2 - 0.3) is
// the difference of those larger voltages, and carries their rounding.
// Ground is 0 V by definition, never by a difference.
std::vector<double> voltage_sizes(const Netlist& elements, const ElementCurrents& flows,
                                  const std::vector<double>& voltage, std::size_t ground) {
    std::vector<double> size(voltage.size());
    for (std::size_t node = 0; node < voltage.size(); ++node) size[node] = std::fabs(voltage[node]);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (elements[k].kind != ElementKind::VoltageSource) continue;
        const std::size_t a = flows.first[k];
        const std::size_t b = flows.second[k];
        const double held =
            largest({std::fabs(elements[k].value), std::fabs(voltage[a]), std::fabs(voltage[b])});
        if (a != ground) size[a] = largest({size[a], held});
        if (b != ground) size[b] = largest({size[b], held});
    }
    return size;
}

// The circuit's current scale: the largest current, and no less than the
// largest (|Va| + |Vb|) / R of a resistor, with the voltages as large as
// their equations make them, nor than the current through a resistor across
// a voltage that the solver's cleaning may have published as 0.0 (2.4e-26 V
// beside 12 V in a divider of 1e30 and 2000 ohms). Rounding leaves every current an error of that
// order, and where no current flows (a resistor between two nodes at one
// voltage) the largest current is itself a rounding residue that cannot
// measure the others.
double current_scale(const Netlist& elements, const ElementCurrents& flows,
                     const std::vector<double>& voltage, std::size_t ground) {
    double scale = 0.0;
    for (std::size_t k = 0; k < flows.current.size(); ++k)
        if (k == 0 || scale < std::fabs(flows.current[k])) scale = std::fabs(flows.current[k]);
    const std::vector<double> size = voltage_sizes(elements, flows, voltage, ground);
    // A voltage published as 0.0 beside much larger ones may have been up to this much.
    double cleaned = 0.0;
    for (double v : voltage) cleaned = largest({cleaned, negligible_factor * std::fabs(v)});
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (elements[k].kind == ElementKind::Resistor)
            scale = largest({scale, (size[flows.first[k]] + size[flows.second[k]]) / elements[k].value,
                             cleaned / elements[k].value});
    return scale == 0.0 ? 1.0 : scale;
}

// Kirchhoff's current law at every node but ground: the exact sum of the
// currents leaving it, against their total size or the circuit's scale.
double current_law_error(const ElementCurrents& flows, std::size_t node_count, std::size_t ground,
                         double scale) {
    // The currents leaving each node, in element order, node after node.
    std::vector<std::size_t> start(node_count + 1, 0);
    for (std::size_t k = 0; k < flows.current.size(); ++k) {
        ++start[flows.first[k] + 1];
        ++start[flows.second[k] + 1];
    }
    for (std::size_t node = 0; node < node_count; ++node) start[node + 1] += start[node];
    std::vector<double> leaving(start.back());
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t k = 0; k < flows.current.size(); ++k) {
        leaving[next[flows.first[k]]++] = flows.current[k];
        leaving[next[flows.second[k]]++] = -flows.current[k];
    }
    double worst = 0.0;
    std::vector<double> magnitudes;
    for (std::size_t node = 0; node < node_count; ++node) {
        if (node == ground) continue;
        const std::span<const double> currents(leaving.data() + start[node], start[node + 1] - start[node]);
        magnitudes.clear();
        for (double c : currents) magnitudes.push_back(std::fabs(c));
        const double spread = tn::float_sum_exact(magnitudes);
        const double net = tn::float_sum_exact(currents);
        worst = max_keeping_nan(worst, std::fabs(net) / largest({spread, scale}));
    }
    return worst;
}

// The balance of delivered and absorbed power, measured against the circuit's
// own power scale as well: where no current flows, rounding leaves a
// dissipation of 1e-33 W beside a delivered 0.0, which is no error.
double power_error(double delivered, double absorbed, double power_scale) {
    if (delivered == 0.0 && absorbed == 0.0) return 0.0;
    return std::fabs(delivered - absorbed) /
           largest({std::fabs(delivered), std::fabs(absorbed), power_scale, 1e-300});
}

}  // namespace

tn::ValueResult dc_node_voltages_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto netlist, dict_item(inputs, "netlist"));
    TN_TRY(auto elements, read_netlist(netlist));
    TN_TRY(auto node_voltages, dict_item(outputs, "node_voltages"));
    TN_TRY(auto voltages, published(node_voltages));
    TN_TRY(auto source_currents, dict_item(outputs, "source_currents"));
    TN_TRY(auto currents, published(source_currents));
    const RuntimeValue mismatch = RuntimeValue::floating(1.0);
    if (!voltages || !currents) return mismatch;
    voltages->add_if_absent(ground_node, 0.0);  // a published "0" takes ground's place

    const NodesMet met = nodes_by_appearance(elements, true);
    const std::vector<std::string_view>& nodes = met.names;
    if (!same_names(*voltages, nodes)) return mismatch;
    std::vector<std::string_view> sources;
    sources.reserve(currents->values.size());
    for (const NetlistElement& e : elements)
        if (e.kind == ElementKind::VoltageSource) sources.push_back(e.name);
    if (!same_names(*currents, sources)) return mismatch;

    std::vector<double> voltage;
    voltage.reserve(nodes.size());
    double largest_voltage = 0.0;
    for (std::string_view node : nodes) {
        voltage.push_back(voltages->at(node));
        largest_voltage = largest({largest_voltage, std::fabs(voltage.back())});
    }
    const ElementCurrents flows = element_currents(elements, met, voltage, *currents);
    const auto ground = static_cast<std::size_t>(std::ranges::find(nodes, ground_node) - nodes.begin());
    const double scale = current_scale(elements, flows, voltage, ground);
    const double law_error = current_law_error(flows, nodes.size(), ground, scale);
    TN_TRY(auto power_value, dict_item(outputs, "power_delivered"));
    TN_TRY(auto power, tn::value_to_f64(power_value));
    const double balance = power_error(power, flows.absorbed, scale * largest_voltage);
    return RuntimeValue::floating(max_keeping_nan(max_keeping_nan(flows.source_error, law_error), balance));
}

}  // namespace ee
