// Random small circuits with values far apart (1e-30 to 1e30 ohms, volts and amperes, either sign), each
// solved by the program and by modified nodal analysis in exact fractions: an answer that is published
// as solved must agree with the exact one. A value may be published as 0.0 only where it is negligible
// (1e-12) beside the largest of its kind among what it is connected to: a node beside the voltages of
// its own connected part of the circuit (the nodes that resistors and voltage sources join to it
// without passing through ground), a source's current beside the currents at its two nodes. A refusal must be
// the singular sentence exactly where the exact system has no unique solution.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "reference_formulas.hpp"
#include "tn/engine.hpp"

namespace {

using ee_test::ReferenceInputs;

constexpr std::string_view singular_sentence =
    "the system is singular: the equations do not determine every unknown";

struct Element {
    char kind;
    std::string name, first, second;
    double value;
};

std::string netlist_text(const std::vector<Element>& elements) {
    std::string text;
    for (const Element& e : elements) {
        if (!text.empty()) text += "; ";
        text += fmt::format("{} {} {} {:.17g}", e.name, e.first, e.second, e.value);
    }
    return text;
}

// 3 to 6 elements on up to 4 nodes and ground, at least one resistor; values of mantissa 1 to 9.9 and
// exponent -30 to 30. Circuits the reader refuses (no ground, no resistor) are drawn again.
std::vector<Element> random_circuit(std::mt19937_64& random) {
    std::uniform_int_distribution<int> count(3, 6), node(0, 4), kind(0, 9), exponent(-30, 30),
        mantissa(10, 99);
    std::uniform_int_distribution<int> sign(0, 1);
    for (;;) {
        std::vector<Element> elements;
        const int n = count(random);
        int counts[3] = {0, 0, 0};
        bool grounded = false;
        for (int k = 0; k < n; ++k) {
            const int pick = kind(random);
            const int which = pick < 6 ? 0 : pick < 8 ? 1 : 2;
            const char letter = "RVI"[which];
            int a = node(random);
            int b = node(random);
            while (b == a) b = node(random);
            grounded = grounded || a == 0 || b == 0;
            double value = mantissa(random) / 10.0 * std::pow(10.0, exponent(random));
            if (letter != 'R' && sign(random) == 1) value = -value;
            elements.push_back({letter, fmt::format("{}{}", letter, ++counts[which]), std::to_string(a),
                                std::to_string(b), value});
        }
        if (grounded && counts[0] > 0) return elements;
    }
}

std::string request(std::string_view key, const std::string& netlist, std::string_view a = {},
                    std::string_view b = {}) {
    std::string inputs = R"("netlist":)";
    tn::json_append_string(inputs, netlist);
    if (!a.empty()) inputs += fmt::format(R"(,"node_a":"{}","node_b":"{}")", a, b);
    return fmt::format(R"({{"key":"{}","inputs":{{{}}},"target":null}})", key, inputs);
}

double number(const tn::JsonValue& v) {
    return v.is_number() ? tn::json_number_to_double(v.number_text()) : std::nan("");
}

const tn::JsonValue* output(const tn::JsonValue& answer, std::string_view symbol) {
    for (const tn::JsonValue& v : answer.find("values")->items())
        if (v.items()[0].as_string() == symbol) return &v.items()[1];
    return nullptr;
}

// The exact outputs by name ("node_voltages[2]", "source_currents[V1]", "power_delivered", "Vth", ...).
std::map<std::string, double> exact_outputs(std::string_view key, const std::string& netlist,
                                            std::string_view a = {}, std::string_view b = {}) {
    ReferenceInputs in;
    in.texts["netlist"] = netlist;
    in.texts["node_a"] = std::string(a);
    in.texts["node_b"] = std::string(b);
    std::map<std::string, double> values;
    for (const auto& [name, value] : (*ee_test::reference_formula(key))(in))
        values[name] = value.value.to_double();
    return values;
}

// Each node's connected part without ground, by union of the resistors' and voltage sources' terminals.
std::map<std::string, std::string> parts_of(const std::vector<Element>& elements) {
    std::map<std::string, std::string> parent;
    const auto root = [&](std::string k) {
        while (parent.at(k) != k) k = parent.at(k);
        return k;
    };
    for (const Element& e : elements)
        for (const std::string* node : {&e.first, &e.second})
            if (*node != "0") parent.emplace(*node, *node);
    for (const Element& e : elements)
        if (e.kind != 'I' && e.first != "0" && e.second != "0") parent[root(e.first)] = root(e.second);
    std::map<std::string, std::string> part;
    for (const auto& [node, _] : parent) part[node] = root(node);
    return part;
}

bool agrees(double got, double exact, double floor) {
    if (std::fabs(got - exact) <= 1e-9 * std::fabs(exact)) return true;
    return got == 0.0 && std::fabs(exact) <= floor;
}

// What is wrong with the node-voltage answer to one circuit; nothing when it is sound.
std::vector<std::string> node_voltage_faults(const std::vector<Element>& elements) {
    const std::string netlist = netlist_text(elements);
    const auto answer =
        tn::json_read(tn::solve_json(ee::subject_model(), request("dc_node_voltages", netlist)));
    if (!answer) return {"no JSON answer"};
    const auto exact = exact_outputs("dc_node_voltages", netlist);
    const bool determined =
        std::ranges::all_of(exact, [](const auto& kv) { return std::isfinite(kv.second); });
    const std::string outcome = answer->find("outcome")->as_string();
    const std::string& message = answer->find("message")->as_string();
    if (outcome != "SOLVED") {
        if (outcome != "INVALID_INPUT") return {outcome + ": " + message};
        if (!determined)
            return message.find(singular_sentence) != std::string::npos
                       ? std::vector<std::string>{}
                       : std::vector<std::string>{"refused otherwise: " + message};
        if (message.find(singular_sentence) != std::string::npos) return {"well-posed, called singular"};
        // A range sentence (the extreme-inputs walk confirms those against the exact values), or the
        // sentence that the resistances lie too far apart to confirm the answer: refusals, not faults.
        return {};
    }
    if (!determined) return {"solved, though singular"};
    std::vector<std::string> faults;
    const auto part = parts_of(elements);
    std::map<std::string, double> part_scale;
    const auto voltage = [&](const std::string& node) {
        return node == "0" ? 0.0 : exact.at("node_voltages[" + node + "]");
    };
    for (const auto& [node, root] : part)
        part_scale[root] = std::max(part_scale[root], std::fabs(voltage(node)));
    for (const auto& member : output(*answer, "node_voltages")->members()) {
        const double expected = voltage(member.key);
        if (!agrees(number(member.value), expected, 2e-12 * part_scale[part.at(member.key)]))
            faults.push_back(fmt::format("V({}) = {}, exactly {:.17g}", member.key,
                                         tn::json_write(member.value), expected));
    }
    // The largest current through anything at each node.
    std::map<std::string, double> at_node;
    for (const Element& e : elements) {
        const double i = e.kind == 'R'   ? (voltage(e.first) - voltage(e.second)) / e.value
                         : e.kind == 'I' ? e.value
                                         : exact.at("source_currents[" + e.name + "]");
        for (const std::string* node : {&e.first, &e.second})
            at_node[*node] = std::max(at_node[*node], std::fabs(i));
    }
    for (const auto& member : output(*answer, "source_currents")->members()) {
        const auto e = std::ranges::find(elements, member.key, &Element::name);
        const double floor = 2e-12 * std::max(e->first == "0" ? 0.0 : at_node[e->first],
                                              e->second == "0" ? 0.0 : at_node[e->second]);
        const double expected = exact.at("source_currents[" + member.key + "]");
        if (!agrees(number(member.value), expected, floor))
            faults.push_back(fmt::format("I({}) = {}, exactly {:.17g}", member.key,
                                         tn::json_write(member.value), expected));
    }
    const double power = number(*output(*answer, "power_delivered"));
    if (!agrees(power, exact.at("power_delivered"), 0.0))
        faults.push_back(fmt::format("power = {}, exactly {:.17g}", power, exact.at("power_delivered")));
    return faults;
}

// One circuit's faults as one failure under its netlist; 1 when there are any.
int reported(const std::vector<std::string>& faults, const std::string& circuit) {
    if (faults.empty()) return 0;
    std::string all;
    for (const std::string& f : faults) all += "\n  " + f;
    ADD_FAILURE() << circuit << all;
    return 1;
}

TEST(RandomNetlists, SolvedNodeVoltagesAgreeWithExactFractions) {
    std::mt19937_64 random(20261217);
    int wrong = 0;
    for (int k = 0; k < 400; ++k) {
        const std::vector<Element> elements = random_circuit(random);
        wrong += reported(node_voltage_faults(elements), netlist_text(elements));
    }
    EXPECT_EQ(wrong, 0);
}

// What is wrong with the Thevenin answer between two nodes; nothing when it is sound. Vth may be 0.0
// where it is negligible beside the voltages of the terminals' own parts.
std::vector<std::string> thevenin_faults(const std::vector<Element>& elements, const std::string& a,
                                         const std::string& b) {
    const std::string netlist = netlist_text(elements);
    const auto answer =
        tn::json_read(tn::solve_json(ee::subject_model(), request("thevenin_equivalent", netlist, a, b)));
    if (!answer) return {"no JSON answer"};
    const auto exact = exact_outputs("thevenin_equivalent", netlist, a, b);
    const auto open = exact_outputs("dc_node_voltages", netlist);
    const bool determined = std::isfinite(exact.at("Vth")) && std::isfinite(exact.at("Rth"));
    const std::string outcome = answer->find("outcome")->as_string();
    const std::string& message = answer->find("message")->as_string();
    if (outcome != "SOLVED") {
        if (outcome != "INVALID_INPUT") return {outcome + ": " + message};
        if (!determined) return {};
        if (message.find(singular_sentence) != std::string::npos) return {"well-posed, called singular"};
        return {};
    }
    if (!determined) return {"solved, though singular"};
    const auto part = parts_of(elements);
    double scale = 0.0;
    for (const auto& [node, root] : part)
        if ((a != "0" && root == part.at(a)) || (b != "0" && root == part.at(b)))
            scale = std::max(scale, std::fabs(open.at("node_voltages[" + node + "]")));
    std::vector<std::string> faults;
    const double vth = number(*output(*answer, "Vth"));
    const double rth = number(*output(*answer, "Rth"));
    if (!agrees(vth, exact.at("Vth"), 2e-12 * scale))
        faults.push_back(fmt::format("Vth = {}, exactly {:.17g}", vth, exact.at("Vth")));
    if (!agrees(rth, exact.at("Rth"), 0.0))
        faults.push_back(fmt::format("Rth = {}, exactly {:.17g}", rth, exact.at("Rth")));
    return faults;
}

TEST(RandomNetlists, SolvedTheveninPairsAgreeWithExactFractions) {
    std::mt19937_64 random(20261218);
    int wrong = 0;
    for (int k = 0; k < 400; ++k) {
        const std::vector<Element> elements = random_circuit(random);
        std::vector<std::string> nodes;
        for (const Element& e : elements)
            for (const std::string* node : {&e.first, &e.second})
                if (std::ranges::find(nodes, *node) == nodes.end()) nodes.push_back(*node);
        std::uniform_int_distribution<std::size_t> pick(0, nodes.size() - 1);
        const std::string a = nodes[pick(random)];
        std::string b = nodes[pick(random)];
        while (b == a) b = nodes[pick(random)];
        wrong +=
            reported(thevenin_faults(elements, a, b), netlist_text(elements) + " between " + a + " and " + b);
    }
    EXPECT_EQ(wrong, 0);
}

// A netlist as the tests write it: "V1 0 2 8700; R1 4 2 0.00083".
std::vector<Element> elements_of(const std::string& text) {
    std::vector<Element> elements;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find("; ", start), text.size());
        const std::string line = text.substr(start, end - start);
        char name[32], first[32], second[32];
        double value = 0.0;
        EXPECT_EQ(std::sscanf(line.c_str(), "%31s %31s %31s %lf", name, first, second, &value), 4) << line;
        elements.push_back({name[0], name, first, second, value});
        start = end + 2;
    }
    return elements;
}

