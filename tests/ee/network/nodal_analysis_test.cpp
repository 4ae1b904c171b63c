// Modified nodal analysis on netlists: node voltages and source currents as the doubles nearest the
// exact solution (python3's fractions on the same circuits), the order of nodes, singular circuits,
// and a circuit solved with a variant that gives bit for bit what two separate solves give.
#include "network/nodal_analysis.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "network/netlist_reader.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace {

std::string solved_text(std::string_view netlist) {
    auto elements = ee::read_netlist(tn::make_str(netlist));
    if (!elements) return "unread: " + elements.error().message;
    auto solution = ee::mna_solve(*elements);
    if (!solution) return "refused: " + solution.error().message;
    return tn::value_repr(ee::nodal_voltages_dict(*solution, true)) + " " +
           tn::value_repr(ee::nodal_currents_dict(*solution));
}

struct SolveCase {
    const char* netlist;
    const char* expected;  // repr of the voltages (ground first) and of the source currents
};

// The expected digits: the exact solution (python3's fractions on the same
// circuits) to the nearest double. The elimination alone once gave 0.5 as
// 0.5000000000000001; each solve is now refined against the circuit's own
// equations in doubled precision, so its last bit is the exact one.
TEST(NodalAnalysis, VoltagesCurrentsAndNodeOrder) {
    const SolveCase cases[] = {
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "{'0': 0.0, '1': 12.0, '2': 8.0} {'V1': -0.004}"},
        {"V1 2 0 5; R1 2 1 10; R2 1 0 10", "{'0': 0.0, '1': 2.5, '2': 5.0} {'V1': -0.25}"},
        {"I1 0 1 0.01; R1 1 0 100; R2 1 2 200; R3 2 0 300",
         "{'0': 0.0, '1': 0.8333333333333334, '2': 0.5} {}"},
        {"I1 1 0 1; R1 1 0 5", "{'0': 0.0, '1': -5.0} {}"},
        {"R1 10 0 1; R2 2 10 1; R3 a 2 1; R4 B a 1",
         "{'0': 0.0, '2': 0.0, '10': 0.0, 'B': 0.0, 'a': 0.0} {}"},
        {"R1 1 0 5; R2 01 0 5; V1 01 0 3", "{'0': 0.0, '1': 0.0, '01': 3.0} {'V1': -0.6}"},
        // Node 3's rounding residue is cleaned, and with it no current flows:
        // the source currents, all residues, are 0.
        {"V1 1 0 0.1; V2 2 1 0.2; V3 2 3 0.3; R1 3 0 1",
         "{'0': 0.0, '1': 0.1, '2': 0.30000000000000004, '3': 0.0} {'V1': 0.0, 'V2': 0.0, 'V3': 0.0}"},
        // A current source of 0 A drives nothing either.
        {"V1 1 0 0.1; V2 2 1 0.2; V3 2 3 0.3; R1 3 0 1; I1 3 0 0",
         "{'0': 0.0, '1': 0.1, '2': 0.30000000000000004, '3': 0.0} {'V1': 0.0, 'V2': 0.0, 'V3': 0.0}"},
        // Resistances far from 1 ohm: only in ohms are the pivots small.
        {"V1 1 0 12; R1 1 2 1e13; R2 2 0 1e13", "{'0': 0.0, '1': 12.0, '2': 6.0} {'V1': -6e-13}"},
        {"V1 1 0 12; R1 1 0 1e-6", "{'0': 0.0, '1': 12.0} {'V1': -12000000.0}"},
        // An overflow is not cleaned away beside itself: the current's infinity stays, while node 1
        // keeps the 1e308 V its source holds it at.
        {"V1 1 0 1e308; R1 1 0 1e-308", "{'0': 0.0, '1': 1e+308} {'V1': -inf}"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000; I1 2 0 0", "{'0': 0.0, '1': 12.0, '2': 8.0} {'V1': -0.004}"},
        {"V1 1 0 10; R1 1 2 0.1; R2 2 3 0.7; R3 3 0 0.3; R4 2 0 1.1; I1 3 1 0.37; V2 3 4 2.5; R5 4 0 0.9",
         "{'0': 0.0, '1': 10.0, '2': 8.38901024590164, '3': 2.4505430327868853, '4': "
         "-0.04945696721311473} {'V1': -15.739897540983605, 'V2': -0.0549521857923497}"},
        // The runtime's isdigit() takes ASCII digits only: other scripts' digits
        // and superscripts are names, after every number, by code point.
        {"R1 ١ 0 5; R2 2 0 5; V1 2 ١ 1; R3 ٠٠ 0 1",
         "{'0': 0.0, '2': 0.5, '٠٠': 0.0, '١': -0.5} {'V1': -0.1}"},
        {"R1 ² 0 5; R2 ² 1 5", "{'0': 0.0, '1': 0.0, '²': 0.0} {}"},
        {"V1 1 0 12; R1 1 2 1000; R2 3 4 2000",
         "refused: the system is singular: the equations do not determine every unknown"},
        {"V1 1 0 5; V2 1 0 5; R1 1 0 10",
         "refused: the system is singular: the equations do not determine every unknown"},
        {"I1 0 1 1; R1 2 0 10",
         "refused: the system is singular: the equations do not determine every unknown"},
        // Numbers of different lengths, met out of order: by value, not by their text.
        {"V1 10 0 4; R1 10 9 1; R2 9 100 1; R3 100 0 2",
         "{'0': 0.0, '9': 3.0, '10': 4.0, '100': 2.0} {'V1': -1.0}"},
        {"R1 0 25 5; R2 25 3 5; V1 3 0 2; R3 3 124 1; R4 124 0 1",
         "{'0': 0.0, '3': 2.0, '25': 1.0, '124': 1.0} {'V1': -1.2}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.netlist);
        EXPECT_EQ(solved_text(c.netlist), c.expected);
    }
}

// Bit for bit what two separate solves give, whether the variant shares the
// circuit's elimination or not: the Thevenin core leans on this.
std::string pair_text(const ee::NodalSolution& s) {
    return tn::value_repr(ee::nodal_voltages_dict(s, false)) + " " +
           tn::value_repr(ee::nodal_currents_dict(s));
}

std::string solved_text(const ee::Netlist& elements) {
    auto solution = ee::mna_solve(elements);
    return solution ? pair_text(*solution) : "refused: " + solution.error().message;
}

TEST(NodalAnalysis, PairMatchesTwoSolves) {
    struct PairCase {
        const char* netlist;
        const char* variant;
    };
    const PairCase cases[] = {
        // Source values and current sources differ: one elimination.
        {"V1 1 0 10; R1 1 2 0.1; R2 2 3 0.7; R3 3 0 0.3; R4 2 0 1.1; I1 3 1 0.37; V2 3 4 2.5; R5 4 0 0.9",
         "V1 1 0 0; R1 1 2 0.1; R2 2 3 0.7; R3 3 0 0.3; R4 2 0 1.1; V2 3 4 0; R5 4 0 0.9; I9 0 2 1"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000; It 0 2 1"},
        // Equal keys "1" and "01" ordered by first appearance: the variant numbers them otherwise.
        {"R1 01 0 5; R2 1 0 5; V1 1 01 3", "V1 1 01 0; R1 01 0 5; R2 1 0 5; It 0 1 1"},
        // The variant meets the same nodes in another order, or lacks one.
        {"R1 1 2 1000; V1 1 0 12; R2 2 0 2000; R3 10 2 7",
         "V1 1 0 0; R1 1 2 1000; R2 2 0 2000; R3 10 2 7; It 0 10 1"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000; R3 2 3 5", "V1 1 0 0; R1 1 2 1000; R2 2 0 2000"},
        // A node of the variant's own, another resistor, a source on other nodes.
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000; R3 2 5 10"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "V1 1 0 12; R1 1 2 1000; R2 2 0 2001"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "V1 2 0 12; R1 1 2 1000; R2 2 0 2000"},
        // Refusals come in the order of the two solves.
        {"V1 1 0 12; R1 1 2 1000; R2 3 4 2000", "V1 1 0 0; R1 1 2 1000; R2 3 4 2000"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000; I1 7 8 1"},
    };
    // The circuit as read alone, and as the body and its check share it.
    for (const auto& c : cases)
        for (bool shared : {false, true}) {
            SCOPED_TRACE(std::string(c.netlist) + " / " + c.variant + (shared ? " (shared)" : ""));
            auto elements = ee::read_netlist(tn::make_str(c.netlist));
            auto variant = ee::read_netlist(tn::make_str(c.variant));
            ASSERT_TRUE(elements && variant);
            auto shared_read = ee::read_netlist_shared(tn::make_str(c.netlist));
            ASSERT_TRUE(shared_read);
            const ee::Netlist& circuit = shared ? **shared_read : *elements;
            const auto is_refusal = [](const std::string& text) { return text.rfind("refused", 0) == 0; };
            std::string expected = solved_text(*elements);
            if (!is_refusal(expected)) {
                const std::string second = solved_text(*variant);
                expected = is_refusal(second) ? second : expected + " / " + second;
            }
            for (int again = 0; again < 2; ++again) {  // the second time with the numbering kept
                auto pair = ee::mna_solve_pair(circuit, *variant);
                const std::string got = pair ? pair_text(pair->first) + " / " + pair_text(pair->second)
                                             : "refused: " + pair.error().message;
                EXPECT_EQ(got, expected);
            }
        }
}

// A random circuit's elements on nodes 0 to `nodes`: a resistor from each node to the one before, so that
// every node reaches ground, then 1 to 20 elements between random nodes, six in ten resistors, two in ten
// voltage sources and two current sources. add(kind, a, b) takes each, kind 0, 1, 2 for R, V, I.
template <class Add>
void add_random_mesh(std::mt19937_64& random, int nodes, const Add& add) {
    std::uniform_int_distribution<int> kind(0, 9), node(0, nodes), count(1, 20);
    for (int k = 1; k <= nodes; ++k) add(0, k, k - 1);
    for (int k = count(random); k > 0; --k) {
        const int pick = kind(random);
        const int a = node(random);
        int b = node(random);
        while (b == a) b = node(random);
        add(pick < 6 ? 0 : pick < 8 ? 1 : 2, a, b);
    }
}

// The pair on random circuits as the Thevenin body and its check build their variants: the sources set
// to zero with a test current between two nodes, and every source kept with one. Ladders up to 40
// stages deep (whose far nodes need several corrections of the refinement), and circuits of up to 40
// elements on 20 nodes, values 1e-3 to 1e6, a few of them 1e-12 or 1e12 (beyond what one elimination
// shares, so solved apart). Bit for bit, each solution as the circuit's or the variant's own solve
// gives it.
TEST(NodalAnalysis, PairMatchesTwoSolvesOnRandomCircuits) {
    std::mt19937_64 random(1712);
    std::uniform_int_distribution<int> kind(0, 9), exponent(-3, 6), mantissa(10, 99), wide(0, 19);
    const auto value = [&] {
        const int e = wide(random) == 0 ? (kind(random) < 5 ? -12 : 12) : exponent(random);
        return std::to_string(mantissa(random)) + "e" + std::to_string(e - 1);
    };
    for (int round = 0; round < 120; ++round) {
        std::vector<std::array<std::string, 4>> elements;  // name, first, second, value
        int counts[3] = {0, 0, 0};
        const auto add = [&](int which, int a, int b) {
            const char letter = "RVI"[which];
            elements.push_back({letter + std::to_string(++counts[which]), std::to_string(a),
                                std::to_string(b), (which == 1 && kind(random) < 3 ? "-" : "") + value()});
        };
        int nodes = 0;
        if (round % 2 == 0) {
            const int stages = 2 + round % 39;
            add(1, 1, 0);
            for (int k = 1; k <= stages; ++k) {
                add(0, k, k + 1);
                add(0, k + 1, 0);
            }
            nodes = stages + 1;
        } else {
            nodes = 2 + round % 19;
            add_random_mesh(random, nodes, add);
        }
        std::uniform_int_distribution<int> terminal(1, nodes);
        const std::string a = std::to_string(terminal(random));
        const std::string b = round % 3 == 0 ? "0" : std::to_string(terminal(random));
        std::string netlist, dead_sources, dead_resistors, kept;
        for (const auto& [name, first, second, v] : elements) {
            const std::string element = name + " " + first + " " + second + " ";
            netlist += (netlist.empty() ? "" : "; ") + element + v;
            kept += element + v + "; ";
            if (name[0] == 'V') dead_sources += element + "0; ";
            if (name[0] == 'R') dead_resistors += element + v + "; ";
        }
        const std::string test = "It " + b + " " + a + " 1";
        for (const std::string& variant_text : {dead_sources + dead_resistors + test, kept + test}) {
            SCOPED_TRACE(netlist + " / " + variant_text);
            auto elements_read = ee::read_netlist(tn::make_str(netlist));
            auto variant = ee::read_netlist(tn::make_str(variant_text));
            if (!elements_read || !variant) continue;  // a terminal shorted to itself
            std::string expected = solved_text(*elements_read);
            if (expected.rfind("refused", 0) != 0) {
                const std::string second = solved_text(*variant);
                expected = second.rfind("refused", 0) == 0 ? second : expected + " / " + second;
            }
            auto shared_read = ee::read_netlist_shared(tn::make_str(netlist));
            ASSERT_TRUE(shared_read);
            const ee::Netlist* alone = &*elements_read;
            for (const ee::Netlist* circuit : {alone, shared_read->get()}) {
                auto pair = ee::mna_solve_pair(*circuit, *variant);
                EXPECT_EQ(pair ? pair_text(pair->first) + " / " + pair_text(pair->second)
                               : "refused: " + pair.error().message,
                          expected);
            }
        }
    }
}

// A solution's voltages and their low parts, bit for bit.
std::string voltage_bits(const ee::NodalSolution& s) {
    std::string text;
    for (std::size_t k = 0; k < s.voltages.size(); ++k)
        text += fmt::format("{}={:a}+{:a} ", s.node_names()[k], s.voltages[k], s.voltage_lows[k]);
    return text;
}

// The circuit beside its test variant, solved without building the variant, gives bit for bit what the
// pair gives on the variant built: both variants, terminals on ground, on nodes of no element but a
// current source, on names that are no node, and on nodes that sort alike ("1" and "01"), with ladders
// and random circuits of values 1e-3 to 1e6, a few 1e-12 or 1e12.
TEST(NodalAnalysis, TestCurrentPairMatchesTheBuiltVariant) {
    struct TestCase {
        std::string netlist, a, b;
    };
    std::vector<TestCase> cases = {
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "2", "0"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "0", "2"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "2", "7"},
        {"R1 1 2 1000; I1 0 1 0.5; R2 2 0 2000; I2 3 0 1; R3 3 0 5", "2", "0"},
        {"R1 1 2 1000; I1 0 1 0.5; R2 2 0 2000; I2 3 0 1; R3 3 2 5", "3", "0"},
        {"R1 1 2 1000; I1 0 4 0.5; R2 2 0 2000; R3 4 0 5", "2", "0"},
        {"R1 1 0 5; R2 01 0 5; V1 01 0 3; R3 1 01 2", "1", "01"},
        {"V1 1 0 0.1; V2 2 1 0.2; V3 2 3 0.3; R1 3 0 1", "3", "1"},
        {"V1 1 0 12; R1 1 2 1e-13; R2 2 0 2000", "2", "0"},
        {"V1 1 0 1e308; R1 1 2 1e-308; R2 2 0 1", "2", "0"},
        {"V1 a 0 5; R1 a b 10; R2 b 0 10; I1 b a 1e-3", "b", "a"},
        {"V1 1 0 12; R1 1 2 1000; R2 3 4 2000", "2", "0"},
    };
    std::mt19937_64 random(1217);
    std::uniform_int_distribution<int> kind(0, 9), exponent(-3, 6), mantissa(10, 99), wide(0, 19);
    for (int round = 0; round < 60; ++round) {
        int counts[3] = {0, 0, 0};
        std::string netlist;
        const auto add = [&](int which, int a, int b) {
            const int e = wide(random) == 0 ? (kind(random) < 5 ? -12 : 12) : exponent(random);
            const bool negative = which != 0 && kind(random) < 3;
            netlist += fmt::format("{}{}{} {} {} {}{}e{}", netlist.empty() ? "" : "; ", "RVI"[which],
                                   ++counts[which], a, b, negative ? "-" : "", mantissa(random), e - 1);
        };
        const int nodes = 2 + round % 23;
        if (round % 2 == 0) {
            add(1, 1, 0);
            for (int k = 1; k < nodes; ++k) {
                add(0, k, k + 1);
                add(kind(random) < 8 ? 0 : 2, k + 1, 0);
            }
        } else {
            add_random_mesh(random, nodes, add);
        }
        std::uniform_int_distribution<int> terminal(1, nodes);
        const std::string a = std::to_string(terminal(random));
        cases.push_back({netlist, a, round % 3 == 0 ? "0" : std::to_string(terminal(random))});
    }
    const auto text = [](const auto& pair) {
        return pair ? voltage_bits(pair->first) + "/ " + voltage_bits(pair->second)
                    : "refused: " + pair.error().message;
    };
    for (const TestCase& c : cases) {
        auto shared = ee::read_netlist_shared(tn::make_str(c.netlist));
        ASSERT_TRUE(shared);
        const ee::Netlist& circuit = **shared;
        for (const ee::TestVariant variant : {ee::TestVariant::SourcesDead, ee::TestVariant::SourcesKept}) {
            SCOPED_TRACE(c.netlist + " between " + c.a + " and " + c.b);
            const ee::TestCurrent test{"Itest", c.b, c.a, 1.0};
            ee::Netlist built;
            auto expected = ee::mna_solve_pair(circuit, ee::test_variant(circuit, variant, test, built),
                                               ee::SolvedParts::Voltages);
            EXPECT_EQ(text(ee::mna_solve_with_test(circuit, variant, test)), text(expected));
        }
    }
}

// Each thread keeps one work space for its systems, and a system clears, when it ends, only what its
// stamps and its elimination may have written. A circuit solved after others of other sizes, whose
// eliminations fill every entry, swap rows or stop part way (a resistance of 0 met while stamping, a
// pivot that vanishes beside the others), gives bit for bit what it gives on a thread of its own.
TEST(NodalAnalysis, ASolveAfterOthersOnItsThreadIsTheSolveAlone) {
    // Twelve nodes, each joined to every other: the elimination fills the whole matrix.
    std::string full = "V1 1 0 5; I1 0 7 0.01";
    for (int i = 1, k = 0; i <= 12; ++i)
        for (int j = i + 1; j <= 12; ++j)
            full += fmt::format("; R{} {} {} {}", ++k, i, j, (i * 7 + j * 3) % 17 + 1);
    std::string ladder = "V1 1 0 10";
    for (int k = 1; k <= 30; ++k)
        ladder += fmt::format("; R{} {} {} 1000; R{} {} 0 2000", 2 * k - 1, k, k + 1, 2 * k, k + 1);
    const std::vector<std::string> others = {
        full,
        "V1 1 0 10; V2 4 0 -3; V3 2 3 1; R1 1 2 1; R2 3 4 2; R3 2 0 3; R4 3 0 4; R5 4 5 5; R6 5 0 6",
        "V1 1 0 12; R1 1 2 1000; R2 2 3 0; R3 3 0 5",
        "V1 1 0 1; R1 1 2 6.5e-18; R2 2 0 8.7e-4; R3 2 3 1; R4 3 0 2",
        ladder,
    };
    const std::vector<std::string> solved = {
        "V1 1 0 12; R1 1 2 1000; R2 2 0 2000",
        "V1 1 0 10; I1 0 3 0.002; R1 1 2 1000; R2 2 0 2000; R3 2 3 500; R4 3 0 1500",
        ladder,
        full,
    };
    const auto bits = [](const std::string& netlist) {
        auto elements = ee::read_netlist(tn::make_str(netlist));
        if (!elements) return "unread: " + elements.error().message;
        auto alone = ee::mna_solve(*elements);
        std::string text =
            alone ? voltage_bits(*alone) + pair_text(*alone) : "refused: " + alone.error().message;
        const ee::TestCurrent test{"Itest", "0", "2", 1.0};
        for (const ee::TestVariant variant : {ee::TestVariant::SourcesDead, ee::TestVariant::SourcesKept}) {
            auto pair = ee::mna_solve_with_test(*elements, variant, test);
            text += pair ? " / " + voltage_bits(pair->first) + "/ " + voltage_bits(pair->second)
                         : " / refused: " + pair.error().message;
        }
        return text;
    };
    for (const std::string& netlist : solved) {
        SCOPED_TRACE(netlist);
        std::string alone, after_others;
        std::thread([&] { alone = bits(netlist); }).join();
        std::thread([&] {
            for (const std::string& other : others) bits(other);
            after_others = bits(netlist);
        }).join();
        EXPECT_EQ(after_others, alone);
    }
}

// Numbers without leading zeros are numbered apart from the other names: the order of first
// appearance and each terminal's place must still be one lookup by the whole name would give, with
// "01" and "1", numbers past any table and other scripts' digits among them.
TEST(NodalAnalysis, NodesByAppearanceNameEachNodeOnce) {
    const char* const netlists[] = {
        "V1 1 0 10; R1 1 2 1000; R2 2 0 2000; R3 2 3 5; R4 3 0 7",
        "R1 01 0 5; R2 1 0 5; V1 1 01 3; R3 001 1 2",
        "R1 999999 0 1; R2 1000000 999999 2; R3 7 1000000 3; R4 7 0 4",
        "R1 a 0 1; R2 a 12 2; R3 12 b 3; R4 b 0 4; I1 0 12 1",
        "R1 ١ 0 5; R2 2 0 5; V1 2 ١ 1; R3 ٠٠ 0 1; R4 2 ٠٠ 3",
    };
    for (const char* netlist : netlists)
        for (bool with_ground : {false, true}) {
            SCOPED_TRACE(std::string(netlist) + (with_ground ? " (with ground)" : ""));
            auto elements = ee::read_netlist(tn::make_str(netlist));
            ASSERT_TRUE(elements);
            std::map<std::string, std::size_t> place;
            std::vector<std::string> names;
            std::vector<std::array<std::optional<std::size_t>, 2>> terminals;
            for (const ee::NetlistElement& e : *elements) {
                std::array<std::optional<std::size_t>, 2> at;
                for (std::size_t t = 0; t < 2; ++t) {
                    const std::string_view node = t == 0 ? e.first : e.second;
                    if (node == "0" && !with_ground) continue;
                    const auto [it, added] = place.emplace(node, names.size());
                    if (added) names.emplace_back(node);
                    at[t] = it->second;
                }
                terminals.push_back(at);
            }
            for (int again = 0; again < 2; ++again) {  // the second time after the first cleared its table
                const ee::NodesMet met = ee::nodes_by_appearance(*elements, with_ground);
                EXPECT_EQ(std::vector<std::string>(met.names.begin(), met.names.end()), names);
                EXPECT_EQ(met.terminals, terminals);
            }
        }
}

}  // namespace
