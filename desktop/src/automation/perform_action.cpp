// Actions that the driver carries out itself (the screenshot) change nothing here.
#include "automation/perform_action.hpp"

#include <fmt/format.h>

#include <algorithm>
#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "data/model_id.hpp"

namespace torven {

namespace {

constexpr std::size_t search_limit = 60;
constexpr std::string_view no_capability = "no capability is open (open one first)";

tn::Result<CapabilityPage*, std::string> open_page(App& app) {
    if (CapabilityPage* page = capability_page(app)) return page;
    return tn::unexpected(std::string(no_capability));
}

tn::Result<std::vector<std::string>, std::string> page_figure_titles(App& app) {
    CapabilityPage* page = capability_page(app);
    if (page == nullptr) return tn::unexpected(std::string("no capability is open"));
    if (page->figures.empty()) return tn::unexpected(std::string("there is no figure on screen"));
    std::vector<std::string> titles;
    for (const ShownFigure& figure : page->figures) titles.push_back(figure.title);
    return titles;
}

tn::JsonValue null_result() {
    return tn::JsonValue::null();
}

// ASCII letters only: the titles of this model's figures are English.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool blank = i == text.size() || text[i] == ' ' || text[i] == '\t' || text[i] == '\n';
        if (blank && start != std::string_view::npos) {
            words.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        } else if (!blank && start == std::string_view::npos) {
            start = i;
        }
    }
    return words;
}

bool nav_row_shown(const App& app, std::string_view model, std::string_view key) {
    const std::string target = fmt::format("{}/{}", model, key);
    return std::ranges::any_of(app.last_regions.navigation_rows,
                               [&](const NavRow& row) { return row.visible != 0 && row.target == target; });
}

struct Performer {
    App& app;

