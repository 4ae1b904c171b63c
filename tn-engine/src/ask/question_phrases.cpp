// The question word classes and the readers built on them.
#include "ask/question_phrases.hpp"

#include <algorithm>
#include <array>

#include "pack/procedure.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "tn/ascii_text.hpp"
#include "tn/unicode_text.hpp"

namespace tn {
namespace {

constexpr std::string_view question_words[] = {
    "how",       "what",    "find",      "give",     "which",     "state",     "obtain",    "compute",
    "express",   "predict", "estimate",  "evaluate", "calculate", "determine", "represent", "solve",
    "transform", "write",   "construct", "derive",   "list",      "encode",
};

// "the capacitance needed to ...", "the Thevenin equivalent seen from nodes 2 and 0", "the power
// delivered to the load", "the phase lead provided by", "the current flowing in the circuit": a participle
// after the asked words ends them.
constexpr std::string_view phrase_ending_participles[] = {"needed",    "required", "seen",   "produced",
                                                          "delivered", "provided", "drawn",  "transferred",
                                                          "absorbed",  "flowing",  "passing"};

// "What load resistance gives maximum power transfer?": a verb of giving ends the asked words too, as
// does one of what the asked thing does: "What digital output corresponds to ...", "What current flows ...",
// "the phase lead it provides", "How many roots lie in ...", "the current it draws".
constexpr std::string_view phrase_ending_verbs[] = {
    "gives",    "yields",   "results",  "makes", "causes", "corresponds", "flows",     "occurs",
    "provides", "produces", "delivers", "lie",   "draws",  "consumes",    "dissipates"};

constexpr std::string_view opening_words[] = {
    "verify",   "check",  "show", "prove", "decide", "test",  "confirm", "is",    "are",     "does",
    "do",       "can",    "will", "would", "should", "could", "if",      "given", "suppose", "assume",
    "consider", "let",    "use",  "using", "with",   "for",   "in",      "a",     "an",      "there",
    "we",       "i",      "you",  "they",  "it",     "here",  "this",    "that",  "these",   "those",
    "imagine",  "assess", "tell", "say",   "on",     "at",    "after",   "when",  "two",     "three",
};

bool is_sentence_end(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && t.text.size() == 1 &&
           std::string_view(".?!;").find(t.text[0]) != std::string_view::npos;
}

}  // namespace

// Every word of a question is looked up in these: in a table, not along the list.
bool is_question_word(std::string_view lower) {
    static const WordTable table(question_words);
    return table.contains(lower);
}

bool is_phrase_ending_verb(std::string_view lower) {
    static const WordTable table(phrase_ending_verbs);
    return table.contains(lower);
}

bool is_phrase_ending_participle(std::string_view lower) {
    static const WordTable table(phrase_ending_participles);
    return table.contains(lower);
}

bool is_minimising_verb(std::string_view lower) {
    constexpr std::string_view verbs[] = {"simplify", "minimise", "minimize"};
    return is_one_of(verbs, lower);
}

namespace {

// "the frequency at which it occurs", "the time in which ...": "which" after a preposition opens a
// clause about what is asked, no question of its own.
bool is_relative_which(const std::vector<QuestionToken>& tokens, std::size_t i) {
    constexpr std::string_view prepositions[] = {"at", "in", "for", "on", "by", "to", "from", "with", "of"};
    return tokens[i].lower == "which" && i > 0 && tokens[i - 1].kind == TokenKind::Word &&
           is_one_of(prepositions, tokens[i - 1].lower);
}

}  // namespace

std::size_t checked_phrase_start(const std::vector<QuestionToken>& tokens) {
    constexpr std::string_view verbs[] = {"check", "verify", "test", "examine", "assess"};
    if (tokens.size() > 2 && tokens[0].kind == TokenKind::Word && is_one_of(verbs, tokens[0].lower) &&
        tokens[1].lower == "the")
        return 1;
    return reduced_phrase_start(tokens);
}

std::size_t reduced_phrase_start(const std::vector<QuestionToken>& tokens) {
    constexpr std::string_view verbs[] = {"reduce", "simplify"};
    if (tokens.size() < 5 || tokens[0].kind != TokenKind::Word || !is_one_of(verbs, tokens[0].lower))
        return 0;
    for (std::size_t i = 1; i + 3 < tokens.size(); ++i)
        if (tokens[i].lower == "to" && tokens[i + 1].lower == "a" && tokens[i + 2].lower == "single" &&
            tokens[i + 3].kind == TokenKind::Word)
            return i + 3;
    return 0;
}

std::pair<std::size_t, std::size_t> request_span(const std::vector<QuestionToken>& tokens) {
    std::size_t q = 0;
    // "..., and state whether it is inductive": a yes-or-no request after the main one asks no quantity.
    const auto asks_whether = [&](std::size_t i) {
        return i > 0 && i + 1 < tokens.size() && tokens[i - 1].lower == "and" &&
               (tokens[i + 1].lower == "whether" || tokens[i + 1].lower == "if");
    };
    bool found = false;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word && !is_relative_which(tokens, i) &&
            !(found && asks_whether(i)) &&
            (is_question_word(tokens[i].lower) || (tokens[i].lower == "when" && asks_how_long(tokens, i)))) {
            q = i;
            found = true;
        }
    for (std::size_t e = q + 1; e < tokens.size(); ++e) {
        if (is_sentence_end(tokens[e])) return {q, e};
        if (e + 1 < tokens.size() && is_question_word(tokens[e + 1].lower) && asks_whether(e + 1))
            return {q, e};
    }
    return {q, tokens.size()};
}

