// The model as a whole: every capability answers its own example, and the pack
// and the index hold the sizes that the desktop's pages and the model's
// documentation count on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "example_request.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

tn::JsonValue index_json() {
    auto index = tn::json_read(ee::model_index_text());
    if (!index) ADD_FAILURE() << "the model index is not JSON";
    return index ? std::move(*index) : tn::JsonValue::null();
}

using tn::test::example_request;

TEST(PackTotals, EveryCapabilityAnswersItsExample) {
    const tn::JsonValue index = index_json();
    const tn::JsonValue* caps = index.find("caps");
    ASSERT_NE(caps, nullptr);
    for (const tn::Procedure& procedure : ee::subject_model().pack->procedures) {
        SCOPED_TRACE(procedure.key);
        const tn::JsonValue* record = caps->find(procedure.key);
        ASSERT_NE(record, nullptr);
        const std::string answer =
            tn::solve_json(ee::subject_model(), example_request(procedure.key, *record->find("example")));
        EXPECT_TRUE(answer.starts_with("{\"outcome\":\"SOLVED\"")) << answer;
    }
}

TEST(PackTotals, PackAndIndexSizes) {
    const tn::Pack& pack = *ee::subject_model().pack;
    std::size_t inputs = 0;
    std::size_t outputs = 0;
    for (const tn::Procedure& p : pack.procedures) {
        inputs += p.inputs.size();
        outputs += p.outputs.size();
    }
    EXPECT_EQ(pack.procedures.size(), 64U);
    EXPECT_EQ(inputs, 190U);
    EXPECT_EQ(outputs, 225U);

    const tn::JsonValue index = index_json();
    std::size_t with_conditions = 0;
    for (const tn::JsonMember& m : index.find("caps")->members())
        if (const tn::JsonValue* trees = m.value.find("cond_math");
            trees != nullptr && !trees->items().empty())
            ++with_conditions;
    EXPECT_EQ(index.find("caps")->members().size(), 64U);
    EXPECT_EQ(index.find("explain")->members().size(), 59U);
    // Beyond the documented 18: the diode, the MOSFET, the BJT and the transients state their regions.
    EXPECT_EQ(with_conditions, 21U);
}

}  // namespace
