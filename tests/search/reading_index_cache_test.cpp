// The cache of reading indexes: one index per model even when threads race, models told apart by
// identity and by their pack's fingerprint (python3's siphash13 of the same bytes), and the oldest
// index evicted but still usable by whoever holds it.
#include <gtest/gtest.h>

#include <array>
#include <list>
#include <thread>

#include "pack/pack.hpp"
#include "search/reading_index.hpp"
#include "search_test_pack.hpp"

namespace tn {
namespace {

TEST(ReadingIndexCache, OneIndexPerModelEvenWhenThreadsRace) {
    // A model of its own, so that no earlier test has built its index yet.
    static const SubjectModel model{test::search_model().pack};
    std::array<std::shared_ptr<const ReadingIndex>, 8> seen;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = reading_index(model); });
    for (std::thread& t : threads) t.join();
    for (const auto& index : seen) {
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index.get(), seen[0].get());
    }
    EXPECT_EQ(reading_index(model).get(), seen[0].get());
    EXPECT_EQ(seen[0]->entries.size(), 15u);
}

TEST(ReadingIndexCache, ModelsAreToldApartByIdentity) {
    static const SubjectModel twin{test::search_model().pack};
    EXPECT_NE(reading_index(twin).get(), reading_index(test::search_model()).get());
    static const SubjectModel empty{};
    EXPECT_TRUE(reading_index(empty)->entries.empty());
}

TEST(ReadingIndexCache, AModelWhosePackChangesGetsTheIndexOfItsPack) {
    const std::shared_ptr<const Pack> first_pack = test::search_model().pack;
    SubjectModel model{first_pack};
    const auto first = reading_index(model);
    Pack other = *first_pack;
    other.procedures.pop_back();
    model.pack = std::make_shared<const Pack>(other);
    const auto second = reading_index(model);
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->entries.size(), first->entries.size() - 1);
    model.pack = first_pack;
    EXPECT_EQ(reading_index(model).get(), first.get());
    // A copy is another object with the same fingerprint: the same index serves it.
    model.pack = std::make_shared<const Pack>(*first_pack);
    EXPECT_EQ(reading_index(model).get(), first.get());
}

TEST(ReadingIndexCache, TheOldestIsEvictedAndStaysUsable) {
    std::list<SubjectModel> models;  // stable addresses
    models.push_back(SubjectModel{test::search_model().pack});
    const std::shared_ptr<const ReadingIndex> first = reading_index(models.front());
    for (std::size_t i = 0; i < reading_index_cache_max; ++i) {
        models.push_back(SubjectModel{test::search_model().pack});
        reading_index(models.back());
    }
    EXPECT_EQ(first->entries.size(), 15u);  // still held by this caller
    EXPECT_NE(reading_index(models.front()).get(), first.get());
    EXPECT_EQ(reading_index(models.back()).get(), reading_index(models.back()).get());
}

Pack fingerprint_pack() {
    Pack p;
    p.model = "m";
    p.version = "1";
    p.forms = {JsonValue::null(), JsonValue::null()};
    Relation r;
    r.key = "rel";
    p.relations.push_back(r);
    Procedure proc;
    proc.key = "k";
    proc.name = "Name";
    proc.templates = {"t"};
    proc.inputs = {InputSpec{.symbol = "x"}};
    p.procedures.push_back(proc);
    return p;
}

TEST(ModelFingerprint, SipHashOfNamesKeysAndCounts) {
    // python3 (PYTHONHASHSEED=0, sys.hash_info.algorithm 'siphash13', both keys 0):
    // hash(b'm\xff1\xff' + (2).to_bytes(8,'little') + b'rel\xff' + b'k\xffName\xff' +
    //      (1).to_bytes(8,'little') + (1).to_bytes(8,'little')), as an unsigned 64-bit number
    EXPECT_EQ(model_fingerprint(fingerprint_pack()), 0xb811cb9ab7c894fcull);

    Pack other = fingerprint_pack();
    other.procedures[0].method = "another method";
    other.procedures[0].topic = "another topic";
    other.procedures[0].keywords = {"more"};
    other.procedures[0].questions = {"q?"};
    other.procedures[0].inputs[0].meaning = "changed";
    EXPECT_EQ(model_fingerprint(other), model_fingerprint(fingerprint_pack()));
    other.procedures[0].templates.push_back("second");
    EXPECT_NE(model_fingerprint(other), model_fingerprint(fingerprint_pack()));
}

}  // namespace
}  // namespace tn
