// The normal form's rules: a few Greek letters named, plurals cut only from
// four characters on, stop words tested before and after the cut.
#include "search/word_forms.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "py/unicode_props.hpp"
#include "search/question_tokens.hpp"

namespace tn {

// Text becomes comparable words here. content_words tokenizes a text, strips apostrophes, drops
// stop words and passes the rest to normalise_word, which settles on one spelling; written_word
// goes the other way, from a normal form back to a spelling found in the tokens. Stop words are
// looked up in a WordTable built from this array on the first call. The two pack_text functions
// put a per-thread memo in front of the tokenizer and content_words, so a repeated text is read
// once while the memo has room.
const std::array<std::string_view, 110> stop_words = {
    "a",      "an",     "the",   "of",      "in",      "on",      "at",        "to",        "for",
    "and",    "or",     "is",    "are",     "was",     "were",    "be",        "been",      "by",
    "with",   "from",   "as",    "that",    "this",    "these",   "those",     "it",        "its",
    "what",   "which",  "who",   "whom",    "find",    "compute", "calculate", "determine", "given",
    "give",   "using",  "use",   "how",     "does",    "do",      "if",        "when",      "where",
    "there",  "then",   "than",  "into",    "per",     "has",     "have",      "had",       "will",
    "would",  "can",    "could", "should",  "must",    "we",      "you",       "your",      "our",
    "i",      "me",     "my",    "they",    "their",   "he",      "she",       "his",       "her",
    "them",   "so",     "such",  "each",    "any",     "all",     "some",      "about",     "after",
    "before", "over",   "under", "between", "through", "during",  "out",       "up",        "down",
    "off",    "not",    "no",    "only",    "also",    "very",    "just",      "please",    "evaluate",
    "obtain", "get",    "whats", "what's",  "let",     "suppose", "assume",    "consider",  "value",
    "result", "answer",
};

// The slots hold views, not copies, so the characters behind `words` must outlive the table.
WordTable::WordTable(std::span<const std::string_view> words) {
    // At most a quarter of the slots fill up, so a probe always reaches a free one and ends. The
    // 110 stop words need 440 slots and get 512.
    std::size_t size = 16;
    while (size < 4 * words.size()) size *= 2;
    slots_.assign(size, std::string_view{});
    for (std::string_view w : words) {
        // An empty view marks a free slot, so an empty word cannot be stored in one and is
        // remembered by a flag.
        if (w.empty()) {
            has_empty_ = true;
            continue;
        }
        longest_ = std::max(longest_, w.size());
        std::size_t slot = slot_of(w);
        while (!slots_[slot].empty() && slots_[slot] != w) slot = (slot + 1) & (slots_.size() - 1);
        // A repeated word stops the probe at its own slot and is written over itself, taking no
        // second slot.
        slots_[slot] = w;
    }
}

// The word must not be empty, since its first, last and middle bytes are read. In 512 slots "of"
// gives 2*131 + 111*31 + 102*7 + 102 = 4519, which the mask turns into slot 423.
std::size_t WordTable::slot_of(std::string_view w) const noexcept {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(w[i]));
    };
    return (w.size() * 131 + byte(0) * 31 + byte(w.size() - 1) * 7 + byte(w.size() / 2)) &
           (slots_.size() - 1);
}

bool WordTable::contains(std::string_view word) const noexcept {
    if (word.empty()) return has_empty_;
    if (word.size() > longest_) return false;
    // The probe wraps at the end exactly as the constructor's does; the two must step alike, or a
    // word moved on by a collision would not be found.
    for (std::size_t slot = slot_of(word);; slot = (slot + 1) & (slots_.size() - 1)) {
        if (slots_[slot].empty()) return false;
        if (slots_[slot] == word) return true;
    }
}

bool is_stop_word(std::string_view lower_word) {
    static const WordTable table(stop_words);
    return table.contains(lower_word);
}

