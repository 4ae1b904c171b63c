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

// A few units in the last place of a double: each answer's value is rounded once, or a few times from
// values that were.
constexpr double default_tolerance = 4 * DBL_EPSILON;

// Capabilities held to a looser bound, each with the reason why; none needs one now.
const std::map<std::string, double, std::less<>> looser_tolerances = {};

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

// Answers whose last digit once came from cancellation or from a rounded angle or exponent, each now the
// double nearest the exact value (python3: fractions, and decimal series at 50 digits for the functions).
TEST(OrdinaryInputs, AnswersThatCancelAreTheNearestDoubles) {
    struct NearestCase {
        const char* key;
        const char* inputs;
        const char* symbol;
        const char* nearest;
    };
    const NearestCase cases[] = {
        // 10 (200 150 - 100 250) / (300 400) = 5/12
        {"wheatstone_bridge", R"({"Vs":10,"R1":100,"R2":200,"R3":150,"R4":250})", "Vout",
         "0.4166666666666667"},
        {"wheatstone_bridge", R"({"Vs":10,"R1":100,"R2":201,"R3":150,"R4":250})", "Vout",
         "0.4277408637873754"},
        // 2300 cos 30 degrees = 1150 sqrt(3), 2300 sin 30 degrees = 1150
        {"complex_power", R"({"V":230,"V_phase":0,"I":10,"I_phase":-30})", "P", "1991.8584287042088"},
        {"complex_power", R"({"V":230,"V_phase":0,"I":10,"I_phase":-30})", "Q", "1150.0"},
        {"complex_power", R"({"V":230,"V_phase":0,"I":10,"I_phase":-30})", "power_factor",
         "0.8660254037844386"},
        {"complex_power", R"({"V":120,"V_phase":10,"I":5,"I_phase":40})", "S", "600.0"},
        {"complex_power", R"({"V":120,"V_phase":10,"I":5,"I_phase":40})", "Q", "-300.0"},
        {"polar_to_rectangular", R"({"magnitude":10,"angle_deg":30})", "imag", "5.0"},
        {"polar_to_rectangular", R"({"magnitude":2,"angle_deg":90})", "real", "0.0"},
        {"polar_to_rectangular", R"({"magnitude":10,"angle_deg":30})", "real", "8.660254037844387"},
        {"mesh_currents", R"({"A":"[[10, -4], [-4, 8]]","b":"[12, 0]"})", "currents", "[1.5,0.75]"},
        {"bjt_divider_bias", R"({"VCC":12,"R1":10000,"R2":2200,"RC":3600,"RE":1000,"beta":100,"VBE":0.7})",
         "VCE", "5.435289427523521"},
        {"bjt_divider_bias", R"({"VCC":12,"R1":10000,"R2":2200,"RC":3600,"RE":1000,"beta":100,"VBE":0.7})",
         "VB", "2.13825546164886"},
        {"zener_regulator", R"({"Vin":20,"R":1200,"Vz":12,"RL":2000})", "IZ", "0.0006666666666666666"},
        {"zener_regulator", R"({"Vin":20,"R":1200,"Vz":12,"RL":2000})", "PZ", "0.008"},
        // 565/121
        {"difference_amplifier", R"({"V1":1,"V2":1.5,"R1":11000,"R2":100000,"R3":10000,"R4":100000})", "Vout",
         "4.669421487603306"},
        {"summing_amplifier", R"({"V":[0.2,0.3],"R":[1000,4700],"Rf":10000})", "Vout", "-2.638297872340426"},
        {"series_rlc_impedance", R"({"R":10,"L":0.1,"C":0.0001,"f":50})", "imag", "-0.4150620824811315"},
        {"parallel_rlc_impedance", R"({"R":1000,"L":0.01,"C":1e-06,"f":1000})", "impedance",
         "103.26227718156346"},
        {"parallel_rlc_impedance", R"({"R":1000,"L":0.01,"C":1e-06,"f":1000})", "real", "10.663097888722042"},
        {"rc_filter", R"({"R":1000,"C":1e-07,"f":1591.5494309189535,"filter":"lowpass"})", "gain_db",
         "-3.010299956639812"},
        {"rc_filter", R"({"R":1000,"C":1e-07,"f":1591.5494309189535,"filter":"lowpass"})", "phase_deg",
         "-45.0"},
        {"power_factor_correction", R"({"P":10000,"V":230,"f":50,"pf_initial":0.7,"pf_target":0.95})", "C_uF",
         "416.10139603289946"},
        {"series_rlc_step", R"({"R":10,"L":0.1,"C":0.0001,"V":12,"t":0.005})", "vC", "10.414353454635378"},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.inputs);
        const std::string request =
            std::string(R"({"key":")") + c.key + R"(","inputs":)" + c.inputs + R"(,"target":null})";
        const auto answer = tn::json_read(tn::solve_json(ee::subject_model(), request));
        ASSERT_TRUE(answer);
        const tn::JsonValue* values = answer->find("values");
        ASSERT_NE(values, nullptr) << tn::json_write(*answer);
        const tn::JsonValue* found = nullptr;
        for (const tn::JsonValue& triple : values->items())
            if (triple.items()[0].as_string() == c.symbol) found = &triple.items()[1];
        ASSERT_NE(found, nullptr) << tn::json_write(*answer);
        EXPECT_EQ(tn::json_write(*found), c.nearest) << c.symbol;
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
