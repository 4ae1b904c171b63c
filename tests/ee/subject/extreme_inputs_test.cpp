// Every capability's worked example from the pack, with each number input
// moved in turn to 1e-300, 1e-30, 1e30 and 1e300 in its unit (and one at a
// time to subnormal values and 1.7e308 as well): a finite input
// is never a defect. Each answer is solved with the values of the 40-digit
// reference formulas, or refused with a sentence that says what to change.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "example_walk.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "reference_formulas.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

using ee_test::example_arguments;
using ee_test::ExampleArgument;
using ee_test::find_reference;
using ee_test::is_walked;
using ee_test::moved_argument;
using ee_test::number_count;
using ee_test::reference_inputs;
using ee_test::ReferenceInputs;
using ee_test::request_json;
using ee_test::Wide;

constexpr std::string_view extreme_values[] = {"1e-300", "1e-30", "1e30", "1e300"};
// One number at a time also into the subnormal doubles and next to the largest one, where a product or a
// sum of two of the example's other values leaves the range first.
constexpr std::string_view edge_values[] = {"1e-310", "1e-320", "5e-324", "1.7e308"};

// Cases that wait for mends elsewhere; each still fails here: take it off once it passes.
const std::set<std::string, std::less<>> pending_cases = {};

// Capabilities whose walk of two moved numbers waits for mends; take each off once it passes.
const std::set<std::string, std::less<>> pair_walk_waits = {};

// The pair walk's values: the ends of the range, subnormal values and one next to the largest double,
// where two moved numbers' product, sum or quotient leaves the range though each alone stays in it.
constexpr std::string_view pair_values[] = {"1e-310", "1e-300",  "1e-30",  "1e30",
                                            "1e300",  "1.7e308", "1e-320", "5e-324"};

// Pairs of moved numbers that wait for mends elsewhere, named as the walk prints them; each still fails
// here: take it off once it passes.
const std::set<std::string, std::less<>> pending_pair_cases = {
    // Control: Kalman matrices of full rank whose smallest singular value lies below 1e-9 of their largest
    // entry (1e-16 of it), where the elimination's tolerance decides the rank differently in the two
    // orientations and the check withholds the answer
    "controllability_observability A[1]=1.7e308 B[0]=1e300",
    "controllability_observability A[2]=1.7e308 C[1]=1e-300",
    // Devices and DC, with 1e-320 or 5e-324 among the two
    "thevenin_equivalent netlist[1]=1e-310 netlist[2]=5e-324",
};

// Answers found by root finding, elimination and bisection, which no closed formula restates: the
// family's own tests confirm them at 50 digits (exact fractions, Sturm counts, exact ranks). Here the
// walk asks of them what it asks of every capability: no defect, and only the sentences it knows.
const std::set<std::string, std::less<>> confirmed_elsewhere = {
    "bode_point",
    "closed_loop_poles",
    "controllability_observability",
    "dc_motor",
    "gain_margin",
    "lead_compensator",
    "phase_margin",
    "routh_hurwitz",
    "second_order_step",
    "state_space_to_tf",
    "steady_state_error",
    // Bisection and Newton steps on the diode's loop equation: the family's tests confirm the current by
    // the equation's closed form through Lambert's W at 40 digits.
    "diode_circuit",
};

// One number of a solved answer against its reference value, within 1e-9 of its size.
std::optional<std::string> number_fault(const std::string& symbol, const tn::JsonValue& value,
                                        const ee_test::ReferenceOutputs& reference) {
    const ee_test::ReferenceValue* expected = find_reference(reference, symbol);
    if (expected == nullptr) return symbol + " has no reference formula";
    if (!value.is_number()) return symbol + " is " + tn::json_write(value);
    const Wide got = tn::json_number_to_double(value.number_text());
    const Wide size = abs(expected->value);
    const Wide scale = size < Wide(expected->floor) ? Wide(expected->floor) : size;
    // Below the smallest normal double a value keeps too few digits to compare; shown there, it is
    // effectively zero, as the value it stands for.
    const bool both_below_normal = abs(got) < Wide(DBL_MIN) && size < Wide(DBL_MIN);
    if (both_below_normal || abs(got - expected->value) <= Wide(1e-9) * scale) return std::nullopt;
    return fmt::format("{} = {}, the reference {:.17g}", symbol, value.number_text(),
                       expected->value.to_double());
}

