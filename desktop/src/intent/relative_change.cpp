// A change from the value on screen: "double RC", "halve it", "make R1 a lot
// smaller", "increase VCC by 10%", "decrease R2 by 100 ohm", "increase R1 to
// 150". A clause with no word of change is left to the set-input reader.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "action/action_args.hpp"
#include "intent/clause_readers.hpp"
#include "intent/named_input.hpp"
#include "intent/numbers.hpp"
#include "intent/units.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// These words also never count as part of an input's name in walk_clause, so adding one here takes
// it away from names.
constexpr std::string_view up_words[] = {"up",    "more",   "grow",   "lift",   "bump",    "raise",
                                         "boost", "bigger", "larger", "higher", "greater", "increase"};
constexpr std::string_view down_words[] = {"cut",    "less",   "drop",    "down",     "lower",    "reduce",
                                           "shrink", "lessen", "smaller", "decrease", "decrement"};
// Has to hold the same words as the table in factor_in: a word found only there would give a
// factor but also be read as the name of an input.
constexpr std::string_view factor_words[] = {"double", "twice", "triple", "treble", "quadruple", "halve"};
// Words that may stand around a change without naming anything. "it" is here but "that" is not, so
// "that" stays among the names and target_input has to look at refers_back as well.
constexpr std::string_view change_fillers[] = {
    "make",    "set",    "change", "the",      "a",     "bit",     "little",   "slightly",   "much",
    "lot",     "way",    "by",     "to",       "it",    "times",   "multiply", "multiplied", "divide",
    "divided", "add",    "plus",   "subtract", "minus", "take",    "from",     "in",         "half",
    "of",      "and",    "please", "value",    "some",  "more",    "less",     "than",       "is",
    "be",      "should", "turn",   "go",       "push",  "pull",    "can",      "you",        "would",
    "could",   "get",    "rather", "somewhat", "even",  "percent", "%",        "factor",     "fold",
    "away",    "off",    "x"};

// Table order decides, not sentence order: a clause with both "triple" and "double" gives 2. The
// two phrases with "half" are tried only when no single word fits.
std::optional<double> factor_in(TokenSpan tokens) {
    constexpr std::pair<std::string_view, double> factors[] = {
        {"double", 2}, {"twice", 2}, {"triple", 3}, {"treble", 3}, {"quadruple", 4}, {"halve", 0.5}};
    for (const auto& [word, factor] : factors)
        if (any_token_is(tokens, {word})) return factor;
    if (find_phrase(tokens, "in half") || find_phrase(tokens, "by half")) return 0.5;
    return std::nullopt;
}

// Each flag tells whether one of its words stands anywhere in the clause, whatever its place.
struct Flags {
    std::optional<double> factor;
    bool times, divide, plus, minus, up, down, slight, much, refers_back;
};

// The values are matched to the fields of Flags by position alone. Nearly all are bool, so a
// changed order on one side would still compile and mix up the meanings.
Flags flags_of(TokenSpan tokens) {
    return Flags{factor_in(tokens),
                 any_token_is(tokens, {"multiplied", "multiply", "times"}),
                 any_token_is(tokens, {"divided", "divide"}),
                 any_token_is(tokens, {"plus", "add"}),
                 any_token_is(tokens, {"minus", "subtract", "take"}),
                 any_token_is(tokens, up_words),
                 any_token_is(tokens, down_words),
                 any_token_is(tokens, {"slightly", "somewhat", "little", "bit"}),
                 any_token_is(tokens, {"lot", "way", "much"}),
                 any_token_is(tokens, {"it", "that"})};
}

// What is left of a clause once its words of change are set aside.
struct Walk {
    Tokens names;
    std::optional<NumberReading> number;
};