// Circuits that other seeds drew, each once answered wrong or refused as a defect: the only voltage
// source's current left at a rounding residue of 4.6e-4 A sent round a loop at its node; a node that no
// current reaches, on 5.5e17 ohm to ground beside 7.5e11 V, left at -16 kV, where the refinement's
// measure of its row shrank with the row's terms; 1e-13 ohm behind a source of 0 V and 7.1e-15 ohm in
// series with 4.1 ohm, whose refinements were thrown away whole for one poorly measured step or a
// measure that already called the elimination balanced; a Thevenin voltage of 7.1e-4 V taken as the
// difference of the doubles of two nodes at 1.8e7 V; and one of 3.1e7 V, published as 0.0 beside
// 4.3e20 V, that the check held to its unrounded value.
TEST(RandomNetlists, CircuitsThatOtherSeedsDrew) {
    const std::vector<std::string> node_voltages = {
        "V1 0 2 8700; R1 4 2 0.00083000000000000012; R2 1 2 9.5000000000000005e-05; "
        "I1 4 2 0.00045999999999999996",
        "V1 4 1 750000000000; R1 3 2 5.9e+18; R2 3 2 9400000000; R3 4 2 1800000000; R4 1 0 5.5e+17",
        "V1 2 0 0; R1 2 3 0.0013000000000000002; R2 1 3 1e-13; I1 1 2 1",
        "V1 1 0 0; R1 4 3 4.0999999999999996; R2 4 1 0.0047000000000000002; R3 3 2 7.1000000000000002e-15; "
        "I1 1 2 1",
    };
    for (const std::string& netlist : node_voltages)
        reported(node_voltage_faults(elements_of(netlist)), netlist);
    const struct {
        std::string netlist, a, b;
    } thevenin[] = {
        {"I1 0 1 -9100000000; I2 0 3 -0.00096999999999999994; R1 1 3 0.72999999999999998; R2 0 1 0.002", "3",
         "1"},
        {"R1 0 2 57000000000000000; V1 2 1 -4.3e+20; R2 1 0 7.8999999999999993e+29", "2", "0"},
        {"R1 2 3 0.0013000000000000002; R2 1 3 1e-13; V1 2 0 -86000000", "2", "1"},
        {"I1 4 2 -3.9e+18; V1 1 0 -2.1000000000000001e+24; R1 4 3 4.0999999999999996; R2 4 1 "
         "0.0047000000000000002; I2 0 3 0.012; R3 3 2 7.1000000000000002e-15",
         "2", "1"},
    };
    for (const auto& [netlist, a, b] : thevenin)
        reported(thevenin_faults(elements_of(netlist), a, b), netlist + " between " + a + " and " + b);
}

}  // namespace
