// The check trusts nothing of the solver: it takes the circuit from the
// netlist's own reading, never the solver's numbers, and measures each law against a scale of the circuit's
// own, so that rounding residues where no current flows are no error.
#include "network/node_voltage_outputs.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "network/name_index.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

namespace {

// The voltage across an element, with the parts below the voltages' last digit.
Wide across_of(const NetlistElement& e, const NodalSolution& solution) {
    return wide_sub({*solution.voltage_of(e.first), solution.voltage_low_of(e.first)},
                    {*solution.voltage_of(e.second), solution.voltage_low_of(e.second)});
}

// What the resistors absorb, each (Va - Vb)^2 / R: terms that are never negative, so their sum cancels
// nothing. NaN where a term is not finite.
double power_absorbed_by_resistors(const Netlist& elements, const NodalSolution& solution) {
    std::vector<double> terms;
    for (const NetlistElement& e : elements) {
        if (e.kind != ElementKind::Resistor) continue;
        const Wide across = across_of(e, solution);
        const double p = wide_div(across, e.value).hi * across.hi;
        if (!std::isfinite(p)) return std::nan("");
        terms.push_back(p);
    }
    return tn::float_sum_exact(terms);
}

}  // namespace

double power_delivered_by_sources(const Netlist& elements, const NodalSolution& solution) {
    if (solution.exact) return solution.exact_power;
    // Each source's power in two exact parts and the low parts' products, summed exactly: a source
    // on a node at 1e20 V can deliver 2e23 W that another takes back but for 4e6 W, which lie below
    // the last digit of either and only the voltages' low parts carry.
    thread_local std::vector<double> terms;  // space each thread keeps
    terms.clear();
    double size = 0.0;
    const auto add = [&](Wide v) {
        terms.push_back(v.hi);
        terms.push_back(v.lo);
        size += std::fabs(v.hi);
    };
    std::size_t source = 0;
    for (const NetlistElement& e : elements) {
        switch (e.kind) {
            case ElementKind::VoltageSource: {
                const std::size_t k = source++;
                add(two_product(-e.value, solution.source_currents[k]));
                if (k < solution.current_lows.size()) terms.push_back(-e.value * solution.current_lows[k]);
                break;
            }
            case ElementKind::CurrentSource: {
                const Wide across = across_of(e, solution);
                add(two_product(-e.value, across.hi));
                terms.push_back(-e.value * across.lo);
                break;
            }
            case ElementKind::Resistor: break;
        }
    }
    const double delivered = tn::float_sum_exact(terms);
    // Where the sources' powers cancel past the digits they carry (1e50 W delivered and taken back
    // around 1e-15 W through 1000 ohm), what the delivered power is, the resistors absorb.
    if (!(std::fabs(delivered) < 0x1p-40 * size)) return delivered;
    const double absorbed = power_absorbed_by_resistors(elements, solution);
    return std::isnan(absorbed) ? delivered : absorbed;
}

