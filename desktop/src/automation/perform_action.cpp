// Actions that the driver carries out itself (time, pictures, recording, plans,
// the state report) change nothing here and give null. Every refusal is decided
// before the first change, so a failed action leaves the App as it was.
#include "automation/perform_action.hpp"

#include <fmt/format.h>

#include <algorithm>
#include "action/action_args.hpp"
#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "bridge/capability_search.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "tn/ascii_text.hpp"

namespace torven {

namespace {

// Carries out one action on the App and answers with a small JSON value or a message.
// perform_action visits the action with a Performer, whose overloads look up the page, item or
// input first and change the App after that. The lookup functions below turn loosely written names
// and numbers into exact keys, symbols and indexes. Much of the effect is left as a request in the
// App, such as reveal, scroll_request or compute_due, and the toolkit's callbacks are tested
// before use where they may be empty.
tn::JsonValue null_result() {
    return tn::JsonValue::null();
}

// The result converts to a tn::Result of whatever value type the caller returns, so the lookups
// and the actions share it.
tn::Unexpected<std::string> fail(std::string text) {
    return tn::unexpected(std::move(text));
}

// The words are views into the argument, which must outlive them; find_item keeps its lower-case
// copy in a variable for that reason.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = std::string_view::npos;
    for (std::size_t at = 0; at <= text.size();) {
        // The end of the text counts as white space so that the last word is closed too. For "ab
        // c", "ab" is stored at offset 2 and "c" at offset 4, after which the loop ends.
        const std::size_t n = at == text.size() ? 1 : white_space_length(text, at);
        if (n > 0 && start != std::string_view::npos) {
            words.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (n == 0 && start == std::string_view::npos) {
            start = at;
        }
        at += n > 0 ? n : 1;
    }
    return words;
}

// A unit of "1" means the same as none, here and in the tests of set_input.
bool is_unitless(std::string_view unit) {
    return unit.empty() || unit == "1";
}

bool model_page_shown(const App& app) {
    return std::holds_alternative<HomePage>(app.page) || std::holds_alternative<ModelPage>(app.page);
}

// The exact overloads win over the template near the end, which takes the remaining action types
// and returns null. A new action type without its own overload therefore compiles and does nothing
// here.
struct Performer {
    App& app;

