// Numbers are read with std::from_chars, so the locale never changes them and
// "1e999" is no number.
#include "intent/numbers.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "intent/units.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// Reads quantities written in digits or words, formats numbers, and judges from the quantities
// whether a clause is a question. read_number is the centre: it takes a numeral through
// parse_double or spelled words through read_number_words, then adds a unit if one follows. Its
// words_used tells the caller how many tokens the number and unit took together. count_quantities
// and looks_like_question call it at successive positions.
constexpr std::pair<std::string_view, int> number_words[] = {
    {"zero", 0},      {"one", 1},       {"two", 2},       {"three", 3},    {"four", 4},     {"five", 5},
    {"six", 6},       {"seven", 7},     {"eight", 8},     {"nine", 9},     {"ten", 10},     {"eleven", 11},
    {"twelve", 12},   {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15}, {"sixteen", 16}, {"seventeen", 17},
    {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20},   {"thirty", 30},  {"forty", 40},   {"fifty", 50},
    {"sixty", 60},    {"seventy", 70},  {"eighty", 80},   {"ninety", 90}};

// std::from_chars does not accept a leading "+", so one is removed. The whole text must be used
// up: "5k" is refused, not read as 5.
std::optional<double> parse_double(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct WordsNumber {
    double value = 0;
    std::size_t used = 0;
};

// The decimal digits said after "point": one word a digit, each below ten.
std::optional<WordsNumber> point_digits(TokenSpan tokens, std::size_t point, double whole,
                                        std::size_t start) {
    std::string digits = "0.";
    std::size_t at = point + 1;
    while (at < tokens.size()) {
        const auto digit = number_word_value(tokens[at].lower);
        // "three point one four" collects "0.14" and gives 3.14 from four tokens. A word worth ten
        // or more, as in "point twenty", is no digit and ends the number.
        if (!digit || *digit >= 10) break;
        digits += static_cast<char>('0' + static_cast<int>(*digit));
        ++at;
    }
    // With no digit after it, "point" is not part of the number and is left out of the count.
    if (at == point + 1) return WordsNumber{whole, point - start};
    return WordsNumber{whole + parse_double(digits).value_or(0), at - start};
}

// The part below a thousand gathers in group and moves to total at "thousand" or "million". "two
// thousand three hundred five" makes total 2000, then group 3, 300 and 305, so 2305. The caller
// must pass a start inside the span.
std::optional<WordsNumber> read_number_words(TokenSpan tokens, std::size_t start) {
    double total = 0, group = 0;
    bool seen = false;
    std::size_t at = start;
    // "a" counts as 1 only before a multiplier; otherwise every article would look like a number.
    if (tokens[start].lower == "a" && start + 1 < tokens.size() &&
        is_one_of(tokens[start + 1].lower, {"thousand", "hundred", "million"})) {
        group = 1;
        at = start + 1;
    }
    for (; at < tokens.size(); ++at) {
        const std::string& word = tokens[at].lower;
        // A multiplier needs something to multiply, so "hundred" on its own is no number.
        const bool counting = seen || group > 0;
        if (const auto value = number_word_value(word)) {
            group += *value;
            seen = true;
        } else if (word == "hundred" && counting) {
            group *= 100;
        } else if (word == "thousand" && counting) {
            total += group * 1000;
            group = 0;
        } else if (word == "million" && counting) {
            total += group * 1000000;
            group = 0;
        } else if (word == "point" && seen) {
            return point_digits(tokens, at, total + group, start);
        } else if (word == "half") {
            // In "one half" the 1 already gathered is replaced by 0.5. The look back may reach
            // before start, so a reading that begins at "half" in "a half" also gives 0.5.
            if (at > 0 && is_one_of(tokens[at - 1].lower, {"one", "a"}))
                return WordsNumber{0.5, at - start + 1};
            if (at == start && at + 1 < tokens.size() && is_article(tokens[at + 1].lower))
                return WordsNumber{0.5, 2};
            break;
        } else {
            break;
        }
    }
    // The seen flag keeps a spoken "zero" apart from having read nothing.
    if (!seen && group == 0 && total == 0) return std::nullopt;
    return WordsNumber{total + group, at - start};
}

}  // namespace

std::optional<double> number_word_value(std::string_view word) {
    for (const auto& [text, value] : number_words)
        if (text == word) return value;
    return std::nullopt;
}

bool is_article(std::string_view word) {
    return word == "a" || word == "an";
}

