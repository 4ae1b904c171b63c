// Comparisons are whole lower forms, byte for byte; only the stems loosen them.
#include "intent/words.hpp"

#include <algorithm>
#include <charconv>

#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Turns token lists and plain text into forms that can be compared: whole lower forms for exact
// tests, stems for loose ones. Key stems come from three steps in a fixed order: stop words and
// tokens without a letter or digit are dropped, the rest is cut at hyphens, and each piece goes
// through word_stem. Both sides of a loose comparison have to be stemmed the same way, because
// contains_every tests stems for plain equality. Phrase tests cut the phrase at single spaces and
// compare piece by piece with the tokens.
constexpr std::string_view stop_words[] = {
    "the",  "a",      "an",    "of",    "for",    "to",        "my",      "this", "that", "its",
    "it's", "please", "value", "me",    "on",     "in",        "at",      "is",   "be",   "and",
    "now",  "input",  "field", "box",   "number", "parameter", "setting", "so",   "with", "by",
    "some", "just",   "again", "there", "here",   "your",      "one"};

constexpr std::string_view question_fillers[] = {
    "?",    "to",    "be",    "on",    "at",    "now",   "out",    "set",    "here",    "come",
    "used", "equal", "shown", "right", "given", "typed", "equals", "screen", "entered", "currently"};

// An empty phrase gives one empty piece, not none, and two spaces in a row give an empty piece
// between them. Such a piece matches only a token whose lower form is empty.
std::vector<std::string> split_spaces(std::string_view phrase) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = phrase.find(' ', start);
        // For the last piece `space` is npos, and substr clips the huge count to the end of the
        // phrase.
        pieces.emplace_back(phrase.substr(start, space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return pieces;
}

}  // namespace

bool is_word_char(char32_t c) {
    // Setting bit 0x20 maps "A" to "Z" onto "a" to "z", so one range serves both cases. The
    // neighbours stay out: "@" becomes 0x60 and "[" becomes 0x7B.
    if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    return c >= 0xAA && (tn::uni_is_alphabetic(c) || tn::uni_is_numeric(c));
}

bool holds_letter(std::string_view text) {
    return std::ranges::any_of(tn::utf8_decode(text), [](char32_t c) {
        return c < 0x80 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') : c >= 0xAA && tn::uni_is_alphabetic(c);
    });
}

bool holds_word_char(std::string_view text) {
    return std::ranges::any_of(tn::utf8_decode(text), is_word_char);
}

bool is_one_of(std::string_view word, WordList words) {
    return std::ranges::find(words, word) != words.end();
}

bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
    // The span points into the list's own array, which lives until the call returns; it must not
    // be kept beyond that.
    return is_one_of(word, WordList(words.begin(), words.size()));
}

bool any_token_is(TokenSpan tokens, WordList words) {
    return std::ranges::any_of(tokens, [&](const Token& t) { return is_one_of(t.lower, words); });
}

bool any_token_is(TokenSpan tokens, std::initializer_list<std::string_view> words) {
    return any_token_is(tokens, WordList(words.begin(), words.size()));
}

std::string lower_text(TokenSpan tokens) {
    std::string out;
    for (const Token& t : tokens) {
        if (!out.empty()) out += ' ';
        out += t.lower;
    }
    return out;
}

std::optional<std::size_t> find_phrase(TokenSpan tokens, std::string_view phrase) {
    const std::vector<std::string> pieces = split_spaces(phrase);
    if (pieces.size() > tokens.size()) return std::nullopt;
    // For the tokens "set the value" and the phrase "the value", i = 0 fails at "set" and i = 1
    // matches, so the result is 1.
    for (std::size_t i = 0; i + pieces.size() <= tokens.size(); ++i) {
        bool all = true;
        for (std::size_t j = 0; j < pieces.size() && all; ++j) all = tokens[i + j].lower == pieces[j];
        if (all) return i;
    }
    return std::nullopt;
}

bool begins_with_phrase(TokenSpan tokens, std::string_view phrase) {
    const std::vector<std::string> pieces = split_spaces(phrase);
    // Without this test a phrase longer than the token list would index past its end.
    if (pieces.size() > tokens.size()) return false;
    for (std::size_t j = 0; j < pieces.size(); ++j)
        if (tokens[j].lower != pieces[j]) return false;
    return true;
}

