// The one normal form in which words of the reading index and of a question
// meet: plurals cut, single Greek letters named, stop words dropped. Both
// sides call these and nothing else, so that equal meanings give equal bytes.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/question_tokens.hpp"

namespace tn {

// 110 lower-case words that carry no meaning for search; compared byte for byte.
extern const std::array<std::string_view, 110> stop_words;
bool is_stop_word(std::string_view lower_word);

// A fixed table of words that every word of a question meets: an open table keyed by the length
// and three bytes finds a word in one or two probes, without hashing it whole.
class WordTable {
  public:
    explicit WordTable(std::span<const std::string_view> words);
    bool contains(std::string_view word) const noexcept;

  private:
    std::size_t slot_of(std::string_view word) const noexcept;
    std::vector<std::string_view> slots_{};  // a power of two, at least four per word; "" is free
    std::size_t longest_ = 0;
    bool has_empty_ = false;
};

// The hash of a word of the reader's tables: every word of a question is looked up in several,
// and the words are short, so eight bytes are mixed at a time instead of the library's byte hash.
// Its low bits serve an open table whose size is a power of two.
inline std::size_t text_hash(std::string_view s) noexcept {
    const auto load = [&](std::size_t at, std::size_t bytes) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, s.data() + at, bytes);
        return chunk;
    };
    std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ s.size();
    const auto mix = [&](std::uint64_t chunk) {
        h = (h ^ chunk) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
    };
    const std::size_t n = s.size();
    // The last chunk overlaps the one before it, and a short word is read in two overlapping
    // halves or by three of its bytes: the length in the seed keeps such words apart.
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) mix(load(i, 8));
        if (n % 8 != 0) mix(load(n - 8, 8));
    } else if (n >= 4) {
        mix(load(0, 4) | (load(n - 4, 4) << 32));
    } else if (n > 0) {
        const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(s[i])}; };
        mix(byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16));
    }
    h = (h ^ (h >> 29)) * 0x94D049BB133111EBULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

// Whether a word is one of a table's: most words differ from each in their length or their first
// letter, which are compared before the bytes.
template <std::size_t N>
bool is_one_of(const std::string_view (&table)[N], std::string_view word) {
    if (word.empty()) return std::ranges::find(table, word) != std::end(table);
    return std::ranges::any_of(
        table, [&](std::string_view w) { return w.size() == word.size() && w[0] == word[0] && w == word; });
}

std::string normalise_word(std::string_view word);
// The content words of a text, in order, repeats kept; a hyphenated word adds its segments after itself.
std::vector<std::string> content_words(std::string_view text);
// The tokens and content words of a text of the pack (a meaning, a name, a choice): the same
// few hundred texts are read for every candidate of every question, so each is read once per
// thread and kept. The references stay valid for the thread's life.
const std::vector<QuestionToken>& pack_text_tokens(std::string_view text);
const std::vector<std::string>& pack_text_words(std::string_view text);
// The segments of a word between its hyphens, empty ones included; none for a word without "-".
std::vector<std::string_view> hyphen_segments(std::string_view word);
// A word's lower case with every apostrophe removed, as queries and content words read it.
std::string without_apostrophes(std::string_view lower);
// The reader compares words without apostrophes and in normal forms ("don't" as dont, "series" as
// sery), but a message quotes a word as it is written: the first Word token, or its piece between
// hyphens, that reads as `read`, in lower case or as_typed ("Thevenin" of a capability's name);
// `read` itself where none does.
std::string written_word(std::string_view read, std::span<const QuestionToken> tokens, bool as_typed = false);
// The pieces of a text between the separators, empty ones included: "a--b" at '-' gives a, "", b.
std::vector<std::string_view> split_at(std::string_view text, char separator);
// The same pieces handed to `each` in turn, with no list made.
template <typename Each>
void for_each_piece(std::string_view text, char separator, Each each) {
    while (true) {
        const std::size_t cut = text.find(separator);
        each(text.substr(0, cut));
        if (cut == std::string_view::npos) return;
        text.remove_prefix(cut + 1);
    }
}
// The Word tokens' lower texts split at "-", apostrophes removed, not normalised.
std::vector<std::string> token_words(const std::vector<QuestionToken>& tokens, std::size_t count);
// The words of a pack's phrase ("in series", "to_gray"): lower case, "-" and "_" as blanks.
std::vector<std::string> phrase_words(std::string_view text);
// The normal forms of the non-empty pieces of a symbol, lower-cased and cut at "_": IC_mA gives ic, ma.
std::vector<std::string> symbol_pieces(std::string_view symbol);

}  // namespace tn