namespace {

// "the equivalent Pi (delta) resistances", "the phase margin (PM) of": a word in brackets after a head
// word names the same thing; the longer of the two names is read, and the phrase goes on after them.
void read_past_aside(const std::vector<QuestionToken>& tokens, std::size_t start, std::size_t end,
                     NounPhrase& phrase) {
    if (phrase.head.empty() || !phrase.complement.empty()) return;
    const std::size_t limit = std::min(end, tokens.size());
    std::size_t i = start;
    while (i < limit && tokens[i].text != "(") ++i;
    if (i == start || i + 3 > limit || tokens[i - 1].kind != TokenKind::Word ||
        without_apostrophes(tokens[i - 1].lower) != phrase.head.back() ||
        tokens[i + 1].kind != TokenKind::Word || tokens[i + 2].text != ")")
        return;
    // Read again without the brackets, which are rare enough to be copied out.
    std::vector<QuestionToken> unbracketed(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                                           tokens.begin() + static_cast<std::ptrdiff_t>(limit));
    const auto aside = unbracketed.begin() + static_cast<std::ptrdiff_t>(i - start);
    const std::string name = without_apostrophes(aside[1].lower);
    unbracketed.erase(aside, aside + 3);
    const std::size_t kept = phrase.head.size();
    phrase = read_noun_phrase(unbracketed, 0, unbracketed.size());
    if (phrase.head.size() >= kept && utf8_length(name) > utf8_length(phrase.head[kept - 1]))
        phrase.head[kept - 1] = name;
}

}  // namespace

NounPhrase read_asked_phrase(const std::vector<QuestionToken>& tokens, std::size_t start, std::size_t end) {
    NounPhrase phrase = read_noun_phrase(tokens, start, end);
    read_past_aside(tokens, start, end, phrase);
    std::vector<std::string>& head = phrase.head;
    for (std::size_t k = 1; k < head.size(); ++k)
        if (head[k - 1] == "phase" && head[k] == "shift")
            head.erase(head.begin() + static_cast<std::ptrdiff_t>(k));
    return phrase;
}

namespace {

// asked_words with the request span [q, e) read already.
std::vector<std::string> asked_words_in(const std::vector<QuestionToken>& tokens, std::size_t q,
                                        std::size_t e) {
    if (asks_how_long(tokens, q)) return {"time"};
    if (q < tokens.size() && tokens[q].kind == TokenKind::Word && is_question_word(tokens[q].lower)) {
        const std::size_t start = asked_phrase_start(tokens, q, e);
        return read_asked_phrase(tokens, start, asked_phrase_end(tokens, start, e)).head;
    }
    if (const std::size_t start = checked_phrase_start(tokens); start > 0)
        return read_asked_phrase(tokens, start, e).head;
    if (tokens.empty() || tokens[0].kind != TokenKind::Word || is_one_of(opening_words, tokens[0].lower))
        return {};
    return read_asked_phrase(tokens, 0, e).head;
}

}  // namespace

