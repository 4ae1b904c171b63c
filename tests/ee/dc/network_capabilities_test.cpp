// The network capabilities through the engine's JSON entry, as a desktop asks
// them, and their checks by themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "dc/network_procedures.hpp"
#include "dispatch/run_capability.hpp"
#include "ee/subject.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

using tn::JsonValue;
using tn::RuntimeValue;

std::string request_text(std::string_view key, std::vector<tn::JsonMember> inputs) {
    return tn::json_write(JsonValue::object({{"key", JsonValue::string(std::string(key))},
                                             {"inputs", JsonValue::object(std::move(inputs))},
                                             {"target", JsonValue::null()}}));
}

JsonValue solve(const std::string& request) {
    auto answer = tn::json_read(tn::solve_json(ee::subject_model(), request));
    if (!answer) throw std::runtime_error("the answer is not JSON");
    return std::move(*answer);
}

JsonValue solve_network(std::string_view network) {
    return solve(request_text("resistor_network", {{"network", JsonValue::string(std::string(network))}}));
}

std::string member_text(const JsonValue& answer, std::string_view key) {
    const JsonValue* found = answer.find(key);
    return found == nullptr ? "(absent)" : tn::json_write(*found);
}

struct NetworkAnswer {
    const char* network;
    const char* values;  // the answer's "values"
};

// python3: math.fsum per series group and 1/fsum(1/v) per parallel group, over the same grammar.
constexpr NetworkAnswer solved_networks[] = {
    {"10 + (20 || 30)", R"([["equivalent",22.0,"ohm"],["resistors",3.0,""]])"},
    {"(100 || 100) + 50", R"([["equivalent",100.0,"ohm"],["resistors",3.0,""]])"},
    {"4 || (6 + 6)", R"([["equivalent",3.0,"ohm"],["resistors",3.0,""]])"},
    {"5 + 5", R"([["equivalent",10.0,"ohm"],["resistors",2.0,""]])"},
    {"1 || 2 || 3", R"([["equivalent",0.5454545454545455,"ohm"],["resistors",3.0,""]])"},
    {"0.1 + 0.2", R"([["equivalent",0.30000000000000004,"ohm"],["resistors",2.0,""]])"},
    {".5 + 1.5E+3", R"([["equivalent",1500.5,"ohm"],["resistors",2.0,""]])"},
    {"1e308 || 1e308", R"([["equivalent",5e+307,"ohm"],["resistors",2.0,""]])"},
    {"((60e-3 + (29e-4 || 442 || 366) + (43e2 || 303 || 996)) + ((19.550 || 36e-6 || 188) + (28.69 || 54e-2) "
     "+ 90.245) + 207) + 513",
     R"([["equivalent",1031.2525747637346,"ohm"],["resistors",15.0,""]])"},
};

TEST(ResistorNetwork, SolvesThroughTheEngine) {
    for (const auto& c : solved_networks) {
        SCOPED_TRACE(c.network);
        const JsonValue answer = solve_network(c.network);
        EXPECT_EQ(member_text(answer, "outcome"), R"("SOLVED")");
        EXPECT_EQ(member_text(answer, "values"), c.values);
    }
}

TEST(ResistorNetwork, WorkedAnswerInFull) {
    EXPECT_EQ(
        tn::solve_json(ee::subject_model(),
                       request_text("resistor_network", {{"network", JsonValue::string("10 + (20 || 30)")}})),
        R"({"outcome":"SOLVED","message":"","value":22.0,"unit":"ohm","solved_for":"equivalent",)"
        R"("values":[["equivalent",22.0,"ohm"],["resistors",3.0,""]],"target":"equivalent",)"
        R"("phrase":"equivalent resistance","assumptions":["every resistance positive",)"
        R"("at least two resistors","'||' binds tighter than '+'"],)"
        R"("name":"Equivalent resistance of a series-parallel resistor network",)"
        R"("equation":"recursive reduction of the expression tree: series groups add, parallel groups add reciprocally"})");
}

struct NetworkRefusal {
    const char* network;
    const char* refusal;  // the body's sentence; the answer names the capability and ends it
};

constexpr NetworkRefusal refused_networks[] = {
    {"470", "the expression has a single resistor: combine at least two with + or ||"},
    {"(470)", "the expression has a single resistor: combine at least two with + or ||"},
    {"((470))", "the expression has a single resistor: combine at least two with + or ||"},
    {"470 ohm", "unexpected 'o' in the network expression"},
    {"(470", "the network expression ends too early (unbalanced parentheses?)"},
    {"10 + (20 || 0)", "every resistance must be positive"},
    {"10 + (20 || 30", "the network expression ends too early (unbalanced parentheses?)"},
    {"10 + (20 || 30))", "unexpected ')' in the network expression"},
    {"(20 || 30 10)", "unbalanced parentheses in the network expression"},
    {"-5 + 10", "expected a resistance value, found '-'"},
    {"10 +", "expected a resistance value, found None"},
    {"1e400 + 1", "every resistance must be positive"},
    // past the largest double on the way: the frame's overflow sentence, not a defect
    {"1e308 + 1e308",
     "with these inputs, equivalent is beyond the range of numbers this program can represent (about "
     "1.8e308)"},
};