    StepResult operator()(const act::Home&) const {
        app.page = HomePage{};
        app.unread.reset();
        return null_result();
    }
    StepResult operator()(const act::Open& a) const {
        if (a.model != model_id) return tn::unexpected(fmt::format("no model \"{}\" in this app", a.model));
        if (!a.capability) {
            app.page = HomePage{};
            app.reveal = std::pair{std::string(model_id), std::string()};
            app.unread.reset();
            return null_result();
        }
        if (!load_capability(*a.capability))
            return tn::unexpected(fmt::format("no capability \"{}\" in {}", *a.capability, a.model));
        const bool shown = nav_row_shown(app, a.model, *a.capability);
        clear_reading_and_open(app, a.model, *a.capability);
        // A row already in view needs no scrolling to it.
        if (shown) app.reveal.reset();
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
        page->inputs_changed = false;
        start_compute(app);
        return null_result();
    }
    StepResult operator()(const act::Tab& a) const {
        TN_TRY(auto page, open_page(app));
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
    StepResult operator()(const act::Close&) const {
        if (app.enlarged) {
            app.enlarged.reset();
        } else if (app.about_open) {
            app.about_open = false;
        } else {
            return tn::unexpected(std::string("nothing to close (no enlarged figure, no About box)"));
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
        return null_result();
    }
    StepResult operator()(const act::Screenshot&) const { return null_result(); }
    StepResult operator()(const act::CopyAnswer&) const {
        const CapabilityPage* page = capability_page(app);
        if (page == nullptr) return tn::unexpected(std::string("no capability is open"));
        if (!page->answer || !page->answer->solved || page->answer->rows.empty())
            return tn::unexpected(std::string("there is no answer to copy"));
        const ResultRow& row = page->answer->rows.front();
        const std::string text = row.unit.empty() ? row.raw : row.raw + " " + row.unit;
        if (app.toolkit.copy_text) app.toolkit.copy_text(text);
        return tn::JsonValue::object({{"copied", tn::JsonValue::string(text)}});
    }

    // The finding actions: the search field, the ask box, the readings, the navigation.
    StepResult operator()(const act::Search& a) const {
        app.searching = a.text;
        app.search_selection = 0;
        const auto results = search_capabilities(app.searching, search_limit);
        return tn::JsonValue::object(
            {{"results", tn::JsonValue::number(static_cast<std::int64_t>(results.size()))}});
    }
    StepResult operator()(const act::Choose& a) const {
        const auto results = search_capabilities(app.searching, search_limit);
        if (results.empty()) return tn::unexpected(std::string("there are no search results (search first)"));
        if (a.index < 1 || a.index > results.size())
            return tn::unexpected(
                fmt::format("there are {} search results, not {}", results.size(), a.index));
        app.search_selection = static_cast<std::size_t>(a.index - 1);
        const SearchItem& item = results[app.search_selection];
        clear_reading_and_open(app, item.model_id, item.key);
        return null_result();
    }
    StepResult operator()(const act::Ask& a) const {
        if (std::ranges::all_of(a.question, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }))
            return tn::unexpected(std::string("give a question"));
        app.ask_text = a.question;
        submit_question(app);
        return null_result();
    }
    StepResult operator()(const act::Reading& a) const {
        if (app.unread) {
            std::vector<std::string> names;
            for (const SearchItem& item : app.unread->closest) names.push_back(item.name);
            auto index = find_item(a.item, names);
            if (!index) return tn::unexpected(fmt::format("closest capabilities: {}", index.error()));
            const SearchItem item = app.unread->closest[*index];
            open_capability(app, item.model_id, item.key, true);
            return null_result();
        }
        const QuestionRead* reading = reading_on_screen(app);
        if (reading == nullptr) return tn::unexpected(std::string("no question's reading is on screen"));
        const CapabilityPage* page = capability_page(app);
        const auto entries = list_other_readings(*reading, app.chosen->first, page->key);
        std::vector<std::string> names;
        for (const SearchItem* item : entries) names.push_back(item->name);
        auto index = find_item(a.item, names);
        if (!index) return tn::unexpected(fmt::format("other readings: {}", index.error()));
        const SearchItem item = *entries[*index];
        choose_reading(app, item.model_id, item.key);
        return null_result();
    }
    StepResult operator()(const act::CloseReading&) const {
        if (app.unread)
            app.unread.reset();
        else if (reading_on_screen(app) != nullptr)
            app.chosen.reset();
        else
            return tn::unexpected(std::string("no question's banner is on screen"));
        return null_result();
    }
    StepResult operator()(const act::Nav& a) const {
        const bool visible = navigation_visible(app.navigation, app.screen_width);
        const bool show = a.choice == ShowChoice::Toggle ? !visible : a.choice == ShowChoice::Show;
        app.navigation = show ? NavigationOverride::Shown : NavigationOverride::Hidden;
        return null_result();
    }

    StepResult step_figure(int direction) const {
        TN_TRY(auto titles, page_figure_titles(app));
        const std::size_t n = titles.size();
        const auto step = [&](std::size_t i) { return direction > 0 ? (i + 1) % n : (i + n - 1) % n; };
        if (app.enlarged)
            app.enlarged = step(*app.enlarged);
        else
            capability_page(app)->current_figure = step(capability_page(app)->current_figure);
        return null_result();
    }
};

}  // namespace

tn::Result<std::size_t, std::string> find_item(const ItemRef& item, const std::vector<std::string>& titles) {
    if (const auto* number = std::get_if<std::uint64_t>(&item.ref)) {
        if (*number >= 1 && *number <= titles.size()) return static_cast<std::size_t>(*number - 1);
        return tn::unexpected(fmt::format("there is no number {}: {} on screen", *number, titles.size()));
    }
    const std::string& text = std::get<std::string>(item.ref);
    const std::string wanted = lower(text);
    for (std::size_t i = 0; i < titles.size(); ++i)
        if (lower(titles[i]) == wanted) return i;
    const auto words = words_of(wanted);
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string title = lower(titles[i]);
        if (std::ranges::all_of(words,
                                [&](std::string_view w) { return title.find(w) != std::string::npos; }))
            return i;
    }
    return tn::unexpected(fmt::format("nothing titled \"{}\" on screen", text));
}

StepResult perform_action(App& app, const Action& action) {
    return std::visit(Performer{app}, action);
}

}  // namespace torven
