// The built-in pack as data: whatever records it holds, each is indexed and found.
#include <gtest/gtest.h>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "search/reading_index.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

// Holds the built-in pack against its index and its ranking without naming a record, so the checks
// follow the pack as it changes. One test compares counts and the place of each procedure, the
// other ranks a procedure's own name and looks for its key.
TEST(BuiltInPack, TheIndexHoldsEveryCapabilityInPackOrder) {
    const SubjectModel& model = ee::subject_model();
    const auto index = reading_index(model);
    const Pack& pack = *model.pack;
    ASSERT_EQ(index->entries.size(), pack.relations.size() + pack.procedures.size());
    for (std::size_t i = 0; i < pack.procedures.size(); ++i) {
        // Relations come first, so with 5 relations procedure 2 is entry 7.
        const ReadingIndexEntry& e = index->entries[pack.relations.size() + i];
        EXPECT_EQ(e.key, pack.procedures[i].key);
        EXPECT_EQ(e.kind, "procedure");
    }
    std::size_t forms_with_question = 0;
    for (const JsonValue& form : pack.forms)
        if (const JsonValue* q = form.find("q"); q != nullptr && q->is_string()) ++forms_with_question;
    EXPECT_EQ(index->documented_forms.size(), forms_with_question);
}

TEST(BuiltInPack, EveryProcedureIsFoundByItsName) {
    const SubjectModel& model = ee::subject_model();
    for (const Procedure& p : model.pack->procedures) {
        SCOPED_TRACE(p.key);
        const auto list = json_read(rank_capabilities(model, p.name, 100));
        ASSERT_TRUE(list.has_value());
        // Presence is enough; the position in the ranking is left open.
        bool found = false;
        for (const JsonValue& item : list->items()) found = found || item.find("key")->as_string() == p.key;
        EXPECT_TRUE(found);
    }
}

}  // namespace
}  // namespace tn
