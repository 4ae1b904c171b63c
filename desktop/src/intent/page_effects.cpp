// The page model follows what the planned actions will do, so that "open the
// divider and set R1 to 2 kohm" reads its second clause against the opened
// page. Only the search and the capability records are asked; nothing of the
// window changes.
#include "intent/page_effects.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "action/action_args.hpp"
#include "bridge/capability_record.hpp"
#include "bridge/capability_search.hpp"
#include "bridge/compute.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;

constexpr std::size_t page_search_limit = 60;

// A null or non-object value gives null, so calls can be nested along a path such as enlarged,
// then index, without a check at each level.
const JsonValue* member(const JsonValue* value, std::string_view key) {
    return value != nullptr && value->is_object() ? value->find(key) : nullptr;
}

std::string text_of(const JsonValue* object, std::string_view key) {
    return json_text(member(object, key));
}

// Keeps absent apart from empty: a missing or non-string value is none, while an empty string
// stays a value.
std::optional<std::string> string_of(const JsonValue* value) {
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->as_string();
}

// A figure's position, counted from 1; anything else is no position.
std::optional<unsigned> position_of(const JsonValue* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const auto n = tn::json_number_to_i64(value->number_text());
    // The upper bound keeps the cast from wrapping: 4294967296 would otherwise become position 0.
    if (!n || *n < 1 || *n > 0xFFFFFFFF) return std::nullopt;
    return static_cast<unsigned>(*n);
}

// Anything but an array reads as an empty list, so callers need no check of their own.
template <class Read>
void each_item(const JsonValue* list, Read read) {
    if (list == nullptr || !list->is_array()) return;
    for (const JsonValue& item : list->items()) read(item);
}

// Gives one entry for each item, even where the key is missing, so that an entry's place in the
// list still matches the item's place in the report.
std::vector<std::string> names_of(const JsonValue* list, std::string_view key) {
    std::vector<std::string> names;
    each_item(list, [&](const JsonValue& item) { names.push_back(text_of(&item, key)); });
    return names;
}

PageInput input_of(const JsonValue& field) {
    PageInput in;
    in.symbol = text_of(&field, "symbol");
    in.meaning = text_of(&field, "meaning");
    in.value = text_of(&field, "value");
    const std::string unit = text_of(&field, "unit");
    const std::string unit_default = text_of(&field, "unit_default");
    // The unit in use wins, and the default fills in only when that is empty. Either one being
    // present is enough for has_unit below.
    in.unit = unit.empty() ? unit_default : unit;
    in.type = text_of(&field, "type");
    each_item(member(&field, "choices"),
              [&](const JsonValue& choice) { in.choices.push_back(json_text(&choice)); });
    in.has_unit = !unit_default.empty() || !unit.empty();
    return in;
}

// What stays across a new page: the program's version and its theme.
IntentPage fresh_page(const IntentPage& page, std::string view) {
    IntentPage fresh;
    fresh.view = std::move(view);
    fresh.version = page.version;
    fresh.dark = page.dark;
    fresh.page_changed = true;
    return fresh;
}