QuestionRequest question_request(const std::vector<QuestionToken>& tokens,
                                 const std::vector<std::string>* normal_forms) {
    const auto [first, end] = request_span(tokens);
    QuestionRequest request{first, end, asked_words_in(tokens, first, end)};
    read_request_terms(tokens, request, normal_forms);
    // "the current through R2", "the voltage across R1": the component the asked result is of, named
    // before any value is stated.
    constexpr std::string_view component_words[] = {"through", "across", "in", "of", "on"};
    for (std::size_t i = first + 1; i + 1 < end && i + 1 < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Number) break;
        const QuestionToken& next = tokens[i + 1];
        if (tokens[i].kind == TokenKind::Word && is_one_of(component_words, tokens[i].lower) &&
            next.kind == TokenKind::Word && std::ranges::any_of(next.lower, ascii_is_digit) &&
            !std::ranges::all_of(next.lower, ascii_is_digit))
            request.components.push_back(normalise_word(next.lower));
        // "the voltage across the diode", "the current through the resistor": a part named by its noun
        // after "across" or "through" and an article.
        if (tokens[i].kind == TokenKind::Word &&
            (tokens[i].lower == "across" || tokens[i].lower == "through") &&
            (next.lower == "the" || next.lower == "a") && i + 2 < end && i + 2 < tokens.size() &&
            tokens[i + 2].kind == TokenKind::Word)
            request.components.push_back(normalise_word(tokens[i + 2].lower));
    }
    return request;
}

std::size_t asked_phrase_start(const std::vector<QuestionToken>& tokens, std::size_t q, std::size_t end) {
    end = std::min(end, tokens.size());
    // "Solve for the node voltages", "Solve the mesh equations ... for the mesh currents": what is
    // solved for is asked; what is solved is given.
    if (q < end && tokens[q].lower == "solve")
        for (std::size_t i = q + 1; i + 1 < end; ++i)
            if (tokens[i].lower == "for" && tokens[i + 1].kind == TokenKind::Word) return i + 1;
    if (q + 1 >= end || tokens[q + 1].text != ",") return q + 1;
    for (std::size_t i = end - 1; i > q + 1; --i)
        if (tokens[i - 1].text == "," && tokens[i].kind == TokenKind::Word) return i;
    return q + 1;
}

std::size_t asked_phrase_end(const std::vector<QuestionToken>& tokens, std::size_t first, std::size_t end) {
    // "the maximum phase lead it provides.": a participle or verb may be the request's last word.
    for (std::size_t i = first + 1; i < end && i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Word) continue;
        if (is_one_of(phrase_ending_participles, t.lower) || is_one_of(phrase_ending_verbs, t.lower))
            return i;
        if (i + 1 >= end || i + 1 >= tokens.size()) break;
        const std::string& next = tokens[i + 1].lower;
        if (t.lower.size() > 3 && t.lower.ends_with('s') && !t.lower.ends_with("ss") &&
            (next == "the" || next == "a" || next == "an"))
            return i;
    }
    return end;
}

bool asks_how_long(const std::vector<QuestionToken>& tokens, std::size_t q) {
    if (q + 1 >= tokens.size() || tokens[q + 1].kind != TokenKind::Word) return false;
    // "When does it reach 9 V?": "when" before a verb that asks.
    constexpr std::string_view asking[] = {"does", "do", "will", "would", "is", "did"};
    if (tokens[q].lower == "when") return is_one_of(asking, tokens[q + 1].lower);
    return tokens[q].lower == "how" && tokens[q + 1].lower == "long";
}

std::vector<std::string> asked_words(const std::vector<QuestionToken>& tokens) {
    const auto [q, e] = request_span(tokens);
    return asked_words_in(tokens, q, e);
}

const Procedure* find_procedure(const std::vector<Procedure>& procedures, std::string_view key) {
    const auto found = std::ranges::find(procedures, key, &Procedure::key);
    return found == procedures.end() ? nullptr : &*found;
}

std::optional<std::vector<std::string>> output_head_words(const Procedure& procedure,
                                                          std::string_view symbol) {
    const auto output = std::ranges::find(procedure.outputs, symbol, &OutputSpec::symbol);
    if (output == procedure.outputs.end()) return std::nullopt;
    const std::vector<QuestionToken>& tokens = pack_text_tokens(output->meaning);
    NounPhrase phrase = read_noun_phrase(tokens, 0, tokens.size());
    if (phrase.head.empty()) return std::nullopt;
    for (std::string& w : phrase.head) w = normalise_word(w);
    return phrase.head;
}

}  // namespace tn
