// The capability search: any text to a compact JSON list of the best-matching
// capabilities, on the shared reading index.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "json/json_stream.hpp"
#include "py/unicode_props.hpp"
#include "search/capability_scoring.hpp"
#include "search/question_tokens.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "tn/engine.hpp"

namespace tn {
namespace {

// Reads a query text into groups of word alternatives, scores the index entries against them, adds
// bonuses for the name and key, and writes the best entries as a JSON array. read_query prepares
// both forms that scoring needs: the groups for matching words, and the trimmed lower-case text
// for matching names and keys. The bonuses go on after score_capabilities and before the sort,
// since they can change the order. The index is only read.
constexpr std::size_t search_chars_max = 200;
constexpr std::size_t search_words_max = 12;
constexpr std::size_t snippet_chars_max = 160;

// The set holds views and copies no text, so the words behind the alternatives must outlive the
// query.
struct Query {
    std::vector<WordGroup> groups{};
    std::unordered_set<std::string_view> words{};  // every alternative's word
    std::string text{};                            // trimmed, lower case
};

std::vector<std::string> query_words(std::string_view t) {
    std::vector<std::string> words;
    for (const QuestionToken& token : tokenize_question(t)) {
        if (token.kind != TokenKind::Word) continue;
        words.push_back(without_apostrophes(token.lower));
        // Only word tokens count towards the twelve; numbers, lists and symbols are passed over
        // before this.
        if (words.size() == search_words_max) break;
    }
    return words;
}

// A hyphenated word gives a group for the whole and one for each segment of two bytes or more, so
// either spelling can match.
std::vector<WordGroup> word_groups(const ReadingIndex& index, const std::vector<std::string>& words,
                                   bool prefix) {
    std::vector<WordGroup> groups;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& u = words[i];
        // A last word still being typed may grow out of a stop word: "the" into "thevenin".
        const bool last = prefix && i + 1 == words.size();
        if (is_stop_word(u) && !last) continue;
        // Only the whole last word may be completed as a prefix; its segments are passed false.
        groups.push_back(expand_word(index, normalise_word(u), last));
        for (std::string_view segment : hyphen_segments(u))
            if (segment.size() >= 2) groups.push_back(expand_word(index, normalise_word(segment), false));
    }
    return groups;
}

Query read_query(const ReadingIndex& index, std::string_view text) {
    const std::string_view t = text.substr(0, utf8_offset_of_char(text, search_chars_max));
    bool prefix = true;
    if (!t.empty()) {
        std::size_t pos = 0;
        char32_t last = 0;
        while (pos < t.size()) last = utf8_next(t, pos);
        // White space at the end marks the last word as finished: "the " drops the stop word,
        // while "the" keeps it as a possible beginning.
        prefix = !uni_is_white_space(last);
    }
    Query q;
    q.groups = word_groups(index, query_words(t), prefix);
    for (const WordGroup& g : q.groups)
        for (const WordAlternative& a : g) q.words.insert(a.word);
    const std::u32string chars = utf8_decode(t);
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && uni_is_white_space(chars[begin])) ++begin;
    while (end > begin && uni_is_white_space(chars[end - 1])) --end;
    std::string trimmed;
    for (std::size_t i = begin; i < end; ++i) utf8_append(trimmed, chars[i]);
    q.text = uni_lower(trimmed);
    return q;
}

// Averages the best factor each name word reaches, times 3. With two name words, one matched at
// 1.0 and one not at all, the result is 3.0 / 2 = 1.5.
float name_coverage(const NameWords& name, const std::vector<WordGroup>& groups) {
    if (name.words.empty()) return 0.0f;
    float sum = 0.0f;
    for (const std::string& x : name.words) {
        float best = 0.0f;
        for (const WordGroup& g : groups)
            for (const WordAlternative& a : g)
                if (a.word == x) best = std::max(best, a.factor);
        sum += best;
    }
    return (sum * 3.0f) / static_cast<float>(name.words.size());
}

// typed_key: q with its spaces read as underscores.
float name_match(const ReadingIndexEntry& e, std::string_view q, std::string_view typed_key) {
    if (q.empty()) return 0.0f;
    // Returning here keeps the bonuses apart: an exact key earns 10, not 10 plus 3 for the name.
    if (e.key_lower == typed_key) return 10.0f;
    // The length is in characters, not bytes; "rc" is too short and would turn up inside unrelated
    // names.
    if (utf8_length(q) >= 3 && e.name_lower.find(q) != std::string::npos) return 3.0f;
    return 0.0f;
}

// The first text in stored order that shares a word wins, however weak the alternative's factor.
std::string_view snippet_source(const ReadingIndexEntry& e, const Query& q) {
    for (std::size_t i = 0; i < e.snippet_texts.size() && i < e.snippet_words.size(); ++i)
        for (const std::string& w : e.snippet_words[i])
            if (q.words.contains(w)) return e.snippet_texts[i];
    return e.summary;
}

std::string snippet_of(std::string_view text) {
    // The cut falls between characters, so a long text gives 160 characters and the ellipsis.
    const std::size_t cut = utf8_offset_of_char(text, snippet_chars_max);
    if (cut == text.size()) return std::string(text);
    return std::string(text.substr(0, cut)) + "\u2026";
}

// Three decimals, halves away from zero; the stream writes null past the double range.
double rounded_score(float s) {
    return std::round(static_cast<double>(s) * 1000.0) / 1000.0;
}

// Written straight into the text: the list is the answer, no tree is needed to hold it.
void write_ranked(JsonStream& json, const ReadingIndexEntry& e, float score, const Query& q) {
    json.begin_object();
    json.key("key").string(e.key);
    json.key("name").string(e.name);
    json.key("kind").string(e.kind);
    json.key("topic").string(e.topic);
    json.key("score").number(rounded_score(score));
    json.key("snippet").string(snippet_of(snippet_source(e, q)));
    json.end_object();
}

}  // namespace

std::string rank_capabilities(const SubjectModel& model, std::string_view text, std::size_t limit) {
    const std::shared_ptr<const ReadingIndex> index = reading_index(model);
    // Only the first 200 characters are read, and each takes at most 4 bytes.
    const std::string checked = utf8_replace_invalid(text.substr(0, search_chars_max * 4));
    const Query q = read_query(*index, checked);
    std::vector<ScoredEntry> scored = score_capabilities(*index, q.groups);
    std::string typed_key = q.text;
    std::ranges::replace(typed_key, ' ', '_');
    for (ScoredEntry& s : scored) {
        // Single-precision sums depend on grouping; adding in another order can change the last
        // bits and so the ranking of near ties.
        s.score = name_coverage(index->name_words[s.entry], q.groups) + s.score;
        s.score += name_match(index->entries[s.entry], q.text, typed_key);
    }
    sort_scored(*index, scored);
    std::string out;
    JsonStream json(out);
    json.begin_array();
    // The limit applies after sorting; a limit of 0 writes an empty array.
    for (std::size_t i = 0; i < scored.size() && i < limit; ++i)
        write_ranked(json, index->entries[scored[i].entry], scored[i].score, q);
    json.end_array();
    return out;
}

}  // namespace tn
