// The netlist capabilities through solve_json, as a desktop calls them, against
// values solved exactly with rational arithmetic (python3's fractions on the
// same circuits): node voltages, source currents, power, and Thevenin pairs.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

std::string request(std::string_view key, std::string_view netlist, std::string_view a = {},
                    std::string_view b = {}) {
    tn::JsonValue inputs = tn::JsonValue::object({});
    inputs.append_member("netlist", tn::JsonValue::string(std::string(netlist)));
    if (!a.empty()) inputs.append_member("node_a", tn::JsonValue::string(std::string(a)));
    if (!b.empty()) inputs.append_member("node_b", tn::JsonValue::string(std::string(b)));
    tn::JsonValue r = tn::JsonValue::object({});
    r.append_member("key", tn::JsonValue::string(std::string(key)));
    r.append_member("inputs", std::move(inputs));
    r.append_member("target", tn::JsonValue::null());
    return tn::json_write(r);
}

tn::JsonValue solved(const std::string& request_text) {
    auto answer = tn::json_read(tn::solve_json(ee::subject_model(), request_text));
    if (!answer) ADD_FAILURE() << "no JSON answer";
    return answer ? *answer : tn::JsonValue::null();
}

double number(const tn::JsonValue& v) {
    double x = std::nan("");
    if (v.is_number())
        std::from_chars(v.number_text().data(), v.number_text().data() + v.number_text().size(), x);
    return x;
}

// The published value of one output symbol.
const tn::JsonValue* output(const tn::JsonValue& answer, std::string_view symbol) {
    const tn::JsonValue* values = answer.find("values");
    if (values == nullptr) return nullptr;
    for (const tn::JsonValue& v : values->items())
        if (v.items()[0].as_string() == symbol) return &v.items()[1];
    return nullptr;
}

void expect_close(double got, double exact, double tolerance = 1e-9) {
    if (exact == 0.0)
        EXPECT_EQ(got, 0.0);
    else
        EXPECT_LE(std::fabs(got - exact), tolerance * std::fabs(exact)) << got << " vs " << exact;
}

// "1=12.0 2=8.0": names and values in the published order.
void expect_named(const tn::JsonValue* object, std::string_view expected) {
    ASSERT_NE(object, nullptr);
    std::vector<std::pair<std::string, double>> want;
    for (std::size_t start = 0; start < expected.size();) {
        std::size_t end = expected.find(' ', start);
        if (end == std::string_view::npos) end = expected.size();
        const std::string_view item = expected.substr(start, end - start);
        const std::size_t eq = item.rfind('=');
        double x = 0;
        std::from_chars(item.data() + eq + 1, item.data() + item.size(), x);
        want.emplace_back(std::string(item.substr(0, eq)), x);
        start = end + 1;
    }
    const auto& members = object->members();
    ASSERT_EQ(members.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(want[k].first);
        EXPECT_EQ(members[k].key, want[k].first);
        expect_close(number(members[k].value), want[k].second);
    }
}

struct NodeVoltageCase {
    const char* netlist;
    const char* voltages;  // in the published node order
    const char* currents;
    double power;
};

