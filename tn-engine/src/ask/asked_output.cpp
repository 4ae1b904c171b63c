// Which output of a procedure the question's wording asks for: the output
// whose meaning or symbol carries the last asked word, preferring the one
// that covers most asked words and says nothing more; without an asked word,
// the output sharing most words with the request.
#include <algorithm>
#include <set>

#include "ask/question_phrases.hpp"
#include "ask/question_words.hpp"
#include "pack/procedure.hpp"
#include "py/unicode_props.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

using Words = std::set<std::string, std::less<>>;

bool is_kept_term(std::string_view term) {
    return !is_stop_word(term) && !is_generic_noun(term);
}

std::vector<std::string> target_terms(const std::vector<std::string>& asked) {
    std::vector<std::string> terms;
    for (const std::string& word : asked) {
        terms.push_back(normalise_word(word));
        for (std::string_view piece : hyphen_segments(word))
            if (!piece.empty()) terms.push_back(normalise_word(piece));
    }
    std::erase_if(terms, [](const std::string& t) { return !is_kept_term(t); });
    return terms;
}

Words output_words(const OutputSpec& output) {
    Words words;
    for (const std::string& w : pack_text_words(output.meaning)) words.insert(w);
    for (std::string& w : symbol_pieces(output.symbol)) words.insert(std::move(w));
    words.insert(normalise_word(uni_lower(output.symbol)));
    return words;
}

// "secondary (load) current" is a secondary current: an aside in brackets is no part of the phrase.
std::string without_asides(std::string_view meaning) {
    std::string out;
    std::size_t depth = 0;
    for (char c : meaning) {
        if (c == '(') ++depth;
        if (depth == 0) out += c;
        if (c == ')' && depth > 0) --depth;
    }
    return out;
}

std::optional<std::string> meaning_head_last(std::string_view meaning) {
    const std::vector<QuestionToken>& tokens = pack_text_tokens(without_asides(meaning));
    const NounPhrase phrase = read_noun_phrase(tokens, 0, tokens.size());
    if (phrase.head.empty()) return std::nullopt;
    return normalise_word(phrase.head.back());
}

std::optional<std::string> choose_head_word(const std::vector<std::string>& terms) {
    if (terms.size() == 1) return terms[0];
    for (auto t = terms.rbegin(); t != terms.rend(); ++t)
        if (utf8_length(*t) >= 2) return *t;
    return std::nullopt;
}

std::vector<std::size_t> outputs_named_by(const std::vector<OutputSpec>& outputs,
                                          std::string_view head_word) {
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const bool by_meaning = meaning_head_last(outputs[i].meaning) == head_word;
        const std::vector<std::string> pieces = symbol_pieces(outputs[i].symbol);
        if (by_meaning || std::ranges::find(pieces, head_word) != pieces.end()) named.push_back(i);
    }
    if (named.empty())
        for (std::size_t i = 0; i < outputs.size(); ++i) named.push_back(i);
    return named;
}

struct OutputRating {
    std::size_t overlap = 0;
    std::size_t extra = 0;
    std::string symbol{};
};

std::size_t extra_word_count(const OutputSpec& output, const std::vector<std::string>& terms) {
    Words extra;
    for (const std::string& w : pack_text_words(output.meaning))
        if (std::ranges::find(terms, w) == terms.end() && !is_generic_noun(w)) extra.insert(w);
    // A one-letter capital names a terminal or a node: "voltage at node A" says more than "voltage".
    for (const QuestionToken& t : pack_text_tokens(output.meaning)) {
        if (t.kind != TokenKind::Word || utf8_length(t.text) != 1) continue;
        std::size_t pos = 0;
        if (uni_is_upper(utf8_next(t.text, pos))) extra.insert("label " + t.text);
    }
    return extra.size();
}

std::vector<OutputRating> rate_candidate_outputs(const std::vector<OutputSpec>& outputs,
                                                 const std::vector<std::size_t>& candidates,
                                                 const std::vector<std::string>& terms,
                                                 std::string_view head_word,
                                                 const std::vector<Words>& words) {
    std::vector<OutputRating> ratings;
    for (std::size_t i : candidates) {
        if (!words[i].contains(head_word)) continue;
        OutputRating rating{0, extra_word_count(outputs[i], terms), outputs[i].symbol};
        for (const std::string& t : terms) rating.overlap += words[i].contains(t) ? 1 : 0;
        ratings.push_back(std::move(rating));
    }
    return ratings;
}