// The clause's number is the last one in it; the words that are no change word name the input.
Walk walk_clause(TokenSpan tokens) {
    Walk walk;
    for (std::size_t at = 0; at < tokens.size();) {
        if (auto number = read_number(tokens, at)) {
            // Steps over the words of the unit too, so that in "decrease R2 by 100 ohm" the "ohm"
            // is not taken for a name. A later number replaces an earlier one.
            at += number->words_used;
            walk.number = std::move(number);
            continue;
        }
        const std::string& word = tokens[at].lower;
        if (!is_one_of(word, factor_words) && !is_one_of(word, up_words) && !is_one_of(word, down_words) &&
            !is_one_of(word, change_fillers))
            walk.names.push_back(tokens[at]);
        ++at;
    }
    return walk;
}

// Just one of the two is filled: a null input comes with a result. The pointer leads into the
// inputs of the page and is good only as long as they are.
struct Target {
    const PageInput* input = nullptr;
    std::optional<ClauseResult> result;  // the clause's answer when no input is changed
};

// The order of the steps is the order of preference: an input named in the clause, then the one
// set last, then an enlarged figure, then a question or a message. Only the first two give an
// input to change.
Target target_input(const Walk& walk, const Flags& flags, const IntentPage& page) {
    const NamedInput named = find_named_input(page.inputs, walk.names);
    if (named.message) return {nullptr, message_of(*named.message)};
    if (named.input != nullptr) return {named.input, std::nullopt};
    // "make it bigger" leaves no names and "double that" leaves "that"; both mean the input set
    // last. If the page no longer has that input, the clause is left to the later readers.
    if (page.last_set && (walk.names.empty() || flags.refers_back)) {
        const auto found = std::ranges::find_if(
            page.inputs, [&](const PageInput& in) { return in.symbol == *page.last_set; });
        if (found == page.inputs.end()) return {nullptr, NotMine{}};
        return {&*found, std::nullopt};
    }
    // With no input set before, "make it smaller" is about the enlarged figure and closes it. A
    // number in the clause rules this reading out.
    if (flags.refers_back && walk.names.empty() && !walk.number && page.enlarged_figure && flags.down)
        return {nullptr, plan_of(act::Close{})};
    // "double" or "halve it" is clearly a change but does not say of what, so the user is asked,
    // provided the page has inputs to choose from.
    if (walk.names.empty() && (flags.factor || flags.refers_back)) {
        if (page.inputs.empty()) return {nullptr, NotMine{}};
        return {nullptr,
                message_of(fmt::format("which input? The inputs are {}", join_input_symbols(page.inputs)))};
    }
    // Only words that pass for a symbol get this message; other unknown words may belong to a
    // later reader.
    if (!walk.names.empty() && !page.inputs.empty() && is_symbol_word(walk.names))
        return {nullptr, message_of(fmt::format("the open capability has no input \"{}\": its inputs are {}",
                                                join_words(walk.names), join_input_symbols(page.inputs)))};
    return {nullptr, NotMine{}};
}

// An integer input gets a whole number, with halves rounded away from zero: 5 halved is 2.5 and
// becomes "3".
std::string new_value_text(const PageInput& input, double value) {
    if (input.type != "integer") return format_number(value);
    if (std::isnan(value)) return "0";
    return std::to_string(saturate_i64(std::round(value)).value_or(0));
}