// Ladders, bridges, floating and stacked sources, current sources only, and
// node names that sort by integer value ("00", "01" beside "1", 25 digits).
const NodeVoltageCase node_voltage_cases[] = {
    // No current flows: rounding leaves node 2 a bit above 12 V, which the power balance must not call a
    // fault.
    {"V1 1 0 12; R1 1 2 1000; R2 2 1 2000", "1=12.0 2=12.0", "V1=0.0", 0.0},
    {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "1=12.0 2=8.0", "V1=-0.004", 0.048},
    // R2 a branch of its own, its drop R2 I far below 12 V but resolved: the current's own voltage, kept
    {"V1 1 0 12; R1 1 2 1e-300; R2 2 0 1e-320", "1=12.0 2=1.1999866406192196e-19", "V1=-1.2e+301", 1.44e+302},
    {"V1 1 0 12; R1 1 2 1; R2 2 0 1e-17", "1=12.0 2=1.2e-16", "V1=-12.0", 144.0},
    {"V1 2 0 5; R1 2 1 10; R2 1 0 10", "1=2.5 2=5.0", "V1=-0.25", 1.25},
    {"I1 0 1 0.01; R1 1 0 100; R2 1 2 200; R3 2 0 300", "1=0.8333333333333334 2=0.5", "",
     0.008333333333333333},
    {"V1 1 0 10; R1 1 2 100; R2 2 0 220; R3 1 3 150; R4 3 0 330; R5 2 3 470", "1=10.0 2=6.875 3=6.875",
     "V1=-0.052083333333333336", 0.5208333333333334},
    {"V1 1 0 10; R1 1 2 1000; R2 2 0 2000; R3 2 3 1000; R4 3 0 2000; R5 3 4 1000; R6 4 0 2000; R7 4 5 1000; "
     "R8 5 0 2000; R9 5 6 1000; R10 6 0 2000; R11 6 7 1000; R12 7 0 2000; R13 7 8 1000; R14 8 0 2000; R15 8 "
     "9 1000; R16 9 0 2000; R17 9 10 1000; R18 10 0 2000; R19 10 11 1000; R20 11 0 2000",
     "1=10.0 2=5.000007152553962 3=2.500017881384906 4=1.2500375509083028 5=0.6250759958858509 "
     "6=0.3126524388063246 7=0.15655510112996046 8=0.07873531401857661 9=0.04028318391648106 "
     "10=0.02197264577262603 11=0.014648430515084021",
     "V1=-0.004999992847446038", 0.04999992847446037},
    {"V1 1 0 10; R1 1 2 1; R2 2 0 3.3; R3 2 3 1; R4 3 0 3.3; R5 3 4 1; R6 4 0 3.3; R7 4 5 1; R8 5 0 3.3; R9 "
     "5 6 1; R10 6 0 3.3; R11 6 7 1; R12 7 0 3.3; R13 7 8 1; R14 8 0 3.3; R15 8 9 1; R16 9 0 3.3; R17 9 10 "
     "1; R18 10 0 3.3; R19 10 11 1; R20 11 0 3.3; R21 11 12 1; R22 12 0 3.3; R23 12 13 1; R24 13 0 3.3; R25 "
     "13 14 1; R26 14 0 3.3; R27 14 15 1; R28 15 0 3.3; R29 15 16 1; R30 16 0 3.3; R31 16 17 1; R32 17 0 3.3",
     "1=10.0 2=5.805623310768904 3=3.3705264126798995 4=1.9568011547969257 5=1.1360459438221113 "
     "6=0.6595470794600576 7=0.3829109664495368 8=0.22230847963584524 9=0.1290721987724098 "
     "10=0.07494870541576525 11=0.04353694097298894 12=0.025318188946269898 13=0.014771615388117484 "
     "14=0.008701288917273403 15=0.0052677166637848955 16=0.003430422187200902 17=0.002632649585526274",
     "V1=-4.194376689231096", 41.94376689231096},
    // A conductance past doubles (the smallest double's resistance), with a voltage well inside them.
    {"R1 0 1 4.9e-324; I1 1 0 1e300", "1=-4.940656458412466e-24", "", 4.940656458412466e+276},
    {"R1 1 0 100; V1 2 1 5; R2 2 0 200; R3 2 3 50; R4 3 0 75",
     "1=-2.8260869565217392 2=2.1739130434782608 3=1.3043478260869565", "V1=-0.02826086956521739",
     0.14130434782608695},
    {"V1 1 0 5; V2 2 1 3; R1 2 0 10; R2 1 0 20; V3 3 2 -1.5; R3 3 0 7", "1=5.0 2=8.0 3=6.5",
     "V1=-1.9785714285714286 V2=-1.7285714285714286 V3=-0.9285714285714286", 13.685714285714285},
    {"I1 0 1 0.01; I2 2 1 0.003; R1 1 0 100; R2 1 2 220; R3 2 0 330",
     "1=0.9476923076923077 2=0.17261538461538461", "", 0.011802153846153846},
    {"V1 01 0 5; R1 01 1 10; R2 1 0 10; R3 1 gnd 5; R4 gnd 00 7; R5 00 0 3",
     "00=0.375 01=5.0 1=1.875 gnd=1.25", "V1=-0.3125", 1.5625},
    {"V1 1234567890123456789012345 0 3; R1 1234567890123456789012345 99 1; R2 99 0 2; R3 99 "
     "1234567890123456789012344 4; R4 1234567890123456789012344 0 8",
     "99=1.894736842105263 1234567890123456789012344=1.263157894736842 1234567890123456789012345=3.0",
     "V1=-1.105263157894737", 3.3157894736842106},
    {"V1 1 0 5; I1 0 16 0.002; R1 1 2 107; R2 1 5 156; R3 2 3 121; R4 2 6 162; R5 3 4 135; R6 3 7 168; R7 4 "
     "8 171; R8 5 6 156; R9 5 9 177; R10 6 7 170; R11 6 10 183; R12 7 8 184; R13 7 11 189; R14 8 12 192; R15 "
     "9 10 205; R16 9 13 198; R17 10 11 219; R18 10 14 204; R19 11 12 233; R20 11 15 210; R21 12 16 213; R22 "
     "13 14 254; R23 14 15 261; R24 15 16 268; R25 13 0 47",
     "1=5.0 2=4.34076730443746 3=4.029663802389312 4=3.911303844537306 5=3.82851475796177 "
     "6=3.759195419528654 7=3.7450108361673085 8=3.761381231258099 9=2.577980367332891 10=3.036186957132127 "
     "11=3.3921910872352887 12=3.610129220378777 13=0.7365169785570813 14=2.354561460653269 "
     "15=3.145118040496561 16=3.6415650180608727",
     "V1=-0.013670574011852794", 0.07563600009538572},
    {"V1 1 0 0; R1 1 2 5; I1 0 2 1e-3; R2 2 0 1e6", "1=0.0 2=0.004999975000124999",
     "V1=0.0009999950000249998", 4.9999750001249995e-06},
    // Resistances far from 1 ohm, and far from each other, beside the sources' unit entries.
    {"V1 1 0 12; R1 1 2 1e13; R2 2 0 1e13", "1=12.0 2=6.0", "V1=-6e-13", 7.2e-12},
    {"V1 1 0 12; R1 1 0 1e-6", "1=12.0", "V1=-12000000.0", 144000000.0},
    {"V1 1 0 5; R1 1 2 1e12; R2 2 3 1e12; R3 3 0 1e12; R4 3 4 1e13; R5 4 0 1e13",
     "1=5.0 2=3.306451612903226 3=1.6129032258064515 4=0.8064516129032258", "V1=-1.6935483870967742e-12",
     8.467741935483872e-12},
    {"V1 1 0 1; R1 1 2 1e-6; R2 2 0 1e-6; R3 2 3 1e-7; V2 3 4 2; R4 4 0 1e-6",
     "1=1.0 2=0.96875 3=1.0625 4=-0.9375", "V1=-31250.0 V2=-937500.0", 1906250.0},
    {"I1 0 1 1e-9; R1 1 0 1e14; V1 2 1 3; R2 2 0 1e15", "1=90908.81818181818 2=90911.81818181818",
     "V1=-9.091181818181818e-11", 9.090909091727273e-05},
    {"V1 1 0 1e-3; R1 1 2 1e-9; R2 2 0 3e-9", "1=0.001 2=0.00075", "V1=-250000.0", 250.0},
    // No current flows: 0.1 + 0.2 - 0.3 leaves node 3 a residue, and the sources' currents are 0.
    {"V1 1 0 0.1; V2 2 1 0.2; V3 2 3 0.3; R1 3 0 1", "1=0.1 2=0.3 3=0.0", "V1=0.0 V2=0.0 V3=0.0", 0.0},
    // Node 2 is 2.4e-26 V and 1.2e-32 V beside 12 V: published as 0.0, while the current stays.
    {"V1 1 0 12; R1 1 2 1e30; R2 2 0 2000", "1=12.0 2=0.0", "V1=-1.2e-29", 1.44e-28},
    {"V1 1 0 12; R1 1 2 1000; R2 2 0 1e-30", "1=12.0 2=0.0", "V1=-0.012", 0.144},
    // A current far below the last digit of the voltages across its resistor: 6 mA through 1e-301 ohm,
    // and 1e-9 A less the 1e-13 A of R2 through 1e-20 ohm, which the current law at the far node gives.
    {"V1 1 0 12; R1 1 2 1e-301; R2 2 0 2000", "1=12.0 2=12.0", "V1=-0.006", 0.072},
    {"V1 1 0 1e-3; R1 1 2 1e-20; R2 2 0 1e10; I1 0 2 1e-9", "1=0.001 2=0.001", "V1=9.999e-10", 1e-16},
    {"V1 1 0 12; R1 1 2 2000; R2 2 0 1e-301", "1=12.0 2=0.0", "V1=-0.006", 0.072},
    // 1e300 + 1e-3 is 1e300: stamped as conductances, nodes 2 and 3 would make a singular matrix.
    {"V1 1 0 12; R1 1 2 1000; R2 2 3 1e-300; R3 3 0 1000", "1=12.0 2=6.0 3=6.0", "V1=-0.006", 0.072},
    // Side by side, the current law alone does not share the 6 mA between the two; the elimination
    // with their currents as unknowns does.
    {"V1 1 0 12; R1 1 2 1e-301; R2 1 2 3e-301; R3 2 0 2000", "1=12.0 2=12.0", "V1=-0.006", 0.072},
    // The source's own 12 V beside 2e13 V elsewhere is no residue to clean away.
    {"V1 1 0 12; I1 1 2 1e10; R2 2 0 2000", "1=12.0 2=20000000000000.0", "V1=-10000000000.0", 2e23},
    // A node reached only through 1e-300 ohm carries no current and stands at its neighbour's voltage.
    {"V1 1 0 12; R1 1 2 1e-300", "1=12.0 2=12.0", "V1=0.0", 0.0},
    // 12 V across 1e300 ohm: a current of 1.2e-299 A and a power far down in the subnormals.
    {"V1 1 0 12; R1 1 0 1e300", "1=12.0", "V1=-1.2e-299", 1.44e-298},
    // A node that a source holds against ground keeps the source's value, though a source of 1e301 V or
    // 1e30 V beside it meets the node too.
    {"V1 3 0 12; V2 3 2 1e301; R1 3 0 1", "2=-1e301 3=12.0", "V1=-12.0 V2=0.0", 144.0},
    {"V1 1 0 2000; V2 2 1 1e30; R1 1 0 1000", "1=2000.0 2=1e30", "V1=-2.0 V2=0.0", 4000.0},
    // Currents below the last digit of the voltages: 2000 A through 1 ohm between nodes at 1e20 V, the
    // sources' 2e23 W less 4e6 W; 1e-30 A through 1e20 ohm beside 1e3 A through 1e30 ohm, where
    // 1e-20 + 1e-30 siemens keeps six digits of the smaller conductance.
    {"I1 3 0 2000; V1 2 0 1e20; R1 1 2 12; R2 2 1 1e-6; R3 3 1 1", "1=1e20 2=1e20 3=1e20", "V1=-2000.0",
     4000003.9999996666},
    {"R1 2 1 1e20; R2 0 2 1e30; I1 1 0 1e-30; I2 2 0 1e3",
     "1=-1.0000000000000001e+33 2=-1.0000000000000001e+33", "", 1e36},
    // 9e5 A that two currents of 1e20 A leave at node 2, and 1e-15 W in R1 beside sources that deliver and
    // take back 1e50 W.
    {"R1 1 0 1e+12; V1 2 0 1000; R2 2 1 0.001; I1 1 2 1e+20; R3 2 0 0.001",
     "1=-9.99999999999989e+16 2=1000.0", "V1=-900000.000000001", 9.99999999999999e+36},
    {"V1 1 0 1e-06; V2 2 0 1e+30; I1 0 2 12; I2 2 1 1e+20; R1 1 0 1000", "1=1e-06 2=1e+30",
     "V1=1e+20 V2=-1e+20", 9.999999999999999e-16},
    // 1e-10 A through V2 into 1e30 ohm is R1's whole current, though V1 carries 1e20 A elsewhere.
    {"V1 1 0 1e+30; V2 2 0 1e+20; I1 0 1 1e+20; R1 2 0 1e+30", "1=1e30 2=1e20", "V1=1e20 V2=-1e-10", 1e10},
    {"V1 1 0 12; R1 1 2 1e-6; R2 2 0 1000", "1=12.0 2=11.999999988", "V1=-0.011999999988", 0.143999999856},
    // Random circuits of values far apart that were published wrong. A part of the circuit that meets a
    // 1e30 V source only at ground has voltages of its own: node 1 is no residue beside it.
    {"R1 1 0 1e-6; V1 2 0 1e30; R2 0 1 12; I1 1 0 1e12", "1=-999999.9166666736 2=1e+30", "V1=0.0",
     9.999999166666735e+17},
    // Resistances 1e23 apart, solved in exact fractions where doubles called them singular.
    {"R1 1 0 1e20; R2 2 1 0.001; I1 1 2 1e30", "1=0.0 2=1e+27", "", 1e+57},
    {"I1 4 1 -0.56; R1 3 4 6.5e-18; R2 0 4 0.00087; V1 1 3 -6.9e-28",
     "1=-3.6400000006900005e-18 3=-3.640000000000001e-18 4=0.0", "V1=-0.56", 2.0384000000000003e-18},
    // Both ends of 3.2e-23 ohm stand at 7.4e-24 V, beside 4.8e11 V across a source that carries nothing:
    // cleaning one end alone would drive 0.23 A through it.
    {"R1 4 2 3.2e-23; V1 0 4 -7.4e-24; V2 4 3 -4.8e11; R2 0 2 3.3e10", "2=7.4e-24 3=480000000000.0 4=7.4e-24",
     "V1=2.2424242424242425e-34 V2=0.0", 1.659393939393939e-57},
    {"R1 2 4 1.8e-13; V1 1 0 8500000; R2 0 1 2.4e-06; R3 3 4 1.6e-14; V2 3 4 -6.9e20; R4 2 1 5.1e-21",
     "1=8500000.0 2=8500000.0 3=-6.899999999999915e+20 4=8500000.0", "V1=-3541666666666.667 V2=4.3125e+34",
     2.975625e+55},
    // Node 4 is negligible beside the 620 V source on it, yet the power is what its 2.3e-16 A drives.
    {"I1 0 4 -2.3e-16; V1 2 4 -620; V2 0 3 0.00048; R1 0 4 5300", "2=-620.0000000000013 3=-0.00048 4=0.0",
     "V1=0.0 V2=0.0", 2.8036999999999996e-28},
    // 1.2e-28 A into 6.4e27 ohm beside 6.3e11 A at one node: 0.768 V, not lost in the sum.
    {"R1 3 0 6.4e27; R2 2 4 5.7e-20; R3 3 1 81; I1 4 0 1.2e-28; I2 4 1 6.3e11; R4 1 2 2.9e-19",
     "1=-0.7680000000000001 2=-0.7680001827000001 3=-0.7680000000000001 4=-0.7680002186100001", "", 137724.3},
    // 0.0044 V between two nodes at 9.9e23 V drives 4e-28 A round a loop.
    {"R1 1 3 1.1e25; V1 1 0 9.9e23; R2 1 3 1.5e30; V2 3 1 0.0044; R3 3 2 8.3e11",
     "1=9.9e+23 2=9.9e+23 3=9.9e+23", "V1=0.0 V2=-4.0000293333333337e-28", 1.7600129066666667e-30},
    // Sources that deliver and take back 0.0166 W around 3.1e-51 W in R1.
    {"I1 1 3 6.4e-21; R1 2 1 7.6e-11; V1 0 4 7.8e-24; V2 0 3 -2.6e18; V3 0 2 0.048",
     "1=-0.048 2=-0.048 3=2.6e+18 4=-7.8e-24", "V1=0.0 V2=-6.4e-21 V3=6.4e-21", 3.1129600000000003e-51},
    // A node hung on 3 ohm beside 5.6e10 ohm: eliminated first, it cancels ten digits of the other's
    // conductance, which the refinement gives back.
    {"R1 4 0 5.6e10; R2 2 4 3; I1 0 4 1", "2=56000000000.0 4=56000000000.0", "", 56000000000.0},
};