namespace {

// A word that is one Greek letter is read as its name: "ω" and "omega" are one word.
std::string_view greek_letter_name(std::string_view word) {
    std::size_t pos = 0;
    if (word.empty()) return {};
    const char32_t c = utf8_next(word, pos);
    // Bytes left after the first character mean a longer word, which is not a letter's name.
    if (pos != word.size()) return {};
    switch (c) {
        case 0x03C3: return "sigma";
        case 0x03BC:
        // The micro sign is a code point of its own, apart from the Greek mu, and both read as
        // "mu".
        case 0x00B5: return "mu";
        case 0x03BB: return "lambda";
        case 0x03B1: return "alpha";
        case 0x03B2: return "beta";
        case 0x03C1: return "rho";
        case 0x03B8: return "theta";
        case 0x03C9: return "omega";
        case 0x03B4:
        case 0x0394: return "delta";
        case 0x03C0: return "pi";
        default: return {};
    }
}

}  // namespace

// Expects lower case without apostrophes. The fixed words are tested before the plural rules,
// which would otherwise cut "times" to "time".
std::string normalise_word(std::string_view word) {
    // Most words are ASCII: no Greek letter, and as many characters as bytes.
    const bool ascii = std::ranges::all_of(word, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii)
        if (const std::string_view name = greek_letter_name(word); !name.empty()) return std::string(name);
    // "times" is a word of its own, not a plural of "time".
    if (word == "times") return std::string(word);
    // "the percentage overshoot" is the percent overshoot.
    if (word == "percentage") return "percent";
    // "the magnitude in dB" is the one in decibels; an NMOS or a PMOS is a MOSFET of a channel.
    if (word == "db") return "decibel";
    // This must return before the plural cut, which would leave "nmo" and "pmo".
    if (word == "nmos" || word == "pmos") return "mosfet";
    // Length counts characters, not bytes: "αβs" has five bytes but three characters, so it stays
    // whole.
    const std::size_t n = ascii ? word.size() : utf8_length(word);
    if (n < 4) return std::string(word);
    // "frequencies" becomes "frequency", while "ties" has only four characters and falls to the
    // next rule, giving "tie".
    if (n > 4 && word.ends_with("ies")) return std::string(word.substr(0, word.size() - 3)) + "y";
    // The excluded endings belong to singulars such as "loss", "radius" and "basis".
    if (word.ends_with("s") && !word.ends_with("ss") && !word.ends_with("us") && !word.ends_with("is"))
        return std::string(word.substr(0, word.size() - 1));
    return std::string(word);
}

std::string without_apostrophes(std::string_view lower) {
    std::string out;
    out.reserve(lower.size());
    for (char ch : lower)
        if (ch != '\'') out.push_back(ch);
    return out;
}

namespace {

// The first Word token, or piece of one between hyphens, whose lower case reads_as accepts: in the
// case it is written in (`text`, where its lower case has as many bytes), or in lower case.
template <typename ReadsAs>
std::optional<std::string> first_written(std::span<const QuestionToken> tokens, bool as_typed,
                                         ReadsAs reads_as) {
    for (const QuestionToken& t : tokens) {
        if (t.kind != TokenKind::Word) continue;
        const std::string_view lower = t.lower;
        std::string_view found;
        // The whole token is tried before its pieces, so a hyphenated word that matches as it
        // stands is quoted in full.
        if (reads_as(lower)) {
            found = lower;
        } else {
            for_each_piece(lower, '-', [&](std::string_view piece) {
                // for_each_piece cannot be stopped early; testing `found` keeps the first match.
                if (found.empty() && !piece.empty() && reads_as(piece)) found = piece;
            });
        }
        if (found.empty()) continue;
        if (!as_typed || t.text.size() != lower.size()) return std::string(found);
        // `found` is a view into `lower`, so the pointer difference is its byte offset, which
        // carries over to the typed text because both have the same size. In "Norton-Thevenin" the
        // piece "thevenin" starts at 7.
        return t.text.substr(static_cast<std::size_t>(found.data() - lower.data()), found.size());
    }
    return std::nullopt;
}

}  // namespace

// The first pass covers all tokens before the second begins, so a word written as `read` wins over
// an earlier inflected one: with "gates" before "gate", reading "gate" quotes "gate".
std::string written_word(std::string_view read, std::span<const QuestionToken> tokens, bool as_typed) {
    // Most words are written in their normal form: those are found without normalising every word.
    const auto as_read = [&](std::string_view written) {
        return written == read ||
               (written.find('\'') != std::string_view::npos && without_apostrophes(written) == read);
    };
    if (std::optional<std::string> found = first_written(tokens, as_typed, as_read)) return std::move(*found);
    const auto normalised_as_read = [&](std::string_view written) {
        return normalise_word(without_apostrophes(written)) == read;
    };
    return first_written(tokens, as_typed, normalised_as_read).value_or(std::string(read));
}

