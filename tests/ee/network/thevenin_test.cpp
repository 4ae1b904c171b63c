// The Thevenin pair between two nodes with its refusals in their order, and the checks of the
// Thevenin and node-voltage capabilities on outputs given to them: right ones pass and wrong ones
// fail, also where no current flows or currents lie below the last digit of the voltages.
#include "network/thevenin.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "network/node_voltage_outputs.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace {

using tn::RuntimeValue;

constexpr const char* divider = "V1 1 0 12; R1 1 2 1000; R2 2 0 2000";

std::string thevenin_text(std::string_view netlist, std::string_view a, std::string_view b) {
    auto pair = ee::thevenin_solve(tn::make_str(netlist), tn::make_str(a), tn::make_str(b));
    if (!pair) return "refused: " + pair.error().message;
    return tn::float_repr(pair->vth) + " " + tn::float_repr(pair->rth);
}

struct TheveninCase {
    const char* netlist;
    const char* a;
    const char* b;
    const char* expected;
};

TEST(TheveninCore, PairsAndRefusalsInTheirOrder) {
    const TheveninCase cases[] = {
        {divider, "2", "0", "8.0 666.6666666666666"},
        {divider, "0", "2", "-8.0 666.6666666666666"},
        {"R1 1 0 100; R2 1 2 200; R3 2 0 300", "2", "0", "0.0 150.0"},
        // A balanced bridge: the open-circuit difference is cleaned to an exact 0.0.
        {"V1 1 0 10; R1 1 2 100; R2 2 0 100; R3 1 3 200; R4 3 0 200", "2", "3", "0.0 150.0"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000.", "1", "0",
         "refused: an ideal voltage source is across the terminals: the Thevenin resistance is 0"},
        // Terminals joined through two stacked sources, neither at ground.
        {"V1 1 0 3; V2 2 1 4; R1 2 3 10; R2 3 0 10", "2", "0",
         "refused: an ideal voltage source is across the terminals: the Thevenin resistance is 0"},
        // Resistances twelve decades apart are no ideal source: the small one is the answer.
        {"V1 1 0 10; R1 1 2 1e6; R2 2 0 1e-6; I1 0 2 1e-3", "2", "0",
         "1.00999999999899e-09 9.99999999999e-07"},
        {divider, "9", "9", "refused: node 9 is not in the circuit"},
        {divider, "8", "9", "refused: node 8 is not in the circuit"},
        {divider, "2", "9", "refused: node 9 is not in the circuit"},
        {divider, "2", "2", "refused: the two terminals must be different nodes"},
        {"V1 1 1 12; R1 1 2 1000; R2 2 0 2000", "9", "9", "refused: element 'V1' connects node 1 to itself"},
        {"V1 1 0 12; R1 1 2 1000; R2 3 4 2000", "2", "0",
         "refused: the system is singular: the equations do not determine every unknown"},
        // A node held only by a current source: the first solve fails.
        {"I1 0 1 1; R1 2 0 10", "2", "0",
         "refused: the system is singular: the equations do not determine every unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.netlist) + " between " + c.a + " and " + c.b);
        EXPECT_EQ(thevenin_text(c.netlist, c.a, c.b), c.expected);
    }
}

RuntimeValue dict(std::initializer_list<std::pair<const char*, RuntimeValue>> items) {
    std::vector<tn::DictItem> pairs;
    for (const auto& [k, v] : items) pairs.emplace_back(tn::make_str(k), v);
    return tn::make_dict(std::move(pairs));
}
RuntimeValue f(double x) {
    return RuntimeValue::floating(x);
}

TEST(TheveninCheck, SeesWrongPairs) {
    const RuntimeValue inputs = dict(
        {{"netlist", tn::make_str(divider)}, {"node_a", tn::make_str("2")}, {"node_b", tn::make_str("0")}});
    struct Row {
        double vth, rth, residual;
    };
    // scale = max(|voc|, |vtest|, |Vth| + |Rth|); e1 = |voc - Vth|, e2 = |vtest - voc - Rth|, over the scale
    const Row rows[] = {
        {8.0, 2000.0 / 3.0, 0.0},
        {9.0, 2000.0 / 3.0, 1.0 / (9.0 + 2000.0 / 3.0)},
        {8.0, 700.0, (700.0 - 2000.0 / 3.0) / 708.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.vth);
        auto residual = ee::thevenin_norton_check(inputs, dict({{"Vth", f(r.vth)}, {"Rth", f(r.rth)}}));
        ASSERT_TRUE(residual);
        EXPECT_NEAR(residual->float_value(), r.residual, 1e-15);
    }
    auto missing = ee::thevenin_norton_check(dict({{"netlist", tn::make_str(divider)},
                                                   {"node_a", tn::make_str("7")},
                                                   {"node_b", tn::make_str("0")}}),
                                             dict({{"Vth", f(8)}, {"Rth", f(1)}}));
    // The test current into a node that is not there has no return path.
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
              "the system is singular: the equations do not determine every unknown");
}