// Cuts at the first slash, so "a/b/c" gives "a" and "b/c": a key may hold slashes, a model id may
// not. The halves are owned copies, which callers rely on when they then change the page the path
// came from.
std::optional<std::pair<std::string, std::string>> split_page_path(std::string_view path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    return std::pair{std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

// The visitor behind apply_action, with one overload for each action that moves the page model. It
// holds only a reference, so the page must outlive the visit.
struct ApplyAction {
    IntentPage& page;

    void operator()(const act::Home&) const { page = fresh_page(page, "home"); }
    // Results are stored as "model/key", the form Choose splits again. The old list goes first, so
    // a search with no hits leaves nothing to choose.
    void operator()(const act::Search& a) const {
        page.search_text = a.text;
        page.search_results.clear();
        for (const SearchItem& hit : search_capabilities(a.text, page_search_limit))
            page.search_results.push_back({hit.name, std::string(hit.model_id) + "/" + hit.key});
    }
    void operator()(const act::Choose& a) const {
        // Choices count from 1, so 0 or a number past the end opens nothing; the list and the
        // search text are cleared all the same.
        if (a.index >= 1 && a.index <= page.search_results.size()) {
            if (auto path = split_page_path(page.search_results[a.index - 1].open))
                intent_page_open(page, path->first, path->second);
        }
        page.search_results.clear();
        page.search_text.clear();
    }
    void operator()(const act::Open& a) const {
        // A capability goes through the full page opening; a model alone gets a fresh page without
        // inputs or an open capability.
        if (a.capability) return intent_page_open(page, a.model, *a.capability);
        page = fresh_page(page, "model");
        page.model_id = a.model;
    }
    // The symbol must match exactly here. One that matches no input changes no value, yet is still
    // remembered as the last set and still outdates the answer.
    void operator()(const act::Set& a) const {
        const auto input =
            std::ranges::find_if(page.inputs, [&](const PageInput& in) { return in.symbol == a.input; });
        if (input != page.inputs.end()) {
            input->value = a.value;
            // Without a unit the current one stays: 5 set on an input in kohm means 5 kohm.
            if (a.unit) input->unit = *a.unit;
        }
        page.last_set = a.input;
        page.answer_values.clear();
        page.answer_state.clear();
        // Titles are only marked here and recomputed by refresh_page_figures, so that several
        // changes in a row cost one computation.
        page.figures_stale = true;
    }
    void operator()(const act::Reset&) const {
        if (!page.page_open) return;
        // Reopening the same page puts the inputs back to the record's values. The path is split
        // into copies first, because the opening overwrites page_open.
        if (auto path = split_page_path(*page.page_open)) intent_page_open(page, path->first, path->second);
    }
    void operator()(const act::Enlarge& a) const {
        // Only a reference by number gives a position; any other kind leaves the enlarged figure
        // as it was.
        if (const auto* n = std::get_if<std::uint64_t>(&a.item.ref))
            page.enlarged_figure = static_cast<unsigned>(*n);
    }
    void operator()(const act::CloseReading&) const { page.banner_shown = false; }
    void operator()(const act::Close&) const {
        page.enlarged_figure.reset();
        page.about_open = false;
    }
    void operator()(const act::About&) const { page.about_open = true; }
    void operator()(const act::Theme& a) const {
        // Toggle turns a light page dark and a dark one light; a choice that is neither Dark nor
        // Toggle gives light.
        page.dark = a.choice == ThemeChoice::Dark || (a.choice == ThemeChoice::Toggle && !page.dark);
    }
    // Takes every action without an overload above and leaves the page alone. A new action that
    // does change the page needs its own overload, since without one it still compiles and lands
    // here.
    template <class Other>
    void operator()(const Other&) const {}
};

// The titles of a solved request's figures, which are drawn to read them: a sentence that names
// figures on several pages, or the next sentence on the same page, asks again for the same ones.
// The last few requests' titles are kept on the thread.
std::vector<std::string> figure_titles_of(const ModelRow& row, const std::string& request_text) {
    constexpr std::size_t kept = 8;
    // Newest first, and one list per thread, so no lock is needed. The request text alone is the
    // key, which holds as long as every call passes the same row.
    thread_local std::vector<std::pair<std::string, std::vector<std::string>>> recent;
    const auto found =
        std::ranges::find_if(recent, [&](const auto& entry) { return entry.first == request_text; });
    if (found != recent.end()) {
        // Moves the found entry to the front and shifts the ones before it back: A, B, C with C
        // found becomes C, A, B. The entry dropped at the limit is thus the least recently used.
        std::rotate(recent.begin(), found, found + 1);
        return recent.front().second;
    }
    std::vector<std::string> titles;
    // A reply that does not parse or is no array gives no titles, and that empty list is
    // remembered like any other.
    std::optional<JsonValue> reply = tn::json_parse(tn::figures_for_request(row.accessor(), request_text));
    if (reply && reply->is_array())
        for (const JsonValue& item : reply->items()) titles.push_back(json_text(member(&item, "title")));
    // Dropping the last entry before adding keeps the list at eight or fewer.
    if (recent.size() == kept) recent.pop_back();
    recent.emplace(recent.begin(), request_text, titles);
    return titles;
}

}  // namespace

std::vector<PageResult> search_result_step(const JsonValue* results) {
    std::vector<PageResult> entries;
    each_item(results, [&](const JsonValue& r) {
        entries.push_back({text_of(&r, "name"), text_of(&r, "open")});
    });
    return entries;
}

IntentPage intent_page_from_report(const JsonValue& report) {
    const JsonValue* root = &report;
    const JsonValue* capability = member(root, "capability");
    const JsonValue* inputs = member(root, "inputs");
    const JsonValue* answer = member(root, "answer");
    const JsonValue* figures = member(root, "figures");
    const JsonValue* search = member(root, "search");
    IntentPage page;
    page.current_figure = position_of(member(figures, "current"));
    page.enlarged_figure = position_of(member(member(root, "enlarged"), "index"));
    page.view = text_of(root, "view");
    page.capability_name = text_of(capability, "name");
    each_item(member(inputs, "fields"), [&](const JsonValue& field) {
        // An action names an input by one word: a symbol that is empty, spaced or quoted names none.
        PageInput in = input_of(field);
        if (!in.symbol.empty() && !has_white_space(in.symbol) && in.symbol.find('"') == std::string::npos)
            page.inputs.push_back(std::move(in));
    });
    page.answer_state = text_of(answer, "state");
    each_item(member(answer, "values"), [&](const JsonValue& v) {
        page.answer_values.push_back(
            {text_of(&v, "symbol"), text_of(&v, "meaning"), text_of(&v, "value"), text_of(&v, "unit")});
    });
    page.answer_message = text_of(answer, "message");
    page.figure_titles = names_of(member(figures, "items"), "title");
    page.search_text = text_of(search, "text");
    page.search_results = search_result_step(member(search, "results"));
    page.other_readings = names_of(member(member(root, "reading"), "other_readings"), "name");
    page.closest = names_of(member(member(root, "not_read"), "closest"), "name");
    if (const JsonValue* rects = member(root, "rects"); rects != nullptr && rects->is_object())
        for (const tn::JsonMember& m : rects->members()) page.regions.push_back(m.key);
    page.version = text_of(member(root, "app"), "version");
    page.path_names = names_of(member(root, "path"), "name");
    page.model_id = string_of(member(member(root, "model"), "id"));
    page.page_open = string_of(member(capability, "open"));
    page.explanation = string_of(member(member(root, "explanation"), "text"));
    const JsonValue* find = member(inputs, "find");
    // The key may be present without being an object; only an object counts as a find, and the
    // same test serves for the about box and the banner below.
    page.has_find = find != nullptr && find->is_object();
    const JsonValue* shown = member(figures, "shown");
    page.one_at_a_time = shown != nullptr && shown->is_string() && shown->as_string() == "one at a time";
    const JsonValue* theme = member(member(root, "window"), "theme");
    // Dark is the fallback: only the exact text "light" makes the page light, so a missing or
    // unknown theme reads as dark.
    page.dark = !(theme != nullptr && theme->is_string() && theme->as_string() == "light");
    const JsonValue* about = member(root, "about");
    page.about_open = about != nullptr && about->is_object();
    const JsonValue* reading = member(root, "reading");
    const JsonValue* not_read = member(root, "not_read");
    // The banner has two sources, a sentence that was read and one that was not; either shows it.
    page.banner_shown =
        (reading != nullptr && reading->is_object()) || (not_read != nullptr && not_read->is_object());
    const JsonValue* tab = member(capability, "tab");
    page.tab_shown = tab != nullptr && tab->is_string();
    return page;
}

void apply_action(IntentPage& page, const Action& action) {
    std::visit(ApplyAction{page}, action);
}

// Neither view may point into the page itself: model_id, page_open and the search results are
// overwritten or cleared before the last use of model and key. Callers pass the copies from
// split_page_path or an action's own texts.
void intent_page_open(IntentPage& page, std::string_view model, std::string_view key) {
    page.view = "capability";
    page.model_id = std::string(model);
    page.page_open = std::string(model) + "/" + std::string(key);
    page.figure_titles.clear();
    page.figures_stale = true;
    page.answer_state.clear();
    page.answer_values.clear();
    page.search_results.clear();
    page.enlarged_figure.reset();
    page.explanation.reset();
    page.page_changed = true;
    page.banner_shown = false;
    // A capability that cannot be loaded keeps nothing of the page before it.
    page.capability_name.clear();
    page.inputs.clear();
    page.has_find = false;
    page.is_formula = false;
    // model_id here is the program's own model, not the page's field; a parameter of that name
    // would hide it. For another model the page counts as open but has no inputs, since no record
    // is loaded.
    if (model != model_id) return;
    const std::optional<CapabilityRecord> record = load_capability(key);
    if (!record) return;
    page.is_formula = record->is_formula;
    page.has_find = record->target.has_value();
    const ModelIndex& index = load_model_index(0);
    const auto data = index.caps.find(std::string(key));
    // A key missing from the index leaves only the name empty; the inputs are still filled from
    // the record.
    page.capability_name = data == index.caps.end() ? std::string() : data->second.name;
    for (const InputField& f : record->inputs) {
        // The target is what the formula solves for, so a clause must not find it among the inputs
        // that can be set.
        if (record->target && f.symbol == *record->target) continue;
        PageInput in;
        in.symbol = f.symbol;
        in.meaning = f.meaning;
        in.value = f.value;
        in.type = f.type;
        in.choices = f.choices;
        // A unit of "1" marks a pure number, so it counts as having none and in.unit stays empty.
        in.has_unit = !f.unit.empty() && f.unit != "1";
        if (in.has_unit) in.unit = f.value_unit;
        page.inputs.push_back(std::move(in));
    }
}

void refresh_page_figures(IntentPage& page) {
    if (!page.figures_stale) return;
    // Cleared before the checks, so a page that cannot be computed is not tried again until
    // something marks it stale anew. The early returns down to the record's loading leave the
    // titles as they are.
    page.figures_stale = false;
    if (!page.page_open) return;
    const auto path = split_page_path(*page.page_open);
    if (!path) return;
    if (path->first != model_id) return;
    std::optional<CapabilityRecord> record = load_capability(path->second);
    if (!record) return;
    // The freshly loaded record holds its own starting values, so the page's values are laid over
    // it by symbol. A formula's target is not among the page's inputs when the page was opened
    // here, and then keeps what the record gives it.
    for (const PageInput& in : page.inputs) {
        for (InputField& f : record->inputs) {
            if (f.symbol != in.symbol) continue;
            f.value = in.value;
            // Without a unit on the page the record's own is kept, rather than overwritten by an
            // empty text.
            if (in.has_unit) f.value_unit = in.unit;
            break;
        }
    }
    const ModelRow& row = model_rows()[0];
    // Works on the local copy of the record, so the page's inputs and answer stay untouched; only
    // the titles are taken from the result.
    const ComputeResult result = compute_capability(row, *record);
    // Inputs that do not solve draw no figures: the old titles would name figures that will not exist.
    page.figure_titles.clear();
    if (!result.solved) return;
    // The request text reflects the inputs just laid over the record, so unchanged inputs find
    // their titles among the recent ones without drawing again.
    page.figure_titles = figure_titles_of(row, result.request_text);
}

}  // namespace torven
