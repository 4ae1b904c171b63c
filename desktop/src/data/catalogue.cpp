// The catalogue is read once and filtered to the built-in models; a catalogue
// that does not read is a build defect and panics, leaving the next caller to
// try again.
#include <algorithm>
#include <memory>
#include <mutex>

#include "data/catalogue.hpp"
#include "data/model_index.hpp"
#include "embed/catalogue.hpp"

namespace torven {

std::vector<IndexModel> catalogue_keep_built_in(std::vector<IndexModel> models) {
    std::erase_if(models, [](const IndexModel& m) { return !model_row_position(m.id); });
    return models;
}

std::vector<IndexModel> catalogue_from_text(std::string_view text) {
    auto models = catalogue_read(text);
    if (!models) throw tn::Panic("the bundled index is valid: " + models.error().debug_form());
    return catalogue_keep_built_in(std::move(*models));
}

const std::vector<IndexModel>& load_catalogue() {
    static std::once_flag once;
    static std::unique_ptr<const std::vector<IndexModel>> catalogue;
    // A panic leaves the flag unset, so the next caller reads again.
    std::call_once(once, [] {
        auto models = catalogue_read(tn::embedded::catalogue());
        if (!models) throw tn::Panic("the bundled index is valid: " + models.error().debug_form());
        catalogue =
            std::make_unique<const std::vector<IndexModel>>(catalogue_keep_built_in(std::move(*models)));
    });
    return *catalogue;
}

const IndexModel* catalogue_entry(std::string_view model_id) {
    const auto& models = load_catalogue();
    const auto it = std::ranges::find(models, model_id, &IndexModel::id);
    return it == models.end() ? nullptr : &*it;
}

}  // namespace torven
