// A compute that cannot be started answers as one that stopped: its message goes
// through the channel like any answer, so the page stops computing.
#include "app/app_operations.hpp"

#include <algorithm>

#include "app/app.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"

namespace torven {

namespace {

std::string display_name(std::string_view key, const CapData* cap) {
    if (cap != nullptr && !cap->name.empty()) return cap->name;
    std::string name(key);
    std::ranges::replace(name, '_', ' ');
    return name;
}

}  // namespace

std::string_view capability_topic(std::string_view key) {
    const IndexModel* model = catalogue_entry(model_id);
    if (model == nullptr) return {};
    for (const IndexTopic& topic : model->topics)
        if (std::ranges::any_of(topic.caps, [&](const CatalogueCap& c) { return c.key == key; }))
            return topic.name;
    return {};
}

void open_capability(App& app, std::string_view id, std::string_view key, bool compute) {
    if (id != model_id) return;
    auto record = load_capability(key);
    if (!record) return;
    const auto position = model_row_position(id);
    if (!position) return;
    const ModelIndex& index = load_model_index(*position);
    const auto found = index.caps.find(std::string(key));
    const CapData* cap = found == index.caps.end() ? nullptr : &found->second;

    CapabilityPage page;
    page.key = std::string(key);
    page.name = display_name(key, cap);
    page.topic = std::string(capability_topic(key));
    page.record = std::move(*record);
    page.model_row = &model_rows()[*position];
    page.cap_data = cap;
    app.page = std::move(page);
    app.reveal = std::pair{std::string(id), std::string(key)};
    app.chosen.reset();
    app.enlarged.reset();
    app.compute_due.reset();
    if (compute) start_compute(app);
}

void start_compute(App& app) {
    // Cleared on every page: a due compute left after leaving the page would keep
    // the window busy until the next capability opens.
    app.compute_due.reset();
    CapabilityPage* page = capability_page(app);
    if (page == nullptr) return;
    const std::uint64_t generation = ++app.compute_generation;
    page->computing = true;
    ComputeJob job{app.worker_tx, page->record, page->model_row, app.toolkit.repaint, generation, app.dark};
    start_worker([job]() mutable { compute_worker(std::move(job)); },
                 [reply = app.worker_tx, repaint = app.toolkit.repaint, generation, dark = app.dark] {
                     (void)reply.send(Computed{compute_stopped_result(), {}, generation, dark});
                     if (repaint) repaint();
                 });
}

void clear_reading_and_open(App& app, std::string_view id, std::string_view key) {
    app.unread.reset();
    open_capability(app, id, key, true);
}

void reset_to_worked_example(CapabilityPage& page) {
    for (InputField& input : page.record.inputs) {
        input.value = input.example_value;
        input.value_unit = input.example_unit;
    }
    page.record.target = page.record.default_target;
}

}  // namespace torven
