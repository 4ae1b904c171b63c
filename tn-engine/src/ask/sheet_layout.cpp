#include "ask/sheet_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "ask/question_phrases.hpp"
#include "pack/pack.hpp"
#include "search/number_scanners.hpp"
#include "search/word_forms.hpp"
#include "tn/ascii_text.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

using Tokens = std::vector<QuestionToken>;

bool sheet_word_at(const Tokens& tokens, std::size_t i, std::string_view lower) {
    return i < tokens.size() && tokens[i].kind == TokenKind::Word && tokens[i].lower == lower;
}

bool sheet_symbol_at(const Tokens& tokens, std::size_t i, std::string_view text) {
    return i < tokens.size() && tokens[i].kind == TokenKind::Symbol && tokens[i].text == text;
}

bool sheet_sentence_end(const Tokens& tokens, std::size_t i) {
    return i >= tokens.size() || sheet_symbol_at(tokens, i, ".") || sheet_symbol_at(tokens, i, "?") ||
           sheet_symbol_at(tokens, i, "!") || sheet_symbol_at(tokens, i, ";");
}

bool sheet_opens_sentence(const Tokens& tokens, std::size_t i) {
    return i == 0 || sheet_sentence_end(tokens, i - 1);
}

bool opens_with_capital(const QuestionToken& t) {
    return t.kind == TokenKind::Word && !t.text.empty() && t.text[0] >= 'A' && t.text[0] <= 'Z';
}

void erase_tokens(Tokens& tokens, std::size_t first, std::size_t count) {
    const auto from = tokens.begin() + static_cast<std::ptrdiff_t>(first);
    tokens.erase(from, from + static_cast<std::ptrdiff_t>(std::min(count, tokens.size() - first)));
}

// The texts of n tokens from i, as typed.
std::string typed_words(const Tokens& tokens, std::size_t i, std::size_t n) {
    std::string out;
    for (std::size_t k = i; k < i + n; ++k) {
        if (k != i && tokens[k].space_before) out += ' ';
        out += tokens[k].text;
    }
    return out;
}

// The unit tokens read after a number or a word at p, when they are a unit; none otherwise.
std::optional<UnitReading> unit_after(const Tokens& tokens, std::size_t p) {
    if (p + 1 >= tokens.size() || tokens[p + 1].kind != TokenKind::Word) return std::nullopt;
    return read_unit_tokens(tokens, p);
}

// "1. A ...", "2) A ...", "Problem 2: A ...", "Q3. A ...", "Exercise 4.2 A ...": the tokens of a part's
// number that opens the question, before a sentence that opens with a capital.
std::size_t part_number_length(const Tokens& tokens) {
    constexpr std::string_view part_words[] = {"problem", "question", "exercise", "example", "q",
                                               "ex",      "prob",     "task",     "part"};
    if (tokens.size() < 3) return 0;
    std::size_t n = 0;
    if (tokens[0].kind == TokenKind::Number && tokens[0].typed.empty() &&
        std::ranges::all_of(tokens[0].text, [](char c) { return ascii_is_digit(c) || c == '.'; })) {
        n = 1;
        if (!sheet_symbol_at(tokens, 1, ".") && !sheet_symbol_at(tokens, 1, ")")) return 0;
    } else if (opens_with_capital(tokens[0]) && is_one_of(part_words, tokens[0].lower) &&
               tokens[1].kind == TokenKind::Number) {
        n = 2;
    } else if (opens_with_capital(tokens[0]) && tokens[0].lower.size() >= 2 && tokens[0].lower[0] == 'q' &&
               std::ranges::all_of(tokens[0].lower.substr(1), [](char c) { return ascii_is_digit(c); })) {
        n = 1;
    } else {
        return 0;
    }
    if (sheet_symbol_at(tokens, n, ".") || sheet_symbol_at(tokens, n, ":") || sheet_symbol_at(tokens, n, ")"))
        ++n;
    return n < tokens.size() && opens_with_capital(tokens[n]) ? n : 0;
}

// A token the rewriting puts in, typed as no text.
QuestionToken implied_token(TokenKind kind, std::string_view text, bool space_before) {
    QuestionToken t;
    t.text = std::string(text);
    t.lower = std::string(text);
    t.kind = kind;
    t.number = std::nan("");
    t.space_before = space_before;
    t.implied = true;
    return t;
}

void make_find(QuestionToken& t, std::string typed) {
    t.typed = std::move(typed);
    t.text = "Find";
    t.lower = "find";
}

// "Work out the ...", "Required: the ...": a request as "Find" words it. "Given: ... R2 = 20 kΩ Find: Vout",
// laid out on lines of their own: the request opens a sentence of its own.
void read_request_openers(Tokens& tokens) {
    constexpr std::string_view colon_requests[] = {"find",   "determine", "calculate", "compute",
                                                   "obtain", "evaluate",  "required"};
    for (std::size_t p = 1; p + 1 < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Word || !is_one_of(colon_requests, tokens[p].lower) ||
            !sheet_symbol_at(tokens, p + 1, ":") || sheet_opens_sentence(tokens, p))
            continue;
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(p),
                      implied_token(TokenKind::Symbol, ".", false));
        ++p;
    }
    for (std::size_t p = 0; p + 1 < tokens.size(); ++p) {
        if (!sheet_opens_sentence(tokens, p) || tokens[p].kind != TokenKind::Word) continue;
        if (tokens[p].lower == "work" && sheet_word_at(tokens, p + 1, "out")) {
            make_find(tokens[p], tokens[p].text + " " + tokens[p + 1].text);
            erase_tokens(tokens, p + 1, 1);
        } else if (tokens[p].lower == "required" && sheet_symbol_at(tokens, p + 1, ":")) {
            make_find(tokens[p], tokens[p].text);
        }
    }
}

// "significant figures", "sig figs", "decimal places", "d.p.", "s.f.", "places" at i: the tokens that
// name what a precision counts; 0 for other words.
std::size_t precision_unit_length(const Tokens& tokens, std::size_t i) {
    const auto word = [&](std::size_t k, std::string_view w) { return sheet_word_at(tokens, i + k, w); };
    if ((word(0, "significant") || word(0, "sig")) &&
        (word(1, "figures") || word(1, "figure") || word(1, "figs") || word(1, "digits")))
        return 2;
    if (word(0, "sig") && sheet_symbol_at(tokens, i + 1, ".") && (word(2, "figures") || word(2, "figs")))
        return 3;
    if (word(0, "decimal") && (word(1, "places") || word(1, "place"))) return 2;
    if (word(0, "places") || word(0, "sf") || word(0, "dp") || word(0, "sd")) return 1;
    // "d.p.", "s.f.": letters between points; the last point may end the sentence too, and stays.
    if ((word(0, "d") || word(0, "s")) && sheet_symbol_at(tokens, i + 1, ".") &&
        (word(2, "p") || word(2, "f")))
        return 3;
    return 0;
}

