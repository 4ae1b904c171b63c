// Only leading white space is cut before ranking (a trailing blank is the
// ranking's to read), and the cache's lock is not held while ranking, so two
// searches that miss together both rank.
#include "bridge/capability_search.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "ee/subject.hpp"
#include "tn/ascii_text.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// The code points of Unicode's White_Space property.
bool is_unicode_space(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// The length of the UTF-8 sequence at the start of s and its code point; an
// invalid lead byte counts as one byte that is no white space.
std::pair<std::size_t, std::uint32_t> decode_one(std::string_view s) {
    // Reads the first byte unchecked, so s must not be empty; both trimming loops ensure that.
    const auto b0 = static_cast<unsigned char>(s[0]);
    const std::size_t n = b0 < 0x80           ? 1
                          : (b0 >> 5) == 0x6  ? 2
                          : (b0 >> 4) == 0xE  ? 3
                          : (b0 >> 3) == 0x1E ? 4
                                              : 0;
    // A length of 1 keeps the callers' loops moving, and 0xFFFD is not in the white space list, so
    // a bad byte or a sequence cut off by the end of the text counts as text and is kept.
    if (n == 0 || n > s.size()) return {1, 0xFFFD};
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. E2 80 83 gives 2, then 0x80, then 0x2003, which is white space.
    std::uint32_t cp = n == 1 ? b0 : b0 & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return {n, cp};
}

std::string_view trim_leading_space(std::string_view s) {
    while (!s.empty()) {
        const auto [n, cp] = decode_one(s);
        if (!is_unicode_space(cp)) break;
        s.remove_prefix(n);
    }
    return s;
}

}  // namespace

// Walks forward because a white space character may take several bytes. end moves just past each
// character that is not white space, so inner blanks are kept: " a b " becomes "a b ", end goes to
// 1 and then 3, and "a b" is returned. The result is a view into the caller's text.
std::string_view trim_white_space(std::string_view text) {
    const std::string_view s = trim_leading_space(text);
    std::size_t end = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto [n, cp] = decode_one(s.substr(i));
        i += n;
        if (!is_unicode_space(cp)) end = i;
    }
    return s.substr(0, end);
}

namespace {

// Holds the latest stored search only. text and limit are its key, and lock guards all the other
// members.
struct SearchCache {
    std::mutex lock;
    bool filled = false;
    std::string text;
    std::size_t limit = 0;
    std::vector<SearchItem> items;
};

// Never destroyed, so a search still running while static objects are torn down finds the lock and
// the strings alive.
SearchCache& search_cache() {
    static auto* const cache = new SearchCache();  // lives to the process's end
    return *cache;
}

std::string text_of(const JsonValue& element, std::string_view key) {
    const JsonValue* m = element.find(key);
    return m != nullptr && m->is_string() ? m->as_string() : std::string();
}

// A missing or non-finite score becomes 0, since a NaN would break the ordering that ranks_before
// gives the sort.
float score_of(const JsonValue& element) {
    const JsonValue* m = element.find("score");
    if (m == nullptr || !m->is_number()) return 0.0F;
    const double x = tn::json_number_to_double(m->number_text());
    return std::isfinite(x) ? static_cast<float>(x) : 0.0F;
}

// A reply that is no JSON array gives no items, and an element without a text key is skipped,
// because the key identifies the capability.
std::vector<SearchItem> items_from_ranking(std::string_view ranking) {
    std::vector<SearchItem> items;
    const auto doc = tn::json_parse(ranking);
    if (!doc || !doc->is_array()) return items;
    for (const JsonValue& element : doc->items()) {
        if (!element.is_object()) continue;
        const JsonValue* key = element.find("key");
        if (key == nullptr || !key->is_string()) continue;
        items.push_back(make_search_item(model_id, key->as_string(), text_of(element, "name"),
                                         text_of(element, "topic"), score_of(element)));
    }
    return items;
}

// Ties on score fall to the model and then the key, so equal scores for "b" and "a" list "a" first
// whatever order the ranking gave.
bool ranks_before(const SearchItem& a, const SearchItem& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.model_id != b.model_id) return a.model_id < b.model_id;
    return a.key < b.key;
}

