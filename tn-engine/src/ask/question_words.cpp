// The question's words, each form read the way the checks read it.
#include "ask/question_words.hpp"

#include <algorithm>

#include "ask/question_phrases.hpp"
#include "ask/word_scores.hpp"
#include "py/unicode_props.hpp"
#include "search/noun_phrases.hpp"
#include "search/number_scanners.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

NounPhrase phrase_of_asked(const std::vector<QuestionToken>& tokens, const QuestionWords& q) {
    if (q.request.asked.empty()) return {};
    const std::size_t first = q.request.first;
    if (asks_how_long(tokens, first)) return NounPhrase{q.request.asked, {}};
    const bool skip = first < tokens.size() && tokens[first].kind == TokenKind::Word &&
                      is_question_word(tokens[first].lower);
    const std::size_t start = skip ? asked_phrase_start(tokens, first, q.request.end)
                                   : std::max(first, checked_phrase_start(tokens));
    return read_asked_phrase(tokens, start, asked_phrase_end(tokens, start, q.request.end));
}

// "the steady-state error for a unit step input": what follows "for" is a condition, not the quantity.
bool is_condition_complement(const std::vector<QuestionToken>& tokens, const QuestionWords& q) {
    for (std::size_t i = q.request.first + 1; i < q.request.end && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        const std::string& w = tokens[i].lower;
        if (w == "of" || w == "in" || w == "about" || w == "around") return false;
        if (w == "for") return true;
    }
    return false;
}

// "a 3-phase, 415 V supply": the count of phases names the system, as "three-phase" does; no value.
bool names_phase_count(const std::vector<QuestionToken>& tokens, std::size_t i) {
    return i + 2 < tokens.size() && tokens[i + 1].text == "-" && !tokens[i + 1].space_before &&
           tokens[i + 2].kind == TokenKind::Word && !tokens[i + 2].space_before &&
           tokens[i + 2].lower == "phase";
}

// The places of the values and of the assignments, and the units after the numbers; the "/" of
// "1 rad/s" divides no values.
void read_value_places(const std::vector<QuestionToken>& tokens, QuestionWords& q) {
    q.unit_tokens.assign(tokens.size(), 0);
    q.value_nouns.assign(tokens.size(), 0);
    // Sized once: the lists would otherwise grow a few times for a question's handful of values.
    const auto numbers = std::ranges::count(tokens, TokenKind::Number, &QuestionToken::kind);
    const auto lists = std::ranges::count(tokens, TokenKind::List, &QuestionToken::kind);
    q.number_places.reserve(static_cast<std::size_t>(numbers));
    q.value_places.reserve(static_cast<std::size_t>(numbers + lists));
    q.units.reserve(static_cast<std::size_t>(numbers));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::List) q.value_places.push_back(i);
        if (i + 2 < tokens.size() && tokens[i].kind == TokenKind::Word &&
            tokens[i + 1].kind == TokenKind::Symbol &&
            (tokens[i + 1].text == "=" || tokens[i + 1].text == ":"))
            q.assignment_places.push_back(i);
        if (tokens[i].kind != TokenKind::Number || names_phase_count(tokens, i)) continue;
        q.number_places.push_back(i);
        q.value_places.push_back(i);
        std::optional<UnitReading> u = read_unit_tokens(tokens, i);
        if (!u) continue;
        for (std::size_t k = 1; k <= u->token_count && i + k < tokens.size(); ++k)
            q.unit_tokens[i + k] = true;
        if (std::size_t noun = i + u->token_count + 1;
            noun < tokens.size() && tokens[noun].kind == TokenKind::Word) {
            q.value_nouns[noun] = true;
            // "a 50 V DC source", "a 120 V rms supply": the noun after the value's kind is the value's.
            constexpr std::string_view value_kinds[] = {"dc", "ac", "rms", "peak"};
            if (is_one_of(value_kinds, tokens[noun].lower) && ++noun < tokens.size() &&
                tokens[noun].kind == TokenKind::Word)
                q.value_nouns[noun] = true;
        }
        q.units.emplace_back(i, std::move(*u));
    }
}