std::vector<std::string_view> hyphen_segments(std::string_view word) {
    std::vector<std::string_view> segments;
    if (word.find('-') == std::string_view::npos) return segments;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing hyphen yields its empty last segment: "a-" gives
    // "a" and "".
    while (start <= word.size()) {
        const std::size_t dash = std::min(word.find('-', start), word.size());
        segments.push_back(word.substr(start, dash - start));
        start = dash + 1;
    }
    return segments;
}

std::vector<std::string_view> split_at(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for_each_piece(text, separator, [&](std::string_view piece) { pieces.push_back(piece); });
    return pieces;
}

std::vector<std::string> token_words(const std::vector<QuestionToken>& tokens, std::size_t count) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < count && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        for_each_piece(tokens[i].lower, '-', [&](std::string_view piece) {
            if (!piece.empty()) words.push_back(without_apostrophes(piece));
        });
    }
    return words;
}

std::vector<std::string> phrase_words(std::string_view text) {
    std::string lower = uni_lower(text);
    std::ranges::replace(lower, '-', ' ');
    std::ranges::replace(lower, '_', ' ');
    // The memo's key is the lowered text with blanks, so "To-Gray" and "to_gray" share one entry.
    const std::vector<QuestionToken>& tokens = pack_text_tokens(lower);
    return token_words(tokens, tokens.size());
}

std::vector<std::string> symbol_pieces(std::string_view symbol) {
    std::vector<std::string> pieces;
    // The pieces are views into this string, which therefore has to outlive the loop.
    const std::string lower = uni_lower(symbol);
    for (std::string_view piece : split_at(lower, '_'))
        if (!piece.empty()) pieces.push_back(normalise_word(piece));
    return pieces;
}

std::vector<std::string> content_words(std::string_view text) {
    std::vector<std::string> out;
    for (const QuestionToken& token : tokenize_question(text)) {
        if (token.kind != TokenKind::Word) continue;
        const std::string s = without_apostrophes(token.lower);
        if (!is_stop_word(s)) {
            std::string w = normalise_word(s);
            // The second test catches words that become stop words by the cut, as "values" becomes
            // "value".
            if (!is_stop_word(w)) out.push_back(std::move(w));
        }
        // Segments come from the word before normalising, and whether or not the whole was kept:
        // "closed-loops" adds "closed-loop", then "closed" and "loop".
        for (std::string_view segment : hyphen_segments(s))
            if (!segment.empty() && !is_stop_word(segment)) out.push_back(normalise_word(segment));
    }
    return out;
}

namespace {

// Texts of the pack are few; a caller that passes other texts (none does today) would fill the
// table, so past this size a text is read anew into a ring of slots instead of kept.
constexpr std::size_t pack_texts_max = 1U << 15;
// A reference into the ring holds until 64 more unkept texts have been read through the same table
// on that thread.
constexpr std::size_t spare_slots = 64;

// The transparent tag, here and in std::equal_to<>, lets find take a string_view without building
// a string.
struct TextHashView {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return text_hash(s); }
};

// The tables belong to Value and the type of Read, not to the function passed: two readers of the
// same signature would share one table and receive each other's results. Being thread_local, they
// need no lock.
template <typename Value, typename Read>
const Value& kept_reading(std::string_view text, Read read) {
    thread_local std::unordered_map<std::string, Value, TextHashView, std::equal_to<>> kept;
    thread_local std::array<Value, spare_slots> spare;
    thread_local std::size_t next_spare = 0;
    if (const auto found = kept.find(text); found != kept.end()) return found->second;
    // An unordered_map keeps its elements in place when it rehashes, so references handed out
    // earlier survive later insertions.
    if (kept.size() < pack_texts_max) return kept.emplace(std::string(text), read(text)).first->second;
    Value& slot = spare[next_spare++ % spare_slots];
    slot = read(text);
    return slot;
}

}  // namespace

const std::vector<QuestionToken>& pack_text_tokens(std::string_view text) {
    return kept_reading<std::vector<QuestionToken>>(text, tokenize_question);
}

const std::vector<std::string>& pack_text_words(std::string_view text) {
    return kept_reading<std::vector<std::string>>(text, content_words);
}

}  // namespace tn
