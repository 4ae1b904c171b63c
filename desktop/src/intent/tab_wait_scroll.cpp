// Tabs are whole phrases; waits, window sizes and scrolls are read from their
// key words and numbers. Each gives one action or leaves the clause alone.
#include <cmath>

#include "action/action_args.hpp"
#include "intent/clause_readers.hpp"
#include "intent/numbers.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// Four readers each take one clause as tokens and answer with a plan, a message for the user, or
// NotMine when the clause is not theirs. A tab clause has to equal a listed phrase, while waits,
// window sizes and scrolls are spotted by key words and then searched for numbers, places or
// directions. A message means the clause was recognised but cannot be carried out. The limit here
// is in milliseconds: 600000 is the 10 minutes quoted by the wait reader.
constexpr std::uint64_t longest_wait_ms = 600000;

// The whole text has to equal a phrase, so "explain" picks a tab but "explain resonance" does not.
std::optional<PageTab> tab_of_phrase(std::string_view text) {
    if (is_one_of(text, {"inputs", "the inputs", "inputs tab", "show inputs", "show the inputs",
                         "show me the inputs"}))
        return PageTab::Inputs;
    if (is_one_of(text, {"figures", "the figures", "figures tab", "show figures", "show the figures",
                         "show me the figures", "show the graphs", "show the plots"}))
        return PageTab::Figures;
    if (is_one_of(text,
                  {"why", "explain", "explain it", "explain this", "explanation", "what this means",
                   "what does it mean", "what does this mean", "explain the answer", "show the explanation",
                   "show what this means", "show me the explanation", "what does the answer mean"}))
        return PageTab::Explanation;
    return std::nullopt;
}

// Milliseconds per unit of a wait; none for a unit that is no time.
std::optional<double> wait_unit_ms(const std::optional<std::string>& unit) {
    // A bare number counts as seconds: "wait 5" gives 5000 ms.
    if (!unit || *unit == "s") return 1000.0;
    if (*unit == "ms") return 1.0;
    if (*unit == "min") return 60000.0;
    if (*unit == "h") return 3600000.0;
    return std::nullopt;
}

}  // namespace

ClauseResult read_tab_clause(TokenSpan tokens, const IntentPage& page) {
    const auto tab = tab_of_phrase(lower_text(tokens));
    if (!tab || tokens.empty()) return NotMine{};
    // Tested after the phrase, so a tab request on another view gets this answer instead of
    // NotMine.
    if (page.view != "capability") return message_of("no capability is open (open one first)");
    ClausePlan plan{{act::Tab{*tab}}, std::nullopt};
    if (*tab == PageTab::Explanation && page.explanation && !page.explanation->empty())
        plan.note = *page.explanation;
    return plan;
}

ClauseResult read_wait_clause(TokenSpan tokens) {
    if (!any_token_is(tokens, {"pause", "wait", "hold"})) return NotMine{};
    // A key word on its own has no length to read, so it waits for idle, as "until done" does.
    if (tokens.size() == 1 || find_phrase(tokens, "until done") || find_phrase(tokens, "until it is done"))
        return plan_of(act::WaitIdle{});
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        auto reading = read_number(tokens, at);
        if (!reading) continue;
        // The unit reader knows no minutes or hours: read them from the word after the number.
        std::optional<std::string> unit = reading->unit;
        const std::size_t after = at + reading->words_used;
        // Only a number still without a unit is looked at again: "wait 2 minutes" becomes 2 *
        // 60000 = 120000 ms.
        if (!unit && after < tokens.size()) {
            const std::string& word = tokens[after].lower;
            if (is_one_of(word, {"min", "mins", "minute", "minutes"})) unit = "min";
            if (is_one_of(word, {"h", "hr", "hrs", "hour", "hours"})) unit = "h";
        }
        const auto per_unit = wait_unit_ms(unit);
        if (!per_unit) return NotMine{};
        const double ms = reading->value * *per_unit;
        // Written as a negation so that NaN fails too. It must come before the cast, which is
        // undefined for a negative or oversized double.
        if (!(ms >= 0 && ms <= static_cast<double>(longest_wait_ms)))
            return message_of("a wait is at most 10 minutes");
        // Rounds halves up to a whole millisecond: 2.5 becomes 3.
        return plan_of(act::Wait{static_cast<std::uint64_t>(std::floor(ms + 0.5))});
    }
    return NotMine{};
}

ClauseResult read_resize_clause(TokenSpan tokens) {
    if (!any_token_is(tokens, {"size", "resize", "window"})) return NotMine{};
    std::vector<float> numbers;
    for (const Token& t : tokens)
        if (const auto value = read_float(t.lower)) numbers.push_back(*value);
    // Exactly two numbers and a joining word are needed; "800x600" qualifies because the tokeniser
    // has already cut it into "800", "x" and "600".
    if (numbers.size() != 2 || !any_token_is(tokens, {"by", "x"})) return NotMine{};
    // The numbers are put back into text so that parse_window_size alone decides which sizes are
    // accepted, and its error becomes the reply.
    auto size = parse_window_size(shortest_float(numbers[0]) + "x" + shortest_float(numbers[1]));
    if (!size) return message_of(std::move(size.error()));
    return plan_of(act::Resize{size->first, size->second});
}

ClauseResult read_scroll_clause(TokenSpan tokens, std::string_view view) {
    if (!any_token_is(tokens, {"scroll"}) && !begins_with_phrase(tokens, "page down") &&
        !begins_with_phrase(tokens, "page up"))
        return NotMine{};
    ScrollTarget target{ScrollTarget::Kind::By, 300};
    // A place outranks a direction: "scroll up to the top" gives Top, not a step of -300.
    if (any_token_is(tokens, {"beginning", "start", "top"})) {
        target = {ScrollTarget::Kind::Top, 300};
    } else if (any_token_is(tokens, {"end", "bottom"})) {
        target = {ScrollTarget::Kind::Bottom, 300};
    } else if (any_token_is(tokens, {"up"})) {
        target.points = -300;
    }
    // The first row with a matching word wins, so order matters: "scroll the list of models" moves
    // the navigation, not home.
    static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> regions = {
        {"navigation", {"navigation", "sidebar", "menu", "list"}},
        {"inputs", {"inputs", "form"}},
        {"answer", {"answer", "result"}},
        {"explanation", {"explanation", "meaning"}},
        {"home", {"home", "models", "cards"}},
        {"model", {"model", "capabilities", "topics"}}};
    for (const auto& [region, words] : regions)
        if (any_token_is(tokens, words)) return plan_of(act::Scroll{std::string(region), target});
    const std::string region = view == "model" ? "model" : view == "home" ? "home" : "inputs";
    return plan_of(act::Scroll{region, target});
}

}  // namespace torven