// "VCC", "R1": capitals and digits with at least one letter.
bool is_symbol_word(std::string_view text) {
    std::size_t count = 0;
    bool letter = false;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        const char32_t c = utf8_next(text, pos);
        if (!uni_is_upper(c) && !(c >= U'0' && c <= U'9')) return false;
        letter = letter || uni_is_alphabetic(c);
    }
    return count >= 2 && letter;
}

// A word written without "-" and without an apostrophe, as most are: it is its only piece, so each of
// its forms is its lower case or its normal form, read once.
bool is_one_piece_word(const QuestionToken& t) {
    return t.kind == TokenKind::Word && !t.lower.empty() &&
           std::ranges::none_of(t.lower, [](char c) { return c == '-' || c == '\''; });
}

void read_normal_forms(const std::vector<QuestionToken>& tokens, QuestionWords& q) {
    q.normal_forms.assign(tokens.size(), std::string{});
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word) q.normal_forms[i] = normalise_word(tokens[i].lower);
}

// token_words of every token, and the normal form of each.
void read_said_words(const std::vector<QuestionToken>& tokens, QuestionWords& q) {
    q.said.reserve(tokens.size());
    q.normalised.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Word) continue;
        if (is_one_piece_word(t)) {
            q.said.push_back(t.lower);
            q.normalised.push_back(q.normal_forms[i]);
            continue;
        }
        for_each_piece(t.lower, '-', [&](std::string_view piece) {
            if (piece.empty()) return;
            q.said.push_back(without_apostrophes(piece));
            q.normalised.push_back(normalise_word(q.said.back()));
        });
    }
}

void read_word_tokens(const std::vector<QuestionToken>& tokens, QuestionWords& q) {
    q.symbol_tokens.assign(tokens.size(), 0);
    q.number_words.assign(tokens.size(), 0);
    q.doing_words.assign(tokens.size(), 0);
    q.pieces.clear();
    q.context_words.clear();
    q.pieces.reserve(tokens.size(), tokens.size());
    q.context_words.reserve(tokens.size(), tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind == TokenKind::Word) {
            q.symbol_tokens[i] = is_symbol_word(t.text);
            if (q.symbol_tokens[i]) q.symbol_places.push_back(i);
            q.number_words[i] = is_number_word(t.lower);
            q.doing_words[i] = is_phrase_ending_verb(t.lower) || is_phrase_ending_participle(t.lower);
            if (!is_one_piece_word(t)) {
                for (std::string& w : context_words_of(t)) q.context_words.push(std::move(w));
            } else if (!is_stop_word(q.normal_forms[i])) {
                q.context_words.push(q.normal_forms[i]);
            }
        }
        q.context_words.end_token();
        // The pieces are the context words of two characters or more.
        for (const std::string& p : q.context_words[i])
            if (utf8_length(p) >= 2) q.pieces.push(p);
        q.pieces.end_token();
    }
}

void add_written_forms(const std::vector<QuestionToken>& tokens, QuestionWords& q) {
    // Words of one piece alone, as most questions write, are normalised as they are said: their set is
    // the set of the normalised words.
    q.has_pieced_words = std::ranges::any_of(
        tokens, [](const QuestionToken& t) { return t.kind == TokenKind::Word && !is_one_piece_word(t); });
    if (!q.has_pieced_words) return;
    std::vector<std::string> unhyphened;
    std::vector<std::string> hyphened;
    unhyphened.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Word) continue;
        if (is_one_piece_word(t)) {
            unhyphened.push_back(q.normal_forms[i]);
            continue;
        }
        std::string w = without_apostrophes(t.lower);
        if (t.lower.find('-') == std::string::npos) {
            unhyphened.push_back(normalise_word(w));
        } else {
            hyphened.push_back(std::move(w));
        }
    }
    q.unhyphened = QuestionWordSet(std::move(unhyphened));
    q.hyphened = QuestionWordSet(std::move(hyphened));
}

// "charges from 0 V towards 10 V": where a value after "from" is followed within a few tokens by one
// after "to", "toward" or "towards", the first is where a change starts and the second where it ends.
// Whether the value at p ends a change "from X to Y": a value after "from" a few tokens before it (from
// the second token on, the first having no word before it).
bool follows_from(const std::vector<QuestionToken>& tokens, std::size_t p) {
    for (std::size_t k = p >= 7 ? p - 6 : 1; k + 1 < p; ++k)
        if (tokens[k].kind == TokenKind::Number && tokens[k - 1].lower == "from") return true;
    return false;
}

