// Keys go in a fixed order, and each section's presence depends on the page:
// scripts and typed commands read the report by its paths. Whatever the
// interface recorded while drawing comes from the last completed frame.
#include "automation/state_report.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "app/app_operations.hpp"
#include "bridge/capability_search.hpp"
#include "bridge/compute.hpp"
#include "bridge/question_reading.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "draw/number_text.hpp"
#include "program/identity.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// The largest count that rows_by_top sorts by insertion: 20 rows still go that way, 21 go to
// std::stable_sort.
constexpr std::size_t insertion_sort_rows = 20;

JsonValue text(std::string_view s) {
    return JsonValue::string(std::string(s));
}

JsonValue json_count(std::size_t n) {
    return JsonValue::number(static_cast<std::int64_t>(n));
}

JsonValue flag(bool b) {
    return JsonValue::boolean(b);
}

// Rounds to a whole number but keeps the decimal form of measure_json: 1280.4 is written 1280.0,
// and -0.4 is written -0.0.
JsonValue rounded_measure(float x) {
    return measure_json(std::round(x));
}

// The one spelling of an "open" path built from a model and a key. Crumbs, search items, the
// capability section and the model page share it, so a path read in one section equals the same
// path in another.
std::string open_target(std::string_view model, std::string_view key) {
    return fmt::format("{}/{}", model, key);
}

// The page's model: the built-in one at home, a model page's own, the open capability's.
std::string_view page_model_id(const App& app) {
    // The view returned borrows its characters from the page, its model row or the built-in id, so
    // it must not be kept past a change of page.
    if (const auto* page = std::get_if<ModelPage>(&app.page)) return page->model_id;
    // A capability page without a model row counts as the built-in model's.
    if (const CapabilityPage* page = capability_page(app))
        return page->model_row != nullptr ? page->model_row->id : std::string_view(model_id);
    return model_id;
}

bool shows_navigation(const App& app) {
    return navigation_visible(app.navigation, app.screen_width);
}

// Width and height are in points and rounded; pixels_per_point is left unrounded because a factor
// such as 1.25 would lose its meaning. rects_json multiplies by the same factor.
JsonValue window_json(const App& app, std::optional<Renderer> renderer) {
    return JsonValue::object({{"width", rounded_measure(app.screen_width)},
                              {"height", rounded_measure(app.screen_height)},
                              {"pixels_per_point", measure_json(app.pixels_per_point)},
                              {"theme", text(app.dark ? "dark" : "light")},
                              {"navigation", flag(shows_navigation(app))},
                              {"renderer", text(renderer_title(renderer))}});
}

// Without a catalogue row the id stands in for the name, so the crumb and the model section still
// have something to show.
std::string model_name(std::string_view id, const IndexModel* row) {
    return row != nullptr ? row->display : std::string(id);
}

// Without a row the field and version are null, but their keys stay, so a path into this section
// does not depend on the catalogue.
JsonValue model_json(std::string_view id, const IndexModel* row) {
    return JsonValue::object({{"id", text(id)},
                              {"name", text(model_name(id, row))},
                              {"field", row != nullptr ? text(row->field) : JsonValue::null()},
                              {"version", row != nullptr ? text(row->version) : JsonValue::null()}});
}

// The layout is matched by its exact wording, so these strings must change together with those the
// drawing records in last_regions. Under another layout there are no tabs to name and the result
// is null. A narrow_tab other than 0 or 1 reads as the explanation.
JsonValue tab_in_front(const CapabilityPage& page, std::string_view layout) {
    if (layout == "narrow")
        return text(page.narrow_tab == 0 ? "inputs" : page.narrow_tab == 1 ? "figures" : "explanation");
    if (layout == "wide, figures and explanation as tabs")
        return text(page.wide_tab == 0 ? "figures" : "explanation");
    return JsonValue::null();
}

std::string purpose_of(const CapabilityPage& page) {
    return page.cap_data != nullptr ? page.cap_data->purpose : std::string();
}

