#include "network/nodal_analysis.hpp"

#include <gtest/gtest.h>

#include <string>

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

// The expected digits: python3 running the same stamping, elimination and
// compensated back substitution on floats, so each row also checks the order
// of the arithmetic to the last bit.
TEST(NodalAnalysis, VoltagesCurrentsAndNodeOrder) {
    const SolveCase cases[] = {
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", "{'0': 0.0, '1': 12.0, '2': 8.0} {'V1': -0.004}"},
        {"V1 2 0 5; R1 2 1 10; R2 1 0 10", "{'0': 0.0, '1': 2.5, '2': 5.0} {'V1': -0.25}"},
        {"I1 0 1 0.01; R1 1 0 100; R2 1 2 200; R3 2 0 300",
         "{'0': 0.0, '1': 0.8333333333333334, '2': 0.5000000000000001} {}"},
        {"I1 1 0 1; R1 1 0 5", "{'0': 0.0, '1': -5.0} {}"},
        {"R1 10 0 1; R2 2 10 1; R3 a 2 1; R4 B a 1",
         "{'0': 0.0, '2': 0.0, '10': 0.0, 'B': 0.0, 'a': 0.0} {}"},
        {"R1 1 0 5; R2 01 0 5; V1 01 0 3", "{'0': 0.0, '1': 0.0, '01': 3.0} {'V1': -0.6000000000000001}"},
        // Node 3's rounding residue is cleaned; the currents, all residues, keep theirs.
        {"V1 1 0 0.1; V2 2 1 0.2; V3 2 3 0.3; R1 3 0 1",
         "{'0': 0.0, '1': 0.1, '2': 0.30000000000000004, '3': 0.0} {'V1': -5.551115123125783e-17, 'V2': "
         "-5.551115123125783e-17, 'V3': 5.551115123125783e-17}"},
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000; I1 2 0 0", "{'0': 0.0, '1': 12.0, '2': 8.0} {'V1': -0.004}"},
        {"V1 1 0 10; R1 1 2 0.1; R2 2 3 0.7; R3 3 0 0.3; R4 2 0 1.1; I1 3 1 0.37; V2 3 4 2.5; R5 4 0 0.9",
         "{'0': 0.0, '1': 9.999999999999996, '2': 8.389010245901638, '3': 2.4505430327868853, '4': "
         "-0.04945696721311512} {'V1': -15.739897540983598, 'V2': -0.05495218579235014}"},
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.netlist);
        EXPECT_EQ(solved_text(c.netlist), c.expected);
    }
}

}  // namespace
