// The figures of a solved computation: the engine's figures entry asked with the
// request that was just solved, on the same thread so that it reuses the answer,
// and each SVG document made into pixels for the window.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_raster.hpp"
#include "tn/subject_model.hpp"

namespace torven {

struct FigureImage {
    std::string slug;
    std::string title;
    std::string caption;
    std::string svg;                             // as the engine gave it, before any rewriting
    std::shared_ptr<const FigureRaster> raster;  // null when the figure could not be drawn
};

// Never fails: a reply that does not read gives no figures.
std::vector<FigureImage> draw_answer_figures(const tn::SubjectModel& (*model)(),
                                             std::string_view request_text, bool dark, float scale);

}  // namespace torven