TEST(NodeVoltages, AgreeWithExactSolutions) {
    for (const auto& c : node_voltage_cases) {
        SCOPED_TRACE(c.netlist);
        const tn::JsonValue answer = solved(request("dc_node_voltages", c.netlist));
        ASSERT_EQ(answer.find("outcome")->as_string(), "SOLVED") << tn::json_write(answer);
        expect_named(output(answer, "node_voltages"), c.voltages);
        expect_named(output(answer, "source_currents"), c.currents);
        expect_close(number(*output(answer, "power_delivered")), c.power);
    }
}

struct TheveninCase {
    const char* netlist;
    const char* node_a;
    const char* node_b;
    double vth;
    double rth;
};

const TheveninCase thevenin_cases[] = {
    {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "2", "0", 8.0, 666.6666666666666},
    {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "0", "2", -8.0, 666.6666666666666},
    {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "2", "1", -4.0, 666.6666666666666},
    {"V1 1 0 10; R1 1 2 100; R2 2 0 100; R3 2 3 50; R4 3 0 200", "3", "0", 3.3333333333333335,
     66.66666666666667},
    {"I1 0 1 0.001; R1 1 0 1000", "1", "0", 1.0, 1000.0},
    {"R1 1 0 100; R2 1 2 200; R3 2 0 300", "2", "1", 0.0, 133.33333333333334},
    {"V1 1 0 10; R1 1 2 100; R2 2 0 100; R3 1 3 200; R4 3 0 200", "2", "3", 0.0, 150.0},
    {"V1 1 0 10; R1 1 2 100; R2 2 0 220; R3 1 3 150; R4 3 0 470; R5 2 3 330", "2", "3", -0.4544023920056653,
     117.49547564717916},
    {"V1 1 0 10; R1 1 2 1e6; R2 2 0 1e-6; I1 0 2 1e-3", "2", "0", 1.00999999999899e-09, 9.99999999999e-07},
    {"V1 1 0 12; R1 1 2 1e13; R2 2 0 1e13", "2", "0", 6.0, 5e12},
    {"V1 1 0 12; R1 1 2 1e-6; R2 2 0 1e-6", "2", "0", 6.0, 5e-7},
    {"I1 0 1 1e-9; R1 1 0 1e14; V1 2 1 3; R2 2 0 1e15", "2", "0", 90911.81818181818, 90909090909090.9},
    {"V1 1 0 10; R1 1 2 1000; R2 2 0 2000; R3 2 3 1000; R4 3 0 2000; R5 3 4 1000; R6 4 0 2000; R7 4 5 1000; "
     "R8 5 0 2000; R9 5 6 1000; R10 6 0 2000; R11 6 7 1000; R12 7 0 2000; R13 7 8 1000; R14 8 0 2000; R15 8 "
     "9 1000; R16 9 0 2000; R17 9 10 1000; R18 10 0 2000; R19 10 11 1000; R20 11 0 2000; R21 11 12 1000; R22 "
     "12 0 2000; R23 12 13 1000; R24 13 0 2000; R25 13 14 1000; R26 14 0 2000; R27 14 15 1000; R28 15 0 "
     "2000; R29 15 16 1000; R30 16 0 2000; R31 16 17 1000; R32 17 0 2000; R33 17 18 1000; R34 18 0 2000; R35 "
     "18 19 1000; R36 19 0 2000; R37 19 20 1000; R38 20 0 2000; R39 20 21 1000; R40 21 0 2000",
     "21", "0", 1.4305114746087245e-05, 999.9999999986358},
    {"R1 1 0 100; V1 2 1 5; R2 2 0 200; R3 2 3 50; R4 3 0 75; I1 3 1 0.02", "3", "1", 3.391304347826087,
     36.95652173913044},
    // Resistances more than 1e15 apart.
    {"V1 1 0 12; R1 1 2 1e-301; R2 2 0 2000", "2", "0", 12.0, 1e-301},
    {"V1 1 0 1e-3; R1 1 2 1e-20; R2 2 0 1e10; I1 0 2 1e-9", "2", "0", 0.001, 1e-20},
    {"V1 1 0 12; R1 1 2 1e-301; R2 1 2 1e-301; R3 2 0 2000", "2", "0", 12.0, 5e-302},
    {"V1 1 0 12; R1 1 2 1000; R2 2 3 1e-300; R3 3 0 1000", "3", "0", 6.0, 500.0},
    // 12 R2 / (R1 + R2) = 1.2e-19 V, far below 12 V but the terminal's own voltage against ground
    {"V1 1 0 12; R1 1 2 1e-300; R2 2 0 1e-320", "2", "0", 1.1999866406192196e-19, 1e-320},
    // Resistances 1e331 apart: node 2 meets the rest only at ground.
    {"R1 0 2 1e-30; I1 0 1 2000; R2 0 1 1e301", "2", "0", 0.0, 1e-30},
    // A terminal hung on 3 ohm beside 5.6e10 ohm.
    {"R1 4 0 56000000000; V1 4 1 0.97; R2 2 4 3", "4", "0", 0.0, 56000000000.0},
    {"R1 3 2 1.3e-10; R2 1 3 6.6e-06; R3 0 2 0.057", "2", "0", 0.0, 0.057},
    // The check's test current of 1 A cancels I1 at the terminals, and the driven circuit's one voltage
    // left, 1e-602 V at node 1, lies below every double.
    {"I1 2 0 1; R1 2 0 2e-30; R2 1 0 1e-301; I2 1 0 1e-301", "2", "0", -2e-30, 2e-30},
};

