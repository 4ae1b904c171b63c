// The question word classes and the readers built on them.
#include "ask/question_phrases.hpp"

#include <algorithm>
#include <array>

#include "pack/procedure.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

constexpr std::string_view question_words[] = {
    "how",     "what",    "find",    "give",     "which",    "state",     "obtain",
    "compute", "express", "predict", "estimate", "evaluate", "calculate", "determine",
};

constexpr std::string_view opening_words[] = {
    "verify",   "check",  "show", "prove", "decide", "test",  "confirm", "is",    "are",     "does",
    "do",       "can",    "will", "would", "should", "could", "if",      "given", "suppose", "assume",
    "consider", "let",    "use",  "using", "with",   "for",   "in",      "a",     "an",      "there",
    "we",       "i",      "you",  "they",  "it",     "here",  "this",    "that",  "these",   "those",
    "imagine",  "assess", "tell", "say",   "on",     "at",    "after",   "when",  "two",     "three",
};

constexpr std::string_view phrase_end_words[] = {
    "given",  "with",    "when",  "if",    "where",   "using", "that",   "which", "whose",  "assuming",
    "for",    "from",    "of",    "in",    "at",      "to",    "by",     "on",    "after",  "before",
    "under",  "between", "while", "as",    "than",    "and",   "or",     "is",    "are",    "was",
    "were",   "be",      "will",  "does",  "do",      "would", "should", "can",   "could",  "must",
    "has",    "have",    "had",   "about", "around",  "over",  "across", "among", "within", "per",
    "versus", "vs",      "into",  "onto",  "through",
};

constexpr std::string_view leading_filler_words[] = {
    "a",        "is",        "an",        "be",          "are",           "was",    "the",    "its",
    "new",      "were",      "this",      "that",        "will",          "much",   "many",   "their",
    "these",    "would",     "value",     "exact",       "total",         "values", "needed", "required",
    "expected", "resulting", "numerical", "approximate", "corresponding",
};

constexpr std::string_view complement_connectors[] = {"of", "in", "for", "about", "around"};

constexpr std::string_view complement_filler_words[] = {"a",   "an",   "of",   "the",   "its",
                                                        "for", "this", "each", "these", "their"};

constexpr std::string_view generic_nouns[] = {
    "set",     "data",      "list",       "item",        "value",       "given",  "score",
    "point",   "these",     "those",      "above",       "below",       "entry",  "group",
    "sample",  "number",    "series",     "result",      "figure",      "record", "dataset",
    "reading", "following", "collection", "observation", "measurement",
};

template <std::size_t N>
bool is_one_of(const std::string_view (&table)[N], std::string_view word) {
    return std::ranges::find(table, word) != std::end(table);
}

bool is_sentence_end(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol && t.text.size() == 1 &&
           std::string_view(".?!;").find(t.text[0]) != std::string_view::npos;
}

// Phase 1: the head words from i; i is left on the token that ended them.
void read_head(const std::vector<QuestionToken>& tokens, std::size_t& i, std::size_t limit,
               NounPhrase& phrase) {
    while (i < limit) {
        const QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Word) {
            const bool skippable = t.kind == TokenKind::Number || t.text == "'" || t.text == "%";
            if (!phrase.head.empty() || !skippable) return;
            ++i;
            continue;
        }
        std::string w = without_apostrophes(t.lower);
        if (phrase.head.empty()) {
            ++i;
            if (!is_one_of(leading_filler_words, w)) phrase.head.push_back(std::move(w));
        } else {
            if (is_one_of(phrase_end_words, w)) return;
            ++i;
            phrase.head.push_back(std::move(w));
        }
        if (phrase.head.size() == phrase_head_max) return;
    }
}

void read_complement(const std::vector<QuestionToken>& tokens, std::size_t i, std::size_t limit,
                     NounPhrase& phrase) {
    for (++i; i < limit && phrase.complement.size() < phrase_complement_max; ++i) {
        if (tokens[i].kind != TokenKind::Word) return;
        std::string w = without_apostrophes(tokens[i].lower);
        if (is_one_of(complement_filler_words, w)) continue;
        if (is_one_of(phrase_end_words, w)) return;
        phrase.complement.push_back(std::move(w));
    }
}

}  // namespace

bool is_question_word(std::string_view lower) {
    return is_one_of(question_words, lower);
}

bool is_generic_noun(std::string_view word) {
    return is_one_of(generic_nouns, word);
}

std::pair<std::size_t, std::size_t> request_span(const std::vector<QuestionToken>& tokens) {
    std::size_t q = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word && is_question_word(tokens[i].lower)) q = i;
    for (std::size_t e = q + 1; e < tokens.size(); ++e)
        if (is_sentence_end(tokens[e])) return {q, e};
    return {q, tokens.size()};
}

NounPhrase read_noun_phrase(const std::vector<QuestionToken>& tokens, std::size_t start, std::size_t end) {
    const std::size_t limit = std::min(end, tokens.size());
    NounPhrase phrase;
    std::size_t i = start;
    read_head(tokens, i, limit, phrase);
    if (i < limit && is_one_of(complement_connectors, tokens[i].lower))
        read_complement(tokens, i, limit, phrase);
    return phrase;
}

std::vector<std::string> asked_words(const std::vector<QuestionToken>& tokens) {
    const auto [q, e] = request_span(tokens);
    if (q < tokens.size() && tokens[q].kind == TokenKind::Word && is_question_word(tokens[q].lower))
        return read_noun_phrase(tokens, q + 1, e).head;
    if (tokens.empty() || tokens[0].kind != TokenKind::Word || is_one_of(opening_words, tokens[0].lower))
        return {};
    return read_noun_phrase(tokens, 0, e).head;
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

std::vector<std::string> same_signature_capabilities(const ReadingIndex& index,
                                                     const std::vector<InputSpec>& inputs) {
    InputSignature all = input_signature(inputs, false);
    all.push_back(SignaturePair{"*", "all"});
    std::vector<std::string> keys;
    for (const InputSignature& signature : {input_signature(inputs, true), all}) {
        const auto found = index.signatures.find(signature);
        if (found == index.signatures.end()) continue;
        for (const std::string& key : found->second)
            if (std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

}  // namespace tn