std::optional<std::string> by_capability_name(const Procedure& procedure, std::string_view head_word) {
    if (meaning_head_last(procedure.name) != head_word) return std::nullopt;
    if (std::ranges::find(procedure.outputs, procedure.primary, &OutputSpec::symbol) !=
        procedure.outputs.end())
        return procedure.primary;
    if (procedure.outputs.size() == 1) return procedure.outputs[0].symbol;
    return std::nullopt;
}

// "the RMS value" names "rms value including the offset" and "rms of the AC part" alike; the
// output whose meaning opens with the very words asked is the one meant.
std::optional<std::string> worded_as_asked(const std::vector<OutputRating>& ratings,
                                           const Procedure& procedure,
                                           const std::vector<std::string>& asked) {
    const std::size_t best = std::ranges::max(ratings, {}, &OutputRating::overlap).overlap;
    std::optional<std::string> found;
    for (const OutputRating& r : ratings) {
        if (r.overlap != best) continue;
        const auto output = std::ranges::find(procedure.outputs, r.symbol, &OutputSpec::symbol);
        const std::vector<QuestionToken>& tokens = pack_text_tokens(without_asides(output->meaning));
        const std::vector<std::string> head = read_noun_phrase(tokens, 0, tokens.size()).head;
        if (asked.size() < 2 || head.size() < asked.size() ||
            !std::equal(asked.begin(), asked.end(), head.begin()))
            continue;
        if (found) return std::nullopt;
        found = r.symbol;
    }
    return found;
}

std::optional<std::string> best_rating(const std::vector<OutputRating>& ratings) {
    const std::size_t best = std::ranges::max(ratings, {}, &OutputRating::overlap).overlap;
    std::vector<const OutputRating*> tied;
    for (const OutputRating& r : ratings)
        if (r.overlap == best) tied.push_back(&r);
    if (tied.size() == 1) return tied[0]->symbol;
    std::erase_if(tied, [](const OutputRating* r) { return r->extra != 0; });
    if (tied.size() == 1) return tied[0]->symbol;
    return std::nullopt;
}

// Without an asked word: the output whose plain words the request shares most.
std::optional<std::string> by_overlap(const std::vector<QuestionToken>& tokens, const QuestionWords& q,
                                      const Procedure& procedure) {
    Words request;
    for (std::size_t i = q.request_first; i < q.request_end; ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::string w = normalise_word(without_apostrophes(tokens[i].lower));
        if (is_kept_term(w)) request.insert(std::move(w));
    }
    std::size_t best = 0;
    std::size_t best_count = 0;
    const std::string* best_symbol = nullptr;
    for (const OutputSpec& output : procedure.outputs) {
        Words plain;
        for (const std::string& w : pack_text_words(output.meaning)) plain.insert(w);
        plain.insert(normalise_word(uni_lower(output.symbol)));
        const auto shared = static_cast<std::size_t>(
            std::ranges::count_if(plain, [&](const std::string& w) { return request.contains(w); }));
        if (shared > best) {
            best = shared;
            best_count = 1;
            best_symbol = &output.symbol;
        } else if (shared == best) {
            ++best_count;
        }
    }
    if (best == 0 || best_count != 1) return std::nullopt;
    return *best_symbol;
}

}  // namespace

std::optional<std::string> infer_target(const std::vector<QuestionToken>& tokens,
                                        const Procedure& procedure) {
    return infer_target(tokens, question_words_of(tokens), procedure);
}

std::optional<std::string> infer_target(const std::vector<QuestionToken>& tokens, const QuestionWords& q,
                                        const Procedure& procedure) {
    if (procedure.outputs.empty()) return std::nullopt;
    const std::vector<std::string> terms = target_terms(q.asked);
    const std::optional<std::string> head_word = terms.empty() ? std::nullopt : choose_head_word(terms);
    if (!head_word) return by_overlap(tokens, q, procedure);
    std::vector<Words> words;
    for (const OutputSpec& output : procedure.outputs) words.push_back(output_words(output));
    const std::vector<std::size_t> candidates = outputs_named_by(procedure.outputs, *head_word);
    const std::vector<OutputRating> ratings =
        rate_candidate_outputs(procedure.outputs, candidates, terms, *head_word, words);
    if (ratings.empty()) return by_capability_name(procedure, *head_word);
    if (std::optional<std::string> best = best_rating(ratings)) return best;
    return worded_as_asked(ratings, procedure, q.asked);
}

}  // namespace tn