// "to 3 significant figures", ", correct to two decimal places", "(3 s.f.)": the rounding asked of the
// answer, which changes no value the reader gives.
void drop_precisions(Tokens& tokens) {
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        std::size_t first = i;
        std::size_t at = i;
        const bool bracket = sheet_symbol_at(tokens, i, "(");
        if (bracket) {
            ++at;
        } else {
            if (!sheet_word_at(tokens, i, "to")) continue;
            ++at;
        }
        // "to two decimal places": a count in words too.
        if (at >= tokens.size() ||
            (tokens[at].kind != TokenKind::Number &&
             !(tokens[at].kind == TokenKind::Word && is_number_word(tokens[at].lower))))
            continue;
        const std::size_t unit = precision_unit_length(tokens, at + 1);
        if (unit == 0) continue;
        std::size_t end = at + 1 + unit;
        if (bracket) {
            if (sheet_symbol_at(tokens, end, ".") && sheet_symbol_at(tokens, end + 1, ")")) ++end;
            if (!sheet_symbol_at(tokens, end, ")")) continue;
            ++end;
        }
        if (!bracket && first > 0 &&
            (sheet_word_at(tokens, first - 1, "correct") || sheet_word_at(tokens, first - 1, "accurate") ||
             sheet_word_at(tokens, first - 1, "accurately") || sheet_word_at(tokens, first - 1, "rounded")))
            --first;
        // "..., correct to two decimal places." leaves no comma before the sentence's end.
        if (first > 0 && sheet_symbol_at(tokens, first - 1, ",") && sheet_sentence_end(tokens, end)) --first;
        erase_tokens(tokens, first, end - first);
        i = first == 0 ? 0 : first - 1;
    }
}

// The symbols' last pieces after "_" ("mA" of "I_mA", "db" of "gain_db") and the symbols written as a
// unit ("rpm"): the units some result of the pack is given in.
bool pack_gives_result_in(const Pack& pack, const UnitReading& unit) {
    // "the overshoot in percent": a unit of no dimension says which result, a fraction or a percentage.
    if (unit.unit.dimension == Dimension{}) return true;
    const std::string written = ascii_lower(unit.unit_text);
    // "in dB", "in decibels": levels are results of their own wherever a pack gives one. "in rad/s": an
    // angular frequency is 2π times the frequency in hertz, though both are per second.
    if (written == "db" || written.starts_with("decibel") || written.find("rad") != std::string::npos)
        return true;
    const auto same = [&](std::string_view piece) {
        if (ascii_lower(piece) == written) return true;
        const auto parsed = parse_unit(piece);
        return parsed && parsed->dimension == unit.unit.dimension && parsed->scale == unit.unit.scale &&
               parsed->offset == unit.unit.offset;
    };
    for (const Procedure& p : pack.procedures)
        for (const OutputSpec& out : p.outputs) {
            const std::size_t bar = out.symbol.rfind('_');
            const std::string_view piece = bar == std::string::npos
                                               ? std::string_view(out.symbol)
                                               : std::string_view(out.symbol).substr(bar + 1);
            if (piece.empty() || piece.size() > 4) continue;
            if (same(piece)) return true;
        }
    return false;
}

// "in series", "in the circuit": the words most often after "in" are no unit, and not read as one.
bool is_unit_cue(const Tokens& tokens, std::size_t i) {
    constexpr std::string_view no_units[] = {"series", "parallel", "the",   "a",     "an",    "each",
                                             "its",    "this",     "terms", "delta", "star",  "wye",
                                             "figure", "binary",   "polar", "which", "order", "steady"};
    return sheet_word_at(tokens, i, "in") && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
           !is_one_of(no_units, tokens[i + 1].lower);
}

// "the peak time in milliseconds", "the cutoff frequency in kHz of ...", "..., in volts.": the unit the
// answer is wanted in, after the asked words, where no result of the pack is given in it.
void drop_asked_units(Tokens& tokens, const Pack& pack) {
    constexpr std::string_view following[] = {"of", "for", "at",     "to",     "when",
                                              "if", "and", "across", "through"};
    for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
        if (!is_unit_cue(tokens, i)) continue;
        const bool after_comma = sheet_symbol_at(tokens, i - 1, ",");
        const std::size_t noun = after_comma ? i - 2 : i - 1;
        if (after_comma && i < 2) continue;
        // "5 V in series" is a value's unit; after a comma the unit asked stands apart.
        if (tokens[noun].kind != TokenKind::Word ||
            (!after_comma && noun > 0 && tokens[noun - 1].kind == TokenKind::Number))
            continue;
        const std::optional<UnitReading> unit = unit_after(tokens, i);
        if (!unit || unit->token_count == 0) continue;
        // A one-letter unit in lower case ("in a series circuit") is more often a word.
        const std::string& first_unit = tokens[i + 1].text;
        if (first_unit.size() == 1 && !(first_unit[0] >= 'A' && first_unit[0] <= 'Z')) continue;
        const std::size_t end = i + 1 + unit->token_count;
        if (!sheet_sentence_end(tokens, end) && !sheet_symbol_at(tokens, end, ",") &&
            !(end < tokens.size() && tokens[end].kind == TokenKind::Word &&
              (is_one_of(following, tokens[end].lower) || is_phrase_ending_participle(tokens[end].lower) ||
               is_phrase_ending_verb(tokens[end].lower))))
            continue;
        if (pack_gives_result_in(pack, *unit)) continue;
        const std::size_t first = after_comma && sheet_sentence_end(tokens, end) ? i - 1 : i;
        erase_tokens(tokens, first, end - first);
        i = first - 1;
    }
}

// "Give your answer in kHz.", "Express the answer in microseconds.", "Give the answer.": a sentence after
// the question that asks nothing but the answer's unit.
void drop_answer_sentences(Tokens& tokens) {
    constexpr std::string_view verbs[] = {"give", "express", "state", "write", "quote", "round", "present"};
    constexpr std::string_view answers[] = {"answer", "answers", "result", "results"};
    for (std::size_t p = 1; p + 2 < tokens.size(); ++p) {
        if (!sheet_opens_sentence(tokens, p) || tokens[p].kind != TokenKind::Word ||
            !is_one_of(verbs, tokens[p].lower))
            continue;
        std::size_t at = p + 1;
        if (sheet_word_at(tokens, at, "your") || sheet_word_at(tokens, at, "the") ||
            sheet_word_at(tokens, at, "all"))
            ++at;
        if (at >= tokens.size() || tokens[at].kind != TokenKind::Word ||
            !is_one_of(answers, tokens[at].lower))
            continue;
        ++at;
        if (sheet_word_at(tokens, at, "in")) {
            const std::optional<UnitReading> unit = unit_after(tokens, at);
            if (!unit) continue;
            at += 1 + unit->token_count;
        }
        if (!sheet_sentence_end(tokens, at)) continue;
        erase_tokens(tokens, p, at + 1 - p);
        --p;
    }
}

bool is_time_unit(const UnitReading& unit) {
    static const auto second = parse_unit("s");
    return second && unit.unit.dimension == second->dimension;
}

