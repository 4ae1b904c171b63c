// Compute and reset are whole phrases; a search takes the words after its
// opener as typed; choosing picks a search result or another reading of the
// question on screen by the number the clause names.
#include <fmt/format.h>

#include "intent/clause_readers.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// Turns the tokens of one clause into a planned action, a message for the user, or NotMine when
// the clause is about something else. Compute and reset compare the whole clause with fixed
// phrases, search cuts an opener and filler words off the front, and choosing looks for a number
// and checks it against a list on the page. ordinal_in_words and whole_number hand back numbers
// without knowing whether such an item exists, so their callers do the range check. The readers
// here leave the page unchanged.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += "; ";
        out += item;
    }
    return out;
}

// Compares the whole lower-case word, and the table ends at ten: "11th" gives nothing here, and
// whole_number refuses it too because of its letters.
std::optional<std::uint64_t> ordinal_word(std::string_view word) {
    constexpr std::pair<std::string_view, std::uint64_t> ordinals[] = {
        {"first", 1}, {"1st", 1},     {"top", 1},  {"second", 2}, {"2nd", 2}, {"third", 3},
        {"3rd", 3},   {"fourth", 4},  {"4th", 4},  {"fifth", 5},  {"5th", 5}, {"sixth", 6},
        {"6th", 6},   {"seventh", 7}, {"7th", 7},  {"eighth", 8}, {"8th", 8}, {"ninth", 9},
        {"9th", 9},   {"tenth", 10},  {"10th", 10}};
    for (const auto& [text, n] : ordinals)
        if (text == word) return n;
    return std::nullopt;
}

// The number after a noun: its leading "#"s off, then one optional "+" and digits.
std::optional<std::uint64_t> number_after_noun(std::string_view word) {
    while (!word.empty() && word.front() == '#') word.remove_prefix(1);
    return whole_number(word);
}

// "choose 2": a numeral is neither an ordinal word nor after a noun, yet it names the item.
std::optional<std::uint64_t> first_whole_number(TokenSpan tokens) {
    for (const Token& t : tokens)
        if (auto n = whole_number(t.lower)) return n;
    return std::nullopt;
}

// Tries the most explicit wording first: an ordinal or a number after a noun, then any bare
// numeral, then words like "next". With three readings, "last reading" gives 3, "reading 5" gets
// the out-of-range message, and a clause without a number is answered with the list.
ClauseResult choose_reading(TokenSpan tokens, const std::vector<std::string>& readings) {
    if (readings.empty()) return message_of("no other reading is on screen (ask a question first)");
    std::optional<std::uint64_t> n = ordinal_in_words(tokens, readings.size());
    if (!n) n = first_whole_number(tokens);
    // No current position in the list is known here, so "next" and "another" mean its first item.
    if (!n && any_token_is(tokens, {"next", "other", "another", "alternative"})) n = 1;
    if (!n) return message_of(fmt::format("which reading: {}", joined(readings)));
    // Items count from 1 and the number comes straight from the user's words, so both ends are
    // tested before it goes into an action.
    if (*n == 0 || *n > readings.size())
        return message_of(fmt::format("there are {} other readings, not {}", readings.size(), *n));
    return plan_of(act::Reading{ItemRef{*n}});
}

}  // namespace

// Accepts digits only, after at most one "+": "007" gives 7, while "", "+", "++3", "-1" and "3.0"
// give nothing.
std::optional<std::uint64_t> whole_number(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, since unsigned overflow would wrap silently to a wrong number.
        // The largest value, 18446744073709551615, still passes at its last digit 5; with a last
        // digit 6 the limit drops to 1844674407370955160 and the text is refused.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Scans from left to right and stops at the first word that yields a number, so "second result 5"
// gives 2. The argument n is the length of the caller's list and serves only "last" and "bottom";
// other numbers come back as said, even 0 or one past the end.
std::optional<std::uint64_t> ordinal_in_words(TokenSpan tokens, std::uint64_t n) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].lower;
        if (const auto ordinal = ordinal_word(word)) return ordinal;
        if (word == "last" || word == "bottom") {
            if (n == 0) return std::nullopt;
            return n;
        }
        // When the token after the noun is no number, the scan goes on with the next word.
        if (i + 1 < tokens.size() && is_one_of(word, {"#", "no", "hit", "match", "number", "result", "option",
                                                      "figure", "reading", "suggestion"})) {
            if (const auto number = number_after_noun(tokens[i + 1].lower)) return number;
        }
        // Reads "#2" written as one token. A lone "#" belongs to the noun list above, which takes
        // the number from the following token.
        if (word.size() > 1 && word.front() == '#') {
            if (const auto number = whole_number(std::string_view(word).substr(1))) return number;
        }
    }
    return std::nullopt;
}

