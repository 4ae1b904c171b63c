// Every capability with reference formulas, solved for inputs drawn around its worked example: each
// number scaled by 10^u with u uniform in [-3, 3] and its sign kept, a whole-number input drawn whole
// within its bounds. Every number of a solved answer must match the 40-digit reference to within a few
// units in its last place; a refusal must be a sentence the capabilities are known to say.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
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

using ee_test::ExampleArgument;
using ee_test::Wide;

constexpr int draws_per_capability = 300;

// A few units in the last place of a double (2.2e-16 each), with room for the inputs' own rounding
// carried through a formula of several steps.
constexpr double default_tolerance = 1e-14;

// Capabilities held to a looser bound, each for a reason of its own.
const std::map<std::string, double, std::less<>> looser_tolerances = {
    // Each still misses the default bound and waits for a mend of its formula: take it off once it passes.
};

// The draws are the same on every run and for every order of the capabilities: each capability seeds
// its own generator from its key.
std::uint64_t seed_of(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return hash;
}

// Uniform in [0, 1) from the generator's 53 top bits: the same numbers from every standard library.
double unit_draw(std::mt19937_64& random) {
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

// The example's number at `entry` of `argument`, scaled by 10^u.
ExampleArgument scaled_argument(const ExampleArgument& argument, std::size_t entry, std::mt19937_64& random) {
    const auto [at, length] = ee_test::number_places(argument)[entry];
    const double x = tn::json_number_to_double(argument.text.substr(at, length));
    const double u = -3.0 + 6.0 * unit_draw(random);
    return ee_test::moved_argument(argument, fmt::format("{}", x * std::pow(10.0, u)), entry);
}

// A whole-number input drawn within its bounds, as the example writes it when it has none.
ExampleArgument drawn_whole(const tn::InputSpec& spec, ExampleArgument argument, std::mt19937_64& random) {
    if (!spec.min || !spec.max) return argument;
    const auto low = static_cast<std::int64_t>(spec.min->value);
    const auto high = static_cast<std::int64_t>(spec.max->value);
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    argument.text = std::to_string(low + static_cast<std::int64_t>(random() % span));
    return argument;
}

std::vector<ExampleArgument> drawn_arguments(const tn::Procedure& procedure,
                                             std::vector<ExampleArgument> arguments,
                                             std::mt19937_64& random) {
    for (ExampleArgument& argument : arguments) {
        const auto spec = std::ranges::find(procedure.inputs, argument.name, &tn::InputSpec::symbol);
        if (spec != procedure.inputs.end() && spec->type == tn::InputType::Integer) {
            argument = drawn_whole(*spec, argument, random);
            continue;
        }
        if (!ee_test::is_walked(procedure, argument.name)) continue;
        for (std::size_t entry = 0; entry < ee_test::number_count(argument); ++entry)
            argument = scaled_argument(argument, entry, random);
    }
    return arguments;
}

// The error of a published number against its reference, relative to the reference's size or to its
// floor where that is larger; infinite for a number that is missing or not a number.
double relative_error(const tn::JsonValue& value, const ee_test::ReferenceValue* expected) {
    if (expected == nullptr || !value.is_number()) return std::numeric_limits<double>::infinity();
    const Wide got = tn::json_number_to_double(value.number_text());
    const Wide size = abs(expected->value);
    const Wide scale = size < Wide(expected->floor) ? Wide(expected->floor) : size;
    // Below the smallest normal double a value keeps too few digits to compare.
    if (abs(got) < Wide(DBL_MIN) && size < Wide(DBL_MIN)) return 0.0;
    const Wide error = abs(got - expected->value);
    if (scale.is_zero()) return error.is_zero() ? 0.0 : std::numeric_limits<double>::infinity();
    return (error / scale).to_double();
}

struct Worst {
    double error = 0.0;
    std::string where;
};

// What a capability's draws came to: the worst error of a solved number, and how many were solved.
struct Tally {
    Worst worst;
    int solved = 0;
    int failures = 0;
};

constexpr int failures_shown = 8;

void check_draw(const tn::Procedure& procedure, const std::vector<ExampleArgument>& arguments,
                ee_test::ReferenceFormula formula, double tolerance, Tally& tally) {
    const std::string request = ee_test::request_json(procedure.key, arguments);
    const auto answer = tn::json_read(tn::solve_json(ee::subject_model(), request));
    ASSERT_TRUE(answer) << request;
    const ee_test::ReferenceOutputs reference =
        formula(ee_test::reference_inputs(*answer, procedure, arguments));
    if (answer->find("outcome")->as_string() != "SOLVED") {
        for (const std::string& fault : ee_test::unsolved_faults(procedure, *answer, &reference))
            ADD_FAILURE() << fault << "\n" << request;
        return;
    }
    ++tally.solved;
    for (const auto& [symbol, value] : ee_test::solved_numbers(*answer)) {
        const ee_test::ReferenceValue* expected = ee_test::find_reference(reference, symbol);
        const double error = relative_error(*value, expected);
        if (tally.worst.error < error || (std::isnan(error) && !std::isnan(tally.worst.error)))
            tally.worst = {error, symbol + " in " + request};
        if (error <= tolerance) continue;
        if (++tally.failures > failures_shown) continue;
        ADD_FAILURE() << symbol << " = " << tn::json_write(*value) << ", the reference "
                      << (expected ? fmt::format("{:.20g}", expected->value.to_double()) : "missing")
                      << ": relative error " << error << "\n"
                      << request;
    }
}

TEST(OrdinaryInputs, EveryCapabilityToTheLastDigitsAroundItsWorkedExample) {
    for (const tn::Procedure& procedure : ee::subject_model().pack->procedures) {
        const auto formula = ee_test::reference_formula(procedure.key);
        if (!formula) continue;
        SCOPED_TRACE(procedure.key);
        const auto looser = looser_tolerances.find(procedure.key);
        const double tolerance = looser == looser_tolerances.end() ? default_tolerance : looser->second;
        const std::vector<ExampleArgument> example = ee_test::example_arguments(procedure.structured_example);
        std::mt19937_64 random(seed_of(procedure.key));
        Tally tally;
        for (int draw = 0; draw < draws_per_capability; ++draw)
            check_draw(procedure, drawn_arguments(procedure, example, random), *formula, tolerance, tally);
        if (tally.failures > failures_shown)
            ADD_FAILURE() << tally.failures - failures_shown << " more numbers past " << tolerance;
        // Draws that are all refused would test nothing.
        EXPECT_GT(tally.solved, draws_per_capability / 10) << "too few draws solved";
        fmt::print("{:<28} solved {:>3}/{}, worst relative error {:.2e} ({:.1f} ulp): {}\n", procedure.key,
                   tally.solved, draws_per_capability, tally.worst.error, tally.worst.error / DBL_EPSILON,
                   tally.worst.where);
    }
}

// The draws scale each number of a list, a matrix and a netlist in place, and keep every other text.
TEST(OrdinaryInputs, DrawsScaleEveryNumberInPlace) {
    std::mt19937_64 random(1);
    const ExampleArgument netlist{"netlist", "V1 1 0 12; R1 1 2 1000", true};
    const ExampleArgument scaled = scaled_argument(netlist, 1, random);
    ASSERT_TRUE(scaled.text.starts_with("V1 1 0 12; R1 1 2 ")) << scaled.text;
    const double r1 = tn::json_number_to_double(scaled.text.substr(18));
    EXPECT_TRUE(1.0 <= r1 && r1 <= 1e6) << scaled.text;
    const ExampleArgument matrix{"A", "[[0.5, -0.25], [-0.25, 0.75]]", true};
    const ExampleArgument negative = scaled_argument(matrix, 1, random);
    const auto [at, length] = ee_test::number_places(negative)[1];
    EXPECT_LT(tn::json_number_to_double(negative.text.substr(at, length)), 0.0) << negative.text;
    EXPECT_TRUE(negative.text.starts_with("[[0.5, -")) << negative.text;
    EXPECT_TRUE(negative.text.ends_with("], [-0.25, 0.75]]")) << negative.text;
}

}  // namespace
