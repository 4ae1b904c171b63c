// Every capability's worked example from the pack, with each number input
// moved in turn to 1e-300, 1e-30, 1e30 and 1e300 in its unit: a finite input
// is never a defect. Each answer is solved with the values of the 40-digit
// reference formulas, or refused with a sentence that says what to change.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "reference_formulas.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

using ee_test::ReferenceInputs;
using ee_test::Wide;

constexpr std::string_view extreme_values[] = {"1e-300", "1e-30", "1e30", "1e300"};

// Cases that wait for mends elsewhere; each still fails here: take it off once it passes.
const std::set<std::string, std::less<>> pending_cases = {};

// Capabilities whose walk of two moved numbers waits for mends; take each off once it passes.
const std::set<std::string, std::less<>> pair_walk_waits = {};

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

// One argument of a worked example, solve('key', name='text', name=number).
struct ExampleArgument {
    std::string name;
    std::string text;
    bool quoted = false;
};

std::vector<ExampleArgument> example_arguments(std::string_view example) {
    std::vector<ExampleArgument> arguments;
    std::size_t at = example.find(',');
    while (at != std::string_view::npos && at < example.size()) {
        at = example.find_first_not_of(", ", at);
        const std::size_t eq = example.find('=', at);
        if (at == std::string_view::npos || eq == std::string_view::npos) break;
        ExampleArgument argument{std::string(example.substr(at, eq - at)), {}, false};
        const char open = example[eq + 1];
        std::size_t end = 0;
        if (open == '\'' || open == '"') {
            end = example.find(open, eq + 2);
            argument.text = example.substr(eq + 2, end - eq - 2);
            argument.quoted = true;
            ++end;
        } else {
            end = example.find_first_of(",)", eq + 1);
            argument.text = example.substr(eq + 1, end - eq - 1);
        }
        arguments.push_back(std::move(argument));
        at = end;
    }
    return arguments;
}