namespace {

// The runtime's max (first of equals, NaN only in first place), for scales.
double largest(std::initializer_list<double> values) {
    double best = *values.begin();
    for (double v : values)
        if (best < v) best = v;
    return best;
}

// The largest |v|, 0.0 for none, a NaN passed over as largest() passes it over after the first place.
// Not inlined: within a caller that calls out after it, the compiler keeps the running maximum in
// memory, one store and load per value.
[[gnu::noinline]] double largest_size(const std::vector<double>& values) {
    double best = 0.0;
    for (const double v : values)
        if (best < std::fabs(v)) best = std::fabs(v);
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
    p.values.reserve(p.pairs.size() + 1);  // ground may join them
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

// The nodes that voltage sources chain together, ground not joining: a
// source's current is what the current law at its far nodes leaves, so it
// carries the rounding of every current there.
NodeGroups source_chains(const Netlist& elements, const ElementCurrents& flows, std::size_t node_count,
                         std::size_t ground) {
    NodeGroups chains(node_count);
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (elements[k].kind == ElementKind::VoltageSource && flows.first[k] != ground &&
            flows.second[k] != ground)
            chains.join(flows.first[k], flows.second[k]);
    return chains;
}

// The resistors whose currents the published voltages do not tell: those
// more than 1e15 times smaller than the largest, where (Va - Vb) / R is made
// of the voltages' rounding (1e-3 V across 1e-20 ohm beside 1e10 ohm; past
// that spread the solver takes them so too), and those with a voltage across
// them below a millionth of the voltages at their ends (2000 A through 1 ohm
// between two nodes at 1e20 V is no digit of either voltage). Only the
// current law of the nodes they join tells their currents.
std::vector<bool> unresolved_resistors(const Netlist& elements, const ElementCurrents& flows,
                                       const std::vector<double>& voltage) {
    constexpr double resolved_factor = 1e-6;
    const double largest_resistance = ee::largest_resistance(elements);
    std::vector<bool> unresolved(elements.size(), false);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (elements[k].kind != ElementKind::Resistor) continue;
        const double va = voltage[flows.first[k]];
        const double vb = voltage[flows.second[k]];
        unresolved[k] = elements[k].value * 1e15 < largest_resistance ||
                        !(std::fabs(va - vb) > resolved_factor * largest({std::fabs(va), std::fabs(vb)}));
    }
    return unresolved;
}

// Each node's current scale: the largest (|Va| + |Vb|) / R of the resistors
// at it, with the voltages as large as their equations make them; for a
// resistor at a node published as 0.0, which the solver's cleaning may have
// made of up to 1e-12 of the largest voltage (2.4e-26 V beside 12 V in a
// divider of 1e30 and 2000 ohms, the last nodes of a deep ladder), the
// largest voltage over R; then the largest of these along each chain of
// voltage sources, and at least the largest current there. Rounding leaves a current
// an error of that order at the nodes it meets and along the sources' chains,
// not elsewhere: one tiny resistor must not make every other node's law blind.
// Where no current flows (a resistor between two nodes at one voltage) the
// largest current is itself a rounding residue that cannot measure the
// others. The resistors marked `left_out` are not counted: the laws of their
// groups never meet their currents.
// What the node scales are made of beside the resistors left out, the same for every set of them: the
// voltages' sizes, the chains of voltage sources and the largest voltage.
struct ScaleBasis {
    std::vector<double> size;
    std::vector<std::size_t> chain;  // each node's chain, as a representative of it
    double largest_voltage = 0.0;
};
ScaleBasis scale_basis(const Netlist& elements, const ElementCurrents& flows,
                       const std::vector<double>& voltage, std::size_t ground) {
    ScaleBasis basis{voltage_sizes(elements, flows, voltage, ground),
                     std::vector<std::size_t>(voltage.size()), 0.0};
    NodeGroups chains = source_chains(elements, flows, voltage.size(), ground);
    for (std::size_t node = 0; node < voltage.size(); ++node) basis.chain[node] = chains.of(node);
    basis.largest_voltage = largest_size(voltage);
    return basis;
}

// Without left_out (null), the scales of every resistor counted. With it, the scales of all again, and
// in `without` those of the resistors not left out, from the same terms in the one pass.
std::vector<double> node_scales(const Netlist& elements, const ElementCurrents& flows,
                                const std::vector<double>& voltage, std::size_t ground,
                                const ScaleBasis& basis, const std::vector<bool>* left_out = nullptr,
                                std::vector<double>* without = nullptr) {
    const std::size_t node_count = voltage.size();
    const std::vector<double>& size = basis.size;
    const double largest_voltage = basis.largest_voltage;
    const auto cleaned = [&](std::size_t node) { return node != ground && voltage[node] == 0.0; };
    const std::vector<std::size_t>& chain = basis.chain;
    thread_local std::vector<double> chain_scale, chain_scale_without;  // space each thread keeps
    chain_scale.assign(node_count, 0.0);
    if (left_out != nullptr) chain_scale_without.assign(node_count, 0.0);
    const auto raise = [&](std::vector<double>& scales, std::size_t node, double v) {
        const std::size_t c = chain[node];
        scales[c] = largest({scales[c], v});
    };
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const std::size_t a = flows.first[k];
        const std::size_t b = flows.second[k];
        double v = std::fabs(flows.current[k]);
        const bool resistor = elements[k].kind == ElementKind::Resistor;
        if (resistor) {
            v = largest({v, (size[a] + size[b]) / elements[k].value});
            if (cleaned(a) || cleaned(b)) v = largest({v, largest_voltage / elements[k].value});
        }
        raise(chain_scale, a, v);
        raise(chain_scale, b, v);
        if (left_out != nullptr && !(resistor && (*left_out)[k])) {
            raise(chain_scale_without, a, v);
            raise(chain_scale_without, b, v);
        }
    }
    std::vector<double> scale(node_count);
    for (std::size_t node = 0; node < node_count; ++node) scale[node] = chain_scale[chain[node]];
    if (left_out != nullptr) {
        without->resize(node_count);
        for (std::size_t node = 0; node < node_count; ++node)
            (*without)[node] = chain_scale_without[chain[node]];
    }
    return scale;
}