// The length of the number at the start of s: sign, digits and points, exponent.
std::size_t number_prefix(std::string_view s, bool& has_digit) {
    // has_digit is only ever set to true here, so the caller must start it as false. The run is
    // not checked as a number: "1.2.3" is taken whole.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t run_start = i;
    while (i < s.size() && (tn::ascii_is_digit(s[i]) || s[i] == '.')) {
        has_digit = has_digit || tn::ascii_is_digit(s[i]);
        ++i;
    }
    // The exponent counts only when a digit follows it: "1e-3 m" gives a length of 4, but "2eV"
    // stops after the 2.
    if (i > run_start && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && tn::ascii_is_digit(s[j])) {
            while (j < s.size() && tn::ascii_is_digit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Splits only at white space after a number with something behind it: "9.81 m/s^2" gives "9.81"
// and "m/s^2", while "5m" and "about 5 m" stay whole with no unit.
std::pair<std::string, std::string> split_value_text(std::string_view text) {
    const std::string_view s = tn::ascii_trim(text);
    bool has_digit = false;
    const std::size_t n = number_prefix(s, has_digit);
    if (has_digit && n < s.size() && tn::ascii_is_space(s[n]) && !tn::ascii_trim(s.substr(n)).empty())
        return {std::string(s.substr(0, n)), std::string(tn::ascii_trim(s.substr(n)))};
    return {std::string(s), std::string()};
}

}  // namespace

// The arguments are fallbacks: an empty name becomes the key, and the model shows its id until the
// catalogue supplies a display name. Where the catalogue lists the key, its name and topic replace
// those passed in.
SearchItem make_search_item(std::string_view model_id, std::string_view key, std::string_view name,
                            std::string_view topic, float score) {
    SearchItem item{std::string(key),   std::string(name.empty() ? key : name),
                    std::string(topic), std::string(model_id),
                    model_id,           score};
    const IndexModel* entry = catalogue_entry(model_id);
    if (entry == nullptr) return item;
    item.model = entry->display;
    for (const IndexTopic& t : entry->topics) {
        for (const CatalogueCap& cap : t.caps) {
            if (cap.key == key) {
                item.name = cap.name;
                item.topic = t.name;
                return item;
            }
        }
    }
    return item;
}

std::string engine_ranking(std::string_view text, std::size_t limit) {
    return tn::rank_capabilities(ee::subject_model(), text, limit);
}

std::vector<SearchItem> search_capabilities(std::string_view text, std::size_t limit) {
    return search_capabilities_ranked_by(text, limit, engine_ranking);
}

std::vector<SearchItem> search_capabilities_ranked_by(std::string_view text, std::size_t limit,
                                                      Ranking ranking) {
    const std::string_view searched = trim_leading_space(text);
    // Blank text returns before the cache is touched, so the stored search survives it.
    if (searched.empty()) return {};
    SearchCache& cache = search_cache();
    {
        const std::lock_guard hold(cache.lock);
        // Compared after the leading cut, so " pump" hits an entry stored for "pump", while "pump
        // " misses it. The items are copied out while the lock is still held.
        if (cache.filled && cache.text == searched && cache.limit == limit) return cache.items;
    }
    // Ranking runs without the lock: two searches that miss together both rank.
    std::vector<SearchItem> items = items_from_ranking(ranking(searched, limit));
    // Sorting comes before the cut, so the best items stay if the ranking returns more than the
    // limit.
    std::ranges::stable_sort(items, ranks_before);
    if (items.size() > limit) items.resize(limit);
    // All the members change under one lock, so a reader never pairs one search's text with
    // another's items. Of two searches that overlap, the later to get here stays.
    const std::lock_guard hold(cache.lock);
    cache.filled = true;
    cache.text = std::string(searched);
    cache.limit = limit;
    cache.items = items;
    return items;
}

// Gives the value's text and its unit; only a JSON string can yield a unit.
std::pair<std::string, std::string> json_display_text(const JsonValue& value) {
    switch (value.kind()) {
        case tn::JsonKind::Null: return {};
        case tn::JsonKind::Bool: return {value.as_bool() ? "true" : "false", ""};
        case tn::JsonKind::Number: return {value.number_text(), ""};
        case tn::JsonKind::String: return split_value_text(value.as_string());
        case tn::JsonKind::Array: {
            // One nested array or object sends the whole value to compact JSON. An empty array
            // counts as flat and gives empty text.
            const bool flat = std::ranges::none_of(
                value.items(), [](const JsonValue& e) { return e.is_array() || e.is_object(); });
            if (!flat) return {tn::json_compact(value), ""};
            std::string joined;
            for (const JsonValue& e : value.items()) {
                // The address test adds the separator even when the text so far is empty: ["",
                // "x"] gives ", x", so the empty first element keeps its place.
                if (!joined.empty() || &e != &value.items().front()) joined += ", ";
                joined += e.is_string() ? e.as_string() : tn::json_compact(e);
            }
            return {joined, ""};
        }
        case tn::JsonKind::Object: return {tn::json_compact(value), ""};
    }
    throw tn::Panic("json_display_text: invalid JsonKind");
}

}  // namespace torven