// The model must be the one page_model_id gave, so that "open" here agrees with the last crumb of
// the path. The layout is that of the last frame, while the other values are read from the page as
// it is now.
JsonValue capability_json(const App& app, const CapabilityPage& page, std::string_view model) {
    return JsonValue::object({{"id", text(page.key)},
                              {"name", text(page.name)},
                              {"topic", text(page.topic)},
                              {"open", text(open_target(model, page.key))},
                              {"purpose", text(purpose_of(page))},
                              {"worked_example", flag(!page.inputs_changed)},
                              {"layout", text(app.last_regions.layout)},
                              {"tab", tab_in_front(page, app.last_regions.layout)}});
}

JsonValue crumb(std::string name, std::string open) {
    return JsonValue::object(
        {{"name", JsonValue::string(std::move(name))}, {"open", JsonValue::string(std::move(open))}});
}

// The search is run again here, not taken from the last frame. Blank text skips it and leaves the
// results empty.
JsonValue search_json(const App& app) {
    auto results = JsonValue::array({});
    if (!trim_white_space(app.searching).empty()) {
        const auto items = search_capabilities(app.searching, shown_search_results);
        for (std::size_t i = 0; i < items.size(); ++i) {
            JsonValue item = search_item_json(items[i], i);
            // The selection counts from 0 and the reported index from 1: selection 0 marks the
            // item with index 1. Other items have no "selected" key, and a selection past the end
            // marks none.
            if (i == app.search_selection) item.append_member("selected", flag(true));
            results.append_item(std::move(item));
        }
    }
    return JsonValue::object({{"text", text(app.searching)}, {"results", std::move(results)}});
}

// The key "open" holds the row's target, not its open field. That field gives "expanded": 0 is
// false, 1 is true, and a larger value leaves the key out. Optional keys are omitted, not written
// as null, so a reader must test for them.
JsonValue nav_row_report(const NavRow& row) {
    auto out = JsonValue::object({{"kind", text(row.kind)}, {"text", text(row.label)}});
    if (row.target) out.append_member("open", text(*row.target));
    if (row.open <= 1) out.append_member("expanded", flag(row.open == 1));
    if (row.selected != 0) out.append_member("selected", flag(true));
    return out;
}

// Rows are listed only while the navigation is visible and the search text is blank. Otherwise the
// list is empty, though "shown" can still be true during a search.
JsonValue navigation_json(const App& app) {
    const bool shown = shows_navigation(app);
    auto rows = JsonValue::array({});
    if (shown && trim_white_space(app.searching).empty())
        for (const NavRow& row : rows_by_top(app.last_regions.navigation_rows))
            rows.append_item(nav_row_report(row));
    return JsonValue::object({{"shown", flag(shown)}, {"rows", std::move(rows)}});
}

JsonValue ask_json(const App& app) {
    return JsonValue::object(
        {{"text", text(app.ask_text)},
         {"placeholder", JsonValue::string("Ask in words, e.g. " + example_question(app))},
         {"reading", flag(app.asking)}});
}

JsonValue items_json(const std::vector<SearchItem>& items) {
    auto list = JsonValue::array({});
    for (std::size_t i = 0; i < items.size(); ++i) list.append_item(search_item_json(items[i], i));
    return list;
}

// The question is the one that was asked, which may differ from the text now in the ask box.
JsonValue not_read_json(const App& app) {
    if (!app.unread) return JsonValue::null();
    return JsonValue::object({{"question", text(app.asked_question)},
                              {"message", text(app.unread->message)},
                              {"closest", items_json(app.unread->closest)}});
}

bool same_capability(const SearchItem& item, std::string_view model, std::string_view key) {
    return item.model_id == model && item.key == key;
}