// The new value, or the clause's answer when the words give none.
std::variant<double, ClauseResult> new_value(TokenSpan tokens, const Flags& flags, const Walk& walk,
                                             const PageInput& input, double v) {
    // A factor word settles the value before any number is looked at, so "cut R1 in half" is v *
    // 0.5 and its "cut" adds nothing more.
    if (flags.factor) return v * *flags.factor;
    if (walk.number) {
        const NumberReading& number = *walk.number;
        if (flags.times) return v * number.value;
        if (flags.divide) {
            // Zero is answered with a message before the division, which would otherwise give an
            // infinity or nan.
            if (number.value == 0) return message_of(division_by_zero());
            return v / number.value;
        }
        // "plus" or "add" makes the amount positive even beside a word of decrease; otherwise a
        // word of lowering or taking away makes it negative.
        const double sign = (flags.up && !flags.minus) || flags.plus ? 1.0
                            : (flags.minus || flags.down)            ? -1.0
                                                                     : 1.0;
        // "increase R1 to 150" gives the new value itself, not an amount to add. The quantity has
        // to follow the first "to", and a percentage is not taken this way but goes on to the next
        // step.
        const auto to = std::ranges::find_if(tokens, [](const Token& t) { return t.lower == "to"; });
        if (to != tokens.end() && quantity_follows(tokens, static_cast<std::size_t>(to - tokens.begin())) &&
            number.unit != "%") {
            // The action carries the value and unit from unit_for_input, so the result is a
            // finished plan and skips the number formatting in read_relative_change.
            auto value = unit_for_input(input, number);
            if (!value) return message_of(std::move(value.error()));
            return plan_of(make_set_action(input.symbol, std::move(value->value), std::move(value->unit)));
        }
        // The sign goes on the percentage, not on the result: 200 decreased by 10% is 200 * (-0.1
        // + 1) = 180, and 5 increased by 10% is 5.5.
        if (number.unit == "%") return v * (sign * number.value / 100 + 1);
        // v is in the unit of the input, so the amount has to be brought to that unit before the
        // two are added. An amount that converts to 0.5 raises 5 to 5.5; one that cannot be
        // converted gives its error as the answer.
        auto converted = value_in_input_unit(input, number);
        if (!converted) return message_of(std::move(converted.error()));
        return v + sign * *converted;
    }
    // Without a number the words choose the step, and a word for "slightly" wins over one for
    // "much". From 100, "bigger" gives 200, "slightly bigger" 110 and "a lot bigger" 1000.
    if (flags.up) return v * (flags.slight ? 1.1 : flags.much ? 10.0 : 2.0);
    // The same three steps downwards: from 100, "smaller" gives 50, "slightly smaller" 90 and "a
    // lot smaller" 10.
    if (flags.down) return v * (flags.slight ? 0.9 : flags.much ? 0.1 : 0.5);
    // Reached by words such as "add" or "times" with no number and no direction, which are not
    // enough for a change.
    return ClauseResult{NotMine{}};
}

}  // namespace

ClauseResult read_relative_change(TokenSpan tokens, const IntentPage& page) {
    const Flags flags = flags_of(tokens);
    const bool operation = flags.factor || flags.times || flags.divide || flags.plus || flags.minus;
    // Up and down words together contradict each other and are left alone, even beside a factor.
    // With neither, a factor or a word of arithmetic is needed, as in "double RC".
    if (flags.up == flags.down && (!operation || flags.up)) return NotMine{};

    const Walk walk = walk_clause(tokens);
    const Target target = target_input(walk, flags, page);
    // Has to come before the input is used, because the pointer is null whenever a result is set.
    if (target.result) return *target.result;
    const PageInput& input = *target.input;

    // Only a finite number can grow or shrink: "inf" and "nan" are no values to start from.
    const auto current = read_double(trim_white(input.value));
    if (!current || !std::isfinite(*current))
        return message_of(fmt::format("{} is \"{}\" now: only a number can be made larger or smaller",
                                      input.symbol, input.value));
    auto computed = new_value(tokens, flags, walk, input, *current);
    // A variant holding a ClauseResult is already the answer, such as a unit error or a plan for
    // "to 150"; only a plain double goes on to the checks below.
    if (auto* answer = std::get_if<ClauseResult>(&computed)) return std::move(*answer);
    const double value = std::get<double>(computed);
    // A finite start can still overflow: 1e308 made "a lot bigger" is multiplied by 10 and becomes
    // infinite.
    if (!std::isfinite(value))
        return message_of(fmt::format("the new value of {} is beyond the range of numbers", input.symbol));
    // The value was computed in the unit of the input, so that unit goes with it; an input without
    // one sends none.
    std::optional<std::string> unit;
    if (input.has_unit && !input.unit.empty()) unit = input.unit;
    return plan_of(make_set_action(input.symbol, new_value_text(input, value), std::move(unit)));
}

}  // namespace torven