// "starts at 0 V and approaches 10 V", "settles at 5 V": a verb of a change's start or end before the
// value says its role too.
void add_change_roles(const std::vector<QuestionToken>& tokens, QuestionWords& q) {
    constexpr std::size_t reach = 4;  // tokens from the first value to the word before the second
    constexpr std::string_view starting[] = {"start", "starts", "starting", "begins", "begin", "beginning"};
    constexpr std::string_view settling[] = {"settles", "settle", "settling"};
    constexpr std::string_view approaching[] = {"approaches", "approach", "approaching"};
    for (std::size_t p = 1; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number) continue;
        const std::string& before = tokens[p - 1].lower;
        const std::string& verb = p >= 2 ? tokens[p - 2].lower : before;
        if (before == "at" && is_one_of(starting, verb))
            q.number_contexts[p].push_back(ContextWord{"initial", 1.0f});
        // "decays towards 0 V" alone; after "from" the pair below reads it.
        const bool toward = (before == "toward" || before == "towards") && !follows_from(tokens, p);
        if (toward || is_one_of(approaching, before) ||
            ((before == "at" || before == "to") && is_one_of(settling, verb)))
            q.number_contexts[p].push_back(ContextWord{"final", 1.0f});
    }
    // "falls from 12 V to 3 V as it decays towards 0 V": where a value is said as the one approached,
    // the one after "to" is only reached on the way.
    bool approached = false;
    for (std::size_t p = 1; p < tokens.size() && !approached; ++p)
        approached = tokens[p].kind == TokenKind::Number &&
                     (tokens[p - 1].lower == "toward" || tokens[p - 1].lower == "towards" ||
                      is_one_of(approaching, tokens[p - 1].lower));
    for (std::size_t p = 1; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || tokens[p - 1].lower != "from") continue;
        for (std::size_t k = p + 1; k < tokens.size() && k <= p + reach; ++k) {
            const std::string& w = tokens[k].lower;
            if (w != "to" && w != "toward" && w != "towards") continue;
            if (k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Number) {
                q.number_contexts[p].push_back(ContextWord{"initial", 1.0f});
                // "raise the power factor from 0.7 to 0.95": where a change ends is its final value, the
                // one it is meant to reach.
                if (w != "to" || !approached) {
                    q.number_contexts[k + 1].push_back(ContextWord{"final", 1.0f});
                    q.number_contexts[k + 1].push_back(ContextWord{"target", 1.0f});
                }
            }
            break;
        }
    }
}

void read_number_contexts(const std::vector<QuestionToken>& tokens, QuestionWords& q) {
    q.number_contexts.assign(tokens.size(), {});
    auto unit = q.units.begin();
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number) continue;
        while (unit != q.units.end() && unit->first < p) ++unit;
        const bool percent = p + 1 < tokens.size() && tokens[p + 1].text == "%";
        const bool has_unit = unit != q.units.end() && unit->first == p;
        const std::size_t extra = percent ? 1 : has_unit ? unit->second.token_count : 0;
        q.number_contexts[p] = value_context_words(tokens, q.context_words, p, extra, &q.value_nouns);
        // "the upper resistor of 10 kΩ": a component's place is said as "top" and "bottom" too.
        for (ContextWord& c : q.number_contexts[p])
            if (const std::string_view place = place_word(c.word); !place.empty()) c.word = place;
    }
    add_change_roles(tokens, q);
}

void read_asked_words(QuestionWords& q) {
    for (const std::string& w : q.asked_phrase.head) {
        add_specific_word(q.asked_specific, w);
        add_specific_word(q.head_specific, w);
    }
    for (const std::string& w : q.asked_phrase.complement) add_specific_word(q.asked_specific, w);
}

const std::vector<WordPosting>* postings_of(const ReadingIndex& index, std::string_view word) {
    const auto found = index.postings.find(word);
    return found == index.postings.end() ? nullptr : &found->second;
}

