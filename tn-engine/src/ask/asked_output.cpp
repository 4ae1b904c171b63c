// Which output of a procedure the question's wording asks for: the output
// whose meaning or symbol carries the last asked word, preferring the one
// that covers most asked words and says nothing more; without an asked word,
// the output sharing most words with the request.
#include <algorithm>
#include <string_view>
#include <utility>

#include "ask/question_phrases.hpp"
#include "ask/question_words.hpp"
#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

bool is_kept_term(std::string_view term) {
    return !is_stop_word(term) && !is_generic_noun(term);
}

std::vector<std::string> target_terms(const std::vector<std::string>& asked) {
    std::vector<std::string> terms;
    terms.reserve(asked.size());
    for (const std::string& word : asked) {
        terms.push_back(normalise_word(word));
        for (std::string_view piece : hyphen_segments(word))
            if (!piece.empty()) terms.push_back(normalise_word(piece));
    }
    std::erase_if(terms, [](const std::string& t) { return !is_kept_term(t); });
    return terms;
}

std::optional<std::string> choose_head_word(const std::vector<std::string>& terms) {
    if (terms.size() == 1) return terms[0];
    for (auto t = terms.rbegin(); t != terms.rend(); ++t)
        if (utf8_length(*t) >= 2) return *t;
    return std::nullopt;
}

bool is_named_by(const OutputTexts& output, std::string_view head_word) {
    return output.head_last == head_word ||
           std::ranges::find(output.symbol_pieces, head_word) != output.symbol_pieces.end();
}

// The outputs whose meaning ends in the head word or whose symbol has it as a piece, in order; every
// output when none has. Read for every candidate procedure, so no list of them is made.
template <typename Each>
void for_each_named_output(const ProcedureTexts& texts, std::string_view head_word, Each each) {
    const bool any =
        std::ranges::any_of(texts.outputs, [&](const OutputTexts& o) { return is_named_by(o, head_word); });
    for (std::size_t i = 0; i < texts.outputs.size(); ++i)
        if (!any || is_named_by(texts.outputs[i], head_word)) each(i);
}

struct OutputRating {
    std::size_t overlap = 0;
    std::size_t extra = 0;
    const std::string* symbol = nullptr;  // the output's own
};

// The distinct words of the meaning that are no asked term nor generic noun, and its labels ("label A"
// has a blank, so no meaning word is one).
std::size_t extra_word_count(const OutputTexts& output, const std::vector<std::string>& terms) {
    const auto unasked = std::ranges::count_if(
        output.plain_words, [&](const std::string& w) { return std::ranges::find(terms, w) == terms.end(); });
    return static_cast<std::size_t>(unasked) + output.label_count;
}

// The outputs named by the head word (for_each_named_output) that hold it among their words.
std::vector<OutputRating> rate_candidate_outputs(const std::vector<OutputSpec>& outputs,
                                                 const ProcedureTexts& texts,
                                                 const std::vector<std::string>& terms,
                                                 std::string_view head_word) {
    std::vector<OutputRating> ratings;
    for_each_named_output(texts, head_word, [&](std::size_t i) {
        const WordSet& words = texts.outputs[i].all_words;
        if (!words.contains(head_word)) return;
        OutputRating rating{0, extra_word_count(texts.outputs[i], terms), &outputs[i].symbol};
        for (const std::string& t : terms) rating.overlap += words.contains(t) ? 1 : 0;
        ratings.push_back(std::move(rating));
    });
    return ratings;
}

std::optional<std::string> by_capability_name(const Procedure& procedure, const ProcedureTexts& texts,
                                              std::string_view head_word) {
    if (texts.name_head_last != head_word) return std::nullopt;
    if (std::ranges::find(procedure.outputs, procedure.primary, &OutputSpec::symbol) !=
        procedure.outputs.end())
        return procedure.primary;
    if (procedure.outputs.size() == 1) return procedure.outputs[0].symbol;
    return std::nullopt;
}

