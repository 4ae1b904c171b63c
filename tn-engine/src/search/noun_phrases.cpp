// The noun-phrase reader's word tables and rules.
#include "search/noun_phrases.hpp"

#include <algorithm>

#include "py/unicode_props.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

constexpr std::string_view phrase_end_words[] = {
    "given",  "with",    "when",  "if",    "where",   "using",  "that",   "which", "whose",  "assuming",
    "for",    "from",    "of",    "in",    "at",      "to",     "by",     "on",    "after",  "before",
    "under",  "between", "while", "as",    "than",    "and",    "or",     "is",    "are",    "was",
    "were",   "be",      "will",  "does",  "do",      "would",  "should", "can",   "could",  "must",
    "has",    "have",    "had",   "about", "around",  "over",   "across", "among", "within", "per",
    "versus", "vs",      "into",  "onto",  "through", "having",
};

// Every word of a phrase meets this table.
bool is_phrase_end(std::string_view word) {
    static const WordTable table(phrase_end_words);
    return table.contains(word);
}

constexpr std::string_view leading_filler_words[] = {
    "a",        "is",        "an",        "be",          "are",           "was",      "the",    "its",
    "new",      "were",      "this",      "that",        "will",          "much",     "many",   "their",
    "these",    "would",     "value",     "exact",       "total",         "values",   "needed", "required",
    "expected", "resulting", "numerical", "approximate", "corresponding", "combined",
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
            if (is_phrase_end(w)) return;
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
        if (is_phrase_end(w)) return;
        phrase.complement.push_back(std::move(w));
    }
}

}  // namespace

bool is_generic_noun(std::string_view word) {
    static const WordTable table(generic_nouns);
    return table.contains(word);
}

NounPhrase read_noun_phrase(const std::vector<QuestionToken>& tokens, std::size_t start, std::size_t end) {
    const std::size_t limit = std::min(end, tokens.size());
    NounPhrase phrase;
    std::size_t i = start;
    read_head(tokens, i, limit, phrase);
    // "the number of right-half-plane roots" asks what "how many right-half-plane roots" does: the
    // things counted are the head.
    if (phrase.head.size() == 1 && phrase.head.front() == "number" && i + 1 < limit &&
        tokens[i].lower == "of" && tokens[i + 1].kind == TokenKind::Word &&
        !is_one_of(complement_filler_words, tokens[i + 1].lower)) {
        phrase.head.clear();
        ++i;
        read_head(tokens, i, limit, phrase);
    }
    if (i < limit && is_one_of(complement_connectors, tokens[i].lower))
        read_complement(tokens, i, limit, phrase);
    return phrase;
}

std::vector<std::string> hyphen_parts(std::string_view word) {
    std::vector<std::string> parts;
    for (std::string_view piece : split_at(word, '-')) parts.push_back(normalise_word(piece));
    return parts;
}

bool is_specific_word(std::string_view word) {
    return utf8_length(word) >= 3 && !is_stop_word(word) && !is_generic_noun(word);
}

bool noun_term_less(const NounTerm& a, const NounTerm& b) {
    if (a.term != b.term) return a.term < b.term;
    if (a.whole.has_value() != b.whole.has_value()) return !a.whole.has_value();
    return a.whole.value_or("") < b.whole.value_or("");
}

std::vector<NounTerm> noun_terms(std::string_view text) {
    std::vector<NounTerm> terms;
    for (const QuestionToken& t : pack_text_tokens(text)) {
        if (t.kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(t.lower);
        if (w.find('-') != std::string::npos) {
            for (std::string& piece : hyphen_parts(w))
                if (is_specific_word(piece)) terms.push_back(NounTerm{std::move(piece), w});
            continue;
        }
        std::string term = normalise_word(w);
        if (is_specific_word(term) && !is_stop_word(w))
            terms.push_back(NounTerm{std::move(term), std::nullopt});
    }
    return terms;
}

}  // namespace tn