// "the voltage 2 ms after the switch is closed", "0.5 s after the supply is connected": the time of the
// value is said by the event it follows, which is when the transient starts: "after 2 ms".
void read_times_after_events(Tokens& tokens) {
    constexpr std::string_view determiners[] = {"the", "a", "an", "its"};
    constexpr std::string_view be[] = {"is", "was", "are", "were", "has", "have"};
    for (std::size_t n = 0; n + 5 < tokens.size(); ++n) {
        if (tokens[n].kind != TokenKind::Number) continue;
        const std::optional<UnitReading> unit = unit_after(tokens, n);
        if (!unit || !is_time_unit(*unit)) continue;
        const std::size_t after = n + 1 + unit->token_count;
        if (!sheet_word_at(tokens, after, "after") || after + 1 >= tokens.size() ||
            !is_one_of(determiners, tokens[after + 1].lower))
            continue;
        // One to three words name what acts, then "is closed", "has been connected", "is switched on".
        std::size_t at = after + 2;
        const std::size_t noun = at;
        while (at < tokens.size() && at < noun + 3 && tokens[at].kind == TokenKind::Word &&
               !is_one_of(be, tokens[at].lower))
            ++at;
        if (at == noun || at >= tokens.size() || !is_one_of(be, tokens[at].lower)) continue;
        ++at;
        if (sheet_word_at(tokens, at, "been") || sheet_word_at(tokens, at, "first")) ++at;
        if (at >= tokens.size() || tokens[at].kind != TokenKind::Word) continue;
        ++at;
        if (sheet_word_at(tokens, at, "on") || sheet_word_at(tokens, at, "off") ||
            sheet_word_at(tokens, at, "in"))
            ++at;
        if (!sheet_sentence_end(tokens, at) && !sheet_symbol_at(tokens, at, ",") &&
            !sheet_word_at(tokens, at, "if") && !sheet_word_at(tokens, at, "and"))
            continue;
        QuestionToken word = std::move(tokens[after]);
        word.space_before = true;
        erase_tokens(tokens, after, at - after);
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(n), std::move(word));
        n = after;
    }
}

bool names_a_pack_symbol(const Pack& pack, const QuestionToken& t) {
    return std::ranges::any_of(pack.procedures, [&](const Procedure& p) {
        return std::ranges::any_of(p.inputs, [&](const InputSpec& in) { return in.symbol == t.text; });
    });
}

// "a resistor, 220 Ω, is ...", "R1, 1 kΩ, and R2, 2 kΩ.": a value set off by commas after what it is
// the value of. A symbol is assigned it; a component or quantity after its article takes it before
// its noun, "a 220 Ω resistor".
void read_set_off_values(Tokens& tokens, const Pack& pack) {
    constexpr std::string_view determiners[] = {"a", "an", "the", "another", "one", "each"};
    for (std::size_t c = 1; c + 2 < tokens.size(); ++c) {
        // "100 Ω, 220 Ω": a list's values, each after its own unit, are set off from nothing.
        if (!sheet_symbol_at(tokens, c, ",") || tokens[c + 1].kind != TokenKind::Number ||
            tokens[c - 1].kind != TokenKind::Word || (c >= 2 && tokens[c - 2].kind == TokenKind::Number))
            continue;
        const std::optional<UnitReading> unit = unit_after(tokens, c + 1);
        if (!unit) continue;
        const std::size_t end = c + 2 + unit->token_count;  // the comma or point that closes the value
        const bool closing_comma = sheet_symbol_at(tokens, end, ",");
        if (!closing_comma && !sheet_sentence_end(tokens, end)) continue;
        if (names_a_pack_symbol(pack, tokens[c - 1])) {
            QuestionToken& comma = tokens[c];
            comma.typed = comma.text;
            comma.text = "=";
            comma.lower = "=";
            comma.space_before = true;
            if (closing_comma) erase_tokens(tokens, end, 1);
            continue;
        }
        // The article and at most two words of the noun, all before the comma.
        std::size_t det = c - 1;
        while (det > 0 && c - det < 2 && tokens[det - 1].kind == TokenKind::Word &&
               !is_one_of(determiners, tokens[det - 1].lower))
            --det;
        if (det == 0 || tokens[det - 1].kind != TokenKind::Word ||
            !is_one_of(determiners, tokens[det - 1].lower))
            continue;
        if (closing_comma) erase_tokens(tokens, end, 1);
        // [det noun... , value unit...] becomes [det value unit... noun...].
        std::vector<QuestionToken> noun(tokens.begin() + static_cast<std::ptrdiff_t>(det),
                                        tokens.begin() + static_cast<std::ptrdiff_t>(c));
        erase_tokens(tokens, det, c + 1 - det);
        const std::size_t value_end = det + 1 + unit->token_count;
        tokens[det].space_before = true;
        noun.front().space_before = true;
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(value_end), noun.begin(), noun.end());
        c = value_end + noun.size();
    }
}

bool is_degree_sign(const QuestionToken& t) {
    return (t.kind == TokenKind::Symbol && t.text == "°") ||
           (t.kind == TokenKind::Word && (t.lower == "deg" || t.lower == "degree" || t.lower == "degrees"));
}

// "a 120 V source at 30°": the angle said after the noun of a value is the value's, as "120 V at 30°"
// says it.
void read_angles_after_nouns(Tokens& tokens) {
    for (std::size_t a = 3; a + 2 < tokens.size(); ++a) {
        if (!sheet_word_at(tokens, a, "at") || tokens[a + 1].kind != TokenKind::Number ||
            !is_degree_sign(tokens[a + 2]) || tokens[a - 1].kind != TokenKind::Word)
            continue;
        // The noun: one or two words before "at", right after a number's unit.
        std::optional<std::size_t> unit_end;
        for (std::size_t words = 1; words <= 2 && !unit_end; ++words) {
            const std::size_t noun = a - words;
            if (noun < 2 || tokens[noun].kind != TokenKind::Word) break;
            for (std::size_t n = noun - 1; n > 0 && n + 4 > noun; --n) {
                if (tokens[n].kind != TokenKind::Number) continue;
                const std::optional<UnitReading> unit = unit_after(tokens, n);
                if (unit && n + 1 + unit->token_count == noun) unit_end = noun;
                break;
            }
        }
        if (!unit_end) continue;
        std::vector<QuestionToken> angle(tokens.begin() + static_cast<std::ptrdiff_t>(a),
                                         tokens.begin() + static_cast<std::ptrdiff_t>(a) + 3);
        erase_tokens(tokens, a, 3);
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(*unit_end), angle.begin(), angle.end());
        a += 2;
    }
}

// "How long does it take a capacitor to charge ...", "How long does it take for the voltage to fall
// ...": the thing whose change is timed, as "How long does a capacitor take to charge" names it.
void read_how_long_it_takes(Tokens& tokens) {
    for (std::size_t h = 0; h + 6 < tokens.size(); ++h) {
        if (!sheet_word_at(tokens, h, "how") || !sheet_word_at(tokens, h + 1, "long") ||
            !(sheet_word_at(tokens, h + 2, "does") || sheet_word_at(tokens, h + 2, "will")) ||
            !sheet_word_at(tokens, h + 3, "it") || !sheet_word_at(tokens, h + 4, "take"))
            continue;
        std::size_t first = h + 5;
        if (sheet_word_at(tokens, first, "for")) ++first;
        // The subject: one to four words, then "to" and the change timed.
        std::size_t to = first;
        while (to < tokens.size() && to < first + 4 && tokens[to].kind == TokenKind::Word &&
               tokens[to].lower != "to")
            ++to;
        if (to == first || !sheet_word_at(tokens, to, "to")) continue;
        // [how long does it take (for) X to] becomes [how long does X take to].
        QuestionToken take = std::move(tokens[h + 4]);
        std::vector<QuestionToken> subject(tokens.begin() + static_cast<std::ptrdiff_t>(first),
                                           tokens.begin() + static_cast<std::ptrdiff_t>(to));
        subject.push_back(std::move(take));
        erase_tokens(tokens, h + 3, to - (h + 3));
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(h) + 3, subject.begin(), subject.end());
    }
}