// "the RMS value" names "rms value including the offset" and "rms of the AC part" alike; the
// output whose meaning opens with the very words asked is the one meant.
std::optional<std::string> worded_as_asked(const std::vector<OutputRating>& ratings,
                                           const Procedure& procedure, const ProcedureTexts& texts,
                                           const std::vector<std::string>& asked) {
    const std::size_t best = std::ranges::max(ratings, {}, &OutputRating::overlap).overlap;
    std::optional<std::string> found;
    for (const OutputRating& r : ratings) {
        if (r.overlap != best) continue;
        const auto output = std::ranges::find(procedure.outputs, *r.symbol, &OutputSpec::symbol);
        const std::vector<std::string>& head =
            texts.outputs[static_cast<std::size_t>(output - procedure.outputs.begin())].head;
        if (asked.size() < 2 || head.size() < asked.size() ||
            !std::equal(asked.begin(), asked.end(), head.begin()))
            continue;
        if (found) return std::nullopt;
        found = *r.symbol;
    }
    return found;
}

std::vector<const OutputRating*> best_overlap(const std::vector<OutputRating>& ratings) {
    const std::size_t best = std::ranges::max(ratings, {}, &OutputRating::overlap).overlap;
    std::vector<const OutputRating*> tied;
    for (const OutputRating& r : ratings)
        if (r.overlap == best) tied.push_back(&r);
    return tied;
}

// Of the tied outputs, the one alone whose words hold a component the request names that the others'
// do not: "the current through R2" is I2, "current through R2", not I1.
const OutputRating* by_component(const std::vector<const OutputRating*>& tied, const Procedure& procedure,
                                 const ProcedureTexts& texts, const std::vector<std::string>& components) {
    const auto words_of = [&](const OutputRating* r) -> const WordSet& {
        return texts
            .outputs[static_cast<std::size_t>(
                std::ranges::find(procedure.outputs, *r->symbol, &OutputSpec::symbol) -
                procedure.outputs.begin())]
            .all_words;
    };
    const OutputRating* found = nullptr;
    for (const std::string& w : components) {
        const auto holders =
            std::ranges::count_if(tied, [&](const OutputRating* r) { return words_of(r).contains(w); });
        if (holders != 1) continue;
        const OutputRating* holder =
            *std::ranges::find_if(tied, [&](const OutputRating* r) { return words_of(r).contains(w); });
        if (found != nullptr && found != holder) return nullptr;
        found = holder;
    }
    return found;
}

// Outputs the asked words fit alike, each saying more than was asked: the one the asked word
// names by its very symbol ("the gain" is gain, not gain_db, "gain in decibels"), else the one of
// the component named, else the capability's primary result among them ("the capacitance" is C_uF
// as much as C).
std::optional<std::string> tie_broken(const std::vector<OutputRating>& ratings, const Procedure& procedure,
                                      const ProcedureTexts& texts, std::string_view head_word,
                                      const std::vector<std::string>& components) {
    const std::vector<const OutputRating*> tied = best_overlap(ratings);
    const auto texts_of = [&](const OutputRating* r) -> const OutputTexts& {
        return texts.outputs[static_cast<std::size_t>(
            std::ranges::find(procedure.outputs, *r->symbol, &OutputSpec::symbol) -
            procedure.outputs.begin())];
    };
    const OutputRating* named = nullptr;
    for (const OutputRating* r : tied) {
        if (texts_of(r).symbol_word != head_word) continue;
        if (named != nullptr) return std::nullopt;
        named = r;
    }
    if (named != nullptr) return *named->symbol;
    if (const OutputRating* r = by_component(tied, procedure, texts, components)) return *r->symbol;
    // "the total power": power said without a kind is the real power.
    if (head_word == "power") {
        const OutputRating* real = nullptr;
        for (const OutputRating* r : tied) {
            if (!texts_of(r).all_words.contains("real")) continue;
            if (real != nullptr) return std::nullopt;
            real = r;
        }
        if (real != nullptr) return *real->symbol;
    }
    const auto primary =
        std::ranges::find_if(tied, [&](const OutputRating* r) { return *r->symbol == procedure.primary; });
    if (primary != tied.end()) return *(*primary)->symbol;
    // "the current" of i and i_mA: the one whose quantity the asked word names, the other being the
    // same value as a plain number in another unit.
    const OutputRating* of_kind = nullptr;
    for (const OutputRating* r : tied) {
        const std::vector<std::string>& kinds = texts_of(r).kind_words;
        if (std::ranges::find(kinds, head_word) == kinds.end()) continue;
        if (of_kind != nullptr) return std::nullopt;
        of_kind = r;
    }
    if (of_kind != nullptr) return *of_kind->symbol;
    return std::nullopt;
}