// The currents leaving each node, in element order, and their exact sum and the exact sum of their
// sizes: what the current law of every node is judged by, and that of a group of one node too.
struct NodeSums {
    std::vector<double> spread, net;
};
NodeSums node_sums(const ElementCurrents& flows, std::size_t node_count, std::size_t ground) {
    // The currents leaving each node, node after node, in space each thread keeps.
    thread_local std::vector<std::size_t> start, next;
    thread_local std::vector<double> leaving, magnitudes;
    start.assign(node_count + 1, 0);
    for (std::size_t k = 0; k < flows.current.size(); ++k) {
        ++start[flows.first[k] + 1];
        ++start[flows.second[k] + 1];
    }
    for (std::size_t node = 0; node < node_count; ++node) start[node + 1] += start[node];
    leaving.resize(start.back());
    next.assign(start.begin(), start.end() - 1);
    for (std::size_t k = 0; k < flows.current.size(); ++k) {
        leaving[next[flows.first[k]]++] = flows.current[k];
        leaving[next[flows.second[k]]++] = -flows.current[k];
    }
    NodeSums sums{std::vector<double>(node_count, 0.0), std::vector<double>(node_count, 0.0)};
    for (std::size_t node = 0; node < node_count; ++node) {
        if (node == ground) continue;
        const std::span<const double> currents(leaving.data() + start[node], start[node + 1] - start[node]);
        magnitudes.clear();
        for (double c : currents) magnitudes.push_back(std::fabs(c));
        sums.spread[node] = tn::float_sum_exact(magnitudes);
        sums.net[node] = tn::float_sum_exact(currents);
    }
    return sums;
}

// Kirchhoff's current law at every node but ground: the exact sum of the
// currents leaving it, against their total size or the node's scale.
double current_law_error(const NodeSums& sums, std::size_t ground, const std::vector<double>& scale) {
    double worst = 0.0;
    for (std::size_t node = 0; node < scale.size(); ++node) {
        if (node == ground) continue;
        worst = max_keeping_nan(
            worst, std::fabs(sums.net[node]) / largest({sums.spread[node], scale[node], 1e-300}));
    }
    return worst;
}

