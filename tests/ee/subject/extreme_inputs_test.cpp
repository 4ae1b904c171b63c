// Every capability's worked example from the pack, with each number input
// moved in turn to 1e-300, 1e-30, 1e30 and 1e300 in its unit: a finite input
// is never a defect. Each answer is solved with the values of the 40-digit
// reference formulas, or refused with a sentence that says what to change.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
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

// Cases that wait for mends of the self-checks, which lose the digits of a right answer here and
// withhold it as a failed check. Each still fails; take it off once it passes.
const std::set<std::string, std::less<>> pending_cases = {
    "max_power_transfer Rth=1e-300",  // the check cancels or overflows
    "max_power_transfer Rth=1e300",
    "complex_power V=1e-300",
    "complex_power V=1e300",
    "complex_power I=1e-300",
    "complex_power I=1e300",
    "series_rlc_resonance R=1e-300",  // the resonance check, which the parallel circuit shares
    "series_rlc_resonance R=1e-30",
    "series_rlc_resonance L=1e30",
    "series_rlc_resonance L=1e300",
    "series_rlc_resonance C=1e-300",
    "series_rlc_resonance C=1e-30",
    "parallel_rlc_resonance R=1e30",
    "parallel_rlc_resonance R=1e300",
    "parallel_rlc_resonance L=1e-300",
    "parallel_rlc_resonance L=1e-30",
    "parallel_rlc_resonance C=1e30",
    "parallel_rlc_resonance C=1e300",
    "three_phase_load VL=1e-300",
    "three_phase_load R=1e300",
    "three_phase_load X=1e300",
    "power_factor_correction V=1e300",
    "power_factor_correction pf_initial=1e-300",
    "power_factor_correction pf_initial=1e-30",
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

// "1000 ohm" moved to "1e30 ohm"; a bare number stays a JSON number.
std::string moved_value(const ExampleArgument& argument, std::string_view value) {
    if (!argument.quoted) return std::string(value);
    const std::size_t space = argument.text.find(' ');
    std::string text(value);
    if (space != std::string::npos) text += argument.text.substr(space);
    std::string out;
    tn::json_append_string(out, text);
    return out;
}

std::string request_json(std::string_view key, const std::vector<ExampleArgument>& arguments,
                         std::size_t moved, std::string_view value) {
    std::string inputs;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        if (!inputs.empty()) inputs += ',';
        tn::json_append_string(inputs, arguments[k].name);
        inputs += ':';
        if (k == moved) {
            inputs += moved_value(arguments[k], value);
        } else if (arguments[k].quoted) {
            tn::json_append_string(inputs, arguments[k].text);
        } else {
            inputs += arguments[k].text;
        }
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

ReferenceInputs reference_inputs(const tn::JsonValue& answer, const std::vector<ExampleArgument>& arguments,
                                 std::size_t moved, std::string_view value) {
    ReferenceInputs in;
    if (const tn::JsonValue* si = answer.find("si"))
        for (const tn::JsonValue& pair : si->items())
            in.numbers[pair.items()[0].as_string()] =
                tn::json_number_to_double(pair.items()[1].number_text());
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string text = k == moved ? std::string(value) : arguments[k].text;
        if (arguments[k].quoted)
            in.texts[arguments[k].name] = text;
        else if (!in.numbers.contains(arguments[k].name))
            in.numbers[arguments[k].name] = tn::json_number_to_double(text);
    }
    return in;
}

const ee_test::ReferenceValue* find_reference(const ee_test::ReferenceOutputs& outputs,
                                              std::string_view symbol) {
    for (const auto& [name, value] : outputs)
        if (name == symbol) return &value;
    return nullptr;
}

// Every number of a solved answer against its reference value, within 1e-9 of its size.
std::vector<std::string> solved_faults(const tn::JsonValue& answer,
                                       const ee_test::ReferenceOutputs& reference) {
    std::vector<std::string> faults;
    for (const tn::JsonValue& triple : answer.find("values")->items()) {
        const std::string& symbol = triple.items()[0].as_string();
        const tn::JsonValue& value = triple.items()[1];
        if (value.is_string() || value.is_bool()) continue;
        const ee_test::ReferenceValue* expected = find_reference(reference, symbol);
        if (expected == nullptr) {
            faults.push_back(symbol + " has no reference formula");
            continue;
        }
        if (!value.is_number()) {
            faults.push_back(symbol + " is " + tn::json_write(value));
            continue;
        }
        const Wide got = tn::json_number_to_double(value.number_text());
        const Wide size = abs(expected->value);
        const Wide scale = size < Wide(expected->floor) ? Wide(expected->floor) : size;
        // Below the smallest normal double a value keeps too few digits to compare; shown there, it is
        // effectively zero, as the value it stands for.
        const bool both_below_normal = abs(got) < Wide(DBL_MIN) && size < Wide(DBL_MIN);
        if (!both_below_normal && !(abs(got - expected->value) <= Wide(1e-9) * scale))
            faults.push_back(fmt::format("{} = {}, the reference {:.17g}", symbol, value.number_text(),
                                         expected->value.to_double()));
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
        if (!formula) return {"solved, and the capability has no reference formulas"};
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

TEST(ExtremeInputs, EveryWorkedExampleAtTheEndsOfTheRange) {
    const tn::SubjectModel& model = ee::subject_model();
    std::set<std::string, std::less<>> still_pending;
    for (const tn::Procedure& procedure : model.pack->procedures) {
        const std::vector<ExampleArgument> arguments = example_arguments(procedure.structured_example);
        for (std::size_t k = 0; k < arguments.size(); ++k) {
            const auto spec = std::ranges::find(procedure.inputs, arguments[k].name, &tn::InputSpec::symbol);
            if (spec == procedure.inputs.end() || spec->type != tn::InputType::Number) continue;
            for (const std::string_view value : extreme_values) {
                const std::string label = procedure.key + " " + arguments[k].name + "=" + std::string(value);
                SCOPED_TRACE(label);
                const std::string request = request_json(procedure.key, arguments, k, value);
                const auto answer = tn::json_read(tn::solve_json(model, request));
                ASSERT_TRUE(answer) << request;
                const std::vector<std::string> faults =
                    answer_faults(procedure, *answer, reference_inputs(*answer, arguments, k, value));
                if (pending_cases.contains(label)) {
                    EXPECT_FALSE(faults.empty()) << "passes now: take it off the pending cases";
                    continue;
                }
                for (const std::string& fault : faults)
                    ADD_FAILURE() << fault << "\n" << tn::json_write(*answer);
            }
        }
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
    EXPECT_EQ(moved_value(arguments[1], "1e30"), "\"1e30 V\"");
    EXPECT_EQ(moved_value(arguments[0], "1e30"), "1e30");
}

}  // namespace