// The clause has to equal a phrase from end to end, so "compute the gain" is not taken here.
ClauseResult read_compute_or_reset(TokenSpan tokens, std::string_view view) {
    const std::string text = lower_text(tokens);
    Action action;
    if (is_one_of(text, {"compute",
                         "compute it",
                         "compute this",
                         "compute again",
                         "recompute",
                         "calculate",
                         "calculate it",
                         "calculate this",
                         "calculate again",
                         "recalculate",
                         "solve",
                         "solve it",
                         "run",
                         "run it",
                         "evaluate",
                         "evaluate it",
                         "work it out",
                         "do the math",
                         "compute the answer",
                         "calculate the answer",
                         "update the answer",
                         "refresh",
                         "go",
                         "compute now",
                         "calculate now",
                         "solve this",
                         "run the computation"})) {
        action = act::Compute{};
    } else if (is_one_of(text, {"reset",
                                "reset it",
                                "reset everything",
                                "reset the inputs",
                                "reset the values",
                                "restore",
                                "restore the example",
                                "restore the worked example",
                                "undo",
                                "undo my changes",
                                "undo that",
                                "revert",
                                "start over",
                                "back to the worked example",
                                "go back to the worked example",
                                "use the worked example",
                                "default values",
                                "the default values",
                                "restore the defaults",
                                "reset to default",
                                "reset to the defaults",
                                "reset to the worked example",
                                "original values",
                                "use the original values",
                                "put the example back"})) {
        action = act::Reset{};
    } else {
        return NotMine{};
    }
    // Tested only after a phrase has matched, so that an unrelated clause still gets NotMine when
    // no capability is open.
    if (view != "capability") return message_of("no capability is open (open one first)");
    return plan_of(std::move(action));
}

// For "find capabilities for the RC filter" the opener takes three tokens, "the" is skipped as
// filler, and the search is for "RC filter".
ClauseResult read_search_request(TokenSpan tokens) {
    const std::size_t m = longest_opener(
        tokens, {"search for", "search", "look for", "look up", "lookup", "find me", "search the app for",
                 "is there", "are there", "where is", "where are", "show me capabilities for",
                 "show me capabilities about", "find capabilities for", "find capabilities about",
                 "capabilities for", "capabilities about", "find"});
    if (m == 0) return NotMine{};
    // A bare "find" is too general to claim the clause; "find me" and "find capabilities for" are
    // longer openers and carry on.
    if (tokens.front().lower == "find" && m == 1) return NotMine{};
    Tokens rest;
    for (const Token& t : tokens.subspan(m))
        if (t.lower != "?") rest.push_back(t);
    std::size_t first = 0;
    // Only leading fillers go: "things about noise for amplifiers" keeps its inner "for". If every
    // word is filler, first reaches the end and the subspan is empty, which is still valid.
    while (first < rest.size() &&
           is_one_of(rest[first].lower,
                     {"a", "an", "on", "to", "the", "for", "any", "some", "with", "about", "stuff", "things",
                      "related", "anything", "something", "capability", "capabilities"}))
        ++first;
    return plan_of(act::Search{join_words(TokenSpan(rest).subspan(first))});
}

ClauseResult read_choose_request(TokenSpan tokens, const IntentPage& page) {
    const bool reading = any_token_is(
        tokens, {"reading", "readings", "closest", "suggestion", "alternative", "interpretation"});
    const bool result =
        any_token_is(tokens, {"one", "hit", "match", "entry", "result", "results", "option", "capability"});
    const bool verb = any_token_is(
        tokens, {"go", "use", "try", "pick", "open", "take", "show", "click", "choose", "select"});
    // The closest suggestions take precedence over other readings whenever there are some. This is
    // a reference into the page, not a copy.
    const std::vector<std::string>& readings = page.closest.empty() ? page.other_readings : page.closest;
    if (reading) return choose_reading(tokens, readings);
    // "pick", "choose" and "select" are enough alone, as in "choose 2"; the other verbs also need
    // a noun such as "result".
    if (!(verb && result) && !any_token_is(tokens, {"pick", "choose", "select"})) return NotMine{};

    const std::uint64_t r = page.search_results.size();
    if (r > 0) {
        std::optional<std::uint64_t> n = ordinal_in_words(tokens, r);
        if (!n) n = first_whole_number(tokens);
        // Without a number the clause is given up, not questioned, so "pick one" ends as NotMine
        // here.
        if (!n) return NotMine{};
        if (*n == 0 || *n > r) return message_of(fmt::format("there are {} search results, not {}", r, *n));
        return plan_of(act::Choose{*n});
    }
    // With no search results, a plain "choose 2" falls to the closest suggestions. The other
    // readings are reached only through a word such as "reading".
    if (!page.closest.empty()) return choose_reading(tokens, page.closest);
    if (any_token_is(tokens, {"result", "results"}))
        return message_of("there are no search results (search first)");
    return NotMine{};
}

}  // namespace torven