    StepResult operator()(const act::Home&) const {
        app.page = HomePage{};
        app.unread.reset();
        return null_result();
    }
    StepResult operator()(const act::Search& a) const {
        app.searching = a.text;
        // The selection returns to the first result, since an old index could lie beyond the new
        // list. The count in the reply is that of the list search_capabilities returned under the
        // limit shown_search_results.
        app.search_selection = 0;
        const auto results = search_capabilities(a.text, shown_search_results);
        return tn::JsonValue::object(
            {{"results", tn::JsonValue::number(static_cast<std::int64_t>(results.size()))}});
    }
    StepResult operator()(const act::Choose& a) const {
        // The search is repeated with the stored text and the same limit as in Search, so the
        // number given refers to the same list. Numbers count from 1: with three results, 3 picks
        // results[2].
        const auto results = search_capabilities(app.searching, shown_search_results);
        if (results.empty()) return fail("there are no search results (search first)");
        if (a.index - 1 >= results.size())
            return fail(fmt::format("there are {} search results, not {}", results.size(), a.index));
        const SearchItem& item = results[a.index - 1];
        app.search_selection = a.index - 1;
        clear_reading_and_open(app, item.model_id, item.key);
        return null_result();
    }
    StepResult operator()(const act::Open& a) const {
        TN_TRY(const std::string model, resolve_model(a.model));
        // A model without a capability leads to the home page, and the empty key in reveal marks
        // that no capability was named.
        if (!a.capability) {
            app.page = HomePage{};
            app.reveal = std::pair{model, std::string()};
            app.unread.reset();
            return null_result();
        }
        TN_TRY(const std::string key, resolve_capability(model, *a.capability));
        // Whether the row is visible is asked before the page opens. If it was, the reveal request
        // is dropped after the open, so the navigation is not moved for a row already in view.
        const bool shown = nav_row_shown(app.last_regions.navigation_rows, model, key);
        clear_reading_and_open(app, model, key);
        if (shown) app.reveal.reset();
        return null_result();
    }
    StepResult operator()(const act::Ask& a) const {
        // A question of white space alone is refused before ask_text is overwritten.
        if (trim_white(a.question).empty()) return fail("give a question");
        app.ask_text = a.question;
        submit_question(app);
        return null_result();
    }
    StepResult operator()(const act::Set& a) const {
        TN_TRY(auto page, open_page(app));
        return set_input(*page, a);
    }
    StepResult operator()(const act::Find& a) const {
        TN_TRY(auto page, open_page(app));
        if (!page->record.is_formula)
            return fail("this capability is a procedure: its outputs are fixed (find is for a formula)");
        // The current target can be found as well, as find_symbol skips nothing. The symbol is
        // stored in the record's spelling, not the caller's.
        const InputField* input = find_symbol(page->record.inputs, a.symbol);
        if (input == nullptr) return fail(fmt::format("the formula has no symbol \"{}\"", a.symbol));
        page->record.target = input->symbol;
        page->inputs_changed = true;
        // Sets the compute due at once instead of starting it here; Compute and Reset call
        // start_compute directly.
        app.compute_due = app.toolkit.now();
        return null_result();
    }
    StepResult operator()(const act::Compute&) const {
        TN_TRY(open_page(app));
        start_compute(app);
        return null_result();
    }
    StepResult operator()(const act::Reset&) const {
        TN_TRY(auto page, open_page(app));
        reset_to_worked_example(*page);
        // The flag is cleared after the worked example is back and before the compute starts, so
        // the restored inputs do not count as changed.
        page->inputs_changed = false;
        start_compute(app);
        return null_result();
    }
    StepResult operator()(const act::Tab& a) const {
        TN_TRY(auto page, open_page(app));
        // The narrow layout has three tabs and the wide one two, so both indexes are set:
        // Explanation is 2 in one and 1 in the other. Inputs has no tab in the wide layout and
        // leaves wide_tab alone.
        switch (a.tab) {
            case PageTab::Inputs: page->narrow_tab = 0; break;
            case PageTab::Figures: page->narrow_tab = 1, page->wide_tab = 0; break;
            case PageTab::Explanation: page->narrow_tab = 2, page->wide_tab = 1; break;
        }
        return null_result();
    }
    StepResult operator()(const act::ShowFigure& a) const {
        TN_TRY(auto titles, page_figure_titles(app));
        TN_TRY(auto index, find_item(a.item, titles));
        // The page can be used without a null test because page_figure_titles has already refused
        // when none is open.
        capability_page(app)->current_figure = index;
        return null_result();
    }
    StepResult operator()(const act::Enlarge& a) const {
        TN_TRY(auto titles, page_figure_titles(app));
        TN_TRY(auto index, find_item(a.item, titles));
        app.enlarged = index;
        return null_result();
    }
    StepResult operator()(const act::NextFigure&) const { return step_figure(1); }
    StepResult operator()(const act::PreviousFigure&) const { return step_figure(-1); }
    StepResult operator()(const act::Reading& a) const {
        // The closest capabilities of an unread question come before the other readings of a read
        // one; only one list is searched.
        if (app.unread) {
            std::vector<std::string> titles;
            for (const SearchItem& item : app.unread->closest) titles.push_back(item.name);
            auto index = find_item(a.item, titles);
            if (!index) return fail(fmt::format("closest capabilities: {}", index.error()));
            // The item is copied because the list belongs to app.unread, and the copy stays valid
            // if opening the capability replaces it.
            const SearchItem item = app.unread->closest[*index];
            open_capability(app, item.model_id, item.key, true);
            return null_result();
        }
        const QuestionRead* reading = reading_on_screen(app);
        if (reading == nullptr) return fail("no question's reading is on screen");
        const CapabilityPage* page = capability_page(app);
        // This relies on a reading on screen meaning that app.chosen is set and a capability page
        // is open; neither is tested again.
        const auto entries = list_other_readings(*reading, app.chosen->first, page->key);
        std::vector<std::string> names;
        for (const SearchItem* item : entries) names.push_back(item->name);
        auto index = find_item(a.item, names);
        if (!index) return fail(fmt::format("other readings: {}", index.error()));
        // Copied for the same reason as above: the entries point at items that choosing a reading
        // may replace.
        const SearchItem item = *entries[*index];
        choose_reading(app, item.model_id, item.key);
        return null_result();
    }
    StepResult operator()(const act::CloseReading&) const {
        // One call removes one banner, that of an unread question first.
        if (app.unread) {
            app.unread.reset();
        } else if (reading_on_screen(app) != nullptr) {
            app.chosen.reset();
        } else {
            return fail("no question's banner is on screen");
        }
        return null_result();
    }
    StepResult operator()(const act::Close&) const {
        // The enlarged figure closes before the About box, so with both open two Close actions are
        // needed.
        if (app.enlarged) {
            app.enlarged.reset();
        } else if (app.about_open) {
            app.about_open = false;
        } else {
            return fail("nothing to close (no enlarged figure, no About box)");
        }
        return null_result();
    }
    StepResult operator()(const act::About&) const {
        app.about_open = true;
        return null_result();
    }
    StepResult operator()(const act::Theme& a) const {
        app.dark = a.choice == ThemeChoice::Toggle ? !app.dark : a.choice == ThemeChoice::Dark;
        if (app.toolkit.apply_theme) app.toolkit.apply_theme(app.dark);
        // In an automated run animations are switched off again after the theme is applied, so
        // this setting has the last word. Reversing the two calls would let the theme come last.
        if (app.automated) disable_animations(app);
        return null_result();
    }
    StepResult operator()(const act::Nav& a) const {
        // Toggle turns round what is visible at the present width, not the stored override, which
        // may leave the choice to the width.
        const bool visible = navigation_visible(app.navigation, app.screen_width);
        switch (a.choice) {
            case ShowChoice::Hide: app.navigation = NavigationOverride::Hidden; break;
            case ShowChoice::Show: app.navigation = NavigationOverride::Shown; break;
            case ShowChoice::Toggle:
                app.navigation = visible ? NavigationOverride::Hidden : NavigationOverride::Shown;
                break;
        }
        return null_result();
    }
    StepResult operator()(const act::Scroll& a) const {
        // The home page's scroll area is the model's: "home" names it there.
        const std::string area = a.region == "home" && model_page_shown(app) ? "model" : a.region;
        // A region counts as on screen if it has either a rectangle or a scroll offset from the
        // last frame. The message uses the caller's name, not the replaced one.
        if (!app.last_regions.regions.contains(area) && !app.last_regions.scroll_offsets.contains(area))
            return fail(fmt::format("the {} region is not on screen", a.region));
        // The last member, how, says what is wanted: 0 moves by the amount, 1 goes to the top and
        // 2 to the bottom.
        ScrollRequest request{area, 0, 0};
        switch (a.target.kind) {
            case ScrollTarget::Kind::By: request.amount = a.target.points; break;
            case ScrollTarget::Kind::Top: request.how = 1; break;
            case ScrollTarget::Kind::Bottom: request.how = 2; break;
        }
        app.scroll_request = std::move(request);
        return null_result();
    }
    StepResult operator()(const act::Resize& a) const {
        // Without the callback the step changes nothing and still gives null.
        if (app.toolkit.set_window_size) app.toolkit.set_window_size(a.width, a.height);
        return null_result();
    }
    StepResult operator()(const act::CopyAnswer&) const {
        const CapabilityPage* page = capability_page(app);
        if (page == nullptr) return fail("no capability is open");
        if (!page->answer || !page->answer->solved || page->answer->rows.empty())
            return fail("there is no answer to copy");
        // Only the first row is copied, in its raw form: "9.81" with the unit "m" becomes "9.81
        // m", and without a unit no space is added. The reply repeats the text even where there is
        // no clipboard callback.
        const ResultRow& row = page->answer->rows.front();
        const std::string text = row.unit.empty() ? row.raw : row.raw + " " + row.unit;
        if (app.toolkit.copy_text) app.toolkit.copy_text(text);
        return tn::JsonValue::object({{"copied", tn::JsonValue::string(text)}});
    }
    template <class DriverAction>
    StepResult operator()(const DriverAction&) const {
        return null_result();
    }