TEST(ResistorNetwork, RefusesWithTheReadersSentences) {
    for (const auto& c : refused_networks) {
        SCOPED_TRACE(c.network);
        const JsonValue answer = solve_network(c.network);
        EXPECT_EQ(member_text(answer, "outcome"), R"("INVALID_INPUT")");
        EXPECT_EQ(member_text(answer, "message"),
                  tn::json_write(JsonValue::string(
                      std::string("Equivalent resistance of a series-parallel resistor network: ") +
                      c.refusal + ".")));
    }
}

// The 400-character bound is the input's; nesting is bounded well inside it.
TEST(ResistorNetwork, LengthAndNestingBounds) {
    const std::string deepest = std::string(100, '(') + "1 + 1" + std::string(100, ')');
    EXPECT_EQ(member_text(solve_network(deepest), "values"),
              R"([["equivalent",2.0,"ohm"],["resistors",2.0,""]])");
    const JsonValue too_deep = solve_network("(" + deepest + ")");
    EXPECT_EQ(member_text(too_deep, "message"),
              R"("Equivalent resistance of a series-parallel resistor network: )"
              R"(the network expression nests parentheses too deeply (at most 100 levels).")");
    std::string longest = "1";
    while (longest.size() < 400) longest += "+1";
    longest.resize(399);
    EXPECT_EQ(member_text(solve_network(longest), "values"),
              R"([["equivalent",200.0,"ohm"],["resistors",200.0,""]])");
    EXPECT_EQ(member_text(solve_network(longest + "+1"), "outcome"), R"("INVALID_INPUT")");
}

RuntimeValue dict_of(std::vector<std::pair<const char*, RuntimeValue>> items) {
    std::vector<tn::DictItem> pairs;
    for (auto& [key, value] : items) pairs.emplace_back(tn::make_str(key), std::move(value));
    return tn::make_dict(std::move(pairs));
}

struct CheckCase {
    const char* name;
    const char* network;
    double equivalent;
    double resistors;
    double residual;  // python3: the largest of the share deviation, rel_diff and the count difference
};

constexpr CheckCase check_cases[] = {
    // the shares of 20 || 30 add up to one less 2**-52
    {"published values", "10 + (20 || 30)", 22.0, 3.0, 2.220446049250313e-16},
    {"no parallel group", "5 + 5", 10.0, 2.0, 0.0},
    {"equivalent off by 1 in 22", "10 + (20 || 30)", 23.0, 3.0, 1.0 / 23.0},
    {"one resistor too many", "10 + (20 || 30)", 22.0, 4.0, 1.0},
    {"nested groups", "7 || (7 || (7 || 7))", 1.75, 4.0, 0.0},
};

TEST(ResistorNetworkCheck, SeesWrongOutputs) {
    for (const auto& c : check_cases) {
        SCOPED_TRACE(c.name);
        auto residual =
            ee::resistor_network_check(dict_of({{"network", tn::make_str(c.network)}}),
                                       dict_of({{"equivalent", RuntimeValue::floating(c.equivalent)},
                                                {"resistors", RuntimeValue::floating(c.resistors)}}));
        ASSERT_TRUE(residual) << residual.error().message;
        EXPECT_EQ(residual->float_value(), c.residual);
    }
}

TEST(ResistorNetworkCheck, MissingCountIsCountedAgain) {
    auto residual = ee::resistor_network_check(dict_of({{"network", tn::make_str("1 || 1")}}),
                                               dict_of({{"equivalent", RuntimeValue::floating(0.5)}}));
    ASSERT_TRUE(residual);
    EXPECT_EQ(residual->float_value(), 0.0);
}

// Every solved form of these keys, and each of its variants, solves from its documented inputs.
TEST(NetworkForms, DocumentedInputsSolve) {
    const std::string_view keys[] = {"resistor_network"};
    int solved_forms = 0;
    for (const JsonValue& form : ee::subject_model().pack->forms) {
        const JsonValue* key = form.find("key");
        if (key == nullptr || std::ranges::find(keys, key->as_string()) == std::end(keys)) continue;
        ++solved_forms;
        std::vector<const JsonValue*> readings{form.find("inputs")};
        for (const JsonValue& variant : form.find("checks")->items())
            readings.push_back(variant.find("inputs"));
        for (const JsonValue* inputs : readings) {
            SCOPED_TRACE(tn::json_write(*inputs));
            EXPECT_EQ(member_text(solve(request_text(key->as_string(), inputs->members())), "outcome"),
                      R"("SOLVED")");
        }
    }
    EXPECT_EQ(solved_forms, 3);
}

}  // namespace
