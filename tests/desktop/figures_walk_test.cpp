// Every capability that runs, at its worked example, as the window shows it:
// solved, then its figures asked on the same thread and drawn to pixels. Each
// figure must come with its texts, a document the renderer reads, and no
// number that is not finite.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bridge/answer_figures.hpp"
#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/model_index.hpp"
#include "on_worker.hpp"
#include "pack_keys.hpp"

namespace {

struct Walked {
    std::string key;
    bool solved = false;
    std::string message;
    std::vector<torven::FigureImage> images;
};

TEST(FiguresWalk, EveryWorkedExampleDrawsCleanFigures) {
    const std::vector<Walked> walked = torven_test::on_worker([] {
        std::vector<Walked> out;
        const torven::ModelRow& row = torven::model_rows()[0];
        for (const std::string& key : torven_test::procedure_keys()) {
            Walked w;
            w.key = key;
            if (const auto record = torven::load_capability(key)) {
                const torven::ComputeResult result = torven::compute_capability(row, *record);
                w.solved = result.solved;
                w.message = result.message;
                if (result.solved)
                    w.images = torven::draw_answer_figures(row.accessor, result.request_text, false, 1.0F);
            }
            out.push_back(std::move(w));
        }
        return out;
    });
    ASSERT_FALSE(walked.empty());
    std::size_t with_figures = 0;
    for (const Walked& w : walked) {
        SCOPED_TRACE(w.key);
        ASSERT_TRUE(w.solved) << w.message;
        with_figures += w.images.empty() ? 0 : 1;
        std::string slug_key = w.key;
        for (char& c : slug_key)
            if (c == '_') c = '-';
        std::set<std::string> slugs;
        for (const torven::FigureImage& image : w.images) {
            SCOPED_TRACE(image.slug);
            EXPECT_TRUE(slugs.insert(image.slug).second) << "slug given twice";
            EXPECT_EQ(image.slug.rfind(slug_key + "-", 0), 0U);
            EXPECT_FALSE(image.title.empty());
            EXPECT_FALSE(image.caption.empty());
            for (std::string_view bad : {"NaN", "inf\"", "=\"inf", "=\"-inf"})
                EXPECT_EQ(image.svg.find(bad), std::string::npos) << bad;
            ASSERT_TRUE(image.raster) << "the renderer could not read the document";
            EXPECT_EQ(image.raster->width, 520U);
        }
    }
    // Every capability has at least its computed values to show.
    EXPECT_EQ(with_figures, walked.size());
}

}  // namespace