// Every number of a solved answer against its reference value.
std::vector<std::string> solved_faults(const tn::JsonValue& answer,
                                       const ee_test::ReferenceOutputs& reference) {
    std::vector<std::string> faults;
    for (const auto& [symbol, value] : ee_test::solved_numbers(answer))
        if (auto fault = number_fault(symbol, *value, reference)) faults.push_back(std::move(*fault));
    return faults;
}

// What is wrong with one answer; nothing when it is sound.
std::vector<std::string> answer_faults(const tn::Procedure& procedure, const tn::JsonValue& answer,
                                       const ReferenceInputs& in) {
    const auto formula = ee_test::reference_formula(procedure.key);
    if (answer.find("outcome")->as_string() == "SOLVED") {
        if (!formula) {
            if (confirmed_elsewhere.contains(procedure.key)) return {};
            return {"solved, and the capability has no reference formulas"};
        }
        return solved_faults(answer, (*formula)(in));
    }
    if (!formula) return ee_test::unsolved_faults(procedure, answer, nullptr);
    const ee_test::ReferenceOutputs reference = (*formula)(in);
    return ee_test::unsolved_faults(procedure, answer, &reference);
}

// One walked case: the answer to the example with one number moved, or what is wrong with it.
void walk_case(const tn::Procedure& procedure, std::vector<ExampleArgument> arguments, std::size_t moved,
               std::size_t entry, std::string_view value) {
    const ExampleArgument& original = arguments[moved];
    const bool in_list = number_count(original) > 1 || original.text.starts_with('[');
    const std::string label = procedure.key + " " + original.name +
                              (in_list ? fmt::format("[{}]", entry) : std::string()) + "=" +
                              std::string(value);
    SCOPED_TRACE(label);
    arguments[moved] = moved_argument(original, value, entry);
    const std::string request = request_json(procedure.key, arguments);
    const auto answer = tn::json_read(tn::solve_json(ee::subject_model(), request));
    ASSERT_TRUE(answer) << request;
    const std::vector<std::string> faults =
        answer_faults(procedure, *answer, reference_inputs(*answer, procedure, arguments));
    if (pending_cases.contains(label)) {
        EXPECT_FALSE(faults.empty()) << "passes now: take it off the pending cases";
        return;
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault << "\n" << tn::json_write(*answer);
}

// Two numbers moved: where each stands (argument, entry) and its new value.
void walk_pair(const tn::Procedure& procedure, std::vector<ExampleArgument> arguments,
               std::pair<std::size_t, std::size_t> first, std::string_view first_value,
               std::pair<std::size_t, std::size_t> second, std::string_view second_value) {
    const auto place_label = [&](std::pair<std::size_t, std::size_t> place, std::string_view value) {
        const ExampleArgument& original = arguments[place.first];
        const bool in_list = number_count(original) > 1 || original.text.starts_with('[');
        return original.name + (in_list ? fmt::format("[{}]", place.second) : std::string()) + "=" +
               std::string(value);
    };
    const std::string label =
        procedure.key + " " + place_label(first, first_value) + " " + place_label(second, second_value);
    SCOPED_TRACE(label);
    // The second place is found in the text as the first move left it: a moved number may be longer.
    arguments[first.first] = moved_argument(arguments[first.first], first_value, first.second);
    arguments[second.first] = moved_argument(arguments[second.first], second_value, second.second);
    const std::string request = request_json(procedure.key, arguments);
    const auto answer = tn::json_read(tn::solve_json(ee::subject_model(), request));
    ASSERT_TRUE(answer) << request;
    const std::vector<std::string> faults =
        answer_faults(procedure, *answer, reference_inputs(*answer, procedure, arguments));
    if (pending_pair_cases.contains(label)) {
        EXPECT_FALSE(faults.empty()) << "passes now: take it off the pending pair cases";
        return;
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault << "\n" << tn::json_write(*answer);
}

TEST(ExtremeInputs, EveryWorkedExampleAtTheEndsOfTheRange) {
    for (const tn::Procedure& procedure : ee::subject_model().pack->procedures) {
        const std::vector<ExampleArgument> arguments = example_arguments(procedure.structured_example);
        for (std::size_t k = 0; k < arguments.size(); ++k) {
            if (!is_walked(procedure, arguments[k].name)) continue;
            for (std::size_t entry = 0; entry < number_count(arguments[k]); ++entry) {
                for (const std::string_view value : extreme_values)
                    walk_case(procedure, arguments, k, entry, value);
                for (const std::string_view value : edge_values)
                    walk_case(procedure, arguments, k, entry, value);
            }
        }
    }
}

// Two numbers moved at once, each pair of places and each pair of ends: a small current through a huge
// resistance, a tiny source beside a vast one, where one number alone stays in range.
TEST(ExtremeInputs, EveryPairOfNumbersAtTheEndsOfTheRange) {
    for (const tn::Procedure& procedure : ee::subject_model().pack->procedures) {
        if (pair_walk_waits.contains(procedure.key)) continue;
        const std::vector<ExampleArgument> arguments = example_arguments(procedure.structured_example);
        std::vector<std::pair<std::size_t, std::size_t>> places;
        for (std::size_t k = 0; k < arguments.size(); ++k)
            if (is_walked(procedure, arguments[k].name))
                for (std::size_t entry = 0; entry < number_count(arguments[k]); ++entry)
                    places.emplace_back(k, entry);
        for (std::size_t a = 0; a < places.size(); ++a)
            for (std::size_t b = a + 1; b < places.size(); ++b)
                for (const std::string_view first : pair_values)
                    for (const std::string_view second : pair_values)
                        walk_pair(procedure, arguments, places[a], first, places[b], second);
    }
}

// The walk reads the examples as the pack writes them.
TEST(ExtremeInputs, ExampleArgumentsAreReadWhole) {
    const auto arguments =
        example_arguments("solve('transformer', Np=500, Vp='230 V', expression2=\"A' + B'\", bits=8)");
    ASSERT_EQ(arguments.size(), 4U);
    EXPECT_EQ(arguments[0].name + "|" + arguments[0].text, "Np|500");
    EXPECT_EQ(arguments[1].name + "|" + arguments[1].text, "Vp|230 V");
    EXPECT_EQ(arguments[2].name + "|" + arguments[2].text, "expression2|A' + B'");
    EXPECT_EQ(arguments[3].name + "|" + arguments[3].text, "bits|8");
    EXPECT_TRUE(arguments[1].quoted);
    EXPECT_EQ(moved_argument(arguments[1], "1e30", 0).text, "1e30 V");
    EXPECT_EQ(moved_argument(arguments[0], "1e-30", 0).text, "1e-30");
    const ExampleArgument matrix{"A", "[[0.5, -0.25], [-0.25, 0.75]]", true};
    EXPECT_EQ(number_count(matrix), 4U);
    const ExampleArgument netlist{"netlist", "V1 1 0 12; R1 1 2 1000; R2 2 0 2000", true};
    EXPECT_EQ(number_count(netlist), 3U);
    EXPECT_EQ(moved_argument(netlist, "1e-300", 1).text, "V1 1 0 12; R1 1 2 1e-300; R2 2 0 2000");
    EXPECT_EQ(moved_argument(matrix, "1e300", 2).text, "[[0.5, -0.25], [1e300, 0.75]]");
}

}  // namespace