void read_postings(const ReadingIndex& index, const std::vector<QuestionToken>& tokens, QuestionWords& q) {
    q.index = &index;
    q.normal_form_postings.assign(tokens.size(), nullptr);
    q.piece_postings.clear();
    q.piece_postings.reserve(tokens.size(), tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == TokenKind::Word) {
            q.normal_form_postings[i] = postings_of(index, q.normal_forms[i]);
            // A word of one piece is its own piece: its postings are looked up once.
            for (const std::string& p : q.pieces[i])
                q.piece_postings.push(p == q.normal_forms[i] ? q.normal_form_postings[i]
                                                             : postings_of(index, p));
        }
        q.piece_postings.end_token();
    }
    for (Initialism& run : q.initialisms) run.postings = postings_of(index, run.letters);
}

}  // namespace

std::string_view place_word(std::string_view word) {
    if (word == "upper") return "top";
    if (word == "lower") return "bottom";
    return {};
}

bool says_run(const QuestionWords& q, const std::vector<std::string>& run) {
    // Most runs hold a word the question never says: a look in the set at their first and last words
    // settles them, and only the others are looked for in the words' order.
    return !run.empty() && q.said_set.contains(run.front()) &&
           (run.size() == 1 || (q.said_set.contains(run.back()) && contains_run(q.said, run)));
}

bool is_form_word(std::string_view word) {
    return word == "form" || word == "notation" || word == "representation" || word == "format";
}

// "in binary form", and "in Gray code": a code is the way the value is written, as a form is.
std::size_t said_end_before_form(const QuestionWords& q) {
    const std::size_t n = q.said.size();
    return n > 0 && (is_form_word(q.said.back()) || q.said.back() == "code") ? n - 1 : n;
}

bool says_converted_to(const QuestionWords& q, std::string_view form, bool in_at_end) {
    const std::vector<std::string>& said = q.said;
    if (!q.said_set.contains(form)) return false;
    const auto to = [&](std::size_t i) { return said[i] == "to" || said[i] == "into"; };
    for (std::size_t i = 0; i + 1 < said.size(); ++i) {
        // "the binary equivalent of", "the rectangular form of", "the Gray code of", "the Gray code for"
        const auto of_form = [&] {
            return (said[i + 1] == "form" || said[i + 1] == "code" || said[i + 1] == "representation") &&
                   i + 2 < said.size() && (said[i + 2] == "of" || said[i + 2] == "for");
        };
        // "the Gray code equivalent of"
        const auto code_equivalent = [&] {
            return said[i + 1] == "code" && i + 2 < said.size() && said[i + 2] == "equivalent";
        };
        if (said[i] == form && (said[i + 1] == "equivalent" || of_form() || code_equivalent())) return true;
        if (said[i + 1] != form) continue;
        if (to(i) || said[i] == "equivalent" ||
            (in_at_end && said[i] == "in" && i + 2 == said_end_before_form(q)))
            return true;
        // "into a wye"
        if (i > 0 && to(i - 1) && (said[i] == "a" || said[i] == "an")) return true;
    }
    return false;
}

bool posted_in(const std::vector<WordPosting>* postings, std::size_t entry) {
    if (postings == nullptr) return false;
    const auto found = std::ranges::lower_bound(*postings, entry, {}, &WordPosting::entry);
    return found != postings->end() && found->entry == entry;
}

namespace {

// "the right half-plane", "sum of products": runs of two to four of the request's word pieces, "of"
// and "and" between them and a hyphenated word's whole (its segments follow it) left out.
void read_initialisms(const std::vector<QuestionToken>& tokens, const ReadingIndex* index, QuestionWords& q) {
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    for (std::size_t i = q.request.first; i < q.request.end && i < tokens.size(); ++i)
        if (tokens[i].kind == TokenKind::Word)
            for (std::size_t k = 0; k < q.pieces[i].size() && k < 8; ++k) {
                const std::string& w = q.pieces[i][k];
                if (!w.empty() && w != "of" && w != "and" && w.find('-') == std::string::npos)
                    pieces.emplace_back(i, k);
            }
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        std::string letters;
        for (std::size_t last = first; last < pieces.size() && last < first + 4; ++last) {
            letters += q.pieces[pieces[last].first][pieces[last].second].front();
            if (letters.size() < 2) continue;
            if (index != nullptr && !index->word_weights.contains(letters) &&
                !index->result_symbol_pieces.contains(letters))
                continue;
            q.initialisms.push_back(
                Initialism{letters, std::vector<std::pair<std::size_t, std::size_t>>(
                                        pieces.begin() + static_cast<std::ptrdiff_t>(first),
                                        pieces.begin() + static_cast<std::ptrdiff_t>(last) + 1)});
        }
    }
}

