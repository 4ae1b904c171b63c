// The model index against the pack: every procedure has a record with its name, first question,
// outputs and an example in the declared order, since the desktop calls the procedures with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ee/subject.hpp"
#include "example_request.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

const tn::JsonValue& member(const tn::JsonValue& object, std::string_view key) {
    const tn::JsonValue* found = object.find(key);
    static const tn::JsonValue null_value = tn::JsonValue::null();
    if (found == nullptr) ADD_FAILURE() << "no member " << key;
    return found != nullptr ? *found : null_value;
}

// The capabilities whose results the desktop shows without templates.
bool has_no_explanation(std::string_view key) {
    for (std::string_view k : {"steady_state_error", "parallel_inductance", "series_inductance",
                               "norton_equivalent", "minterms_to_sop"})
        if (k == key) return true;
    return false;
}

// The desktop calls the procedures with the index's example inputs and shows its outputs,
// so every native procedure of the pack must have a record that names the same symbols.
TEST(ModelIndex, AgreesWithThePackProcedures) {
    auto index = tn::json_read(ee::model_index_text());
    ASSERT_TRUE(index);
    EXPECT_EQ(member(*index, "id").as_string(), "electrical_engineering");
    const tn::JsonValue& caps = member(*index, "caps");
    const tn::JsonValue& explain = member(*index, "explain");
    for (const tn::Procedure& procedure : ee::subject_model().pack->procedures) {
        SCOPED_TRACE(procedure.key);
        const tn::JsonValue* record = caps.find(procedure.key);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(member(*record, "name").as_string(), procedure.name);
        EXPECT_EQ(member(*record, "question").as_string(), procedure.questions.front());
        const auto& outputs = member(*record, "outputs").items();
        ASSERT_EQ(outputs.size(), procedure.outputs.size());
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            EXPECT_EQ(member(outputs[k], "symbol").as_string(), procedure.outputs[k].symbol);
            EXPECT_EQ(member(outputs[k], "meaning").as_string(), procedure.outputs[k].meaning);
        }
        // The example fills every required input, in the declared order; an optional one may be left out.
        std::vector<std::string> example_symbols;
        for (const auto& item : member(*record, "example").members()) example_symbols.push_back(item.key);
        std::vector<std::string> expected_symbols;
        for (const auto& input : procedure.inputs)
            if (input.required || std::ranges::find(example_symbols, input.symbol) != example_symbols.end())
                expected_symbols.push_back(input.symbol);
        EXPECT_EQ(example_symbols, expected_symbols);
        // Formula trees of the conditions are optional (absent or empty); given, there is one per condition.
        const auto& conditions = member(*record, "conditions").items();
        if (const tn::JsonValue* cond_math = record->find("cond_math");
            cond_math && !cond_math->items().empty()) {
            EXPECT_EQ(conditions.size(), cond_math->items().size());
        }
        EXPECT_EQ(explain.find(procedure.key) != nullptr, !has_no_explanation(procedure.key));
    }
}

// A unit as templates may write it out after a value.
std::vector<std::string> unit_words(const std::string& unit) {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> words = {
        {"V", {"volts", "volt"}}, {"A", {"amperes", "ampere", "amps"}},
        {"W", {"watts"}},         {"ohm", {"ohms"}},
        {"Hz", {"hertz"}},        {"s", {"seconds"}},
        {"rad/s", {"radians"}},   {"F", {"farads"}},
        {"H", {"henries"}},       {"J", {"joules"}},
        {"deg", {"degrees"}},
    };
    std::vector<std::string> all = {unit};
    for (const auto& [symbol, names] : words)
        if (symbol == unit) all.insert(all.end(), names.begin(), names.end());
    return all;
}

// {out:X} writes X's value with its unit, so a template must not write the unit again after it
// ("The Zener current is 0.00958 A A"). The units are those of the solved worked example.
TEST(ModelIndex, NoTemplateRepeatsTheUnitOfAnOutput) {
    auto index = tn::json_read(ee::model_index_text());
    ASSERT_TRUE(index);
    const tn::JsonValue& caps = member(*index, "caps");
    for (const tn::JsonMember& templates : member(*index, "explain").members()) {
        SCOPED_TRACE(templates.key);
        const tn::JsonValue* record = caps.find(templates.key);
        ASSERT_NE(record, nullptr);
        auto answer = tn::json_read(tn::solve_json(
            ee::subject_model(), tn::test::example_request(templates.key, member(*record, "example"))));
        ASSERT_TRUE(answer);
        const tn::JsonValue* values = answer->find("values");
        if (values == nullptr) continue;  // a formula's answer: its templates name no outputs
        for (const tn::JsonValue& value : values->items()) {
            const std::string symbol = value.items().at(0).as_string();
            const tn::JsonValue& unit = value.items().at(2);
            if (!unit.is_string() || unit.as_string().empty() || unit.as_string() == "1") continue;
            for (const std::string& written : unit_words(unit.as_string())) {
                const std::string repeated = "{out:" + symbol + "} " + written;
                for (const tn::JsonMember& text : templates.value.members()) {
                    if (!text.value.is_string()) continue;
                    const std::string& t = text.value.as_string();
                    for (auto at = t.find(repeated); at != std::string::npos; at = t.find(repeated, at + 1)) {
                        const std::size_t end = at + repeated.size();
                        const bool word_ends =
                            end == t.size() || !std::isalnum(static_cast<unsigned char>(t[end]));
                        EXPECT_FALSE(word_ends) << text.key << ": " << t.substr(at, repeated.size());
                    }
                }
            }
        }
    }
}

}  // namespace
