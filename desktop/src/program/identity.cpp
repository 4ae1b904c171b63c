// The title follows the catalogue's display name, while the command name is
// fixed, so that renaming the model's distribution never renames the program.
#include "program/identity.hpp"

#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"

namespace torven {

std::string app_title() {
    const IndexModel* entry = catalogue_entry(model_id);
    if (entry == nullptr) return "TORVEN";
    return "TORVEN " + entry->display;
}

std::string app_id() {
    // Fixed here: the index's distribution name may change without renaming the program.
    return "torven-electrical-engineering";
}

std::optional<std::string> first_example_question(std::string_view id) {
    const auto position = model_row_position(id);
    if (!position) return std::nullopt;
    const ModelIndex& index = load_model_index(*position);
    const IndexModel* entry = catalogue_entry(id);
    if (entry == nullptr) return std::nullopt;
    for (const IndexTopic& topic : entry->topics) {
        for (const CatalogueCap& cap : topic.caps) {
            const auto it = index.caps.find(cap.key);
            if (it != index.caps.end() && !it->second.question.empty()) return it->second.question;
        }
    }
    return std::nullopt;
}

}  // namespace torven