// "The switch is closed at t = 0.", "At t = 0 the switch opens": the instant the transient starts,
// from which every time of the question counts, is no time a value is asked at.
void drop_switching_instants(Tokens& tokens) {
    constexpr std::string_view switching[] = {"switch", "switched", "closed",    "closes", "opened",
                                              "opens",  "thrown",   "connected", "applied"};
    for (std::size_t a = 0; a + 4 < tokens.size(); ++a) {
        if (!sheet_word_at(tokens, a, "at") || !sheet_word_at(tokens, a + 1, "t") ||
            !sheet_symbol_at(tokens, a + 2, "=") || tokens[a + 3].kind != TokenKind::Number ||
            tokens[a + 3].number != 0.0)
            continue;
        std::size_t end = a + 4;
        if (sheet_word_at(tokens, end, "s")) ++end;
        if (sheet_symbol_at(tokens, end, ",")) ++end;
        std::size_t first = a;
        while (first > 0 && !sheet_sentence_end(tokens, first - 1)) --first;
        std::size_t last = a;
        while (!sheet_sentence_end(tokens, last)) ++last;
        // The sentence says a switching, and asks nothing.
        bool switches = false;
        for (std::size_t i = first; i < last && !switches; ++i)
            switches = tokens[i].kind == TokenKind::Word && is_one_of(switching, tokens[i].lower);
        if (!switches || is_question_word(tokens[first].lower)) continue;
        erase_tokens(tokens, a, end - a);
    }
}

// "the circuit (V1 1 0 10; R1 1 2 2; R2 2 0 2)": a netlist in brackets, as "the circuit: V1 1 0 10; ..."
// writes it.
void read_bracketed_netlists(Tokens& tokens) {
    const auto is_element = [](const QuestionToken& t) {
        return t.kind == TokenKind::Word && t.text.size() >= 2 &&
               ascii_is_letter(static_cast<unsigned char>(t.text[0])) &&
               ascii_is_digit(static_cast<unsigned char>(t.text.back()));
    };
    for (std::size_t b = 0; b + 4 < tokens.size(); ++b) {
        if (!sheet_symbol_at(tokens, b, "(") || !is_element(tokens[b + 1]) ||
            tokens[b + 2].kind != TokenKind::Number || tokens[b + 3].kind != TokenKind::Number)
            continue;
        std::size_t close = b + 4;
        bool lines = false;
        while (close < tokens.size() && !sheet_symbol_at(tokens, close, ")") &&
               !sheet_symbol_at(tokens, close, "(")) {
            lines = lines || sheet_symbol_at(tokens, close, ";");
            ++close;
        }
        if (close == tokens.size() || !lines || !sheet_symbol_at(tokens, close, ")")) continue;
        erase_tokens(tokens, close, 1);
        QuestionToken& open = tokens[b];
        open.typed = open.text;
        open.text = ":";
        open.lower = ":";
        open.space_before = false;
        tokens[b + 1].space_before = true;
    }
}

// The tokens of "peak-to-peak", "pk-pk", "p-p" or "peak to peak" at i; 0 for other words.
std::size_t peak_to_peak_length(const Tokens& tokens, std::size_t i) {
    if (sheet_word_at(tokens, i, "peak-to-peak") || sheet_word_at(tokens, i, "pk-pk") ||
        sheet_word_at(tokens, i, "p-p"))
        return 1;
    return sheet_word_at(tokens, i, "peak") && sheet_word_at(tokens, i + 1, "to") &&
                   sheet_word_at(tokens, i + 2, "peak")
               ? 3
               : 0;
}

void halve(QuestionToken& number) {
    if (number.typed.empty()) number.typed = number.text;
    number.number /= 2;
    number.text = fmt::format("{}", number.number);
    number.lower = number.text;
}

// "a peak-to-peak value of 20 V", "20 V peak to peak", "20 Vpp": a swing from peak to peak is twice the
// waveform's peak, which is what the capabilities take: "a peak value of 10 V".
void read_peak_to_peak(Tokens& tokens) {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        // "20 Vpp", "20 Vp-p": the unit says it.
        if (tokens[i - 1].kind == TokenKind::Number && tokens[i].kind == TokenKind::Word &&
            (tokens[i].lower == "vpp" || tokens[i].lower == "vp-p")) {
            halve(tokens[i - 1]);
            tokens[i].typed = tokens[i].text;
            tokens[i].text = "V";
            tokens[i].lower = "v";
            // Said as a peak, as "20 V peak to peak" is: no bare value that could be an rms one.
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          implied_token(TokenKind::Word, "peak", true));
            continue;
        }
        const std::size_t n = peak_to_peak_length(tokens, i);
        if (n == 0) continue;
        std::optional<std::size_t> number;
        // "20 V peak-to-peak": the value before, with its unit.
        for (std::size_t k = i - 1; k > 0 && k + 4 > i && !number; --k) {
            if (tokens[k - 1].kind != TokenKind::Number) continue;
            const std::optional<UnitReading> unit = unit_after(tokens, k - 1);
            if (unit && k + unit->token_count == i) number = k - 1;
        }
        // "a peak-to-peak value of 20 V": the first value after, within a few words.
        for (std::size_t k = i + n; !number && k < tokens.size() && k < i + n + 4; ++k) {
            if (tokens[k].kind == TokenKind::Number) number = k;
            if (tokens[k].kind != TokenKind::Word) break;
        }
        if (!number) continue;
        halve(tokens[*number]);
        QuestionToken& word = tokens[i];
        word.typed = typed_words(tokens, i, n);
        word.text = "peak";
        word.lower = "peak";
        erase_tokens(tokens, i + 1, n - 1);
    }
}