    StepResult step_figure(int direction) const {
        TN_TRY(auto titles, page_figure_titles(app));
        const std::size_t n = titles.size();
        // The steps wrap round: with three figures, back from 0 gives (0 + 3 - 1) % 3 = 2 and
        // forward from 2 gives 0. Adding n before subtracting keeps the unsigned index from going
        // below zero, and n is not 0 because an empty page is refused above.
        const auto step = [&](std::size_t i) { return direction > 0 ? (i + 1) % n : (i + n - 1) % n; };
        // While a figure is enlarged only that view moves; the page's current figure stays where
        // it was.
        if (app.enlarged)
            app.enlarged = step(*app.enlarged);
        else
            capability_page(app)->current_figure = step(capability_page(app)->current_figure);
        return null_result();
    }

    // Every refusal comes before the first change, a unit given to a unitless
    // input included: a failed Set leaves the input as it was.
    StepResult set_input(CapabilityPage& page, const act::Set& a) const {
        // The formula's target is skipped, because it is what the page solves for and cannot be
        // set.
        const InputField* found = find_input(page.record.inputs, page.record.target, a.input);
        if (found == nullptr) return fail(fmt::format("the open capability has no input \"{}\"", a.input));
        // find_input gives a pointer to const, so its offset in the same vector is used to reach
        // the element that can be changed.
        InputField& input = page.record.inputs[static_cast<std::size_t>(found - page.record.inputs.data())];
        std::string value;
        std::optional<std::string> unit;
        // A separate unit is taken as given, and a value for a unitless input is kept whole.
        // Otherwise the value text is split, and what follows the number is the unit.
        if (a.unit) {
            value = std::string(trim_white(a.value));
            unit = std::string(trim_white(*a.unit));
        } else if (is_unitless(input.unit)) {
            value = std::string(trim_white(a.value));
        } else {
            auto [number, rest] = json_display_text(tn::JsonValue::string(a.value));
            value = std::move(number);
            unit = std::move(rest);
        }
        // An empty unit counts as none, so the input keeps the unit it already has.
        if (unit && unit->empty()) unit.reset();

        std::vector<std::string> choices = input.choices;
        if (input.type == "boolean") choices = {"true", "false"};
        if (input.type == "choice" || input.type == "boolean") {
            if (auto choice = find_choice(choices, value)) {
                // The choice is stored in the spelling of the list, whatever case the caller used.
                // For an input that is not required, "default" clears the value, unless the list
                // has a choice of that name, which is tried first.
                input.value = *choice;
            } else if (ascii_equal_folded(value, "default") && !input.required) {
                input.value.clear();
            } else {
                return fail(fmt::format("{} is one of: {}", a.input, tn::text_join(choices, ", ")));
            }
        } else {
            // This test must stay before the assignment, or a refused unit would leave the new
            // value behind.
            if (unit && is_unitless(input.unit)) return fail(fmt::format("{} has no unit", a.input));
            input.value = value;
            if (unit) input.value_unit = *unit;
        }
        // The input is marked and a compute falls due at once, just as after Find; this is reached
        // only when the value was accepted.
        set_marked_input(app, input.symbol);
        page.inputs_changed = true;
        app.compute_due = app.toolkit.now();
        return null_result();
    }
};

}  // namespace

// Puts names into one form for comparison: " Heat-Flow rate " becomes "heat_flow_rate". Both sides
// of a comparison need it unless one is already in this form.
std::string normalise_name(std::string_view text) {
    std::string out = ascii_lower(trim_white(text));
    std::ranges::replace(out, '-', '_');
    std::ranges::replace(out, ' ', '_');
    return out;
}

tn::Result<std::string, std::string> resolve_model(std::string_view text) {
    const std::string wanted = normalise_name(text);
    if (wanted == model_id) return std::string(model_id);
    // The catalogue's display name is the second way to name the model. If there is no entry, only
    // the identifier is accepted.
    const IndexModel* row = catalogue_entry(model_id);
    if (row != nullptr && normalise_name(row->display) == wanted) return std::string(model_id);
    return fail(fmt::format("no model \"{}\" in this app", text));
}

tn::Result<std::string, std::string> resolve_capability(std::string_view model, std::string_view text) {
    const IndexModel* row = catalogue_entry(model);
    if (row == nullptr) return fail("this model has no index");
    const std::string wanted = normalise_name(text);
    // Keys are searched through all topics before any name is, so a display name in an early topic
    // cannot hide a key in a later one. The catalogue's own key is returned in both cases.
    for (const IndexTopic& topic : row->topics)
        for (const CatalogueCap& cap : topic.caps)
            if (cap.key == text || normalise_name(cap.key) == wanted) return cap.key;
    for (const IndexTopic& topic : row->topics)
        for (const CatalogueCap& cap : topic.caps)
            if (normalise_name(cap.name) == wanted) return cap.key;
    return fail(fmt::format("no capability \"{}\" in {}", text, row->display));
}

// Returns a pointer into the caller's vector, which is valid only while that vector is unchanged,
// or null if nothing matches. The symbol to skip is compared exactly, the wanted one without
// regard to case.
const InputField* find_input(const std::vector<InputField>& inputs, const std::optional<std::string>& skip,
                             std::string_view text) {
    for (const InputField& input : inputs) {
        if (skip && input.symbol == *skip) continue;
        if (input.symbol == text || ascii_equal_folded(input.symbol, text)) return &input;
    }
    return nullptr;
}

const InputField* find_symbol(const std::vector<InputField>& inputs, std::string_view text) {
    return find_input(inputs, std::nullopt, text);
}

// Returns the list's own spelling, which callers store in place of what was typed.
std::optional<std::string> find_choice(const std::vector<std::string>& choices, std::string_view text) {
    for (const std::string& choice : choices)
        if (choice == text || ascii_equal_folded(choice, text)) return choice;
    return std::nullopt;
}

tn::Result<std::size_t, std::string> find_item(const ItemRef& item, const std::vector<std::string>& titles) {
    if (const auto* number = std::get_if<std::uint64_t>(&item.ref)) {
        // Zero is refused before the subtraction, which would otherwise wrap to a huge index.
        if (*number >= 1 && *number <= titles.size()) return static_cast<std::size_t>(*number - 1);
        return fail(fmt::format("there is no number {}: {} on screen", *number, titles.size()));
    }
    const std::string& text = std::get<std::string>(item.ref);
    const std::string wanted = ascii_lower(text);
    // Equal titles are looked for in the whole list first, so a later exact title wins over an
    // earlier one that merely contains the words.
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (ascii_lower(titles[i]) == wanted) return i;
    const auto words = words_of(wanted);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string title = ascii_lower(titles[i]);
        // The words may stand in any order and inside longer words: "level energy" finds "Energy
        // levels". The first such title is taken.
        if (std::ranges::all_of(words,
                                [&](std::string_view w) { return title.find(w) != std::string::npos; }))
            return i;
    }
    return fail(fmt::format("nothing titled \"{}\" on screen", text));
}