// No output's words hold the asked word, but it names the quantity of exactly one of them: "the
// voltage" of a capability whose one voltage is v, "value at time t".
std::optional<std::string> by_kind(const Procedure& procedure, const ProcedureTexts& texts,
                                   std::string_view head_word) {
    std::optional<std::string> found;
    for (std::size_t i = 0; i < procedure.outputs.size(); ++i) {
        if (std::ranges::find(texts.outputs[i].kind_words, head_word) == texts.outputs[i].kind_words.end())
            continue;
        if (found) return std::nullopt;
        found = procedure.outputs[i].symbol;
    }
    return found;
}

std::optional<std::string> best_rating(const std::vector<OutputRating>& ratings) {
    std::vector<const OutputRating*> tied = best_overlap(ratings);
    if (tied.size() == 1) return *tied[0]->symbol;
    std::erase_if(tied, [](const OutputRating* r) { return r->extra != 0; });
    if (tied.size() == 1) return *tied[0]->symbol;
    return std::nullopt;
}

// "the step response peak time": of the outputs the asked words fit alike, the one alone that holds the
// word right before the head word, which says which of its kind is meant.
std::optional<std::string> by_modifier(const std::vector<OutputRating>& ratings, const Procedure& procedure,
                                       const ProcedureTexts& texts, const std::vector<std::string>& terms,
                                       std::string_view head_word) {
    if (terms.size() < 2 || terms.back() != head_word) return std::nullopt;
    const std::string& modifier = terms[terms.size() - 2];
    const OutputRating* found = nullptr;
    for (const OutputRating* r : best_overlap(ratings)) {
        const auto at = std::ranges::find(procedure.outputs, *r->symbol, &OutputSpec::symbol);
        if (!texts.outputs[static_cast<std::size_t>(at - procedure.outputs.begin())].all_words.contains(
                modifier))
            continue;
        if (found != nullptr) return std::nullopt;
        found = r;
    }
    if (found == nullptr) return std::nullopt;
    return *found->symbol;
}

// Without an asked word: the output whose plain words the request shares most.
std::optional<std::string> by_overlap(const QuestionRequest& q, const Procedure& procedure,
                                      const ProcedureTexts& texts) {
    const QuestionWordSet& request = q.request_words;
    std::size_t best = 0;
    std::size_t best_count = 0;
    const std::string* best_symbol = nullptr;
    for (std::size_t i = 0; i < procedure.outputs.size(); ++i) {
        const WordSet& plain = texts.outputs[i].named_words;
        const auto shared = static_cast<std::size_t>(
            std::ranges::count_if(plain, [&](const std::string& w) { return request.contains(w); }));
        if (shared > best) {
            best = shared;
            best_count = 1;
            best_symbol = &procedure.outputs[i].symbol;
        } else if (shared == best) {
            ++best_count;
        }
    }
    if (best == 0 || best_count != 1) return std::nullopt;
    return *best_symbol;
}

}  // namespace

void read_request_terms(const std::vector<QuestionToken>& tokens, QuestionRequest& q,
                        const std::vector<std::string>* normal_forms) {
    q.terms = target_terms(q.asked);
    // "the minimal SOP expression", "the minimal SOP form": the words before "expression" or a word of
    // writing say which result it is.
    if (q.terms.size() >= 2 && (q.terms.back() == "expression" || is_form_word(q.terms.back())))
        q.terms.pop_back();
    q.head_word = q.terms.empty() ? std::nullopt : choose_head_word(q.terms);
    std::vector<std::string> words;
    const std::size_t last = std::min(q.end, tokens.size());
    words.reserve(last > q.first ? last - q.first : 0);
    for (std::size_t i = q.first; i < last; ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        // Without an apostrophe the word's normal form is the one the caller read.
        const bool read = normal_forms != nullptr && tokens[i].lower.find('\'') == std::string::npos;
        std::string w = read ? (*normal_forms)[i] : normalise_word(without_apostrophes(tokens[i].lower));
        if (is_kept_term(w)) words.push_back(std::move(w));
    }
    q.request_words = QuestionWordSet(std::move(words));
}