// "(Ans: 8 V)", "[Ans. 8 V]", "(4 marks)", "[3]", "Answer: 8 V" after the question: what a sheet prints
// beside the question, its answer or its marks, states no value of it.
void drop_answers_and_marks(Tokens& tokens) {
    constexpr std::string_view answer_words[] = {"ans", "answer", "answers"};
    constexpr std::string_view mark_words[] = {"mark", "marks", "pts", "points", "pt"};
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        // "[Ans. 8 V]" and "[3]" read as one list token.
        if (t.kind == TokenKind::List && sheet_sentence_end(tokens, i - 1)) {
            const std::string_view inner = std::string_view(t.lower).substr(1);
            const bool answer = std::ranges::any_of(answer_words, [&](std::string_view w) {
                return inner.starts_with(w) &&
                       (inner.size() == w.size() || !ascii_is_letter(inner[w.size()]));
            });
            if (answer || i + 1 == tokens.size()) {
                erase_tokens(tokens, i, 1);
                --i;
            }
            continue;
        }
        if (sheet_symbol_at(tokens, i, "(") || sheet_symbol_at(tokens, i, "[")) {
            const std::string_view close = t.text == "(" ? ")" : "]";
            std::size_t end = i + 1;
            while (end < tokens.size() && end < i + 12 && !sheet_symbol_at(tokens, end, close)) ++end;
            if (end >= tokens.size() || !sheet_symbol_at(tokens, end, close)) continue;
            const bool answer = i + 1 < end && tokens[i + 1].kind == TokenKind::Word &&
                                is_one_of(answer_words, tokens[i + 1].lower);
            const bool marks = end == i + 3 && tokens[i + 1].kind == TokenKind::Number &&
                               tokens[i + 2].kind == TokenKind::Word &&
                               is_one_of(mark_words, tokens[i + 2].lower);
            if (!answer && !marks) continue;
            erase_tokens(tokens, i, end + 1 - i);
            --i;
            continue;
        }
        // "... voltage. Answer: 8 V" to the end.
        if (t.kind == TokenKind::Word && is_one_of(answer_words, t.lower) && opens_with_capital(t) &&
            sheet_sentence_end(tokens, i - 1) &&
            (sheet_symbol_at(tokens, i + 1, ":") || sheet_symbol_at(tokens, i + 1, ".") ||
             sheet_symbol_at(tokens, i + 1, "=")) &&
            i + 2 < tokens.size() && tokens[i + 2].kind == TokenKind::Number) {
            erase_tokens(tokens, i, tokens.size() - i);
            break;
        }
    }
}

// "G(jω) = 10/(jω + 1)": a transfer function written on the imaginary axis is G(s) with s = jω, as the
// capabilities take it; the frequency stays as stated ("at ω = 1 rad/s").
void read_functions_of_jw(Tokens& tokens) {
    const auto is_jw = [&](std::size_t i) {
        return i < tokens.size() && tokens[i].kind == TokenKind::Word &&
               (tokens[i].lower == "jω" || tokens[i].lower == "jw");
    };
    const auto to_s = [&](std::size_t i) {
        tokens[i].typed = tokens[i].text;
        tokens[i].text = "s";
        tokens[i].lower = "s";
    };
    // Only a function defined so ("G(jω) = ..."): "|G(jω)|" asked of a G(s) stays as written.
    for (std::size_t i = 0; i + 4 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word || tokens[i].text.size() > 2 ||
            !sheet_symbol_at(tokens, i + 1, "(") || !is_jw(i + 2) || !sheet_symbol_at(tokens, i + 3, ")") ||
            !sheet_symbol_at(tokens, i + 4, "="))
            continue;
        to_s(i + 2);
        for (std::size_t k = i + 5; k < tokens.size() && !sheet_sentence_end(tokens, k); ++k) {
            if (tokens[k].kind != TokenKind::Word) continue;
            if (!is_jw(k)) break;
            to_s(k);
        }
    }
}

// "Simplify F = A'B + AB using Boolean algebra.": the method a sheet asks the work done by, at the end
// of its sentence, is no quantity of the question.
void drop_algebra_methods(Tokens& tokens) {
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (!sheet_word_at(tokens, i, "using") && !sheet_word_at(tokens, i, "by")) continue;
        std::size_t k = i + 1;
        if (sheet_word_at(tokens, k, "the")) ++k;
        // "the laws of Boolean algebra"
        if ((sheet_word_at(tokens, k, "rules") || sheet_word_at(tokens, k, "laws") ||
             sheet_word_at(tokens, k, "theorems")) &&
            sheet_word_at(tokens, k + 1, "of"))
            k += 2;
        if (!sheet_word_at(tokens, k, "boolean") || !sheet_word_at(tokens, k + 1, "algebra")) continue;
        k += 2;
        if (sheet_word_at(tokens, k, "rules") || sheet_word_at(tokens, k, "laws") ||
            sheet_word_at(tokens, k, "theorems"))
            ++k;
        if (!sheet_sentence_end(tokens, k)) continue;
        erase_tokens(tokens, i, k - i);
    }
}

// "Find the 2's complement of 00101101.": taking a pattern's two's complement negates it in as many
// bits, which is the pattern of minus its value: "-45 in 8-bit two's complement" (11010011). A pattern
// whose value is asked ("the decimal value of the 2's complement number 11010011") is read as it stands,
// and so is a number given a width ("the two's complement of 100 in 8 bits"), which is a decimal one.
void read_complements_of_patterns(Tokens& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (sheet_word_at(tokens, i, "decimal") || sheet_word_at(tokens, i, "value") ||
            sheet_word_at(tokens, i, "equivalent") || sheet_word_at(tokens, i, "signed") ||
            sheet_word_at(tokens, i, "bit") || sheet_word_at(tokens, i, "bits"))
            return;
    }
    for (std::size_t i = 1; i + 2 < tokens.size(); ++i) {
        if (!sheet_word_at(tokens, i, "complement") || !sheet_word_at(tokens, i + 1, "of")) continue;
        // "2's", "two's", "twos", "2s" (a number and an "s")
        std::size_t first = i - 1;
        const QuestionToken& two = tokens[first];
        const bool written = two.kind == TokenKind::Word &&
                             (two.lower == "2's" || two.lower == "two's" || two.lower == "twos" ||
                              two.lower == "2’s" || two.lower == "two’s");
        const bool spaced = first > 0 && sheet_word_at(tokens, first, "s") && !tokens[first].space_before &&
                            tokens[first - 1].kind == TokenKind::Number && tokens[first - 1].text == "2";
        if (!written && !spaced) continue;
        if (spaced) --first;
        std::size_t k = i + 2;
        if (sheet_word_at(tokens, k, "the")) ++k;
        if (sheet_word_at(tokens, k, "binary")) ++k;
        if (sheet_word_at(tokens, k, "number") || sheet_word_at(tokens, k, "word") ||
            sheet_word_at(tokens, k, "pattern"))
            ++k;
        if (k >= tokens.size() || tokens[k].kind != TokenKind::Number) continue;
        const std::string& bits = tokens[k].typed.empty() ? tokens[k].text : tokens[k].typed;
        if (bits.size() < 3 || bits.size() > 63 ||
            !std::ranges::all_of(bits, [](char c) { return c == '0' || c == '1'; }))
            continue;
        // The value whose pattern is the negation: -u, or 2^n - u past the middle, so that 1000 stays 1000.
        const std::uint64_t u = std::stoull(bits, nullptr, 2);
        const std::uint64_t half = std::uint64_t{1} << (bits.size() - 1);
        const long long value = u <= half ? -static_cast<long long>(u) : static_cast<long long>(2 * half - u);
        const std::string typed = typed_words(tokens, first, k + 1 - first);
        const bool space = tokens[first].space_before;
        Tokens words;
        QuestionToken number = implied_token(TokenKind::Number, fmt::format("{}", value), space);
        number.number = static_cast<double>(value);
        number.implied = false;
        number.typed = typed;
        words.push_back(std::move(number));
        words.push_back(implied_token(TokenKind::Word, "in", true));
        QuestionToken count = implied_token(TokenKind::Number, fmt::format("{}", bits.size()), true);
        count.number = static_cast<double>(bits.size());
        words.push_back(std::move(count));
        words.push_back(implied_token(TokenKind::Symbol, "-", false));
        words.push_back(implied_token(TokenKind::Word, "bit", false));
        words.push_back(implied_token(TokenKind::Word, "two's", true));
        words.push_back(implied_token(TokenKind::Word, "complement", true));
        erase_tokens(tokens, first, k + 1 - first);
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(first), words.begin(), words.end());
        return;
    }
}

