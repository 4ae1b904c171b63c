// The documented questions of the op-amp, diode and transistor capabilities
// through the ask entry: each is read onto its capability and answered with its
// documented outcome, each reworded check as well; and every worked question
// of a procedure has its form.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "ee_test_support.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"

namespace {

const std::set<std::string, std::less<>> device_keys = {
    "inverting_amplifier", "noninverting_amplifier", "difference_amplifier",
    "opamp_integrator",    "summing_amplifier",      "diode_circuit",
    "zener_regulator",     "mosfet_saturation",      "bjt_divider_bias",
};

// Rewordings that the reader reads onto their capability with the documented inputs and still doubts.
// Each still doubts here: take it off once the reader answers it.
const std::set<std::string, std::less<>> pending_rewordings = {};

tn::JsonValue asked(const std::string& question) {
    auto answer = tn::json_read(tn::ask_json(ee::subject_model(), question));
    if (!answer) {
        ADD_FAILURE() << "the answer is not JSON";
        return tn::JsonValue::null();
    }
    return std::move(*answer);
}

// The inputs the ask entry read against those the form documents: numbers in SI units as doubles (1e-6 and
// 1e-06 alike), lists entry by entry. A value read as its typed text ("1 V") is coerced by the solve that
// follows, which the form's outcome confirms.
void expect_inputs_read(const tn::JsonValue& read, const tn::JsonValue& documented) {
    ASSERT_TRUE(read.is_object()) << tn::json_write(read);
    for (const auto& member : documented.members()) {
        SCOPED_TRACE(member.key);
        const tn::JsonValue* value = read.find(member.key);
        ASSERT_NE(value, nullptr) << tn::json_write(read);
        if (value->is_string()) continue;
        const auto numbers = [](const tn::JsonValue& v) {
            std::vector<double> xs;
            if (v.is_number()) xs.push_back(tn::json_number_to_double(v.number_text()));
            if (v.is_array())
                for (const tn::JsonValue& x : v.items())
                    xs.push_back(tn::json_number_to_double(x.number_text()));
            return xs;
        };
        EXPECT_EQ(numbers(*value), numbers(member.value)) << tn::json_write(*value);
    }
}

// The forms of these capabilities: solved ones by their key, refusals by their question's procedure.
std::vector<const tn::JsonValue*> device_forms() {
    std::set<std::string> questions;
    for (const tn::Procedure& p : ee::subject_model().pack->procedures)
        if (device_keys.contains(p.key)) questions.insert(p.questions.begin(), p.questions.end());
    std::vector<const tn::JsonValue*> forms;
    for (const tn::JsonValue& form : ee::subject_model().pack->forms)
        if (questions.contains(form.find("q")->as_string())) forms.push_back(&form);
    return forms;
}

TEST(DocumentedForms, AskedAsWritten) {
    const auto forms = device_forms();
    EXPECT_FALSE(forms.empty());
    for (const tn::JsonValue* form : forms) {
        const std::string& q = form->find("q")->as_string();
        SCOPED_TRACE(q);
        const tn::JsonValue answer = asked(q);
        const std::string outcome = form->find("outcome")->as_string();
        EXPECT_EQ(ee_test::answer_text(answer, "outcome"), outcome) << tn::json_write(answer);
        if (outcome != "SOLVED") continue;
        const std::string& key = form->find("key")->as_string();
        EXPECT_EQ(ee_test::answer_text(answer, "capability"), key);
        expect_inputs_read(*answer.find("inputs"), *form->find("inputs"));
        for (const tn::JsonValue& check : form->find("checks")->items()) {
            SCOPED_TRACE(check.find("q")->as_string());
            const tn::JsonValue reworded = asked(check.find("q")->as_string());
            const bool pending = pending_rewordings.contains(check.find("q")->as_string());
            EXPECT_EQ(ee_test::answer_text(reworded, "outcome"), pending ? "NEEDS_INPUT" : "SOLVED")
                << tn::json_write(reworded);
            EXPECT_EQ(ee_test::answer_text(reworded, "capability"), key);
            expect_inputs_read(*reworded.find("inputs"), *check.find("inputs"));
        }
    }
}

TEST(DocumentedForms, EveryWorkedQuestionHasAForm) {
    std::set<std::string> documented;
    for (const tn::JsonValue& form : ee::subject_model().pack->forms)
        documented.insert(form.find("q")->as_string());
    for (const tn::Procedure& p : ee::subject_model().pack->procedures) {
        if (!device_keys.contains(p.key)) continue;
        for (const std::string& q : p.questions) EXPECT_TRUE(documented.contains(q)) << p.key << ": " << q;
    }
}

}  // namespace