std::optional<NumberReading> read_number(TokenSpan tokens, std::size_t start) {
    if (start >= tokens.size()) return std::nullopt;
    NumberReading reading;
    const Token& first = tokens[start];
    if (is_number_text(first.lower)) {
        const auto value = parse_double(first.lower);
        if (!value) return std::nullopt;
        reading.value = *value;
        // The text keeps the user's own spelling without the plus sign: "+4.70" stays "4.70",
        // though the value is 4.7.
        const std::size_t plus = first.typed.find_first_not_of('+');
        reading.text = plus == std::string::npos ? std::string() : first.typed.substr(plus);
        reading.words_used = 1;
    } else {
        const auto words = read_number_words(tokens, start);
        if (!words) return std::nullopt;
        reading.value = words->value;
        reading.text = format_number(words->value);
        reading.words_used = words->used;
    }
    if (auto unit = read_unit(tokens, start + reading.words_used)) {
        reading.unit = std::move(unit->unit);
        reading.words_used += unit->words_used;
    }
    return reading;
}

bool quantity_follows(TokenSpan tokens, std::size_t at) {
    if (at + 1 >= tokens.size()) return false;
    return read_number(tokens, at + 1).has_value();
}

std::string format_number(double x) {
    // Zero has to leave before the logarithm below, which has no finite result for it.
    if (x == 0 || !std::isfinite(x)) return "0";
    const double a = std::fabs(x);
    std::array<char, 64> buffer{};
    if (a >= 1e-4 && a < 1e9) {
        const int q = static_cast<int>(std::floor(std::log10(a)));
        // Keeps six significant digits: 1234.5678 has q = 3, so two decimals and "1234.57". From a
        // million up the clamp gives no decimals, and the whole part is written in full.
        const int decimals = std::clamp(5 - q, 0, 12);
        const auto [end, err] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                              std::chars_format::fixed, decimals);
        std::string text(buffer.data(), err == std::errc() ? end : buffer.data());
        // Zeros are cut only behind a decimal point; otherwise 100000 would shrink to 1.
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        return text == "-0" ? "0" : text;
    }
    const auto [end, err] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::scientific, 5);
    const std::string text(buffer.data(), err == std::errc() ? end : buffer.data());
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0') mantissa.pop_back();
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    int exponent = 0;
    const std::string_view exp_text = std::string_view(text).substr(e + 1);
    // The exponent is read back as an integer to lose its plus sign and padding: 2.5e9 is first
    // written "2.50000e+09" and ends as "2.5e9".
    const char* exp_start = exp_text.data() + (exp_text.front() == '+' ? 1 : 0);
    std::from_chars(exp_start, exp_text.data() + exp_text.size(), exponent);
    return mantissa + "e" + std::to_string(exponent);
}

std::size_t count_quantities(TokenSpan tokens) {
    std::size_t count = 0;
    bool previous = false;  // a quantity starts at the index before
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto reading = read_number(tokens, i);
        // "twenty five ohms" can be read from "twenty" and again from "five"; the previous flag
        // counts it once. Percentages are not counted.
        if (reading && reading->unit && *reading->unit != "%" && !previous) ++count;
        previous = reading.has_value();
    }
    return count;
}

// Words about the window rule a question out at once. Otherwise a quantity or "=" needs three
// words with letters, and a question opener or "?" needs four: "what is the gain" passes, "what is
// gain" does not.
bool looks_like_question(TokenSpan tokens) {
    if (tokens.empty()) return false;
    if (any_token_is(tokens, {"tab", "app", "menu", "mode", "page", "theme", "click", "button", "window",
                              "screen", "scroll", "figure", "search", "sidebar", "navigation", "screenshot"}))
        return false;
    bool quantity = any_token_is(tokens, {"="});
    for (std::size_t i = 0; i < tokens.size() && !quantity; ++i) {
        const auto reading = read_number(tokens, i);
        quantity = reading && reading->unit && *reading->unit != "%";
    }
    const bool opens = is_one_of(
        tokens.front().lower, {"a",      "an",      "is",      "if",       "how",       "why",      "can",
                               "what",   "find",    "when",    "does",     "which",     "solve",    "given",
                               "derive", "compute", "explain", "estimate", "calculate", "determine"});
    const auto lettered = static_cast<std::size_t>(
        std::ranges::count_if(tokens, [](const Token& t) { return holds_letter(t.lower); }));
    if ((quantity && lettered >= 3) || (opens && lettered >= 4)) return true;
    if (any_token_is(tokens, {"?"})) return lettered >= 4;
    return false;
}

}  // namespace torven
