// A new value for an input: "set R1 to 120 ohm", "R1 = 5k", "use 10 V for VS",
// "make it 2.2 uF", "set the mode to fast". A clause that names no input of the
// page is left to the later readers unless it plainly meant one ("set R9 to 5").
#include <fmt/format.h>

#include <algorithm>

#include "intent/clause_readers.hpp"
#include "intent/named_input.hpp"
#include "intent/numbers.hpp"
#include "intent/units.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// Used in two ways: the first one in a clause without a number parts name from value, and in a
// clause with a number they are dropped from the name.
constexpr std::string_view separators[] = {"to",     "=",  "at",     "as",      "be",   "is",   "equal",
                                           "equals", "of", "should", "becomes", "into", "with", "on"};

bool is_setting_verb(std::string_view word) {
    return is_one_of(word, {"set", "put", "use", "let", "try", "make", "type", "give", "fill", "enter",
                            "change", "assign", "update", "switch"});
}

// Counts the run of setting verbs and articles at the front: 2 for "set the mode to fast". No
// listed word is longer than six letters, so longer tokens end the run without a look-up; a longer
// verb would need a higher limit.
std::size_t leading_count(TokenSpan tokens) {
    std::size_t lead = 0;
    while (lead < tokens.size() && tokens[lead].lower.size() <= 6 &&
           (is_one_of(tokens[lead].lower, {"a", "an", "the"}) || is_setting_verb(tokens[lead].lower)))
        ++lead;
    return lead;
}

// Leaves only the words that can name an input: "the value of R1 to" becomes "R1".
Tokens name_words(TokenSpan tokens) {
    Tokens out;
    for (const Token& t : tokens)
        if (!is_one_of(t.lower, separators) && !is_one_of(t.lower, {"a", "an", "the", "its", "now", "value"}))
            out.push_back(t);
    return out;
}

std::string no_such_input(TokenSpan words, const std::vector<PageInput>& inputs) {
    return fmt::format("the open capability has no input \"{}\": its inputs are {}", join_words(words),
                       join_input_symbols(inputs));
}

// A boolean input has its two words fixed here, and its list of choices is not read.
std::string choices_of(const PageInput& input) {
    if (input.type == "boolean") return "true, false";
    std::string out;
    for (const std::string& choice : input.choices) {
        if (!out.empty()) out += ", ";
        out += choice;
    }
    return out;
}

// A unit that does not fit the input becomes the message of the clause, and then no action is
// planned.
ClauseResult set_with_number(const PageInput& input, const NumberReading& number) {
    auto value = unit_for_input(input, number);
    if (!value) return message_of(std::move(value.error()));
    return plan_of(make_set_action(input.symbol, std::move(value->value), std::move(value->unit)));
}

// "use 10 V for VS": a number that ends right at "for", and the input named after it.
std::optional<ClauseResult> read_for_form(TokenSpan tokens, const IntentPage& page, std::size_t lead,
                                          bool verb_first) {
    // An empty optional means the clause does not have this form and the other forms are tried.
    // NotMine inside the optional means it has the form but names no input, and that ends the
    // reading.
    const auto found = std::ranges::find_if(tokens, [](const Token& t) { return t.lower == "for"; });
    if (found == tokens.end()) return std::nullopt;
    const auto f = static_cast<std::size_t>(found - tokens.begin());
    if (f <= lead) return std::nullopt;
    const TokenSpan before = tokens.first(f);
    for (std::size_t j = lead; j < f; ++j) {
        // Reads from the part before "for", so the number cannot take in words beyond it.
        const auto number = read_number(before, j);
        if (!number) continue;
        // In "use 10 V for VS" the number starts at 1 and uses 2 words, which is just where "for"
        // stands (3). If anything lies between them, the clause is left to the other forms.
        if (j + number->words_used != f) return std::nullopt;
        const TokenSpan after = tokens.subspan(f + 1);
        const NamedInput named = find_named_input(page.inputs, after);
        if (named.message) return message_of(*named.message);
        if (named.input != nullptr) return set_with_number(*named.input, *number);
        // A setting verb shows that an input was meant, so an unknown name gets a message; without
        // the verb the clause may belong to another reader.
        if (verb_first && !page.inputs.empty()) return message_of(no_such_input(after, page.inputs));
        return NotMine{};
    }
    return std::nullopt;
}

// Null when nothing was set before or when the page no longer has that input, so an old symbol is
// not used on a new page.
const PageInput* last_set_input(const IntentPage& page) {
    if (!page.last_set) return nullptr;
    const auto found =
        std::ranges::find_if(page.inputs, [&](const PageInput& in) { return in.symbol == *page.last_set; });
    return found == page.inputs.end() ? nullptr : &*found;
}