TEST(TheveninNorton, AgreeWithExactSolutions) {
    for (const auto& c : thevenin_cases) {
        SCOPED_TRACE(std::string(c.netlist) + " between " + c.node_a + " and " + c.node_b);
        const tn::JsonValue thevenin = solved(request("thevenin_equivalent", c.netlist, c.node_a, c.node_b));
        ASSERT_EQ(thevenin.find("outcome")->as_string(), "SOLVED");
        expect_close(number(*output(thevenin, "Vth")), c.vth);
        expect_close(number(*output(thevenin, "Rth")), c.rth);
        const tn::JsonValue norton = solved(request("norton_equivalent", c.netlist, c.node_a, c.node_b));
        ASSERT_EQ(norton.find("outcome")->as_string(), "SOLVED");
        expect_close(number(*output(norton, "In")), c.vth / c.rth);
        expect_close(number(*output(norton, "Rn")), c.rth);
    }
}

// A Thevenin voltage negligible beside the circuit's own is published as 0.0, yet through a
// resistance as small it drives a current that is not: the Norton current is measured through a short.
TEST(TheveninNorton, CurrentBesideAVanishingVoltage) {
    struct Case {
        const char* netlist;
        const char* node_a;
        const char* node_b;
        double rth;
        double in;
    };
    const Case cases[] = {
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 1e-30", "2", "0", 1e-30, 0.012},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 1e-30", "0", "2", 1e-30, -0.012},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 1e-300", "2", "0", 1e-300, 0.012},
        {"V1 1 2 1e30; R2 2 0 2000", "2", "0", 2000.0, 0.0},  // no current can flow
        {"V1 1 0 10; R1 1 2 100; R2 2 0 100; R3 1 3 200; R4 3 0 200", "2", "3", 150.0, 0.0},  // balanced
        // -2e-17 V beside 2e303 V across 1e300 ohm; 2000 A through the short.
        {"I1 1 0 2000; R1 1 2 1e300; R2 2 0 1e-20", "2", "0", 1e-20, -2000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.netlist) + " between " + c.node_a + " and " + c.node_b);
        const tn::JsonValue thevenin = solved(request("thevenin_equivalent", c.netlist, c.node_a, c.node_b));
        ASSERT_EQ(thevenin.find("outcome")->as_string(), "SOLVED") << tn::json_write(thevenin);
        EXPECT_EQ(number(*output(thevenin, "Vth")), 0.0);
        expect_close(number(*output(thevenin, "Rth")), c.rth);
        const tn::JsonValue norton = solved(request("norton_equivalent", c.netlist, c.node_a, c.node_b));
        ASSERT_EQ(norton.find("outcome")->as_string(), "SOLVED") << tn::json_write(norton);
        expect_close(number(*output(norton, "In")), c.in);
        expect_close(number(*output(norton, "Rn")), c.rth);
    }
}