std::optional<std::string> infer_target(const std::vector<QuestionToken>& tokens,
                                        const Procedure& procedure) {
    return infer_target(question_request(tokens), procedure,
                        procedure_texts(ReadingIndex{}, Pack{}, procedure));
}

std::optional<std::string> infer_target(const QuestionRequest& q, const Procedure& procedure,
                                        const ProcedureTexts& texts) {
    if (procedure.outputs.empty()) return std::nullopt;
    const std::vector<std::string>& terms = q.terms;
    const std::optional<std::string>& head_word = q.head_word;
    if (!head_word) return by_overlap(q, procedure, texts);
    const std::vector<OutputRating> ratings =
        rate_candidate_outputs(procedure.outputs, texts, terms, *head_word);
    if (ratings.empty()) return by_capability_name(procedure, texts, *head_word);
    if (std::optional<std::string> best = best_rating(ratings)) return best;
    if (std::optional<std::string> modified = by_modifier(ratings, procedure, texts, terms, *head_word))
        return modified;
    return worded_as_asked(ratings, procedure, texts, q.asked);
}

std::optional<std::string> infer_target_further(const QuestionRequest& q, const Procedure& procedure,
                                                const ProcedureTexts& texts) {
    if (procedure.outputs.empty() || !q.head_word) return std::nullopt;
    const std::vector<OutputRating> ratings =
        rate_candidate_outputs(procedure.outputs, texts, q.terms, *q.head_word);
    if (ratings.empty()) return by_kind(procedure, texts, *q.head_word);
    return tie_broken(ratings, procedure, texts, *q.head_word, q.components);
}

namespace {

// "the gain in dB" of a transfer function is its magnitude in decibels: a result's word as textbooks
// say it in another word, read as that word where no result is named by the word said.
constexpr std::pair<std::string_view, std::string_view> result_words_alike[] = {{"gain", "magnitude"}};

// infer_target_or_further once the request has a head word, with the terms it is told by.
std::optional<std::string> target_of_terms(const QuestionRequest& q, const std::vector<std::string>& terms,
                                           const std::string& head_word, const Procedure& procedure,
                                           const ProcedureTexts& texts) {
    const std::vector<OutputRating> ratings =
        rate_candidate_outputs(procedure.outputs, texts, terms, head_word);
    if (ratings.empty()) {
        if (std::optional<std::string> named = by_capability_name(procedure, texts, head_word)) return named;
        if (std::optional<std::string> kind = by_kind(procedure, texts, head_word)) return kind;
        // "the rms voltage" of a waveform: the one word before a quantity no result is named by says
        // which. A single term is its own head word, so the request is not copied to choose it.
        if (terms.size() == 2 && terms[0] != head_word)
            return target_of_terms(q, std::vector<std::string>{terms[0]}, terms[0], procedure, texts);
        for (const auto& [said, meant] : result_words_alike) {
            if (head_word != said) continue;
            std::vector<std::string> alike = terms;
            std::ranges::replace(alike, head_word, std::string(meant));
            return target_of_terms(q, alike, std::string(meant), procedure, texts);
        }
        return std::nullopt;
    }
    if (std::optional<std::string> best = best_rating(ratings)) return best;
    if (std::optional<std::string> modified = by_modifier(ratings, procedure, texts, terms, head_word))
        return modified;
    if (std::optional<std::string> worded = worded_as_asked(ratings, procedure, texts, q.asked))
        return worded;
    return tie_broken(ratings, procedure, texts, head_word, q.components);
}

}  // namespace

std::optional<std::string> infer_target_or_further(const QuestionRequest& q, const Procedure& procedure,
                                                   const ProcedureTexts& texts) {
    if (procedure.outputs.empty()) return std::nullopt;
    if (!q.head_word) return by_overlap(q, procedure, texts);
    return target_of_terms(q, q.terms, *q.head_word, procedure, texts);
}

}  // namespace tn