ClauseResult name_the_value(TokenSpan tokens, const IntentPage& page, std::size_t lead, std::size_t p,
                            const NumberReading& number, bool verb_first) {
    // In "set R1 to 120 ohm" lead is 1 and p is 3, so the words looked at are "R1 to" and the name
    // is "R1".
    const Tokens names = name_words(tokens.subspan(lead, p - lead));
    if (names.empty() || (names.size() == 1 && is_one_of(names.front().lower, {"it", "this", "that"}))) {
        const PageInput* input = last_set_input(page);
        if (input == nullptr) {
            // "make it 5" with nothing set before asks which input is meant. With no name at all
            // there is too little to ask about.
            if (names.size() == 1)
                return message_of(
                    fmt::format("which input? The inputs are {}", join_input_symbols(page.inputs)));
            return NotMine{};
        }
        // "set to 5" goes to the input set last, but a bare number without a verb may be meant for
        // another reader.
        if (names.empty() && !verb_first) return NotMine{};
        return set_with_number(*input, number);
    }
    const NamedInput named = find_named_input(page.inputs, names);
    if (named.message) return message_of(*named.message);
    if (named.input != nullptr) {
        // Such an input takes one of its words, so a number is answered with the list of them.
        if (named.input->type == "choice" || named.input->type == "boolean")
            return message_of(fmt::format("{} is one of: {}", named.input->symbol, choices_of(*named.input)));
        return set_with_number(*named.input, number);
    }
    // "R9 = 5" means an input as plainly as "set R9 to 5". The test of p comes first, since a
    // number at the very start has no token before it.
    const bool after_equals = p > 0 && tokens[p - 1].lower == "=";
    if ((verb_first || after_equals) && is_symbol_word(names)) {
        if (page.inputs.empty())
            return message_of(fmt::format(
                "no capability is open, so there is no input \"{}\" (open one first)", join_words(names)));
        return message_of(no_such_input(names, page.inputs));
    }
    return NotMine{};
}

// No number anywhere: "set the mode to fast", "set title to my first circuit".
ClauseResult read_word_form(TokenSpan tokens, const IntentPage& page, std::size_t lead, bool verb_first) {
    // Splits at the first separator. Without one, or when the words before it name no input,
    // set_choice_by_word gets the whole clause.
    const auto found =
        std::ranges::find_if(tokens, [](const Token& t) { return is_one_of(t.lower, separators); });
    if (found == tokens.end()) return set_choice_by_word(verb_first, page.inputs, tokens, lead);
    const auto s = static_cast<std::size_t>(found - tokens.begin());
    // Nothing may stand between the verb and the separator, as in "set to fast"; the name is then
    // empty.
    const TokenSpan name = s > lead ? tokens.subspan(lead, s - lead) : TokenSpan();
    const NamedInput named = find_named_input(page.inputs, name);
    if (named.message) return message_of(*named.message);
    if (named.input == nullptr) return set_choice_by_word(verb_first, page.inputs, tokens, lead);
    const PageInput& input = *named.input;
    TokenSpan after = tokens.subspan(s + 1);
    if (input.type == "choice" || input.type == "boolean") {
        if (auto choice = choice_from_words(input, after))
            return plan_of(make_set_action(input.symbol, std::move(*choice), std::nullopt));
        return message_of(fmt::format("{} is one of: {}", input.symbol, choices_of(input)));
    }
    // "set title to = x": the action's own reader takes a leading "=" as the separator.
    while (!after.empty() && after.front().lower == "=") after = after.subspan(1);
    // These two types need a number and none was read, so words are no value for them. Any type
    // left takes the words as its text: "my first circuit" goes into the title whole.
    if (input.type == "number" || input.type == "integer" || after.empty()) return NotMine{};
    return plan_of(make_set_action(input.symbol, join_words(after), std::nullopt));
}

}  // namespace

ClauseResult read_set_input(TokenSpan tokens, const IntentPage& page) {
    // Has to come first, because the next test reads the front token.
    if (tokens.empty()) return set_choice_by_word(false, page.inputs, tokens, 0);
    // A clause that starts this way asks or describes something, even when it holds a name and a
    // number.
    if (is_one_of(tokens.front().lower,
                  {"a", "an", "how", "why", "what", "find", "which", "compute", "calculate", "determine"}))
        return NotMine{};
    const std::size_t lead = leading_count(tokens);
    // The run may start with an article, so its length does not prove a verb: in "the mode to
    // fast" lead is 1 but no setting verb was used.
    const bool verb_first = lead > 0 && is_setting_verb(tokens.front().lower);
    if (auto form = read_for_form(tokens, page, lead, verb_first)) return std::move(*form);
    // The first number found decides the clause, whether it is accepted or not.
    for (std::size_t p = lead; p < tokens.size(); ++p) {
        const auto number = read_number(tokens, p);
        if (!number) continue;
        // Only closing words may follow the number: "set R1 to 5 now" passes, while any other word
        // means the sentence says more than this reader understands.
        for (const Token& t : tokens.subspan(p + number->words_used))
            if (!is_one_of(t.lower, {".", "!", "now", "please", "thanks", "instead"})) return NotMine{};
        return name_the_value(tokens, page, lead, p, *number, verb_first);
    }
    return read_word_form(tokens, page, lead, verb_first);
}

}  // namespace torven