TEST(NodeVoltageCheck, ResidualsOfGivenOutputs) {
    const RuntimeValue inputs = dict({{"netlist", tn::make_str(divider)}});
    const auto voltages = [](double v1, double v2) { return dict({{"1", f(v1)}, {"2", f(v2)}}); };
    struct Row {
        const char* name;
        RuntimeValue outputs;
        double residual;
    };
    const double nan = std::nan("");
    const Row rows[] = {
        {"the solution",
         dict({{"node_voltages", voltages(12, 8)},
               {"source_currents", dict({{"V1", f(-0.004)}})},
               {"power_delivered", f(0.048)}}),
         0.0},
        // Node 2 off by 1 V: the current law at node 2 is |-0.003 + 0.0045| over the
        // circuit's current scale, (12 + 9) / 1000 through R1
        {"a wrong voltage",
         dict({{"node_voltages", voltages(12, 9)},
               {"source_currents", dict({{"V1", f(-0.004)}})},
               {"power_delivered", f(0.048)}}),
         0.0015 / 0.021},
        {"a wrong power",
         dict({{"node_voltages", voltages(12, 8)},
               {"source_currents", dict({{"V1", f(-0.004)}})},
               {"power_delivered", f(0.06)}}),
         0.012 / (0.02 * 12)},  // against the current scale, (12 + 8) / 1000, times 12 V
        {"a missing node",
         dict({{"node_voltages", dict({{"1", f(12)}})},
               {"source_currents", dict({{"V1", f(-0.004)}})},
               {"power_delivered", f(0.048)}}),
         1.0},
        {"a foreign source",
         dict({{"node_voltages", voltages(12, 8)},
               {"source_currents", dict({{"V2", f(-0.004)}})},
               {"power_delivered", f(0.048)}}),
         1.0},
        {"a voltage that is no number fails, though max() would pass it over",
         dict({{"node_voltages", voltages(12, nan)},
               {"source_currents", dict({{"V1", f(-0.004)}})},
               {"power_delivered", f(0.048)}}),
         nan},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto residual = ee::dc_node_voltages_check(inputs, r.outputs);
        ASSERT_TRUE(residual);
        if (std::isnan(r.residual))
            EXPECT_TRUE(std::isnan(residual->float_value()));
        else
            EXPECT_NEAR(residual->float_value(), r.residual, 1e-15);
    }
}

