// Every procedure record of the built-in pack, whoever added it: its
// documented forms solve through solve_json to their outcome with the inputs
// they document, and the model index describes the same capability.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "ee_test_support.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"

namespace {

const tn::Pack& pack() {
    return *ee::subject_model().pack;
}

std::string text_of(const tn::JsonValue& object, std::string_view key) {
    const tn::JsonValue* member = object.find(key);
    return member != nullptr && member->is_string() ? member->as_string() : std::string();
}

std::vector<const tn::JsonValue*> forms_of(std::string_view key) {
    std::vector<const tn::JsonValue*> out;
    for (const tn::JsonValue& form : pack().forms)
        if (text_of(form, "key") == key) out.push_back(&form);
    return out;
}

// The answer's SI values are the documented ones, input by input; lists have none. A check variant
// only confirms that a slot of the question is read into its input, so it may be refused (a netlist
// variant can join a node to itself) but never fails the engine.
void expect_solves_to(std::string_view key, const tn::JsonValue& reading, std::string_view outcome) {
    SCOPED_TRACE(tn::json_write(reading));
    const tn::JsonValue answer = ee_test::solve_answer(key, tn::json_write(reading));
    const std::string given = ee_test::answer_text(answer, "outcome");
    if (outcome.empty()) {
        ASSERT_TRUE(given == "SOLVED" || given == "INVALID_INPUT") << tn::json_write(answer);
    } else {
        ASSERT_EQ(given, outcome) << tn::json_write(answer);
    }
    const tn::JsonValue* si = answer.find("si");
    if (si == nullptr) return;
    for (const tn::JsonValue& pair : si->items()) {
        const std::string& symbol = pair.items()[0].as_string();
        const tn::JsonValue* documented = reading.find(symbol);
        ASSERT_NE(documented, nullptr) << symbol;
        ASSERT_TRUE(documented->is_number()) << symbol;
        EXPECT_EQ(tn::json_number_to_double(pair.items()[1].number_text()),
                  tn::json_number_to_double(documented->number_text()))
            << symbol;
    }
}

// The symbols whose values differ between a form's reading and a variant's.
std::vector<std::string> changed_inputs(const tn::JsonValue& reading, const tn::JsonValue& variant) {
    std::vector<std::string> changed;
    for (const tn::JsonMember& m : variant.members()) {
        const tn::JsonValue* original = reading.find(m.key);
        if (original == nullptr || tn::json_write(*original) != tn::json_write(m.value))
            changed.push_back(m.key);
    }
    return changed;
}

TEST(PackRecords, DocumentedFormsSolveAsDocumented) {
    for (const tn::Procedure& procedure : pack().procedures) {
        SCOPED_TRACE(procedure.key);
        const std::vector<const tn::JsonValue*> forms = forms_of(procedure.key);
        ASSERT_FALSE(forms.empty()) << "no documented form";
        for (const tn::JsonValue* form : forms) {
            SCOPED_TRACE(text_of(*form, "q"));
            const std::string outcome = text_of(*form, "outcome");
            EXPECT_EQ(outcome, "SOLVED") << "only solved forms name their capability";
            const tn::JsonValue* reading = form->find("inputs");
            ASSERT_NE(reading, nullptr);
            ASSERT_TRUE(reading->is_object());
            expect_solves_to(procedure.key, *reading, outcome);
            const tn::JsonValue* checks = form->find("checks");
            ASSERT_NE(checks, nullptr);
            for (const tn::JsonValue& check : checks->items()) {
                SCOPED_TRACE(text_of(check, "q"));
                EXPECT_NE(text_of(check, "q"), text_of(*form, "q"));
                const tn::JsonValue* variant = check.find("inputs");
                ASSERT_NE(variant, nullptr);
                EXPECT_EQ(variant->members().size(), reading->members().size());
                EXPECT_EQ(changed_inputs(*reading, *variant).size(), 1u) << "a variant changes one input";
                expect_solves_to(procedure.key, *variant, "");
            }
        }
    }
}

// Forms without a capability are questions the reader must answer otherwise.
TEST(PackRecords, FormsWithoutAKeyCarryOnlyTheirOutcome) {
    const std::set<std::string> outcomes = {"SOLVED", "INVALID_INPUT", "NEEDS_INPUT", "UNRECOGNIZED_FORMAT",
                                            "OUT_OF_SCOPE"};
    for (const tn::JsonValue& form : pack().forms) {
        SCOPED_TRACE(text_of(form, "q"));
        EXPECT_FALSE(text_of(form, "q").empty());
        EXPECT_TRUE(outcomes.contains(text_of(form, "outcome")));
        if (form.find("key") != nullptr) continue;
        EXPECT_NE(text_of(form, "outcome"), "SOLVED");
        EXPECT_EQ(form.find("inputs"), nullptr);
    }
}

const tn::JsonValue& index() {
    static const tn::JsonValue doc = [] {
        auto read = tn::json_read(ee::model_index_text());
        return read ? std::move(*read) : tn::JsonValue::null();
    }();
    return doc;
}

// The placeholders of a template, "in:Vin" for "{in:Vin}".
std::vector<std::string> placeholders(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        out.emplace_back(text.substr(open + 1, close - open - 1));
    }
    return out;
}

// The index and the pack describe the same capabilities, both ways, and every
// placeholder of an explanation names an input or output of its capability.
TEST(PackRecords, IndexDescribesTheSameCapabilities) {
    const tn::JsonValue* caps = index().find("caps");
    ASSERT_NE(caps, nullptr);
    std::set<std::string> pack_keys;
    for (const tn::Procedure& p : pack().procedures) pack_keys.insert(p.key);
    for (const tn::JsonMember& record : caps->members())
        EXPECT_TRUE(pack_keys.contains(record.key)) << record.key;
    const tn::JsonValue* explain = index().find("explain");
    ASSERT_NE(explain, nullptr);
    for (const tn::JsonMember& templates : explain->members()) {
        SCOPED_TRACE(templates.key);
        const auto p = std::ranges::find(pack().procedures, templates.key, &tn::Procedure::key);
        ASSERT_NE(p, pack().procedures.end());
        std::set<std::string> inputs, outputs;
        for (const tn::InputSpec& input : p->inputs) inputs.insert(input.symbol);
        for (const tn::OutputSpec& output : p->outputs) outputs.insert(output.symbol);
        for (const char* form : {"short", "standard"}) {
            const std::string text = text_of(templates.value, form);
            EXPECT_FALSE(text.empty()) << form;
            for (const std::string& slot : placeholders(text)) {
                SCOPED_TRACE(slot);
                const std::size_t colon = slot.find(':');
                ASSERT_NE(colon, std::string::npos);
                const std::string prefix = slot.substr(0, colon), name = slot.substr(colon + 1);
                if (prefix == "in") {
                    EXPECT_TRUE(inputs.contains(name));
                } else if (prefix == "out") {
                    EXPECT_TRUE(outputs.contains(name));
                } else {
                    EXPECT_EQ(prefix, "val");
                    EXPECT_TRUE(inputs.contains(name) || outputs.contains(name));
                }
            }
        }
    }
}

}  // namespace