// Relates the last reading to the page now open. If the user has moved to another capability,
// "your_choice" is true, and the values and message, which belong to the capability that was read,
// are left out.
JsonValue reading_json(const App& app, const CapabilityPage& page, std::string_view model) {
    const QuestionRead* reading = reading_on_screen(app);
    if (reading == nullptr) return JsonValue::null();
    const bool same = same_capability(reading->capability, model, page.key);
    // An ambiguous outcome does not count as carrying an answer even when has_answer is set.
    const bool carries_answer = reading->has_answer && reading->outcome != "AMBIGUOUS";
    const bool unsure =
        reading->outcome.empty() || reading->outcome == "AMBIGUOUS" || reading->outcome == "NEEDS_INPUT";
    // Needs all three: this page, no answer carried and an unsure outcome. NEEDS_INPUT without an
    // answer gives "closest match" on the page it was read as, and "read as" on another page.
    const bool closest = same && !carries_answer && unsure;
    // A refusal on the page may already give the same words; they are compared trimmed so that
    // blanks at the ends do not make the message appear twice.
    const bool page_shows_it = page.answer && !page.answer->solved &&
                               trim_white_space(page.answer->message) == trim_white_space(reading->message);
    const bool with_message = same && !carries_answer && !reading->message.empty() && !page_shows_it;
    auto values = JsonValue::array({});
    if (same)
        for (const ReadInput& input : reading->inputs)
            values.append_item(JsonValue::object({{"symbol", text(input.symbol)},
                                                  {"value", JsonValue::string(trim_point_zero(input.value))},
                                                  {"unit", text(input.unit)}}));
    auto others = JsonValue::array({});
    const auto listed = list_other_readings(*reading, model, page.key);
    for (std::size_t i = 0; i < listed.size(); ++i) others.append_item(search_item_json(*listed[i], i));
    return JsonValue::object({{"question", text(app.asked_question)},
                              {"status", text(closest ? "closest match" : "read as")},
                              {"capability", text(page.name)},
                              {"your_choice", flag(!same)},
                              {"values", std::move(values)},
                              {"message", with_message ? text(reading->message) : JsonValue::null()},
                              {"other_readings", std::move(others)}});
}

// Before the first answer only the state and title exist. While an answer is held and the page is
// computing, the state is "computing" but the title, outcome and values still come from the held
// answer, so a script should look at the state before it uses the values.
JsonValue answer_json(const CapabilityPage& page) {
    if (!page.answer) return JsonValue::object({{"state", text("computing")}, {"title", text("Computing")}});
    const Answer& answer = *page.answer;
    const char* state = page.computing ? "computing" : answer.solved ? "answer" : "refused";
    auto out = JsonValue::object(
        {{"state", text(state)},
         {"title", text(answer.solved ? std::string_view("Answer") : outcome_title(answer.outcome))},
         {"outcome", text(answer.outcome)},
         {"worked_example", flag(!page.inputs_changed)}});
    // A refusal ends here with its message: the keys values, method and assumptions exist only for
    // a solved answer.
    if (!answer.solved) {
        out.append_member("message", text(answer.message));
        return out;
    }
    auto values = JsonValue::array({});
    for (const ResultRow& row : answer.rows)
        values.append_item(JsonValue::object({{"symbol", text(row.symbol)},
                                              {"meaning", text(row.meaning)},
                                              {"value", text(row.display)},
                                              {"unit", text(row.unit)},
                                              {"digits", text(row.raw)}}));
    auto assumptions = JsonValue::array({});
    for (const std::string& a : answer.assumptions) assumptions.append_item(text(a));
    out.append_member("values", std::move(values));
    out.append_member("method", text(answer.equation_line));
    out.append_member("assumptions", std::move(assumptions));
    return out;
}

// "find" describes the unknown of a formula and is null for other records. A formula without a
// target keeps the object with an empty symbol and meaning, as does the meaning when no input has
// the target's symbol.
JsonValue inputs_json(const CapabilityPage& page) {
    const CapabilityRecord& record = page.record;
    JsonValue find = JsonValue::null();
    if (record.is_formula) {
        std::string meaning;
        if (record.target)
            for (const InputField& field : record.inputs)
                if (field.symbol == *record.target) {
                    // The first input with the symbol decides; later duplicates are not looked at.
                    meaning = field.meaning;
                    break;
                }
        // value_or makes a temporary string here, which is fine because text() copies it before
        // the expression ends.
        find = JsonValue::object(
            {{"symbol", text(record.target.value_or(""))}, {"meaning", JsonValue::string(meaning)}});
    }
    return JsonValue::object({{"find", std::move(find)},
                              {"fields", JsonValue::array(input_field_json(record.inputs, record.target))}});
}

