// Pronunciation rules applied longest written form first, at word starts only,
// so that a rule for "mA" is not cut short by one for "m".
#include "narrate/pronunciations.hpp"

#include <algorithm>

#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Reads pronunciation rules from JSON into one sorted list and rewrites text with them. The sort
// happens once, on parsing, and the replacement relies on it: at each position it takes the first
// rule that fits, so another order would let a short form win over a longer one. Matching runs on
// decoded characters, so the checks on either side of a match look at whole characters and not at
// single UTF-8 bytes.
bool is_ascii_letter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool is_alphanumeric(char32_t c) {
    return is_ascii_letter(c) || is_digit(c) || tn::uni_is_alphabetic(c) || tn::uni_is_number(c);
}

// No rule starts inside a word or a number; a unit may follow a number directly.
bool may_start(const std::u32string& c, std::size_t i) {
    if (i == 0) return true;
    const char32_t before = c[i - 1];
    // In "5V" the V may start a rule; in "15" the 5 may not.
    if (is_digit(before)) return !is_digit(c[i]);
    if (is_ascii_letter(before)) return false;
    return before < 0x80 || !is_alphanumeric(before);
}

}  // namespace

tn::Result<Pronunciations, std::string> parse_pronunciations(const tn::JsonValue& value) {
    Pronunciations rules;
    if (value.is_object()) {
        for (const auto& [key, spoken] : value.members()) {
            // Skipped before the type check, so the value under such a key may be of any type.
            if (!key.empty() && key.front() == '_') continue;
            if (!spoken.is_string()) return tn::unexpected("\"" + key + "\": the spoken form is text");
            rules.push_back({key, spoken.as_string()});
        }
    } else if (value.is_array()) {
        for (const tn::JsonValue& entry : value.items()) {
            if (!entry.is_array() || entry.items().size() != 2 || !entry.items()[0].is_string() ||
                !entry.items()[1].is_string())
                return tn::unexpected(std::string("each entry is [\"written\", \"spoken\"]"));
            rules.push_back({entry.items()[0].as_string(), entry.items()[1].as_string()});
        }
    } else {
        return tn::unexpected(std::string("a pronunciation list is an object {\"written\": \"spoken\"}"));
    }
    // An empty form would match with length 0, before a space for example, and the replacement
    // loop would never advance.
    std::erase_if(rules, [](const Pronunciation& p) { return p.written.empty(); });
    std::stable_sort(rules.begin(), rules.end(), [](const Pronunciation& a, const Pronunciation& b) {
        const std::size_t la = tn::utf8_length(a.written), lb = tn::utf8_length(b.written);
        if (la != lb) return la > lb;
        // Compared as unsigned, since a signed char would put bytes from 0x80 up before ASCII.
        return std::lexicographical_compare(
            a.written.begin(), a.written.end(), b.written.begin(), b.written.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    return rules;
}

std::string apply_pronunciations(const Pronunciations& rules, std::string_view text) {
    if (rules.empty()) return std::string(text);
    const std::u32string c = tn::utf8_decode(text);
    std::vector<std::u32string> written;
    written.reserve(rules.size());
    for (const Pronunciation& rule : rules) written.push_back(tn::utf8_decode(rule.written));
    std::string out;
    out.reserve(text.size());
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n;) {
        bool replaced = false;
        if (may_start(c, i)) {
            for (std::size_t r = 0; r < rules.size() && !replaced; ++r) {
                const std::u32string& w = written[r];
                const std::size_t k = w.size();
                if (k > n - i || c.compare(i, k, w) != 0) continue;
                // The match must end the word too: "V" is refused in "Vout" because an "o"
                // follows.
                if (i + k < n && is_alphanumeric(c[i + k])) continue;
                // With "V" spoken as "volts", "5V" becomes "5 volts".
                if (i > 0 && is_digit(c[i - 1])) out += ' ';
                out += rules[r].spoken;
                // Moves past the written form in the input, so the spoken form is not itself
                // searched for rules.
                i += k;
                replaced = true;
            }
        }
        if (!replaced) tn::utf8_append(out, c[i++]);
    }
    return out;
}

}  // namespace torven
