// The sentence is read in a fixed order: trimmed, its characters normalised,
// cut into tokens, courtesy taken off, refused words looked for, tested whole
// as a science question, cut into clauses, and each clause offered to the
// readers in their try order. After each understood clause the page model
// moves as the window will, so that a later clause sees the page the earlier
// ones make.
#include "intent/plan_intent.hpp"

#include <fmt/format.h>

#include "intent/clause_readers.hpp"
#include "intent/named_input.hpp"
#include "intent/numbers.hpp"
#include "intent/page_effects.hpp"
#include "intent/tokens.hpp"
#include "intent/words.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

std::vector<Tokens> cut_clauses(const Tokens& tokens) {
    std::vector<Tokens> clauses(1);
    const auto end_clause = [&] {
        if (!clauses.back().empty()) clauses.emplace_back();
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].lower;
        if (is_one_of(word, {",", ";", "and", "then"})) {
            end_clause();
        } else if (word == "after" && i + 1 < tokens.size() && tokens[i + 1].lower == "that") {
            end_clause();
            ++i;
        } else if (word != "?") {
            clauses.back().push_back(tokens[i]);
        }
    }
    std::vector<Tokens> cleaned;
    for (Tokens& clause : clauses)
        if (Tokens kept = strip_politeness(std::move(clause)); !kept.empty())
            cleaned.push_back(std::move(kept));
    return cleaned;
}

// The readers in their try order; the first answer other than not mine decides.
// The symbols of the later clauses are gathered only when the open reader, the last, is reached:
// gathered for every clause, they would cost the square of the clause count.
ClauseResult read_clause(const std::vector<Tokens>& clauses, std::size_t k, IntentPage& page) {
    using Reader = ClauseResult (*)(TokenSpan, IntentPage&, const std::vector<Tokens>&, std::size_t);
    static constexpr Reader readers[] = {
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_help_request(t); },
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_quit_request(t); },
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_home_request(t); },
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_nav_request(t); },
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_theme_request(t); },
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_about_request(t); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_version_question(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_screenshot_request(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_copy_request(t, p.view); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_close_request(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_compute_or_reset(t, p.view); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_tab_clause(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_screen_question(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_choose_request(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_relative_change(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_set_input(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_figure_clause(t, p); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_scroll_clause(t, p.view); },
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_resize_clause(t); },
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_wait_clause(t); },
        [](TokenSpan t, IntentPage& p, const auto&, std::size_t) { return read_solve_for(t, p); },
        [](TokenSpan t, IntentPage&, const auto&, std::size_t) { return read_search_request(t); },
        [](TokenSpan t, IntentPage&, const std::vector<Tokens>& all, std::size_t at) {
            return read_open_request(t, later_clause_symbols(all, at));
        },
    };
    for (const Reader reader : readers) {
        ClauseResult result = reader(clauses[k], page, clauses, k);
        if (!std::holds_alternative<NotMine>(result)) return result;
    }
    return NotMine{};
}

void add_note(std::optional<std::string>& note, const std::string& more) {
    note = note ? *note + " " + more : more;
}

bool asks_whole(const Tokens& tokens) {
    const std::size_t quantities = count_quantities(tokens);
    for (const Token& t : tokens) {
        if (!is_one_of(t.lower, {"?", "how", "what", "find", "which", "compute", "estimate", "calculate",
                                 "determine"}))
            continue;
        return quantities >= 2 && looks_like_question(tokens);
    }
    return false;
}

IntentPlan ask_plan(const std::string& trimmed) {
    return IntentPlan{{act::Ask{trimmed}}, std::nullopt};
}

}  // namespace

std::variant<IntentPlan, std::string> plan_intent(std::string_view sentence, const tn::JsonValue& report) {
    const std::string trimmed = trim_sentence(sentence);
    if (trimmed.empty()) return fmt::format("Say what to do. {}", help_text);
    // Every reader may look at every position, so the cost grows with the square of the length.
    if (const std::size_t length = tn::utf8_length(trimmed); length > longest_command)
        return fmt::format("a command is at most {} characters ({} given)", longest_command, length);
    const Tokens tokens = strip_politeness(sentence_tokens(normalise_sentence(trimmed)));
    IntentPage page = intent_page_from_report(report);
    if (auto refused = read_refused_request(tokens); std::holds_alternative<Message>(refused))
        return std::get<Message>(std::move(refused)).text;
    if (asks_whole(tokens)) return ask_plan(trimmed);

    const std::vector<Tokens> clauses = cut_clauses(tokens);
    IntentPlan plan;
    // In clause order: the readers' notes and the clauses that no reader took.
    std::vector<std::string> notes;
    bool understood = false;
    for (std::size_t k = 0; k < clauses.size(); ++k) {
        ClauseResult result = read_clause(clauses, k, page);
        if (auto* message = std::get_if<Message>(&result)) return std::move(message->text);
        auto* read = std::get_if<ClausePlan>(&result);
        if (read == nullptr) {
            // A clause no reader took is said, not dropped: "sett R1 to 5" must not pass as done.
            notes.push_back(fmt::format("Not understood: \"{}\".", join_words(clauses[k])));
            continue;
        }
        understood = true;
        for (Action& action : read->actions) {
            apply_action(page, action);
            plan.actions.push_back(std::move(action));
        }
        if (read->note) notes.push_back(std::move(*read->note));
    }
    // Without an understood clause there are only unread ones, and the sentence ends below.
    if (understood)
        for (const std::string& note : notes) add_note(plan.note, note);
    if (!plan.actions.empty() || plan.note) return plan;
    if (looks_like_question(tokens)) return ask_plan(trimmed);
    return fmt::format("Not understood: \"{}\". {}", trimmed, help_text);
}

}  // namespace torven