// Whether figures are shown as tabs was recorded by the last frame, but a page without figures
// reports "none" whatever that frame said. "current" is set only for one at a time, counted from
// 1: current_figure 1 is reported as 2.
JsonValue figures_json(const App& app, const CapabilityPage& page) {
    const bool none = page.figures.empty();
    const bool one_at_a_time = !none && app.last_regions.figures_as_tabs;
    auto items = JsonValue::array({});
    for (std::size_t i = 0; i < page.figures.size(); ++i) {
        const ShownFigure& figure = page.figures[i];
        items.append_item(JsonValue::object({{"index", json_count(i + 1)},
                                             {"title", text(figure.title)},
                                             {"kind", text(figure.slug)},
                                             {"caption", text(figure.caption)}}));
    }
    return JsonValue::object(
        {{"count", json_count(page.figures.size())},
         {"shown", text(none            ? "none"
                        : one_at_a_time ? "one at a time"
                                        : "all")},
         {"current", one_at_a_time ? json_count(page.current_figure + 1) : JsonValue::null()},
         {"items", std::move(items)}});
}

// Flattens the styled runs to one line: "x" followed by "2" in style 1 gives x^(2), and "v"
// followed by "0" in style 2 gives v_(0). Runs in other styles are added as they are. A formula
// that is blank after trimming becomes null, not an empty string.
JsonValue formula_text(const CapData& data) {
    std::string out;
    for (const EquationRun& run : data.eq) {
        if (run.style == 1)
            out += "^(" + run.text + ")";
        else if (run.style == 2)
            out += "_(" + run.text + ")";
        else
            out += run.text;
    }
    const std::string_view trimmed = trim_white_space(out);
    return trimmed.empty() ? JsonValue::null() : text(trimmed);
}

// The text is null unless the held answer is solved and has an explanation. Formula, purpose and
// conditions come from the capability's data instead, so they are there before an answer is.
JsonValue explanation_json(const CapabilityPage& page) {
    JsonValue explanation = JsonValue::null();
    if (page.answer && page.answer->solved && page.answer->explanation)
        explanation = text(*page.answer->explanation);
    auto holds = JsonValue::array({});
    // A condition that is not a string is written as compact JSON text, so that "holds_when" is a
    // list of strings throughout.
    if (page.cap_data != nullptr)
        for (const JsonValue& condition : page.cap_data->conditions)
            holds.append_item(condition.is_string() ? condition
                                                    : JsonValue::string(tn::json_compact(condition)));
    return JsonValue::object(
        {{"text", std::move(explanation)},
         {"formula", page.cap_data != nullptr ? formula_text(*page.cap_data) : JsonValue::null()},
         {"purpose", text(purpose_of(page))},
         {"holds_when", std::move(holds)}});
}

JsonValue enlarged_json(const App& app, const CapabilityPage& page) {
    // The index is checked against the present figures before it is used, since the App and the
    // page hold the two separately. An index of 3 with three figures gives null; 0 gives figure 1
    // of 3.
    if (!app.enlarged || *app.enlarged >= page.figures.size()) return JsonValue::null();
    const ShownFigure& figure = page.figures[*app.enlarged];
    return JsonValue::object({{"index", json_count(*app.enlarged + 1)},
                              {"of", json_count(page.figures.size())},
                              {"title", text(figure.title)},
                              {"caption", text(figure.caption)}});
}

// The total is summed while the topics are built, so topics of 3 and 4 capabilities give 7. At the
// top "capabilities" is that number; inside a topic the same key is the list.
JsonValue model_page_json(const App& app, const IndexModel& row) {
    std::size_t total = 0;
    auto topics = JsonValue::array({});
    for (const IndexTopic& topic : row.topics) {
        total += topic.caps.size();
        auto caps = JsonValue::array({});
        // "visible" means that the last frame recorded a region named "capability:" plus the key,
        // so this prefix must stay the same as the one used where regions are recorded.
        for (const CatalogueCap& cap : topic.caps)
            caps.append_item(JsonValue::object(
                {{"name", text(cap.name)},
                 {"open", JsonValue::string(open_target(row.id, cap.key))},
                 {"visible", flag(app.last_regions.regions.contains("capability:" + cap.key))}}));
        topics.append_item(
            JsonValue::object({{"name", text(topic.name)}, {"capabilities", std::move(caps)}}));
    }
    return JsonValue::object({{"name", text(row.display)},
                              {"field", text(row.field)},
                              {"summary", text(row.summary)},
                              {"version", text(row.version)},
                              {"capabilities", json_count(total)},
                              {"topics", std::move(topics)}});
}

