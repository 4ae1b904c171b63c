// The subject model: built once for every thread, holding the pack and both entries, the dividers
// as native procedures, and bundled data that does not load stopping the process with its message.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dispatch/run_capability.hpp"
#include "ee/subject.hpp"
#include "pack/pack.hpp"
#include "subject/subject_build.hpp"
#include "tn/subject_model.hpp"

namespace {

TEST(SubjectModel, BuiltOnceForEveryThread) {
    std::vector<const tn::SubjectModel*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < seen.size(); ++k)
        threads.emplace_back([&seen, k] { seen[k] = &ee::subject_model(); });
    for (auto& t : threads) t.join();
    for (const auto* model : seen) EXPECT_EQ(model, seen.front());
}

TEST(SubjectModel, HoldsThePackAndBothEntries) {
    const tn::SubjectModel& model = ee::subject_model();
    EXPECT_EQ(model.pack->model, "electrical_engineering");
    EXPECT_EQ(model.run, &ee::run_capability);
    EXPECT_EQ(model.figures, &ee::draw_figures);
}

TEST(SubjectModel, DividersArePackProcedures) {
    const tn::SubjectModel& model = ee::subject_model();
    for (const char* key : {"voltage_divider", "current_divider"}) {
        SCOPED_TRACE(key);
        bool found = false;
        for (const auto& p : model.pack->procedures)
            if (p.key == key) found = p.native;
        EXPECT_TRUE(found);
    }
}

TEST(SubjectModelDeathTest, InvalidPackStopsTheProcess) {
    EXPECT_EQ(ee::bundled_data_invalid_message("bad dimension of \"x\""),
              R"(the bundled model data is not valid: "bad dimension of \"x\"")");
    tn::SubjectModel model;
    EXPECT_DEATH(ee::build_subject_model(model, tn::unexpected(std::string("no procedures"))),
                 "the bundled model data is not valid: \"no procedures\"");
}

}  // namespace
