// The model index: the shipped one agrees with the catalogue and is one record on every thread, the
// reader's defaults and refusals, an index that does not read is empty and logged, and the title and
// first question the program takes from the data.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "child_process.hpp"
#include "data/catalogue.hpp"
#include "data/model_index.hpp"
#include "log/log.hpp"
#include "program/identity.hpp"

namespace {

using torven::model_index_read;

// Wraps capability records in the smallest index that reads: both the id and the display name are
// there, so a refusal comes from the records under test.
std::string index_with_caps(std::string_view caps) {
    return R"({"id":"m","display":"M","caps":{)" + std::string(caps) + "}}";
}

TEST(ModelIndex, ShippedIndexAgreesWithTheCatalogue) {
    const torven::ModelIndex& index = torven::load_model_index(0);
    EXPECT_EQ(index.id, "electrical_engineering");
    EXPECT_EQ(index.dist, "electrical-engineering-torven");
    EXPECT_EQ(index.version, "1.5.0");
    ASSERT_FALSE(index.caps.empty());
    for (const auto& topic : torven::load_catalogue()[0].topics) {
        for (const auto& cap : topic.caps) {
            // Agreement is checked for capabilities present on both sides. Each of those needs the
            // catalogue's name and a question that isn't empty.
            const auto it = index.caps.find(cap.key);
            if (it == index.caps.end()) continue;  // not yet in this model
            SCOPED_TRACE(cap.key);
            EXPECT_EQ(it->second.name, cap.name);
            EXPECT_FALSE(it->second.question.empty());
            // The math flags run parallel to the conditions, one for one. A record may leave the
            // flags out altogether, but a shorter or longer list would pair them wrongly.
            if (!it->second.cond_math.empty()) {
                EXPECT_EQ(it->second.cond_math.size(), it->second.conditions.size());
            }
        }
    }
    const torven::CapData& vd = index.caps.at("voltage_divider");
    EXPECT_EQ(vd.eq.size(), 11U);
    EXPECT_EQ(vd.eq[1].text, "out");
    EXPECT_EQ(vd.eq[1].style, 2);
    ASSERT_EQ(vd.cond_math.size(), 2U);
    EXPECT_FALSE(vd.cond_math[0]);
    EXPECT_TRUE(vd.cond_math[1]);
    EXPECT_EQ(vd.example.at("Vin"), (std::pair<std::string, std::string>{"12", ""}));
    EXPECT_EQ(index.explain.at("voltage_divider").short_text,
              "The unloaded output voltage is {out:Vout}, while the current through the divider is {out:I}.");
}

TEST(ModelIndex, SamePositionGivesTheSameRecordOnEveryThread) {
    // Each thread writes its own slot and both are joined before the slots are read, so no lock is
    // needed here. Addresses are compared rather than contents, because two equal copies would
    // also be a failure.
    const torven::ModelIndex* seen[2] = {};
    std::thread a([&] { seen[0] = &torven::load_model_index(0); });
    std::thread b([&] { seen[1] = &torven::load_model_index(0); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &torven::load_model_index(0));
    // The shipped data has one model, so position 1 is past the end and raises a panic instead of
    // returning an empty record.
    EXPECT_THROW((void)torven::load_model_index(1), tn::Panic);
}

struct IndexCase {
    std::string text;
    bool reads;
};

TEST(ModelIndexReader, AcceptsDefaultsAndRefusesBrokenRecordsWhole) {
    // A capability needs a name, and a style must lie in 0 to 255: 255 reads, 256 and -1 do not.
    // Pairs have exactly two members. A capability may also be an array, as long as it isn't
    // empty. Null stands for an absent optional field and unknown fields are skipped whatever
    // their shape, but a field given twice, or text after the end, refuses the whole index.
    const IndexCase cases[] = {
        {index_with_caps(R"("a":{"name":"A"})"), true},
        {index_with_caps(R"("a":{"kind":"procedure"})"), false},
        {index_with_caps(R"("a":{"name":"A","eq":[["x",256]]})"), false},
        {index_with_caps(R"("a":{"name":"A","eq":[["x",0,1]]})"), false},
        {index_with_caps(R"("a":{"name":"A","eq":[["x",-1]]})"), false},
        {index_with_caps(R"("a":{"name":"A","eq":[["x",255]]})"), true},
        {index_with_caps(R"("a":{"name":"A","example":{"x":["1"]}})"), false},
        {index_with_caps(R"("a":{"name":"A","name":"B"})"), false},
        {index_with_caps(R"("a":["A"])"), true},
        {index_with_caps(R"("a":[])"), false},
        {index_with_caps(R"("a":{"name":"A","outputs":[{}]})"), true},
        {index_with_caps(R"("a":{"name":"A","outputs":{}})"), false},
        {index_with_caps(R"("a":{"name":"A","target":null,"math":null})"), true},
        {R"({"id":"m","caps":{}})", false},
        {R"({"id":"m","display":"M","caps":{},"topics":[1,{"x":2}],"field":3})", true},
        {R"({"id":"m","display":"M","caps":{}} x)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = model_index_read(c.text);
        EXPECT_EQ(read.has_value(), c.reads) << (read ? "" : read.error());
    }
}

// A capability key given twice is no error: the later record replaces the earlier one whole, so
// "b" ends as B2 with its output and target. This differs from a field repeated within one record,
// which is refused.
TEST(ModelIndexReader, GivesMissingFieldsTheirEmptyValuesAndKeepsLaterDuplicates) {
    const auto read =
        model_index_read(index_with_caps(R"("a":{"name":"A"},"b":{"name":"B1"},"b":{"name":"B2",)"
                                         R"("outputs":[{"symbol":"y"}],"target":"y"})"));
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(read->dist.empty());
    EXPECT_TRUE(read->explain.empty());
    const torven::CapData& a = read->caps.at("a");
    EXPECT_TRUE(a.kind.empty() && a.eq.empty() && a.outputs.empty() && a.example.empty());
    EXPECT_FALSE(a.math);
    EXPECT_FALSE(a.target);
    const torven::CapData& b = read->caps.at("b");
    EXPECT_EQ(b.name, "B2");
    ASSERT_EQ(b.outputs.size(), 1U);
    EXPECT_EQ(b.outputs[0].symbol, "y");
    EXPECT_TRUE(b.outputs[0].unit.empty());
    EXPECT_EQ(b.target, "y");
}

TEST(ModelIndexReader, AnIndexThatDoesNotReadIsEmptyAndLogged) {
    // The record lacks its required name. The caller gets an empty index it can go on with, and
    // the reason is left in the log with the field and record named.
    const torven::ModelIndex empty = torven::model_index_or_empty(index_with_caps(R"("a":{})"));
    EXPECT_TRUE(empty.id.empty() && empty.caps.empty() && empty.explain.empty());
    const std::string log = torven_test::read_text(torven::log_path());
    EXPECT_NE(log.find("the model index could not be read: missing field `name` in struct CapData"),
              std::string::npos)
        << log;
}

TEST(ModelIdentity, TitleAndFirstQuestionComeFromTheData) {
    EXPECT_EQ(torven::app_title(), "TORVEN Electrical Engineering");
    EXPECT_EQ(torven::app_id(), "torven-electrical-engineering");
    EXPECT_FALSE(torven::first_example_question("other_model"));
    // The model id is compared exactly, so a capital letter is enough to make it unknown, and an
    // unknown model has no question.
    EXPECT_FALSE(torven::first_example_question("Electrical_engineering"));
    // The first capability in catalogue order whose index record has a question.
    const torven::ModelIndex& index = torven::load_model_index(0);
    std::optional<std::string> expected;
    for (const auto& topic : torven::load_catalogue()[0].topics)
        for (const auto& cap : topic.caps)
            if (const auto it = index.caps.find(cap.key); !expected && it != index.caps.end())
                expected = it->second.question;
    ASSERT_TRUE(expected);
    EXPECT_EQ(torven::first_example_question("electrical_engineering"), expected);
}

}  // namespace