JsonValue about_json(const App& app, std::optional<Renderer> renderer) {
    if (!app.about_open) return JsonValue::null();
    return JsonValue::object({{"title", JsonValue::string(app_title())},
                              {"version", text(version)},
                              {"renderer", text(renderer_title(renderer))}});
}

// Turns the regions from points into pixels, each as x, y, width, height. At a factor of 2, an x
// of 10.3 and a width of 20 become 21.0 and 40.0.
JsonValue rects_json(const App& app) {
    const float s = app.pixels_per_point;
    auto rects = JsonValue::object({});
    for (const auto& [name, r] : app.last_regions.regions) {
        // The width is taken back from the far edge. In float arithmetic (x + width) - x need not
        // equal width, so shortening this could move a value across a rounding boundary.
        const float max_x = r.x + r.width, max_y = r.y + r.height;
        rects.append_member(
            name, JsonValue::array({rounded_measure(s * r.x), rounded_measure(s * r.y),
                                    rounded_measure((max_x - r.x) * s), rounded_measure((max_y - r.y) * s)}));
    }
    return rects;
}

// Negative NaN first, then -inf up to -0, +0 up to +inf, positive NaN last.
std::uint32_t total_order_key(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    // A greater magnitude makes a negative float smaller, so its bits are inverted; a positive one
    // gets the top bit and lands above them. -1 has bits BF800000 and key 407FFFFF, and 1 has bits
    // 3F800000 and key BF800000.
    return (bits & 0x80000000U) != 0 ? ~bits : bits | 0x80000000U;
}

}  // namespace

// Writes the shortest text that reads back as the same float; going through a double would turn
// 0.1 into a long tail of digits. NaN and the infinities have no JSON number and become null.
JsonValue measure_json(float x) {
    if (!std::isfinite(x)) return JsonValue::null();
    char buffer[64];
    // The shortest form of a float needs far fewer than 64 characters, so the error code is not
    // looked at.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x);
    std::string out(buffer, written.ptr);
    // Keeps whole numbers recognisable as measures: 800 becomes 800.0. Text with an exponent, such
    // as 1e+20, is already a valid JSON number, and ".0" after it would break it.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return JsonValue::number_text(std::move(out));
}

// Returns copies of the visible rows from top to bottom and leaves the recorded rows as they were.
// Rows with the same top keep their recorded order.
std::vector<NavRow> rows_by_top(const std::vector<NavRow>& rows) {
    std::vector<NavRow> shown;
    for (const NavRow& row : rows)
        if (row.visible != 0) shown.push_back(row);
    // Compares keys, not the floats: a plain < with a NaN among the tops is not the consistent
    // ordering that std::stable_sort requires.
    const auto before = [](const NavRow& a, const NavRow& b) {
        return total_order_key(a.rect.y) < total_order_key(b.rect.y);
    };
    if (shown.size() > insertion_sort_rows) {
        std::stable_sort(shown.begin(), shown.end(), before);
        return shown;
    }
    // Moves each row up while it is strictly above its neighbour: tops 30, 10, 20 become 10, 30,
    // 20 and then 10, 20, 30. Equal rows are not swapped, so this is stable like the other branch,
    // and the count of rows does not affect the order.
    for (std::size_t i = 1; i < shown.size(); ++i)
        for (std::size_t j = i; j > 0 && before(shown[j], shown[j - 1]); --j)
            std::swap(shown[j], shown[j - 1]);
    return shown;
}

// The position counts from 0 and is reported from 1. "model" is the name for reading, while "open"
// is built from the model's id.
JsonValue search_item_json(const SearchItem& item, std::size_t position) {
    return JsonValue::object({{"index", json_count(position + 1)},
                              {"name", text(item.name)},
                              {"model", text(item.model)},
                              {"topic", text(item.topic)},
                              {"open", JsonValue::string(open_target(item.model_id, item.key))}});
}

