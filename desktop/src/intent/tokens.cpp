// Full stops, colons, slashes and percent signs stay inside words, so that
// "4.7kΩ", "m/s" and "10%" reach the unit reader whole.
#include "intent/tokens.hpp"

#include "intent/words.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

// Typed text passes through three steps in a fixed order: trim_sentence repairs and trims it,
// normalise_sentence spaces out punctuation, and sentence_tokens cuts it at white space. Each raw
// piece then goes through push_piece, which strips quotes and a final full stop and may split it
// into a dimension or a number with its unit. The functions keep no state between calls. The text
// below is only a constant; its extern declaration in the header gives it external linkage, which
// a const at namespace scope would otherwise lack.
const std::string_view help_text =
    "It understands: open a capability or a model (\"open the BJT\"), set an input (\"set R1 to 120 ohm\"), "
    "change one from its value on screen (\"double RC\", \"make R1 smaller\", \"increase VCC by 10%\"), "
    "compute, reset to the worked example, search (\"search for Bode plots\"), choose a result, enlarge a "
    "figure (\"show me the circuit bigger\"), next or previous figure, close, go home, switch to light or "
    "dark mode, show or hide the navigation, scroll, take a screenshot (\"take a screenshot of the "
    "figures\"), copy the answer, say a value on screen (\"what is the collector current?\") and ask a "
    "science question in words.";

namespace {

bool is_digit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Empty text is refused, so a dimension needs digits on both sides of its x.
bool is_ascii_digits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A thousands separator: a digit before it, three after it, and no fourth.
bool is_thousands_comma(const std::u32string& chars, std::size_t at) {
    // The bounds test comes first so that the three reads after the comma stay inside the text.
    if (at == 0 || !is_digit(chars[at - 1]) || at + 3 >= chars.size()) return false;
    for (std::size_t k = 1; k <= 3; ++k)
        if (!is_digit(chars[at + k])) return false;
    // In "1,000,000" both commas pass, as the character after each group is a comma or the end; in
    // "1,0000" the fourth digit makes it fail.
    return at + 4 >= chars.size() || !is_digit(chars[at + 4]);
}

bool is_unit_char(char32_t c) {
    // Setting bit 0x20 folds ASCII capitals onto small letters, so one range test covers both
    // cases.
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == U'/' || c == U'%';
    return c == U'°' || c == U'µ' || c == U'Ω' || (c >= 0xAA && tn::uni_is_alphabetic(c));
}

// The length of a leading number: a sign, digits and points, an exponent when a digit follows.
std::size_t number_prefix(std::string_view piece) {
    std::size_t at = 0;
    if (at < piece.size() && (piece[at] == '+' || piece[at] == '-')) ++at;
    const std::size_t body = at;
    while (at < piece.size() && ((piece[at] >= '0' && piece[at] <= '9') || piece[at] == '.')) ++at;
    // A lone sign has no body and counts as no number.
    if (at == body) return 0;
    // The exponent is taken only if a digit follows: "1e3" is a number of 3 bytes, but "5eV" stops
    // after the 5 and leaves "eV" as the unit.
    if (at < piece.size() && (piece[at] == 'e' || piece[at] == 'E')) {
        std::size_t exp = at + 1;
        if (exp < piece.size() && (piece[exp] == '+' || piece[exp] == '-')) ++exp;
        if (exp < piece.size() && piece[exp] >= '0' && piece[exp] <= '9') {
            while (exp < piece.size() && piece[exp] >= '0' && piece[exp] <= '9') ++exp;
            at = exp;
        }
    }
    return at;
}

bool all_unit_chars(std::string_view rest) {
    for (const char32_t c : tn::utf8_decode(rest))
        if (!is_unit_char(c)) return false;
    return true;
}

void push_piece(Tokens& out, std::string piece) {
    // Drops the full stop that ends a sentence, so "10." becomes "10"; done before the quotes are
    // stripped, so that 'R1'. loses both.
    if (piece.size() > 1 && piece.back() == '.') piece.pop_back();
    std::size_t first = 0, last = piece.size();
    while (first < last && piece[first] == '\'') ++first;
    while (last > first && piece[last - 1] == '\'') --last;
    piece = piece.substr(first, last - first);
    if (piece.empty() || piece == ".") return;

    // The search starts at 1 because a dimension needs a digit before its x. Words such as "max"
    // fail the digit tests below and stay whole.
    const std::size_t x = piece.find_first_of("xX", 1);
    if (x != std::string::npos && x + 1 < piece.size() &&
        is_ascii_digits(std::string_view(piece).substr(0, x)) &&
        is_ascii_digits(std::string_view(piece).substr(x + 1))) {
        out.push_back(make_token(piece.substr(0, x)));
        out.push_back(Token{"x", "x"});
        out.push_back(make_token(piece.substr(x + 1)));
        return;
    }
    const std::size_t number = number_prefix(piece);
    // Both halves must pass: "4.7kΩ" becomes "4.7" and "kΩ", while "2N3904" stays whole because
    // its tail holds digits.
    if (number > 0 && number < piece.size() && is_number_text(std::string_view(piece).substr(0, number)) &&
        all_unit_chars(std::string_view(piece).substr(number))) {
        out.push_back(make_token(piece.substr(0, number)));
        out.push_back(make_token(piece.substr(number)));
        return;
    }
    out.push_back(make_token(std::move(piece)));
}

}  // namespace