std::size_t minimising_verb(const std::vector<QuestionToken>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        // "Use a Karnaugh map to minimise F = ...": the purpose of the method opened with asks the same.
        const bool opens =
            i == 0 || tokens[i - 1].text == "," ||
            (tokens[i - 1].lower == "to" && (tokens[0].lower == "use" || tokens[0].lower == "using"));
        if (t.kind == TokenKind::Word && opens && is_minimising_verb(t.lower)) return i;
        if (t.text == "." || t.text == "?") break;
    }
    return tokens.size();
}

// "For the bridge with R1 = ... supplied by 10 V, is the bridge balanced?": the clause after the last
// comma of a sentence that opens with "is" or "are" asks as the sentence would.
bool asks_after_comma(const std::vector<QuestionToken>& tokens, std::size_t first, std::size_t last) {
    for (std::size_t i = last - 2; i > first; --i) {
        if (tokens[i - 1].text != ",") continue;
        return tokens[i].lower == "is" || tokens[i].lower == "are";
    }
    return false;
}

// The last sentence, or its last clause after a comma, opens with "is" or "are" and ends in "?", or the
// sentence says "whether" and ends in ".".
std::size_t yes_or_no_word(const std::vector<QuestionToken>& tokens) {
    const std::size_t last = tokens.size();
    if (last < 2 || (tokens[last - 1].text != "?" && tokens[last - 1].text != ".") ||
        tokens[last - 2].kind != TokenKind::Word)
        return last;
    std::size_t first = last - 2;
    while (first > 0 && !(tokens[first - 1].kind == TokenKind::Symbol &&
                          (tokens[first - 1].text == "." || tokens[first - 1].text == "?")))
        --first;
    if (tokens[last - 1].text == "?")
        return tokens[first].lower == "is" || tokens[first].lower == "are" ||
                       asks_after_comma(tokens, first, last)
                   ? last - 2
                   : last;
    for (std::size_t i = first; i + 2 < last; ++i)
        if (tokens[i].lower == "whether") return last - 2;
    return last;
}

}  // namespace

QuestionWords question_words_of(const std::vector<QuestionToken>& tokens, const ReadingIndex* index) {
    QuestionWords q;
    read_normal_forms(tokens, q);
    read_said_words(tokens, q);
    q.normalised_set = QuestionWordSet(q.normalised);
    add_written_forms(tokens, q);
    q.request = question_request(tokens, &q.normal_forms);
    q.asked_phrase = phrase_of_asked(tokens, q);
    q.asked_head_forms.reserve(q.asked_phrase.head.size());
    for (const std::string& h : q.asked_phrase.head) q.asked_head_forms.push_back(normalise_word(h));
    for (const std::string& w : q.asked_phrase.complement)
        for (std::string& piece : hyphen_parts(w)) q.complement_pieces.push_back(std::move(piece));
    q.complement_is_condition = is_condition_complement(tokens, q);
    read_value_places(tokens, q);
    read_word_tokens(tokens, q);
    read_initialisms(tokens, index, q);
    q.yes_or_no_word = yes_or_no_word(tokens);
    q.minimising_verb = minimising_verb(tokens);
    for (std::size_t i = q.request.first;
         i < std::min(q.request.end, tokens.size()) && tokens[i].kind == TokenKind::Word; ++i)
        if (is_generic_noun(tokens[i].lower)) q.generic_nouns.push_back(i);
    read_number_contexts(tokens, q);
    q.said_set = QuestionWordSet(q.said);
    read_asked_words(q);
    if (index != nullptr) read_postings(*index, tokens, q);
    return q;
}

}  // namespace tn