// A successful result holds at least one title, which step_figure needs for its remainder. The
// titles are copies in the order of the figures, so an index into them is also an index into
// page->figures.
tn::Result<std::vector<std::string>, std::string> page_figure_titles(const App& app) {
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr) return fail("no capability is open");
    if (page->figures.empty()) return fail("there is no figure on screen");
    std::vector<std::string> titles;
    for (const ShownFigure& figure : page->figures) titles.push_back(figure.title);
    return titles;
}

tn::Result<CapabilityPage*, std::string> open_page(App& app) {
    if (CapabilityPage* page = capability_page(app)) return page;
    return fail("no capability is open (open one first)");
}

// Does nothing when no capability page is open.
void set_marked_input(App& app, std::string_view symbol) {
    if (CapabilityPage* page = capability_page(app)) page->marked_input = std::string(symbol);
}

bool nav_row_shown(const std::vector<NavRow>& rows, std::string_view model, std::string_view key) {
    const std::string id = fmt::format("{}/{}", model, key);
    // The identifier joins model and key with a slash, as in "m/k". A row without a target does
    // not compare equal to it, and a row that exists but is scrolled out of view does not count.
    return std::ranges::any_of(rows, [&](const NavRow& row) { return row.visible != 0 && row.target == id; });
}

void disable_animations(App& app) {
    // The App's flag is set even when the toolkit offers no callback for it.
    app.animations = false;
    if (app.toolkit.disable_animations) app.toolkit.disable_animations();
}

// The Performer is made for this one call and holds only a reference, so what lasts between
// actions is in the App.
StepResult perform_action(App& app, const Action& action) {
    return std::visit(Performer{app}, action);
}

}  // namespace torven