Token make_token(std::string typed) {
    // Braced initialisers run left to right, so the lower form is made before typed is moved away.
    // Swapping the fields of Token would break this.
    return Token{tn::uni_lower(typed), std::move(typed)};
}

std::string trim_sentence(std::string_view sentence) {
    // Invalid bytes are replaced before decoding, so the later steps receive valid UTF-8.
    const std::u32string chars = tn::utf8_decode(tn::utf8_replace_invalid(sentence));
    std::size_t first = 0, last = chars.size();
    while (first < last && tn::uni_is_white_space(chars[first])) ++first;
    while (last > first && tn::uni_is_white_space(chars[last - 1])) --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) tn::utf8_append(out, chars[i]);
    return out;
}

std::string normalise_sentence(std::string_view trimmed) {
    const std::u32string chars = tn::utf8_decode(trimmed);
    std::string out;
    out.reserve(trimmed.size() + 8);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        switch (c) {
            case U'!':
            case U'"':
            case U'(':
            case U')':
            case U';':
            case U'?':
            case U'=':
                // Spaces on both sides make the mark a token of its own: "R1=120" is later cut
                // into "R1", "=" and "120".
                out += ' ';
                tn::utf8_append(out, c);
                out += ' ';
                break;
            case U'×': out += " x "; break;
            case U',':
                // A thousands comma is dropped, turning "1,000" into "1000"; another comma becomes
                // a separate token.
                if (!is_thousands_comma(chars, i)) out += " , ";
                break;
            case U'\u2013':
            // Only the long dashes become spaces. The ASCII hyphen is kept, since it may be the
            // sign of a number.
            case U'\u2014': out += ' '; break;
            case U'\u2018':
            case U'\u2019': out += '\''; break;
            case U'\u201C':
            case U'\u201D': out += '"'; break;
            default: tn::utf8_append(out, c);
        }
    }
    return out;
}

Tokens sentence_tokens(std::string_view normalised) {
    Tokens out;
    std::string piece;
    for (const char32_t c : tn::utf8_decode(normalised)) {
        if (tn::uni_is_white_space(c)) {
            if (!piece.empty()) push_piece(out, std::move(piece));
            // A moved-from string has an unspecified value, so it is cleared before the next piece
            // is gathered.
            piece.clear();
        } else {
            tn::utf8_append(piece, c);
        }
    }
    // The last piece has no white space after it to trigger the push in the loop.
    if (!piece.empty()) push_piece(out, std::move(piece));
    return out;
}

}  // namespace torven
