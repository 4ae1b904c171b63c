// A reply that does not read gives no figures, and a figure whose SVG does not
// rasterise keeps its texts without pixels; the page refresh solves again to
// learn the new titles.
#include "bridge/answer_figures.hpp"

#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "intent/intent_page.hpp"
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

void refresh_page_figures(IntentPage& page) {
    if (!page.figures_stale) return;
    page.figures_stale = false;
    if (!page.page_open) return;
    const std::size_t slash = page.page_open->find('/');
    if (slash == std::string::npos) return;
    const std::string_view path = *page.page_open;
    if (path.substr(0, slash) != model_id) return;
    std::optional<CapabilityRecord> record = load_capability(path.substr(slash + 1));
    if (!record) return;
    for (const PageInput& in : page.inputs) {
        for (InputField& f : record->inputs) {
            if (f.symbol != in.symbol) continue;
            f.value = in.value;
            if (in.has_unit) f.value_unit = in.unit;
            break;
        }
    }
    const ModelRow& row = model_rows()[0];
    const ComputeResult result = compute_capability(row, *record);
    if (!result.solved) return;
    std::vector<std::string> titles;
    const JsonValue reply = reply_array(tn::figures_for_request(row.accessor(), result.request_text));
    for (const JsonValue& item : reply.items())
        titles.push_back(json_text(item.is_object() ? item.find("title") : nullptr));
    page.figure_titles = std::move(titles);
}

}  // namespace torven