// No current flows in 0.1 + 0.2 - 0.3: node 3 sits at a residue of the sources'
// 0.3 V, and its current law is measured against what 0.3 V drives through
// R1, not against the sources' residues; wrong outputs still fail.
TEST(NodeVoltageCheck, CurrentFreeCircuit) {
    const RuntimeValue inputs =
        dict({{"netlist", tn::make_str("V1 1 0 0.1; V2 2 1 0.2; V3 2 3 0.3; R1 3 0 1")}});
    const auto outputs = [](double v3, double i1, double i2, double i3) {
        return dict({{"node_voltages", dict({{"1", f(0.1)}, {"2", f(0.30000000000000004)}, {"3", f(v3)}})},
                     {"source_currents", dict({{"V1", f(i1)}, {"V2", f(i2)}, {"V3", f(i3)}})},
                     {"power_delivered", f(0.0)}});
    };
    constexpr double residue = 5.551115123125783e-17;
    struct Row {
        const char* name;
        RuntimeValue outputs;
        bool passes;  // residual at most 1e-9
    };
    const Row rows[] = {
        {"zero currents", outputs(0.0, 0.0, 0.0, 0.0), true},
        {"the elimination's residues", outputs(residue, -residue, -residue, residue), true},
        {"a current through V3 that R1 does not carry", outputs(0.0, 0.0, 0.0, 1e-3), false},
        {"node 3 off by 10 mV", outputs(0.01, 0.0, 0.0, 0.0), false},
        {"a current around the sources' loop through ground", outputs(0.0, -1e-6, -1e-6, 0.0), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto residual = ee::dc_node_voltages_check(inputs, r.outputs);
        ASSERT_TRUE(residual);
        EXPECT_EQ(residual->float_value() <= 1e-9, r.passes) << residual->float_value();
    }
}

// A resistor of 1e-20 ohm carries whatever (Va - Vb) / R's rounding allows, so
// the law at its nodes cannot judge the source that feeds it; the law of the
// two nodes together can (R2's 1e-13 A less I1's 1e-9 A). And a node law
// elsewhere is judged by its own currents, not by that resistor's scale.
TEST(NodeVoltageCheck, CurrentsBesideUnresolvedResistors) {
    struct Row {
        const char* name;
        const char* netlist;
        RuntimeValue outputs;
        bool passes;  // residual at most 1e-9
    };
    const auto tiny = [](double i1, double power) {
        return dict({{"node_voltages", dict({{"1", f(1e-3)}, {"2", f(1e-3)}})},
                     {"source_currents", dict({{"V1", f(i1)}})},
                     {"power_delivered", f(power)}});
    };
    const auto apart = [](double i2) {
        return dict({{"node_voltages", dict({{"1", f(12)}, {"2", f(12)}, {"3", f(5)}})},
                     {"source_currents", dict({{"V1", f(-0.012)}, {"V2", f(i2)}})},
                     {"power_delivered", f(0.169)}});
    };
    constexpr const char* fed = "V1 1 0 1e-3; R1 1 2 1e-20; R2 2 0 1e10; I1 0 2 1e-9";
    constexpr const char* beside = "V1 1 0 12; R1 1 2 1e-20; R2 2 0 1000; V2 3 0 5; R3 3 0 1000";
    constexpr const char* dangling = "V1 1 0 12; R1 1 2 1000; R2 2 3 2000";
    const Row rows[] = {
        {"the law's current through 1e-20 ohm", fed, tiny(9.999e-10, 1.0000000000017123e-16), true},
        {"I1's current alone", fed, tiny(1e-9, 0.0), false},
        {"a source off by one part in 1e4", fed, tiny(9.998e-10, 1.0000000000017123e-16), false},
        {"a separate source's current", beside, apart(-0.005), true},
        // No current flows, and the source's current is the elimination's residue.
        {"a dangling branch", dangling,
         dict({{"node_voltages",
                dict({{"1", f(12)}, {"2", f(11.999999999999998)}, {"3", f(11.999999999999998)}})},
               {"source_currents", dict({{"V1", f(-8.673617379884035e-19)}})},
               {"power_delivered", f(1.0408340855860843e-17)}}),
         true},
        {"the separate source's current off by one part in 1e7", beside, apart(-0.005 * (1 + 1e-7)), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto residual = ee::dc_node_voltages_check(dict({{"netlist", tn::make_str(r.netlist)}}), r.outputs);
        ASSERT_TRUE(residual);
        EXPECT_EQ(residual->float_value() <= 1e-9, r.passes) << residual->float_value();
    }
}

// Currents below the last digit of the voltages they flow between: 2000 A through 1 ohm between two
// nodes at 1e20 V, and 1e-30 A through 1e20 ohm between two nodes at -1e33 V, whose rounding alone is a
// current of 1e-3 A. The law of each node is blind there; the law of the nodes those resistors join is
// not, and it withholds what the elimination once gave (8.7e8 A through V1; both voltages 3.2e-9 off).
TEST(NodeVoltageCheck, CurrentsBelowTheVoltagesLastDigit) {
    struct Row {
        const char* name;
        const char* netlist;
        RuntimeValue outputs;
        bool passes;  // residual at most 1e-9
    };
    constexpr const char* high = "I1 3 0 2000; V1 2 0 1e20; R1 1 2 12; R2 2 1 1e-6; R3 3 1 1";
    constexpr const char* far = "R1 2 1 1e20; R2 0 2 1e30; I1 1 0 1e-30; I2 2 0 1e3";
    const auto at_1e20 = [](double i1) {
        return dict({{"node_voltages", dict({{"1", f(1e20)}, {"2", f(1e20)}, {"3", f(1e20)}})},
                     {"source_currents", dict({{"V1", f(i1)}})},
                     {"power_delivered", f(4000003.9999996666)}});
    };
    const auto at_1e33 = [](double factor) {
        const double v = -1.0000000000000001e+33 * factor;
        return dict({{"node_voltages", dict({{"1", f(v)}, {"2", f(v)}})},
                     {"source_currents", dict({})},
                     {"power_delivered", f(1e36)}});
    };
    const Row rows[] = {
        {"the exact current", high, at_1e20(-2000.0), true},
        {"the elimination's current", high, at_1e20(8.7e8), false},
        {"a current off by one part in 1e7", high, at_1e20(-2000.0 * (1 + 1e-7)), false},
        {"the exact voltages", far, at_1e33(1.0), true},
        {"voltages 3.2e-9 off", far, at_1e33(1 + 3.2e-9), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto residual = ee::dc_node_voltages_check(dict({{"netlist", tn::make_str(r.netlist)}}), r.outputs);
        ASSERT_TRUE(residual);
        EXPECT_EQ(residual->float_value() <= 1e-9, r.passes) << residual->float_value();
    }
}

}  // namespace
