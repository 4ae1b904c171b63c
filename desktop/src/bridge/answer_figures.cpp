// A reply that does not read gives no figures, and a figure whose SVG does not
// rasterise keeps its texts without pixels.
#include "bridge/answer_figures.hpp"

#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// The reply as an array; an empty one when it is not a JSON array.
JsonValue reply_array(std::string_view reply) {
    std::optional<JsonValue> parsed = tn::json_parse(reply);
    return parsed && parsed->is_array() ? std::move(*parsed) : JsonValue::array({});
}

}  // namespace

std::vector<FigureImage> draw_answer_figures(const tn::SubjectModel& (*model)(),
                                             std::string_view request_text, bool dark, float scale) {
    std::vector<FigureImage> images;
    const JsonValue reply = reply_array(tn::figures_for_request(model(), request_text));
    for (const JsonValue& item : reply.items()) {
        FigureImage image;
        image.svg = tn::json_string_member(item, "svg");
        image.slug = tn::json_string_member(item, "slug");
        image.title = tn::json_string_member(item, "title");
        image.caption = tn::json_string_member(item, "caption");
        if (std::optional<FigureRaster> raster = rasterise_figure(image.svg, dark, scale))
            image.raster = std::make_shared<const FigureRaster>(std::move(*raster));
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace torven