// The number lexemes of an input's text, where each entry of a list or matrix stands: "10, 20" and
// "[[0.5, -0.25], [-0.25, 0.75]]" alike.
const std::regex number_lexeme(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");

// A netlist's numbers are its elements' values, the last field of each: names and nodes hold digits too.
const std::regex netlist_value(R"((?:^|;)\s*\S+\s+\S+\s+\S+\s+([^\s;]+))");

// Where each number of an input's text stands, as (position, length).
std::vector<std::pair<std::size_t, std::size_t>> number_places(const ExampleArgument& argument) {
    std::vector<std::pair<std::size_t, std::size_t>> places;
    const bool netlist = argument.name == "netlist";
    for (auto it = std::sregex_iterator(argument.text.begin(), argument.text.end(),
                                        netlist ? netlist_value : number_lexeme);
         it != std::sregex_iterator(); ++it) {
        const int group = netlist ? 1 : 0;
        places.emplace_back(static_cast<std::size_t>(it->position(group)),
                            static_cast<std::size_t>(it->length(group)));
    }
    return places;
}

// "1000 ohm" moved to "1e30 ohm"; a bare number stays a bare number. entry: which number of a list.
ExampleArgument moved_argument(ExampleArgument argument, std::string_view value, std::size_t entry) {
    const auto [at, length] = number_places(argument)[entry];
    argument.text.replace(at, length, value);
    return argument;
}

std::size_t number_count(const ExampleArgument& argument) {
    return number_places(argument).size();
}

std::string request_json(std::string_view key, const std::vector<ExampleArgument>& arguments) {
    std::string inputs;
    for (const ExampleArgument& argument : arguments) {
        if (!inputs.empty()) inputs += ',';
        tn::json_append_string(inputs, argument.name);
        inputs += ':';
        if (argument.quoted)
            tn::json_append_string(inputs, argument.text);
        else
            inputs += argument.text;
    }
    return R"({"key":")" + std::string(key) + R"(","inputs":{)" + inputs + R"(},"target":null})";
}

// The refusals a moved input may meet: the range sentences, and the capabilities' own sentences about
// inputs that they do not accept.
const std::vector<std::regex>& refusal_sentences() {
    static const std::vector<std::regex> sentences = [] {
        std::vector<std::regex> all;
        for (
            const char* pattern : {
                R"(with these inputs, .+ is beyond the range of numbers this program can represent \(about 1\.8e308\))",
                R"(with these inputs, \S+ comes out at about 1e-\d+( \S+)?, smaller than the smallest number this program can represent \(about 1e-308\): it is effectively zero)",
                R"(\S+ must be positive)",
                "power factors must be between 0 and 1",
                "the target power factor must be higher than the present one",
                "the input must be between 0 and Vref",
                R"(\|G\(jw\)\| crosses 1 (nowhere|\d+ times): this capability needs exactly one gain crossover)",
                "the phase never reaches -180 degrees, so the gain margin is infinite: this capability needs "
                "exactly one phase crossover",
                R"(a lead compensator has its zero below its pole \(p > z\))",
                R"(a zero appears in the first column of the Routh array \(a special case(: roots on or symmetric )"
                R"(about the imaginary axis)?\); this capability does not handle it)",
                "the closed loop is not stable, so there is no steady-state error",
                R"(the damping ratio must be between 0 and 1 \(an underdamped system\))",
                "the time must be zero or positive",
                "give one input resistor for every input voltage",
                "resistances must be positive",
                R"(without the Zener the load voltage would not reach Vz: the diode is not in breakdown \(no )"
                R"(regulation\))",
                "VGS does not exceed the threshold voltage: the transistor is off",
                "VDS < VGS - VTH: the transistor is in the triode region, not saturation",
                "the base-emitter junction is not forward biased: the transistor is cut off",
                "VCE would be below 0.2 V: the transistor is saturated and the active-region model does not apply",
                R"(the value is never reached: it must lie between V0 and Vf \(Vf itself only as t goes to infinity\))",
                "the initial and final values are equal: nothing changes",
                "at this time the oscillation has gone through too many cycles to compute its phase: give an "
                "earlier time",
                "the resistances differ by more than a factor of 1e15, beyond what this program can resolve: give "
                "resistances closer together",
            })
            all.emplace_back(pattern);
        return all;
    }();
    return sentences;
}

bool is_refusal_sentence(std::string_view sentence) {
    return std::ranges::any_of(refusal_sentences(), [&](const std::regex& r) {
        return std::regex_match(sentence.begin(), sentence.end(), r);
    });
}

// Numbers as the answer read them in SI units, bare numbers as given, lists as their entries, texts whole.
ReferenceInputs reference_inputs(const tn::JsonValue& answer, const tn::Procedure& procedure,
                                 const std::vector<ExampleArgument>& arguments) {
    ReferenceInputs in;
    if (const tn::JsonValue* si = answer.find("si"))
        for (const tn::JsonValue& pair : si->items())
            in.numbers[pair.items()[0].as_string()] =
                tn::json_number_to_double(pair.items()[1].number_text());
    for (const ExampleArgument& argument : arguments) {
        const auto spec = std::ranges::find(procedure.inputs, argument.name, &tn::InputSpec::symbol);
        if (spec != procedure.inputs.end() &&
            (spec->type == tn::InputType::Vector || spec->type == tn::InputType::Matrix)) {
            std::vector<double>& entries = in.lists[argument.name];
            for (auto it = std::sregex_iterator(argument.text.begin(), argument.text.end(), number_lexeme);
                 it != std::sregex_iterator(); ++it)
                entries.push_back(tn::json_number_to_double(it->str()));
        } else if (argument.quoted) {
            in.texts[argument.name] = argument.text;
        } else if (!in.numbers.contains(argument.name)) {
            in.numbers[argument.name] = tn::json_number_to_double(argument.text);
        }
    }
    return in;
}

const ee_test::ReferenceValue* find_reference(const ee_test::ReferenceOutputs& outputs,
                                              std::string_view symbol) {
    for (const auto& [name, value] : outputs)
        if (name == symbol) return &value;
    return nullptr;
}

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

// Every number of a solved answer, each entry of a list as symbol[k]; texts and truth values are not numbers.
std::vector<std::string> solved_faults(const tn::JsonValue& answer,
                                       const ee_test::ReferenceOutputs& reference) {
    std::vector<std::string> faults;
    const auto add = [&](const std::string& symbol, const tn::JsonValue& value) {
        if (auto fault = number_fault(symbol, value, reference)) faults.push_back(std::move(*fault));
    };
    for (const tn::JsonValue& triple : answer.find("values")->items()) {
        const std::string& symbol = triple.items()[0].as_string();
        const tn::JsonValue& value = triple.items()[1];
        if (value.is_string() || value.is_bool()) continue;
        if (value.is_object()) {
            for (const auto& member : value.members()) add(symbol + "[" + member.key + "]", member.value);
            continue;
        }
        if (!value.is_array()) {
            add(symbol, value);
            continue;
        }
        for (std::size_t k = 0; k < value.items().size(); ++k)
            add(fmt::format("{}[{}]", symbol, k), value.items()[k]);
    }
    return faults;
}

// A range sentence that names an output must be true of it.
std::vector<std::string> refusal_faults(std::string_view sentence,
                                        const ee_test::ReferenceOutputs& reference) {
    static const std::regex beyond(R"(with these inputs, (\S+) is beyond the range.*)");
    static const std::regex below(R"(with these inputs, (\S+) comes out at about 1e-\d+.*)");
    std::match_results<std::string_view::const_iterator> m;
    std::vector<std::string> faults;
    if (std::regex_match(sentence.begin(), sentence.end(), m, beyond)) {
        if (const auto* expected = find_reference(reference, m[1].str()))
            if (abs(expected->value) <= Wide(DBL_MAX)) faults.push_back(m[1].str() + " is within the range");
    } else if (std::regex_match(sentence.begin(), sentence.end(), m, below)) {
        if (const auto* expected = find_reference(reference, m[1].str()))
            if (Wide(DBL_MIN) <= abs(expected->value)) faults.push_back(m[1].str() + " is a normal number");
    }
    return faults;
}

// What is wrong with one answer; nothing when it is sound.
std::vector<std::string> answer_faults(const tn::Procedure& procedure, const tn::JsonValue& answer,
                                       const ReferenceInputs& in) {
    const std::string outcome = answer.find("outcome")->as_string();
    const std::string& message = answer.find("message")->as_string();
    const auto formula = ee_test::reference_formula(procedure.key);
    if (outcome == "SOLVED") {
        if (!formula) {
            if (confirmed_elsewhere.contains(procedure.key)) return {};
            return {"solved, and the capability has no reference formulas"};
        }
        return solved_faults(answer, (*formula)(in));
    }
    if (outcome != "INVALID_INPUT") return {outcome + ": " + message};
    const std::string prefix = procedure.name + ": ";
    if (!message.starts_with(prefix) || !message.ends_with('.'))
        return {"refused without the name: " + message};
    const std::string_view sentence =
        std::string_view(message).substr(prefix.size(), message.size() - prefix.size() - 1);
    if (!is_refusal_sentence(sentence)) return {"refused with a sentence of no rule: " + message};
    if (!formula) return {};
    return refusal_faults(sentence, (*formula)(in));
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
    if (pending_cases.contains(label)) {
        EXPECT_FALSE(faults.empty()) << "passes now: take it off the pending cases";
        return;
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault << "\n" << tn::json_write(*answer);
}

// Numbers, each entry of a list or matrix of numbers, and each element's value in a netlist; whole-number
// inputs (bits, minterms) are not moved, since the values walked are no whole numbers or lie far past
// any count.
bool is_walked(const tn::Procedure& procedure, std::string_view symbol) {
    const auto spec = std::ranges::find(procedure.inputs, symbol, &tn::InputSpec::symbol);
    if (spec == procedure.inputs.end()) return false;
    if (spec->type == tn::InputType::Number || symbol == "netlist") return true;
    const bool list = spec->type == tn::InputType::Vector || spec->type == tn::InputType::Matrix;
    return list && procedure.key != "minterms_to_sop";
}

TEST(ExtremeInputs, EveryWorkedExampleAtTheEndsOfTheRange) {
    for (const tn::Procedure& procedure : ee::subject_model().pack->procedures) {
        const std::vector<ExampleArgument> arguments = example_arguments(procedure.structured_example);
        for (std::size_t k = 0; k < arguments.size(); ++k) {
            if (!is_walked(procedure, arguments[k].name)) continue;
            for (std::size_t entry = 0; entry < number_count(arguments[k]); ++entry)
                for (const std::string_view value : extreme_values)
                    walk_case(procedure, arguments, k, entry, value);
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
                for (const std::string_view first : extreme_values)
                    for (const std::string_view second : extreme_values)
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