// "of Fig. 2.3", "(see Figure 4)", "Refer to Figure 4.": the figure a sheet prints the circuit in; its
// number is no value of the circuit.
void drop_figure_references(Tokens& tokens) {
    constexpr std::string_view figure_words[] = {"fig", "figure", "figs", "figures"};
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word || !is_one_of(figure_words, tokens[i].lower)) continue;
        std::size_t end = i + 1;
        if (sheet_symbol_at(tokens, end, ".") && end + 1 < tokens.size() &&
            tokens[end + 1].kind == TokenKind::Number)
            ++end;
        if (end >= tokens.size() || tokens[end].kind != TokenKind::Number) continue;
        ++end;
        // "Figure 4a", "Fig. 2(b)"
        if (end < tokens.size() && tokens[end].kind == TokenKind::Word && tokens[end].lower.size() == 1 &&
            !tokens[end].space_before)
            ++end;
        std::size_t first = i;
        if (first > 0 && (sheet_word_at(tokens, first - 1, "of") || sheet_word_at(tokens, first - 1, "in") ||
                          sheet_word_at(tokens, first - 1, "see")))
            --first;
        // "(see Fig. 3)": the brackets go with it; "Refer to Figure 4.": so does the sentence.
        if (first > 0 && sheet_symbol_at(tokens, first - 1, "(") && sheet_symbol_at(tokens, end, ")")) {
            --first;
            ++end;
        } else if (sheet_opens_sentence(tokens, first > 1 ? first - 2 : 0) && first >= 2 &&
                   sheet_word_at(tokens, first - 1, "to") &&
                   (sheet_word_at(tokens, first - 2, "refer") || sheet_word_at(tokens, first - 2, "see")) &&
                   sheet_sentence_end(tokens, end)) {
            first -= 2;
            if (end < tokens.size()) ++end;
        }
        erase_tokens(tokens, first, end - first);
        i = first == 0 ? 0 : first - 1;
    }
}

// "a 741 op-amp", "a 555 timer": a part's number names the part, not a value of the circuit. "1 kΩ ± 5%":
// the tolerance of a value leaves its nominal value. "12 VDC", "230 Vrms": the unit and what it is of.
void read_part_notes(Tokens& tokens) {
    constexpr std::string_view parts[] = {"op-amp", "opamp", "timer", "ic", "chip", "regulator"};
    constexpr std::string_view qualifiers[] = {"dc", "ac", "rms"};
    bool toleranced = false;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        QuestionToken& t = tokens[i];
        if (i + 1 < tokens.size() && t.kind == TokenKind::Number && t.typed.empty() && t.number >= 100 &&
            t.number == std::floor(t.number) && tokens[i + 1].kind == TokenKind::Word &&
            is_one_of(parts, tokens[i + 1].lower) &&
            (sheet_word_at(tokens, i - 1, "a") || sheet_word_at(tokens, i - 1, "an") ||
             sheet_word_at(tokens, i - 1, "the"))) {
            erase_tokens(tokens, i, 1);
            continue;
        }
        if (sheet_symbol_at(tokens, i, "±") && tokens[i - 1].kind == TokenKind::Word &&
            i + 2 < tokens.size() && tokens[i + 1].kind == TokenKind::Number &&
            sheet_symbol_at(tokens, i + 2, "%")) {
            erase_tokens(tokens, i, 3);
            toleranced = true;
            --i;
            continue;
        }
        if (t.kind == TokenKind::Word && tokens[i - 1].kind == TokenKind::Number && t.lower.size() > 2) {
            for (std::string_view q : qualifiers) {
                if (t.lower.size() <= q.size() || !t.lower.ends_with(q)) continue;
                const std::string unit = t.text.substr(0, t.text.size() - q.size());
                if (!parse_unit(unit)) break;
                QuestionToken qualifier = t;
                qualifier.typed.clear();
                qualifier.text = q == "rms" ? std::string(q) : ascii_upper(q);
                qualifier.lower = std::string(q);
                qualifier.space_before = true;
                qualifier.implied = true;
                t.typed = t.text;
                t.text = unit;
                t.lower = ascii_lower(unit);
                tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(qualifier));
                break;
            }
        }
    }
    // "the nominal output voltage": the one the nominal values give, which is all that is read.
    if (toleranced)
        std::erase_if(
            tokens, [](const QuestionToken& w) { return w.kind == TokenKind::Word && w.lower == "nominal"; });
}

// "one" to "ten", or the number, as a count of time constants; none for another word.
std::optional<int> small_count(const QuestionToken& t) {
    constexpr std::string_view counts[] = {"one", "two",   "three", "four", "five",
                                           "six", "seven", "eight", "nine", "ten"};
    if (t.kind == TokenKind::Number)
        return t.number >= 1 && t.number <= 10 && t.number == std::floor(t.number)
                   ? std::optional<int>(static_cast<int>(t.number))
                   : std::nullopt;
    for (std::size_t k = 0; k < std::size(counts); ++k)
        if (t.kind == TokenKind::Word && t.lower == counts[k]) return static_cast<int>(k) + 1;
    return std::nullopt;
}

// "after five time constants", "at t = 3τ": a time counted in time constants, where the question states
// the time constant ("a time constant of 1 ms", "τ = 1 ms"), is that many times it: "after 5 ms".
void read_times_in_time_constants(Tokens& tokens) {
    // The time constant stated: its number and its unit's tokens.
    std::optional<std::size_t> tau;
    for (std::size_t i = 0; i + 2 < tokens.size() && !tau; ++i) {
        const bool named = (sheet_word_at(tokens, i, "tau") || sheet_word_at(tokens, i, "τ")) &&
                           sheet_symbol_at(tokens, i + 1, "=");
        const bool said = sheet_word_at(tokens, i, "time") && sheet_word_at(tokens, i + 1, "constant") &&
                          (sheet_word_at(tokens, i + 2, "of") || sheet_word_at(tokens, i + 2, "is") ||
                           sheet_symbol_at(tokens, i + 2, "="));
        const std::size_t at = named ? i + 2 : i + 3;
        if ((named || said) && at < tokens.size() && tokens[at].kind == TokenKind::Number) {
            const std::optional<UnitReading> unit = unit_after(tokens, at);
            if (unit && is_time_unit(*unit)) tau = at;
        }
    }
    if (!tau) return;
    const std::size_t unit_count = unit_after(tokens, *tau)->token_count;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (i == *tau) continue;
        // One time constant would state τ's value twice, which the reader takes for one value said again.
        const std::optional<int> count = small_count(tokens[i]);
        if (!count || *count < 2) continue;
        std::size_t end = 0;
        if (sheet_word_at(tokens, i + 1, "time") &&
            (sheet_word_at(tokens, i + 2, "constants") || sheet_word_at(tokens, i + 2, "constant")))
            end = i + 3;
        else if ((sheet_word_at(tokens, i + 1, "τ") || sheet_word_at(tokens, i + 1, "tau")) &&
                 tokens[i].kind == TokenKind::Number && !tokens[i + 1].space_before)
            end = i + 2;
        if (end == 0) continue;
        // [count time constants] becomes [count × τ, in τ's unit].
        std::vector<QuestionToken> time(tokens.begin() + static_cast<std::ptrdiff_t>(*tau),
                                        tokens.begin() + static_cast<std::ptrdiff_t>(*tau + 1 + unit_count));
        QuestionToken& number = time.front();
        number.typed = typed_words(tokens, i, end - i);
        number.number *= *count;
        number.text = fmt::format("{}", number.number);
        number.lower = number.text;
        number.space_before = tokens[i].space_before;
        for (std::size_t k = 1; k < time.size(); ++k) time[k].typed.clear();
        erase_tokens(tokens, i, end - i);
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i), time.begin(), time.end());
        if (*tau > i) *tau = *tau + time.size() - (end - i);
        i += time.size() - 1;
    }
}

