#include "network/node_voltage_outputs.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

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

// Check terms combine by a maximum that keeps a NaN wherever it appears: an
// output that is not a number must fail the check, not be passed over.
double worse(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::nan("");
    return a < b ? b : a;
}

// The runtime's max (first of equals, NaN only in first place), for scales.
double largest(std::initializer_list<double> values) {
    double best = *values.begin();
    for (double v : values)
        if (best < v) best = v;
    return best;
}

tn::Result<double, RuntimeError> exact_sum(const std::vector<double>& values) {
    TN_TRY(auto sum, tn::math_fsum(tn::make_float_list(values)));
    return sum.float_value();
}

ValueResult item(const RuntimeValue& dict, std::string_view key) {
    return tn::value_getitem(dict, tn::make_str(key));
}

// A dict of outputs by Str key, values as doubles; nothing when a key is no Str.
using NamedValues = std::unordered_map<std::string, double>;
tn::Result<std::optional<NamedValues>, RuntimeError> named_values(const RuntimeValue& dict) {
    if (!dict.is(tn::ValueKind::Dict)) return tn::unexpected(RuntimeError::type("a dict is required"));
    NamedValues values;
    for (const auto& [key, value] : tn::dict_pairs(dict)) {
        if (!key.is(tn::ValueKind::Str)) return std::optional<NamedValues>();
        TN_TRY(auto v, tn::value_to_f64(value));
        values[std::string(tn::str_view(key))] = v;
    }
    return std::optional<NamedValues>(std::move(values));
}

template <class Names>
bool same_names(const NamedValues& values, const Names& names) {
    return values.size() == names.size() &&
           std::ranges::all_of(names, [&](const std::string& n) { return values.contains(n); });
}

}  // namespace

tn::ValueResult dc_node_voltages_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto netlist, item(inputs, "netlist"));
    TN_TRY(auto elements, read_netlist(netlist));
    TN_TRY(auto node_voltages, item(outputs, "node_voltages"));
    TN_TRY(auto published_voltages, named_values(node_voltages));
    TN_TRY(auto source_currents, item(outputs, "source_currents"));
    TN_TRY(auto published_currents, named_values(source_currents));
    const RuntimeValue mismatch = RuntimeValue::floating(1.0);
    if (!published_voltages || !published_currents) return mismatch;
    NamedValues& v = *published_voltages;
    v.try_emplace(std::string(ground_node), 0.0);  // a published "0" takes ground's place
    std::vector<std::string> nodes;
    std::unordered_set<std::string_view> seen;
    for (const NetlistElement& e : elements)
        for (const std::string* node : {&e.first, &e.second})
            if (seen.insert(*node).second) nodes.push_back(*node);
    if (!same_names(v, nodes)) return mismatch;
    std::vector<std::string> sources;
    for (const NetlistElement& e : elements)
        if (e.kind == ElementKind::VoltageSource) sources.push_back(e.name);
    if (!same_names(*published_currents, sources)) return mismatch;

    std::unordered_map<std::string, std::vector<double>> leaving;
    double worst = 0.0;
    double absorbed = 0.0;
    for (const NetlistElement& e : elements) {
        const double va = v.at(e.first);
        const double vb = v.at(e.second);
        double i = e.value;
        switch (e.kind) {
            case ElementKind::Resistor:
                i = (va - vb) / e.value;
                absorbed = absorbed + (i * i) * e.value;
                break;
            case ElementKind::VoltageSource: {
                i = published_currents->at(e.name);
                const double deviation = std::fabs((va - vb) - e.value);
                const double q =
                    deviation / largest({std::fabs(e.value), std::fabs(va), std::fabs(vb), 1e-12});
                worst = worse(worst, q);
                break;
            }
            case ElementKind::CurrentSource: break;
        }
        leaving[e.first].push_back(i);
        leaving[e.second].push_back(-i);
    }
    // The circuit's current scale: the largest current, and no less than the
    // largest |Va| + |Vb| over R of a resistor. Rounding leaves every current
    // an error of that order, and where no current flows (a resistor between
    // two nodes at one voltage) the largest current is itself a rounding
    // residue that cannot measure the others.
    double scale = 0.0;
    bool first = true;
    for (const std::string& node : nodes)
        for (double c : leaving[node]) {
            if (first || scale < std::fabs(c)) scale = std::fabs(c);
            first = false;
        }
    for (const NetlistElement& e : elements)
        if (e.kind == ElementKind::Resistor)
            scale = largest({scale, (std::fabs(v.at(e.first)) + std::fabs(v.at(e.second))) / e.value});
    if (scale == 0.0) scale = 1.0;
    for (const std::string& node : nodes) {
        if (node == ground_node) continue;
        const std::vector<double>& currents = leaving[node];
        std::vector<double> magnitudes(currents.size());
        std::ranges::transform(currents, magnitudes.begin(), [](double c) { return std::fabs(c); });
        TN_TRY(auto spread, exact_sum(magnitudes));
        TN_TRY(auto net, exact_sum(currents));
        worst = worse(worst, std::fabs(net) / largest({spread, scale}));
    }
    TN_TRY(auto power_value, item(outputs, "power_delivered"));
    TN_TRY(auto power, tn::value_to_f64(power_value));
    // The balance is measured against the circuit's own power scale as well:
    // where no current flows, rounding leaves a dissipation of 1e-33 W beside a
    // delivered 0.0, which is no error of the outputs.
    double largest_voltage = 0.0;
    for (const auto& [node, voltage] : v) largest_voltage = largest({largest_voltage, std::fabs(voltage)});
    const double power_scale = scale * largest_voltage;
    double power_error = 0.0;
    if (power != 0.0 || absorbed != 0.0)
        power_error = std::fabs(power - absorbed) /
                      largest({std::fabs(power), std::fabs(absorbed), power_scale, 1e-300});
    return RuntimeValue::floating(worse(worst, power_error));
}

}  // namespace ee
