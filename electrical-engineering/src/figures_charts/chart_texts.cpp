// The label texts the charts and schematics share, and the readers of a
// re-solved answer's outputs.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "figures_charts/figure_charts.hpp"
#include "support/label_texts.hpp"
#include "tn/ascii_text.hpp"
#include "tn/format.hpp"

namespace ee {

namespace {

// The characters that may continue a name. A name must still begin with a letter, which
// expression_variables checks itself.
bool is_name_char(char c) {
    return tn::ascii_is_letter(c) || tn::ascii_is_digit(c) || c == '_';
}

}  // namespace

// The first entry with the symbol decides, and later duplicates are not looked at. A null, array
// or object gives no text, so a caller cannot tell it from a missing symbol.
std::optional<std::string> answer_output_text(const tn::Answer& answer, std::string_view symbol) {
    for (const tn::AnswerValue& entry : answer.values) {
        if (entry.symbol != symbol) continue;
        const tn::JsonValue& v = entry.value;
        switch (v.kind()) {
            case tn::JsonKind::Bool: return std::string(v.as_bool() ? "yes" : "no");
            case tn::JsonKind::Number: return tn::number_text(tn::json_number_to_double(v.number_text()), 6);
            case tn::JsonKind::String: return v.as_string();
            case tn::JsonKind::Null:
            case tn::JsonKind::Array:
            case tn::JsonKind::Object: return std::nullopt;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Place values from the highest bit down: 4 bits give 8, 4, 2, 1, and when signed -8, 4, 2, 1.
// Zero bits or more than 12 give an empty list.
std::vector<std::string> bit_weight_labels(std::uint64_t bits, bool is_signed) {
    std::vector<std::string> labels;
    if (bits > 12) return labels;
    // The test comes before the decrement, so the body sees bits - 1 down to 0 and the unsigned
    // counter never wraps inside it.
    for (std::uint64_t k = bits; k-- > 0;) {
        std::string text = std::to_string(std::uint64_t{1} << k);
        if (k + 1 == bits && is_signed) text.insert(0, "-");
        labels.push_back(std::move(text));
    }
    return labels;
}

// The sign goes into the joining text and the imaginary part is written without it, so (3, -4)
// reads "3 - 4j". A zero imaginary part is dropped.
std::string complex_text(double re, double im) {
    if (im == 0.0) return sig4(re);
    if (im > 0.0) return sig4(re) + " + " + sig4(im) + "j";
    return sig4(re) + " - " + sig4(-im) + "j";
}

std::string decibel_label(double value) {
    return sig4(value) + " dB";
}

std::string degree_label(double value) {
    return sig4(value) + "°";
}

std::vector<std::string> index_labels(std::uint64_t n) {
    std::vector<std::string> labels;
    labels.reserve(n);
    for (std::uint64_t i = 1; i <= n; ++i) labels.push_back(std::to_string(i));
    return labels;
}

// Coefficients run from the highest power down to the constant. {1, 0, -3} gives "s² - 3": the
// leading 1 is implied, the zero term is skipped and the minus becomes the joining sign.
std::string polynomial_text(const std::vector<double>& coefficients) {
    static constexpr const char* superscripts[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string text;
    const std::size_t m = coefficients.size();
    for (std::size_t i = 0; i < m; ++i) {
        const double c = coefficients[i];
        if (c == 0.0) continue;  // a NaN still gives a term
        const std::size_t power = m - 1 - i;
        if (text.empty()) {
            if (c < 0.0) text += "-";
        } else {
            text += c < 0.0 ? " - " : " + ";
        }
        const double magnitude = std::fabs(c);
        // A coefficient of one is left out except in the constant term, which would otherwise be
        // blank.
        if (power == 0 || magnitude != 1.0) text += sig4(magnitude);
        if (power >= 1) text += "s";
        if (power >= 2) {
            std::string digits;
            // The remainder yields the last digit first, so each digit is put in front: 12 adds ²
            // and then ¹.
            for (std::size_t p = power; p > 0; p /= 10) digits.insert(0, superscripts[p % 10]);
            text += digits;
        }
    }
    return text.empty() ? std::string("0") : text;
}

tn::InputValue numbers_as_inputs(const std::vector<double>& numbers) {
    std::vector<tn::JsonValue> items;
    items.reserve(numbers.size());
    for (const double x : numbers) {
        // JSON has no NaN or infinity, so such an entry becomes null and the others keep their
        // positions.
        if (!std::isfinite(x)) {
            items.push_back(tn::JsonValue::null());
            continue;
        }
        char buffer[32];
        // Without a precision this writes the shortest text that reads back as the same double,
        // which fits in 32 characters. No terminator is written, so the end comes from the
        // returned pointer.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, x);
        items.push_back(tn::JsonValue::number_text(std::string(buffer, written.ptr)));
    }
    return tn::InputValue::list(tn::JsonValue::array(std::move(items)));
}

// Collects each variable once, in sorted order. Operator words are matched in any case, but names
// keep theirs: "b and A or b" gives A, b, while a and A count as two variables.
std::vector<std::string> expression_variables(std::string_view expression) {
    static constexpr std::string_view words[] = {"OR",   "AND",  "NOT",  "XOR",  "NOR",
                                                 "NAND", "XNOR", "TRUE", "FALSE"};
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < expression.size()) {
        if (!tn::ascii_is_letter(expression[i])) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < expression.size() && is_name_char(expression[end])) ++end;
        const std::string name(expression.substr(i, end - i));
        i = end;
        const std::string upper = tn::ascii_upper(name);
        bool is_word = false;
        for (const std::string_view w : words) is_word = is_word || upper == w;
        if (is_word) continue;
        names.push_back(name);
    }
    // Duplicates are removed only when adjacent, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace ee
