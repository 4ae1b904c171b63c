// A compute that cannot be started answers as one that stopped: its message goes
// through the channel like any answer, so the page stops computing.
#include "app/app_operations.hpp"

#include <algorithm>

#include "app/app.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "draw/number_text.hpp"
#include "program/identity.hpp"
#include "workers/workers.hpp"

namespace torven {

namespace {

// An index entry with an empty name counts as having none, so the key still gives a readable
// title: "rc_filter" becomes "rc filter".
std::string display_name(std::string_view key, const CapData* cap) {
    if (cap != nullptr && !cap->name.empty()) return cap->name;
    std::string name(key);
    std::ranges::replace(name, '_', ' ');
    return name;
}

// Compares with the six ASCII blanks directly, so no byte of a multi-byte UTF-8 character is ever
// taken for one.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Narrows the view from both ends and copies only what is left; a text of blanks alone gives an
// empty string, which the callers test for.
std::string trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool same_capability(const SearchItem& item, std::string_view id, std::string_view key) {
    return item.model_id == id && item.key == key;
}

// The first input with the symbol wins. The pointer leads into `reading.inputs`, so it holds only
// while that reading stays alive and unchanged.
const ReadInput* read_input_for(const QuestionRead& reading, std::string_view symbol) {
    for (const ReadInput& input : reading.inputs)
        if (input.symbol == symbol) return &input;
    return nullptr;
}

// Expects the page freshly opened with its worked example and no compute started: each path
// through here starts exactly one. The target is settled first, because the steps after it skip
// the target's input.
void fill_from_reading(App& app, CapabilityPage& page, const QuestionRead& reading, bool own) {
    CapabilityRecord& record = page.record;
    // Another capability's outputs need not mean what the question's symbol meant.
    if (own) page.asked_output = reading.asked_output;
    // A target that is not among this capability's inputs is ignored, so the record keeps the one
    // it was loaded with.
    if (record.is_formula && reading.target &&
        std::ranges::any_of(record.inputs, [&](const InputField& f) { return f.symbol == *reading.target; }))
        record.target = *reading.target;
    const auto is_target = [&](const InputField& f) { return record.target && f.symbol == *record.target; };
    const auto shared = std::ranges::count_if(record.inputs, [&](const InputField& f) {
        return !is_target(f) && read_input_for(reading, f.symbol) != nullptr;
    });
    // With no stated value to carry over, the worked example stays whole and is computed as it is.
    // The question's own capability with an answer goes on, even though that empties its inputs.
    if (shared == 0 && !(own && reading.has_answer)) {
        start_compute(app);
        return;
    }
    page.inputs_changed = true;
    // Each input but the target is overwritten or emptied, so example values never mix with the
    // question's. If the form has R, C and f and the reading states R and C, f ends up blank.
    for (InputField& input : record.inputs) {
        if (is_target(input)) continue;
        if (const ReadInput* read = read_input_for(reading, input.symbol)) {
            input.value = trim_point_zero(read->value);
            // An input without a unit, or with unit "1", keeps the unit it has, whatever the
            // reading says.
            if (!input.unit.empty() && input.unit != "1") input.value_unit = read->unit;
        } else {
            input.value.clear();
        }
    }
    if (own && !reading.needs.empty()) {
        app.missing_input = reading.needs.front();
    } else {
        // Reset before the search, so that a complete form does not keep the input an earlier
        // question lacked.
        app.missing_input.reset();
        for (const InputField& input : record.inputs)
            if (input.required && !is_target(input) && trimmed(input.value).empty()) {
                app.missing_input = input.symbol;
                break;
            }
    }
    // "The cutoff frequency of an RC filter with R and C": the reader solved what was asked without
    // the signal frequency the form still lacks, so its answer stands until the form is complete.
    if (own && app.missing_input && !reading.answer_text.empty()) {
        start_compute(app, reading.answer_text);
        return;
    }
    start_compute(app);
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

// Every lookup that can fail comes before the first write to the App, so a refused call leaves the
// page, the choice and the pending compute as they were.
void open_capability(App& app, std::string_view id, std::string_view key, bool compute) {
    if (id != model_id) return;
    auto record = load_capability(key);
    if (!record) return;
    const auto position = model_row_position(id);
    if (!position) return;
    const ModelIndex& index = load_model_index(*position);
    const auto found = index.caps.find(std::string(key));
    // The page keeps this pointer after the call, so the index must outlive the page. A key that
    // the index lacks gives null, which `display_name` accepts.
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
    // `choose_reading` passes false, since it still has to fill the inputs and starts the compute
    // itself afterwards.
    if (compute) start_compute(app);
}

void start_compute(App& app, std::string answered) {
    // Cleared on every page: a due compute left after leaving the page would keep
    // the window busy until the next capability opens.
    app.compute_due.reset();
    CapabilityPage* page = capability_page(app);
    if (page == nullptr) return;
    // Raising the number makes every earlier compute stale: once 5 has started, a result that
    // carries 4 is dropped on arrival.
    const std::uint64_t generation = ++app.compute_generation;
    page->computing = true;
    ComputeJob job{app.worker_tx, page->record, page->model_row,    app.toolkit.repaint,
                   generation,    app.dark,     std::move(answered)};
    // The second callable holds its own copies of the sender, the number and the theme, so it
    // needs neither the App nor the page when it runs.
    start_worker([job]() mutable { compute_worker(std::move(job)); },
                 [reply = app.worker_tx, repaint = app.toolkit.repaint, generation, dark = app.dark] {
                     (void)reply.send(Computed{compute_stopped_result(), {}, generation, dark});
                     // The toolkit may have set no repaint, and calling an empty std::function
                     // throws.
                     if (repaint) repaint();
                 });
}

void clear_reading_and_open(App& app, std::string_view id, std::string_view key) {
    app.unread.reset();
    open_capability(app, id, key, true);
}

void submit_question(App& app) {
    std::string question = trimmed(app.ask_text);
    if (question.empty()) return;
    // Only a repeat of the latest entry is left out: A, A is kept once, but A, B, A keeps all
    // three.
    if (app.history.empty() || app.history.back() != question) {
        app.history.push_back(question);
        if (app.history.size() > history_limit)
            app.history.erase(app.history.begin(), app.history.end() - history_limit);
    }
    app.history_cursor.reset();
    app.ask_text.clear();
    const std::uint64_t generation = ++app.ask_generation;
    app.asking = true;
    // The text moves into the job here, after the history took its copy; from now on it must be
    // read from `job.question`.
    AskJob job{app.worker_tx, std::move(question), app.toolkit.repaint, generation};
    // A reading that cannot be started answers as one that stopped, so that
    // "Reading" and the spinner end.
    start_worker([job]() mutable { ask_worker(std::move(job)); },
                 [reply = app.worker_tx, repaint = app.toolkit.repaint, question = job.question, generation] {
                     (void)reply.send(Read{ask_stopped_reading(), question, generation});
                     if (repaint) repaint();
                 });
}

void choose_reading(App& app, std::string_view id, std::string_view key) {
    if (!app.reading) {
        app.unread.reset();
        open_capability(app, id, key, true);
        return;
    }
    // A copy: opening keeps the reading, yet the filling below must not see it move.
    const QuestionRead reading = *app.reading;
    const bool own = same_capability(reading.capability, id, key);
    open_capability(app, id, key, false);
    CapabilityPage* page = capability_page(app);
    // Opening may have been refused, which leaves the former page on screen; the key check keeps
    // the reading's values out of it.
    if (page == nullptr || page->key != key) return;
    // Set only now, because `open_capability` clears the choice.
    app.chosen = std::pair{std::string(id), std::string(key)};
    fill_from_reading(app, *page, reading, own);
}

std::string example_question(const App& app) {
    std::optional<std::string> question;
    if (const auto* model = std::get_if<ModelPage>(&app.page)) {
        question = first_example_question(model->model_id);
    } else if (const CapabilityPage* page = capability_page(app)) {
        if (page->cap_data != nullptr && !page->cap_data->question.empty())
            question = page->cap_data->question;
        else
            question = first_example_question(
                page->model_row != nullptr ? std::string_view(page->model_row->id) : model_id);
    } else {
        question = first_example_question(model_id);
    }
    // A missing question and an empty one both fall through to the fixed example, so the hint is
    // never blank.
    if (question && !question->empty()) return *question;
    return "A 3 kg object moves at 4 m/s. What is its kinetic energy?";
}

// The pointers lead into `reading`, so the list must not be used after that reading is replaced or
// destroyed.
std::vector<const SearchItem*> list_other_readings(const QuestionRead& reading, std::string_view id,
                                                   std::string_view key) {
    std::vector<const SearchItem*> items;
    if (!same_capability(reading.capability, id, key)) items.push_back(&reading.capability);
    for (const SearchItem& item : reading.alternatives)
        if (!same_capability(item, id, key)) items.push_back(&item);
    return items;
}

// The choice must match the open page, and the current reading must still list that capability: a
// newer reading may have replaced the one the choice was made from.
const QuestionRead* reading_on_screen(const App& app) {
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr || !app.chosen || !app.reading) return nullptr;
    const std::string_view id = page->model_row != nullptr ? std::string_view(page->model_row->id) : model_id;
    if (app.chosen->first != id || app.chosen->second != page->key) return nullptr;
    const QuestionRead& reading = *app.reading;
    const bool listed = same_capability(reading.capability, id, page->key) ||
                        std::ranges::any_of(reading.alternatives, [&](const SearchItem& item) {
                            return same_capability(item, id, page->key);
                        });
    return listed ? &reading : nullptr;
}

// Changes the record's fields and the asked output only; it starts no compute and leaves
// `inputs_changed` alone, so both are up to the caller.
void reset_to_worked_example(CapabilityPage& page) {
    for (InputField& input : page.record.inputs) {
        input.value = input.example_value;
        input.value_unit = input.example_unit;
    }
    page.record.target = page.record.default_target;
    // The worked example answers no question.
    page.asked_output.reset();
}

}  // namespace torven