// "Find V_o", "the velocity error constant K_v": a letter with a one-letter subscript that the request
// asks for is written as textbooks set it, Vo or Kv, which the result names read; the subscripts that name
// a symbol of the pack were joined before.
void join_asked_subscripts(Tokens& tokens) {
    std::size_t sentence = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (sheet_opens_sentence(tokens, i)) sentence = i;
        QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Word || t.text.size() != 3 || t.text[1] != '_' ||
            !(t.text[0] >= 'A' && t.text[0] <= 'Z') || !(t.text[2] >= 'a' && t.text[2] <= 'z') ||
            !is_question_word(tokens[sentence].lower))
            continue;
        t.typed = t.text;
        t.text = std::string{t.typed[0], t.typed[2]};
        t.lower = ascii_lower(t.text);
    }
}

// "What digital code does the converter give?", "What reading will the meter show?": the thing
// named after "what" is asked of the circuit described, as "What is the digital code?" asks it.
void read_what_does_give(Tokens& tokens) {
    constexpr std::string_view auxiliaries[] = {"does", "do", "will", "would"};
    constexpr std::string_view giving[] = {"give", "produce",  "output", "show",
                                           "read", "indicate", "yield",  "return"};
    for (std::size_t w = 0; w + 4 < tokens.size(); ++w) {
        if (!sheet_word_at(tokens, w, "what") || !sheet_opens_sentence(tokens, w)) continue;
        std::size_t aux = w + 1;
        while (aux < tokens.size() && aux < w + 4 && tokens[aux].kind == TokenKind::Word &&
               !is_one_of(auxiliaries, tokens[aux].lower))
            ++aux;
        if (aux == w + 1 || aux >= tokens.size() || !is_one_of(auxiliaries, tokens[aux].lower)) continue;
        std::size_t verb = aux + 1;
        while (verb < tokens.size() && verb < aux + 5 && tokens[verb].kind == TokenKind::Word &&
               !is_one_of(giving, tokens[verb].lower))
            ++verb;
        // "What decimal value does this represent?": after a pronoun, whatever the verb, the thing asked is
        // of what was described.
        const bool pronoun =
            aux + 3 < tokens.size() && sheet_sentence_end(tokens, aux + 3) &&
            (sheet_word_at(tokens, aux + 1, "this") || sheet_word_at(tokens, aux + 1, "it") ||
             sheet_word_at(tokens, aux + 1, "that")) &&
            tokens[aux + 2].kind == TokenKind::Word;
        if (pronoun) verb = aux + 2;
        if (verb == aux + 1 || verb >= tokens.size() ||
            (!pronoun && !is_one_of(giving, tokens[verb].lower)) || !sheet_sentence_end(tokens, verb + 1))
            continue;
        // [what NP aux subject verb ?] becomes [what is the NP ?].
        QuestionToken is = tokens[aux];
        is.typed = is.text;
        is.text = "is";
        is.lower = "is";
        QuestionToken article = is;
        article.typed.clear();
        article.text = "the";
        article.lower = "the";
        article.implied = true;
        std::vector<QuestionToken> asked(tokens.begin() + static_cast<std::ptrdiff_t>(w) + 1,
                                         tokens.begin() + static_cast<std::ptrdiff_t>(aux));
        erase_tokens(tokens, w + 1, verb + 1 - (w + 1));
        asked.insert(asked.begin(), {std::move(is), std::move(article)});
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(w) + 1, asked.begin(), asked.end());
    }
}

// "five lamps connected in series, each with a resistance of 12 Ω", "Five resistors, each of 12 Ω,
// are ...": one value for each of the counted components, as "five 12 Ω lamps" says it.
void read_counted_each(Tokens& tokens) {
    for (std::size_t c = 2; c + 3 < tokens.size(); ++c) {
        if (!sheet_symbol_at(tokens, c, ",") || !sheet_word_at(tokens, c + 1, "each")) continue;
        // "each of 12 Ω", "each 12 Ω", "each with a resistance of 12 Ω", "each having a value of 12 Ω"
        std::size_t at = c + 2;
        if (sheet_word_at(tokens, at, "of") || sheet_word_at(tokens, at, "rated")) {
            ++at;
        } else if ((sheet_word_at(tokens, at, "with") || sheet_word_at(tokens, at, "having")) &&
                   (sheet_word_at(tokens, at + 1, "a") || sheet_word_at(tokens, at + 1, "an")) &&
                   at + 2 < tokens.size() && tokens[at + 2].kind == TokenKind::Word &&
                   (sheet_word_at(tokens, at + 3, "of") || sheet_symbol_at(tokens, at + 3, "="))) {
            at += 4;
        }
        if (at >= tokens.size() || tokens[at].kind != TokenKind::Number) continue;
        const std::optional<UnitReading> unit = unit_after(tokens, at);
        if (!unit) continue;
        const std::size_t end = at + 1 + unit->token_count;
        const bool closing_comma = sheet_symbol_at(tokens, end, ",");
        if (!closing_comma && !sheet_sentence_end(tokens, end)) continue;
        // The count: a whole number of two to twenty, said in the sentence before the comma with the
        // components' noun after it and no other value between.
        const auto is_count = [&](const QuestionToken& t) {
            if (t.kind == TokenKind::Word)
                return is_number_word(t.lower) && t.lower != "one" && t.lower != "zero" &&
                       t.lower != "hundred" && t.lower != "thousand";
            return t.kind == TokenKind::Number && t.number >= 2 && t.number <= 20 &&
                   t.number == std::floor(t.number);
        };
        std::size_t n = c;
        while (n > 0 && !sheet_sentence_end(tokens, n - 1) && tokens[n - 1].kind != TokenKind::Number &&
               !is_count(tokens[n - 1]))
            --n;
        if (n == 0 || !is_count(tokens[n - 1])) continue;
        const std::size_t count = n - 1;
        if (tokens[count + 1].kind != TokenKind::Word || unit_after(tokens, count)) continue;
        std::vector<QuestionToken> value(tokens.begin() + static_cast<std::ptrdiff_t>(at),
                                         tokens.begin() + static_cast<std::ptrdiff_t>(end));
        erase_tokens(tokens, c, end + (closing_comma ? 1 : 0) - c);
        value.front().space_before = true;
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(count) + 1, value.begin(), value.end());
        c = count + value.size();
    }
}