std::size_t longest_opener(TokenSpan tokens, std::initializer_list<std::string_view> phrases) {
    std::size_t longest = 0;
    for (std::string_view phrase : phrases)
        if (begins_with_phrase(tokens, phrase))
            longest = std::max(longest, static_cast<std::size_t>(std::ranges::count(phrase, ' ') + 1));
    return longest;
}

bool is_number_text(std::string_view text) {
    // from_chars accepts "-" but not "+", so either sign is taken off first. The test of the first
    // character below then refuses a second sign, and also "inf" and "nan", which from_chars would
    // read.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty() || text.back() == '.') return false;
    if (!((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return false;
    double value = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Beyond the range of a double ("1e999") is no number.
    return err == std::errc() && end == text.data() + text.size();
}

std::string join_words(TokenSpan tokens) {
    std::string out;
    for (const Token& t : tokens) {
        if (!out.empty()) out += ' ';
        out += t.typed;
    }
    return out;
}

std::string word_stem(std::string_view word) {
    const std::u32string chars = tn::utf8_decode(word);
    std::size_t first = 0, last = chars.size();
    while (first < last && !is_word_char(chars[first])) ++first;
    while (last > first && !is_word_char(chars[last - 1])) --last;
    if (first == last) return {};
    std::string kept;
    for (std::size_t i = first; i < last; ++i) tn::utf8_append(kept, chars[i]);
    std::string lower = tn::uni_lower(kept);
    // The length is in bytes and must exceed 3: "amps" becomes "amp", while "gas" keeps its "s"
    // and so does "loss" with its double "s".
    if (lower.size() > 3 && lower.back() == 's' && lower[lower.size() - 2] != 's') lower.pop_back();
    // The cut counts characters rather than bytes, so a letter of several bytes is never split.
    const std::u32string lowered = tn::utf8_decode(lower);
    if (lowered.size() <= 6) return lower;
    std::string cut;
    for (std::size_t i = 0; i < 6; ++i) tn::utf8_append(cut, lowered[i]);
    return cut;
}

std::vector<std::string> word_stems(std::string_view text) {
    std::vector<std::string> stems;
    std::string piece;
    const auto flush = [&] {
        if (!piece.empty()) stems.push_back(word_stem(piece));
        piece.clear();
    };
    for (const char32_t c : tn::utf8_decode(text)) {
        if (is_word_char(c)) {
            tn::utf8_append(piece, c);
        } else {
            flush();
        }
    }
    // The last run has no separator after it, so it is flushed here.
    flush();
    return stems;
}

bool is_stop_word(std::string_view word) {
    return std::ranges::find(stop_words, word) != std::end(stop_words);
}

std::vector<std::string> without_stop_words(TokenSpan tokens) {
    std::vector<std::string> out;
    for (const Token& t : tokens)
        if (holds_word_char(t.lower) && !is_stop_word(t.lower)) out.push_back(t.lower);
    return out;
}

std::vector<std::string> hyphen_stem_step(const std::vector<std::string>& words) {
    std::vector<std::string> stems;
    for (const std::string& word : words) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t hyphen = word.find('-', start);
            // Each piece is stemmed on its own, so the six-character cut applies to the piece:
            // "high-frequency" gives "high" and "freque", where word_stem of the whole word would
            // give "high-f".
            std::string stem = word_stem(std::string_view(word).substr(start, hyphen - start));
            if (!stem.empty()) stems.push_back(std::move(stem));
            if (hyphen == std::string::npos) break;
            start = hyphen + 1;
        }
    }
    return stems;
}

std::vector<std::string> key_stems(TokenSpan tokens) {
    // Stop words are compared as whole tokens before the cut at hyphens, so "one" alone is dropped
    // but stays as a piece of "one-way".
    return hyphen_stem_step(without_stop_words(tokens));
}

bool contains_every(const std::vector<std::string>& have, const std::vector<std::string>& wanted) {
    // An empty `wanted` gives true, so a caller that needs at least one stem has to test for it
    // first.
    return std::ranges::all_of(
        wanted, [&](const std::string& w) { return std::ranges::find(have, w) != have.end(); });
}

Tokens skip_question_fillers(TokenSpan tokens) {
    Tokens out;
    for (const Token& t : tokens)
        if (std::ranges::find(question_fillers, t.lower) == std::end(question_fillers)) out.push_back(t);
    return out;
}

Tokens unlisted_word_step(TokenSpan tokens, std::initializer_list<std::string_view> texts) {
    Tokens out;
    for (const Token& t : tokens)
        if (!is_one_of(t.lower, texts)) out.push_back(t);
    return out;
}

}  // namespace torven