// The current law of each group of nodes that the unresolved resistors
// join, ground's group aside: the sum of the node laws, in which
// those currents cancel. Without it a source feeding 1e-20 ohm could carry
// any current within the rounding of (Va - Vb) / 1e-20 and pass, and a node
// whose 1e20-ohm neighbour at 1e33 V rounds to a current of 1e-3 A could
// have its 1e3 A wrong in the ninth digit. A group is judged by the
// currents that cross into it, unless those are only voltage sources'
// currents at the rounding of the currents inside (a branch hung on a
// source, no current flowing): such residues measure nothing, and the group
// is judged as its nodes are, by `node_scale`.
// node_sums: each node's, which a group of that node alone crosses with the same currents in the same order.
// unresolved: the resistors unresolved_resistors finds, some of them; scale: the node scales without
// them.
double group_law_error(const Netlist& elements, const ElementCurrents& flows, std::size_t ground,
                       const std::vector<bool>& unresolved, const std::vector<double>& node_scale,
                       const std::vector<double>& scale, const NodeSums& node_sums) {
    constexpr double residue_factor = 0x1p-40;
    const std::size_t node_count = node_scale.size();
    // Its work space is kept per thread.
    thread_local NodeGroups groups;
    groups.reset(node_count);
    for (std::size_t k = 0; k < elements.size(); ++k)
        if (unresolved[k]) groups.join(flows.first[k], flows.second[k]);
    // Each node's group, looked up once: every loop below reads it per element or per node.
    thread_local std::vector<std::size_t> group_of;
    group_of.resize(node_count);
    thread_local std::vector<std::size_t> members;  // per group, how many nodes it has
    members.assign(node_count, 0);
    for (std::size_t node = 0; node < node_count; ++node) ++members[group_of[node] = groups.of(node)];
    thread_local std::vector<double> group_scale, inner_scale;
    group_scale.assign(node_count, 0.0);
    inner_scale.assign(node_count, 0.0);
    for (std::size_t node = 0; node < node_count; ++node) {
        const std::size_t g = group_of[node];
        group_scale[g] = largest({group_scale[g], scale[node]});
        inner_scale[g] = largest({inner_scale[g], node_scale[node]});
    }
    // The currents crossing out of each group, in element order, group after group in one array, in
    // space each thread keeps.
    thread_local std::vector<std::size_t> start, next;
    thread_local std::vector<double> leaving, magnitudes;
    start.assign(node_count + 1, 0);
    for (std::size_t k = 0; k < flows.current.size(); ++k) {
        const std::size_t a = group_of[flows.first[k]];
        const std::size_t b = group_of[flows.second[k]];
        if (a == b) continue;
        ++start[a + 1];
        ++start[b + 1];
    }
    for (std::size_t g = 0; g < node_count; ++g) start[g + 1] += start[g];
    leaving.resize(start.back());
    next.assign(start.begin(), start.end() - 1);
    thread_local std::vector<char> crossed_for_real;
    crossed_for_real.assign(node_count, 0);
    for (std::size_t k = 0; k < flows.current.size(); ++k) {
        const std::size_t a = group_of[flows.first[k]];
        const std::size_t b = group_of[flows.second[k]];
        if (a == b) continue;  // within one group: its current cancels
        leaving[next[a]++] = flows.current[k];
        leaving[next[b]++] = -flows.current[k];
        // A resistor's and a current source's currents are the circuit's own; a voltage source's is an
        // output.
        const ElementKind kind = elements[k].kind;
        for (const std::size_t g : {a, b})
            crossed_for_real[g] = crossed_for_real[g] || kind == ElementKind::Resistor ||
                                  (kind == ElementKind::CurrentSource && flows.current[k] != 0.0) ||
                                  !(std::fabs(flows.current[k]) <= residue_factor * inner_scale[g]);
    }
    for (std::size_t g = 0; g < node_count; ++g)
        if (!crossed_for_real[g]) group_scale[g] = largest({group_scale[g], inner_scale[g]});
    const std::size_t ground_group = group_of[ground];
    double worst = 0.0;
    for (std::size_t g = 0; g < node_count; ++g) {
        if (g == ground_group || group_of[g] != g || start[g] == start[g + 1]) continue;
        double spread = node_sums.spread[g];
        double net = node_sums.net[g];
        if (members[g] > 1) {
            const std::span<const double> crossing(leaving.data() + start[g], start[g + 1] - start[g]);
            magnitudes.clear();
            for (double c : crossing) magnitudes.push_back(std::fabs(c));
            spread = tn::float_sum_exact(magnitudes);
            net = tn::float_sum_exact(crossing);
        }
        worst = max_keeping_nan(worst, std::fabs(net) / largest({spread, group_scale[g], 1e-300}));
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
    TN_TRY(auto read, read_netlist_shared(netlist));
    const Netlist& elements = *read;
    TN_TRY(auto node_voltages, dict_item(outputs, "node_voltages"));
    TN_TRY(auto voltages, published(node_voltages));
    TN_TRY(auto source_currents, dict_item(outputs, "source_currents"));
    TN_TRY(auto currents, published(source_currents));
    const RuntimeValue mismatch = RuntimeValue::floating(1.0);
    if (!voltages || !currents) return mismatch;
    voltages->add_if_absent(ground_node, 0.0);  // a published "0" takes ground's place

    const std::shared_ptr<const NodesMet> met_once = nodes_met_with_ground(elements);
    const NodesMet& met = *met_once;
    const std::vector<std::string_view>& nodes = met.names;
    // Each node's published voltage, found once: the names must be the dict's keys, every one of them.
    if (voltages->names.size() != nodes.size()) return mismatch;
    std::vector<double> voltage;
    voltage.reserve(nodes.size());
    for (std::string_view node : nodes) {
        const auto place = voltages->names.find(node);
        if (!place) return mismatch;
        voltage.push_back(voltages->values[*place]);
    }
    std::vector<std::string_view> sources;
    sources.reserve(currents->values.size());
    for (const NetlistElement& e : elements)
        if (e.kind == ElementKind::VoltageSource) sources.push_back(e.name);
    if (!same_names(*currents, sources)) return mismatch;

    const double largest_voltage = largest_size(voltage);
    const ElementCurrents flows = element_currents(elements, met, voltage, *currents);
    const auto ground = static_cast<std::size_t>(std::ranges::find(nodes, ground_node) - nodes.begin());
    const ScaleBasis basis = scale_basis(elements, flows, voltage, ground);
    const std::vector<bool> unresolved = unresolved_resistors(elements, flows, voltage);
    const bool any_unresolved = std::ranges::find(unresolved, true) != unresolved.end();
    std::vector<double> scales_without;  // the node scales without the unresolved resistors, where some are
    const std::vector<double> scales = node_scales(elements, flows, voltage, ground, basis,
                                                   any_unresolved ? &unresolved : nullptr, &scales_without);
    const NodeSums sums = node_sums(flows, nodes.size(), ground);
    const double group_error =
        any_unresolved ? group_law_error(elements, flows, ground, unresolved, scales, scales_without, sums)
                       : 0.0;
    const double law_error = max_keeping_nan(current_law_error(sums, ground, scales), group_error);
    TN_TRY(auto power_value, dict_item(outputs, "power_delivered"));
    TN_TRY(auto power, tn::value_to_f64(power_value));
    double current_scale = 0.0;  // the circuit's, for its power
    for (double v : scales) current_scale = largest({current_scale, v});
    if (current_scale == 0.0) current_scale = 1.0;
    const double balance = power_error(power, flows.absorbed, current_scale * largest_voltage);
    return RuntimeValue::floating(max_keeping_nan(max_keeping_nan(flows.source_error, law_error), balance));
}

}  // namespace ee