// "another 330 Ω resistor": one more component of the list, as "a" says it.
// "the energy it stores": the asked thing's doing, after it, asks nothing more.
// "whose feedback resistor is 90 kΩ": a value of the thing named before, as "with ... of" says it.
void read_plain_articles(Tokens& tokens) {
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Word) continue;
        if (t.lower == "another" && tokens[i + 1].kind == TokenKind::Number) {
            t.typed = t.text;
            t.text = "a";
            t.lower = "a";
        } else if (t.lower == "it" && i > 0 && tokens[i - 1].kind == TokenKind::Word &&
                   tokens[i + 1].kind == TokenKind::Word && tokens[i + 1].lower.ends_with('s') &&
                   sheet_sentence_end(tokens, i + 2)) {
            // Only in a request: "Find the energy it stores."
            std::size_t s = i;
            while (s > 0 && !sheet_sentence_end(tokens, s - 1)) --s;
            if (!is_question_word(tokens[s].lower)) continue;
            erase_tokens(tokens, i, 2);
        } else if (t.lower == "whose" && i > 0 && tokens[i - 1].kind == TokenKind::Word) {
            std::size_t at = i + 1;
            while (at < tokens.size() && at < i + 4 && tokens[at].kind == TokenKind::Word &&
                   tokens[at].lower != "is" && tokens[at].lower != "are")
                ++at;
            if (at == i + 1 || !(sheet_word_at(tokens, at, "is") || sheet_word_at(tokens, at, "are")) ||
                at + 1 >= tokens.size() || tokens[at + 1].kind != TokenKind::Number)
                continue;
            t.typed = t.text;
            t.text = "with";
            t.lower = "with";
            tokens[at].typed = tokens[at].text;
            tokens[at].text = "of";
            tokens[at].lower = "of";
            // "with a feedback resistor of": the article the component is named with.
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          implied_token(TokenKind::Word, "a", true));
        }
    }
}

}  // namespace

void read_sheet_layout(std::vector<QuestionToken>& tokens, const Pack& pack) {
    if (const std::size_t n = part_number_length(tokens); n > 0) erase_tokens(tokens, 0, n);
    // One look at the words tells which of the layouts the question may have: most have none, and each
    // rule reads the question only where its words are. Words are told apart by their first letter first.
    constexpr std::string_view precision_words[] = {"significant", "sig", "decimal", "places", "place",
                                                    "sf",          "dp",  "sd",      "d",      "s"};
    constexpr std::string_view answer_words[] = {"answer", "answers", "result", "results"};
    bool subscript = false, constants = false, trail = false, figure = false, part = false, peak = false,
         bracket = false, lines = false, instant = false, taken = false, angle = false, what = false,
         opener = false, precision = false, answer = false, unit = false, after = false, set_off = false,
         each = false, article = false, algebra = false, jw = false, complement = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind == TokenKind::List) {
            trail = true;
            continue;
        }
        if (t.kind == TokenKind::Symbol) {
            angle = angle || t.text == "°";
            part = part || t.text == "±";
            trail = trail || t.text == "(" || t.text == "[";
            bracket = bracket || t.text == "(";
            lines = lines || t.text == ";";
            if (t.text.size() == 1 && t.text[0] == ',' && i + 1 < tokens.size()) {
                set_off = set_off || tokens[i + 1].kind == TokenKind::Number;
                each = each || sheet_word_at(tokens, i + 1, "each");
            }
            continue;
        }
        if (t.kind != TokenKind::Word || t.lower.empty()) continue;
        constants = constants || t.lower == "τ";
        subscript = subscript || (t.lower.size() == 3 && t.lower[1] == '_');
        const std::string& w = t.lower;
        opener = opener || (sheet_symbol_at(tokens, i + 1, ":") && i > 0 && !sheet_opens_sentence(tokens, i));
        // "741 op-amp", "12 VDC": a word after a number that names a part or qualifies its unit.
        if (i > 0 && tokens[i - 1].kind == TokenKind::Number && w.size() > 2)
            part = part || w.ends_with("dc") || w.ends_with("ac") || w.ends_with("rms") || w == "op-amp" ||
                   w == "opamp" || w == "timer" || w == "ic" || w == "chip" || w == "regulator";
        switch (w[0]) {
            case 'f': figure = figure || w == "fig" || w == "figure" || w == "figs" || w == "figures"; break;
            case 'b': algebra = algebra || w == "boolean"; break;
            case 'j': jw = jw || w == "jω" || w == "jw"; break;
            case 'a':
                trail = trail || w == "ans" || w == "answer";
                instant = instant || (w == "at" && sheet_word_at(tokens, i + 1, "t"));
                answer = answer || is_one_of(answer_words, w);
                after = after || w == "after";
                article = article || w == "another";
                break;
            case 'p':
                peak = peak || w == "peak-to-peak" || w == "pk-pk" || w == "p-p" ||
                       (w == "peak" && sheet_word_at(tokens, i + 1, "to"));
                precision = precision || is_one_of(precision_words, w);
                break;
            case 'd':
            case 's': precision = precision || is_one_of(precision_words, w); break;
            case 'v': peak = peak || w == "vpp" || w == "vp-p"; break;
            case 'i':
                unit = unit || is_unit_cue(tokens, i);
                article = article || w == "it";
                break;
            case 't':
                taken = taken || w == "take";
                constants = constants || w == "tau";
                break;
            case 'c':
                constants = constants || w == "constants" || w == "constant";
                complement = complement || w == "complement";
                break;
            case 'r':
                opener = opener || w == "required";
                answer = answer || is_one_of(answer_words, w);
                break;
            case 'w':
                what = what || w == "what";
                opener = opener || w == "work";
                article = article || w == "whose";
                break;
            default: break;
        }
    }
    if (trail) drop_answers_and_marks(tokens);
    if (figure) drop_figure_references(tokens);
    if (algebra) drop_algebra_methods(tokens);
    if (complement) read_complements_of_patterns(tokens);
    if (jw) read_functions_of_jw(tokens);
    if (part) read_part_notes(tokens);
    if (peak) read_peak_to_peak(tokens);
    if (bracket && lines) read_bracketed_netlists(tokens);
    if (instant) drop_switching_instants(tokens);
    if (constants) read_times_in_time_constants(tokens);
    if (subscript) join_asked_subscripts(tokens);
    if (taken) read_how_long_it_takes(tokens);
    if (angle) read_angles_after_nouns(tokens);
    if (what) read_what_does_give(tokens);
    if (opener) read_request_openers(tokens);
    if (precision) drop_precisions(tokens);
    if (answer) drop_answer_sentences(tokens);
    if (unit) drop_asked_units(tokens, pack);
    if (after) read_times_after_events(tokens);
    if (set_off) read_set_off_values(tokens, pack);
    if (each) read_counted_each(tokens);
    if (article) read_plain_articles(tokens);
}

}  // namespace tn