struct RefusalCase {
    const char* key;
    const char* netlist;
    const char* node_a;
    const char* node_b;
    const char* message;  // the answer's message: the capability's name, the sentence and a full stop
};

TEST(NetlistCapabilities, RefusalsReachTheUser) {
    constexpr const char* nv = "Node voltages of a DC resistive circuit from its netlist: ";
    constexpr const char* th = "Thevenin equivalent of a DC circuit between two nodes: ";
    constexpr const char* no = "Norton equivalent of a DC circuit between two nodes: ";
    const RefusalCase cases[] = {
        {"dc_node_voltages", "V1 1 0 12; R1 1 2 -5; R2 2 0 2000", "", "",
         "resistor 'R1' must have a positive resistance"},
        {"dc_node_voltages", "V1 1 0 12; R1 1 2 1000; R2 3 4 2000", "", "",
         "the system is singular: the equations do not determine every unknown"},
        {"dc_node_voltages", "V1 1 0 12; R1 1 2 1e13; R2 3 4 1e13", "", "",
         "the system is singular: the equations do not determine every unknown"},
        {"dc_node_voltages", "V1 1 0 5; V2 1 0 5; R1 1 0 1e-6", "", "",
         "the system is singular: the equations do not determine every unknown"},
        {"dc_node_voltages", "V1 1 0 5; V2 2 1 5; V3 2 0 10; R1 1 0 1e13", "", "",
         "the system is singular: the equations do not determine every unknown"},
        {"dc_node_voltages", "I1 0 1 1e-3; R1 1 2 1e-6; R2 2 1 1e-6", "", "",
         "the system is singular: the equations do not determine every unknown"},
        // Nodes 1, 3 and 4 float, joined to the source only by a current source; 1e-30 beside 1e-20 ohm is
        // stamped as a branch of its own, where the elimination meets no zero pivot.
        {"dc_node_voltages", "V1 2 0 1; R1 1 3 1e-30; R2 1 4 1e-20; I2 4 1 1", "", "",
         "the system is singular: the equations do not determine every unknown"},
        {"thevenin_equivalent", "V1 2 0 1; R1 1 3 1e-30; R2 1 4 1e-20; I2 4 1 1", "1", "0",
         "the system is singular: the equations do not determine every unknown"},
        // 1e30 A into 1e301 ohm: an infinite Thevenin voltage is no residue to publish as 0.0.
        {"thevenin_equivalent", "R1 0 1 1e301; I1 0 1 1e30", "1", "0",
         "with these inputs, Vth is beyond the range of numbers this program can represent (about 1.8e308)"},
        {"norton_equivalent", "R1 0 1 1e301; I1 0 1 1e30", "1", "0",
         "with these inputs, In is beyond the range of numbers this program can represent (about 1.8e308)"},
        // The source holds node 1 at its own 1e308 V; the current, 1e616 A, is what leaves the range.
        {"dc_node_voltages", "V1 1 0 1e308; R1 1 0 1e-308", "", "",
         "with these inputs, source_currents is beyond the range of numbers this program can represent "
         "(about 1.8e308)"},
        // 1e-602 V, below every double; voltages of 2e304 V whose elimination would pass 1e310 on the way,
        // and a power of 2e605 W that is past the range itself.
        {"dc_node_voltages", "R1 0 1 1e-301; I1 1 0 1e-301", "", "",
         "with these inputs, the largest node voltage comes out at about 1e-602 V, smaller than the smallest "
         "number this program can represent (about 1e-308): it is effectively zero"},
        // Resistances whose conductances are past doubles: 1e-301 A into 1e-321 ohm, and the smallest
        // double's current into the smallest double's resistance.
        {"dc_node_voltages", "R1 0 1 1e-321; I1 1 0 1e-301", "", "",
         "with these inputs, the largest node voltage comes out at about 1e-622 V, smaller than the smallest "
         "number this program can represent (about 1e-308): it is effectively zero"},
        // 1e-301 A through 1 ohm and 1e-321 ohm: the voltages hold in doubles, the power of 1e-602 W not.
        {"dc_node_voltages", "R1 1 2 1e-321; R2 2 0 1; I1 0 1 1e-301", "", "",
         "with these inputs, power_delivered comes out at about 1e-602 W, smaller than the smallest number "
         "this program can represent (about 1e-308): it is effectively zero"},
        {"dc_node_voltages", "R1 0 1 4.9e-324; I1 1 0 4.9e-324", "", "",
         "with these inputs, the largest node voltage comes out at about 1e-647 V, smaller than the smallest "
         "number this program can represent (about 1e-308): it is effectively zero"},
        {"dc_node_voltages", "R1 2 0 2000; I1 1 0 1e301; R2 1 2 1e3; I2 2 0 1e30; R3 1 2 1e-6", "", "",
         "with these inputs, power_delivered is beyond the range of numbers this program can represent "
         "(about 1.8e308)"},
        {"dc_node_voltages", "V1 1 0 12; C1 1 0 5", "", "",
         "element 'C1': only resistors (R), voltage sources (V) and current sources (I)"},
        {"dc_node_voltages", "R1 1 0 5; r1 1 0 7", "", "", "element name 'r1' is used twice"},
        {"dc_node_voltages", "R1 1 0 1k", "", "", "element 'R1': '1k' is not a number"},
        {"dc_node_voltages", "R1 1 0 inf", "", "", "element 'R1': the value must be finite"},
        {"dc_node_voltages", "R1 2 2 5", "", "", "element 'R1' connects node 2 to itself"},
        {"dc_node_voltages", "R1 1 0 5 ohm", "", "",
         "cannot read the element 'R1 1 0 5 ohm': write <name> <node> <node> <value>"},
        {"dc_node_voltages", "V1 1 0 12", "", "", "the circuit needs at least one resistor"},
        {"dc_node_voltages", "R1 1 00 5", "", "", "the circuit needs a ground node named 0"},
        {"thevenin_equivalent", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000.", "1", "0",
         "an ideal voltage source is across the terminals: the Thevenin resistance is 0"},
        {"thevenin_equivalent", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "3", "0",
         "node 3 is not in the circuit"},
        {"thevenin_equivalent", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "2", "2",
         "the two terminals must be different nodes"},
        {"thevenin_equivalent", "V1 1 1 12; R1 1 2 1000; R2 2 0 2000.", "2", "0",
         "element 'V1' connects node 1 to itself"},
        {"norton_equivalent", "V1 1 0 12; R1 1 0 1000.", "1", "0",
         "an ideal voltage source is across the terminals: the Thevenin resistance is 0"},
        {"norton_equivalent", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "0", "9",
         "node 9 is not in the circuit"},
        // 5e-324 ohm beside 5e-324 ohm is 2**-1075 ohm, half the smallest double: no source across, but
        // below every double
        {"thevenin_equivalent", "V1 1 0 12; R1 1 2 5e-324; R2 2 0 5e-324", "2", "0",
         "with these inputs, Rth comes out at about 1e-324, smaller than the smallest number this program can "
         "represent (about 1e-308): it is effectively zero"},
        {"norton_equivalent", "V1 1 0 12; R1 1 2 5e-324; R2 2 0 5e-324", "2", "0",
         "with these inputs, Rn comes out at about 1e-324, smaller than the smallest number this program can "
         "represent (about 1e-308): it is effectively zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.netlist);
        const std::string_view key = c.key;
        const std::string prefix = key == "dc_node_voltages" ? nv : key == "thevenin_equivalent" ? th : no;
        const tn::JsonValue answer = solved(request(c.key, c.netlist, c.node_a, c.node_b));
        EXPECT_EQ(answer.find("outcome")->as_string(), "INVALID_INPUT");
        EXPECT_EQ(answer.find("message")->as_string(), prefix + c.message + ".");
    }
}

// The netlist's bounds count characters, not bytes: "Ω" is one.
TEST(NetlistCapabilities, LengthIsCountedInCharacters) {
    std::string padded = "V1 1 0 12; R1 1 0 1000";
    while (padded.size() < 2001) padded += ";";
    std::string nodes = "V1 Ω 0 12; R1 Ω 0 1000";  // 22 characters in 24 bytes
    while (nodes.size() < 2001) nodes += ";";      // 1999 characters
    struct LengthCase {
        const char* name;
        std::string netlist;
        const char* outcome;
        const char* message;
    };
    const LengthCase cases[] = {
        {"2001 characters", padded, "INVALID_INPUT", "netlist: allows at most 2000 characters, got 2001."},
        {"2001 bytes, 1999 characters", nodes, "SOLVED", nullptr},
        {"2 characters", "R1", "INVALID_INPUT", "netlist: needs at least 5 characters, got 2."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tn::JsonValue answer = solved(request("dc_node_voltages", c.netlist));
        EXPECT_EQ(answer.find("outcome")->as_string(), c.outcome);
        if (c.message) {
            EXPECT_EQ(answer.find("message")->as_string(), c.message);
        }
    }
}

// An R-2R ladder halves the voltage at every node: node k holds 10 * 2^-(k-1)
// exactly. Past forty halvings a node is below 1e-12 of the largest voltage
// and is published as 0.0; every other node must keep its full precision.
TEST(NodeVoltages, DeepLadderHalvesExactly) {
    constexpr int stages = 48;
    std::string netlist = "V1 1 0 10";
    for (int k = 1; k <= stages; ++k)
        netlist += "; Rs" + std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(k + 1) +
                   " 1000; Rp" + std::to_string(k) + " " + std::to_string(k + 1) + " 0 2000";
    netlist += "; Rt " + std::to_string(stages + 1) + " 0 2000";
    ASSERT_LE(netlist.size(), 2000u);
    const tn::JsonValue answer = solved(request("dc_node_voltages", netlist));
    ASSERT_EQ(answer.find("outcome")->as_string(), "SOLVED");
    const auto& members = output(answer, "node_voltages")->members();
    ASSERT_EQ(members.size(), static_cast<std::size_t>(stages + 1));
    for (int k = 1; k <= stages + 1; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(members[k - 1].key, std::to_string(k));
        const double exact = std::ldexp(10.0, 1 - k);
        expect_close(number(members[k - 1].value), exact <= 1e-12 * 10 ? 0.0 : exact);
    }
    expect_close(number(*output(answer, "power_delivered")), 10.0 * 10.0 / 2000.0);
}

// Every documented form of these capabilities solves as documented, and none
// of its check variants meets a defect.
TEST(NetlistCapabilities, DocumentedFormsSolve) {
    const std::set<std::string_view> keys = {"dc_node_voltages", "thevenin_equivalent", "norton_equivalent"};
    std::map<std::string, int> solved_forms;
    for (const tn::JsonValue& form : ee::subject_model().pack->forms) {
        const tn::JsonValue* key = form.find("key");
        if (key == nullptr || !keys.contains(key->as_string())) continue;
        SCOPED_TRACE(form.find("q")->as_string());
        const auto ask = [&](const tn::JsonValue& inputs) {
            tn::JsonValue r = tn::JsonValue::object({});
            r.append_member("key", *key);
            r.append_member("inputs", inputs);
            r.append_member("target", tn::JsonValue::null());
            return solved(tn::json_write(r)).find("outcome")->as_string();
        };
        EXPECT_EQ(ask(*form.find("inputs")), form.find("outcome")->as_string());
        for (const tn::JsonValue& check : form.find("checks")->items()) {
            SCOPED_TRACE(check.find("q")->as_string());
            EXPECT_NE(ask(*check.find("inputs")), "INTERNAL_ERROR");
        }
        ++solved_forms[key->as_string()];
    }
    EXPECT_EQ(solved_forms["dc_node_voltages"], 2);
    EXPECT_EQ(solved_forms["thevenin_equivalent"], 2);
    EXPECT_EQ(solved_forms["norton_equivalent"], 1);
}

}  // namespace