// The target is left out of the list, because inputs_json reports it under "find". Without a
// target each field is listed, in its given order.
std::vector<JsonValue> input_field_json(const std::vector<InputField>& fields,
                                        const std::optional<std::string>& target) {
    std::vector<JsonValue> out;
    for (const InputField& field : fields) {
        if (target && field.symbol == *target) continue;
        // A unit of "1" marks a plain number, so both unit keys are then empty strings. Otherwise
        // "unit" is the one the value is now given in and "unit_default" is the field's own.
        const bool has_unit = !field.unit.empty() && field.unit != "1";
        auto choices = JsonValue::array({});
        for (const std::string& choice : field.choices) choices.append_item(text(choice));
        out.push_back(JsonValue::object({{"symbol", text(field.symbol)},
                                         {"meaning", text(field.meaning)},
                                         {"value", text(field.value)},
                                         {"unit", text(has_unit ? field.value_unit : "")},
                                         {"unit_default", text(has_unit ? field.unit : "")},
                                         {"type", text(field.type.empty() ? "number" : field.type)},
                                         {"optional", flag(!field.required)},
                                         {"choices", std::move(choices)}}));
    }
    return out;
}

// Looks first at what the App itself has pending, then at the open capability page: its
// computation and any texture still in flight. Without a capability page only the App's part
// counts. New background work has to be added here, or the report will call the window idle while
// it runs.
bool window_has_work(const App& app) {
    if (app.asking || app.compute_due || !app.actions.empty() || app.scroll_request) return true;
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr) return false;
    if (page->computing) return true;
    for (const ShownFigure& figure : page->figures)
        for (const TextureSlot& slot : figure.slots)
            if (slot.in_flight) return true;
    return false;
}

// Having no work is not enough: busy_after_frame can still hold the window busy when the queues
// are empty.
bool window_is_idle(const App& app) {
    return !window_has_work(app) && !app.busy_after_frame;
}

// Takes the renderer in use at the moment of the call; the other form lets the caller name it.
JsonValue state_report(const App& app) {
    return state_report(app, current_renderer());
}

// Gathers the sections from one unchanged App. The model id is settled first, since the catalogue
// row, the crumbs and the "open" paths depend on it. The row may be null: names then fall back to
// the id, and a model view has no "model_page".
JsonValue state_report(const App& app, std::optional<Renderer> renderer) {
    const std::string_view model = page_model_id(app);
    const IndexModel* row = catalogue_entry(model);
    const CapabilityPage* page = capability_page(app);
    // One crumb for the model and a second for an open capability. The path is built early but
    // appended after "capability", because the order of the appends is the order of the keys.
    auto path = JsonValue::array({crumb(model_name(model, row), std::string(model))});
    if (page != nullptr) path.append_item(crumb(page->name, open_target(model, page->key)));
    auto report = JsonValue::object({{"app", JsonValue::object({{"title", JsonValue::string(app_title())},
                                                                {"version", text(version)},
                                                                {"models", json_count(1)}})},
                                     {"window", window_json(app, renderer)},
                                     {"view", text(page != nullptr ? "capability" : "model")},
                                     {"model", model_json(model, row)}});
    if (page != nullptr) report.append_member("capability", capability_json(app, *page, model));
    report.append_member("path", std::move(path));
    report.append_member("search", search_json(app));
    report.append_member("navigation", navigation_json(app));
    report.append_member("ask", ask_json(app));
    report.append_member("not_read", not_read_json(app));
    // These sections exist only when "view" is "capability"; within them a part with nothing to
    // say, such as the reading or the enlarged figure, is null and keeps its key.
    if (page != nullptr) {
        report.append_member("reading", reading_json(app, *page, model));
        report.append_member("answer", answer_json(*page));
        report.append_member("inputs", inputs_json(*page));
        report.append_member("figures", figures_json(app, *page));
        report.append_member("explanation", explanation_json(*page));
        report.append_member("enlarged", enlarged_json(app, *page));
    } else if (row != nullptr) {
        report.append_member("model_page", model_page_json(app, *row));
    }
    report.append_member("about", about_json(app, renderer));
    report.append_member("idle", flag(window_is_idle(app)));
    report.append_member("rects", rects_json(app));
    return report;
}

}  // namespace torven
