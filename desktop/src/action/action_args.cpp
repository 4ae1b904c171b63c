// Numbers are read with from_chars, which takes no leading "+" and no blanks,
// so every reader decides those itself; a float past its range reads as an
// infinity, which each range check then refuses.
#include "action/action_args.hpp"

#include <fmt/format.h>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "tn/decimal_text.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Code points of Unicode's White_Space set beyond ASCII, as UTF-8.
constexpr std::array<std::string_view, 19> wide_white = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// Kept in lower case, since parse_region_name compares them with lowered text. Their order here is
// also the order in which a refusal lists them.
constexpr std::string_view region_names[] = {"navigation", "home",   "model",
                                             "answer",     "inputs", "explanation"};

// An empty text does not count as digits. Passing this test means from_chars meets no sign, blank
// or exponent, so what can still fail is a number too large for its type.
bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The size is compared first because the subtraction is unsigned and would wrap for a text shorter
// than the ending. Bytes are compared exactly, so parse_seconds and parse_duration_ms lower their
// text beforehand.
bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The sign is read here: from_chars takes "-" but not "+", and neither after the other.
template <class Float>
std::optional<Float> read_floating(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A sign with nothing after it, such as "-", is refused here too.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    // Only the plain words: from_chars would also take "nan(...)".
    if (text.find('(') != std::string_view::npos) return std::nullopt;
    Float value = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Tested before the error code, so trailing characters refuse a number even when it is out of
    // range: "1e999x" gives no value. A text that is no number at all also ends here, since
    // from_chars then leaves its end at the start.
    if (end != text.data() + text.size()) return std::nullopt;
    // from_chars leaves the value untouched when the number is out of range, whether too large or
    // too small, so the digits have to be looked at again to tell the two apart.
    if (err == std::errc::result_out_of_range) {
        value = static_cast<Float>(tn::decimal_beyond_range(text));  // an infinity, or zero below the range
    } else if (err != std::errc()) {
        return std::nullopt;
    }
    // The sign taken off above is put back last, so it also reaches the out-of-range results:
    // "-1e999" reads as minus infinity.
    return negative ? -value : value;
}

// With a fixed format and no precision, to_chars writes the fewest digits that read back to the
// same value: 1600 gives "1600" and 0.5 gives "0.5". Infinities and NaN are spelled out first, in
// words that read_floating accepts.
template <class Float>
std::string shortest_text(Float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Without an exponent a double can need over 300 characters, as its largest values have 309
    // digits and its smallest have more than 300 zeros after the point.
    std::array<char, 512> buffer{};
    const auto [end, err] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (err != std::errc()) return "0";
    return std::string(buffer.data(), end);
}

std::string joined_region_names() {
    std::string out;
    for (std::string_view name : region_names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

}  // namespace

// The position must lie inside the text, as text[at] is read unchecked. Callers may step byte by
// byte through well-formed UTF-8: the wide characters start with a lead byte, which never occurs
// inside another character, so no match begins midway. A sequence cut off by the end of the text
// does not match.
std::size_t white_space_length(std::string_view text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20) return 1;
    if (c < 0x80) return 0;
    const std::string_view rest = text.substr(at);
    for (std::string_view white : wide_white)
        if (rest.substr(0, white.size()) == white) return white.size();
    return 0;
}

bool has_white_space(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (white_space_length(text, i) > 0) return true;
    return false;
}

// The result is a view into the caller's text and lives no longer than it. A text of white space
// alone gives an empty view.
std::string_view trim_white_start(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t n = white_space_length(text, at);
        if (n == 0) break;
        at += n;
    }
    return text.substr(at);
}

std::string_view trim_white(std::string_view text) {
    text = trim_white_start(text);
    // The end is found by walking forward: UTF-8 cannot be read backwards safely.
    std::size_t last_end = 0;
    // last_end stays just past the last byte that is not white space. For "a b " it goes to 1,
    // then to 3, and the final blank leaves it there, so the result is "a b" with its inner blank
    // kept.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = white_space_length(text, at);
        if (n == 0) {
            ++at;
            last_end = at;
        } else {
            at += n;
        }
    }
    return text.substr(0, last_end);
}

bool is_valid_utf8(std::string_view text) {
    return tn::utf8_is_valid(text);
}

std::string remove_white_space(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = white_space_length(text, at);
        // An ordinary byte is copied and stepped over here, and the next line then adds 0; for
        // white space nothing is copied and the next line skips its whole length.
        if (n == 0) out += text[at++];
        at += n;
    }
    return out;
}

// Read directly as a float, so the decimal is rounded once and the float's own range applies:
// "1e39" becomes an infinity here but is an ordinary number to read_double.
std::optional<float> read_float(std::string_view text) {
    return read_floating<float>(text);
}

std::optional<double> read_double(std::string_view text) {
    return read_floating<double>(text);
}

// The value stays a float on its way to to_chars. Widened to a double first, 0.1f would come out
// as 0.10000000149011612 instead of 0.1.
std::string shortest_float(float value) {
    return shortest_text(value);
}

std::string shortest_double(double value) {
    return shortest_text(value);
}

// The word is a copy, but the rest is a view into the caller's text, which must outlive it. An
// opening quote without a closing one is treated as an ordinary character, so the word then ends
// at the first white space and keeps its quote.
std::pair<std::string, std::string_view> split_first_word(std::string_view text) {
    text = trim_white_start(text);
    if (text.empty()) return {std::string(), std::string_view()};
    if (text.front() == '"') {
        const auto close = text.find('"', 1);
        if (close != std::string_view::npos)
            return {std::string(text.substr(1, close - 1)), trim_white_start(text.substr(close + 1))};
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t n = white_space_length(text, at);
        if (n > 0) return {std::string(text.substr(0, at)), trim_white_start(text.substr(at + n))};
    }
    return {std::string(text), std::string_view()};
}

std::optional<float> parse_seconds(std::string_view text) {
    const std::string lowered = ascii_lower(trim_white(text));
    const std::string_view t = lowered;
    std::optional<float> value;
    // "ms" has to be tried before "s", since "1500ms" ends with both; it gives 1500 / 1000 = 1.5.
    // A number without a unit leaves the value empty and is refused below, as is a blank between
    // number and unit.
    if (ends_with(t, "ms")) {
        const auto number = read_float(t.substr(0, t.size() - 2));
        if (!number) return std::nullopt;
        value = *number / 1000.0f;
    } else if (ends_with(t, "s")) {
        value = read_float(t.substr(0, t.size() - 1));
    }
    if (!value || !std::isfinite(*value) || *value < 0 || *value > 600) return std::nullopt;
    return value;
}

// Quotes settle where the text ends, so whatever follows them must be a time or the whole is
// refused. Without quotes the last word is taken as the time if it reads as one, and otherwise
// stays in the text: "all done 3s" gives "all done" and 3, while "all done" has no seconds. An
// empty argument is accepted.
ArgResult<TextWithSeconds> parse_text_with_seconds(std::string_view text) {
    text = trim_white(text);
    if (text.empty()) return TextWithSeconds{};
    if (text.front() == '"') {
        const auto close = text.find('"', 1);
        if (close == std::string_view::npos)
            return tn::unexpected(std::string("the text has no closing quote"));
        TextWithSeconds out{std::string(text.substr(1, close - 1)), std::nullopt};
        const std::string_view after = trim_white(text.substr(close + 1));
        if (after.empty()) return out;
        out.seconds = parse_seconds(after);
        if (!out.seconds) return tn::unexpected(fmt::format("\"{}\": write the time as 3s or 1500ms", after));
        return out;
    }
    // Finds the last white space character and its length in bytes, as it may take up to three.
    // The text is already trimmed, so a word always follows it.
    std::optional<std::size_t> last_white;
    std::size_t last_length = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = white_space_length(text, at);
        if (n > 0) {
            last_white = at;
            last_length = n;
            at += n;
        } else {
            ++at;
        }
    }
    // A single word is text even when it looks like a time: "3s" alone gives the text "3s" and no
    // seconds.
    if (!last_white) return TextWithSeconds{std::string(text), std::nullopt};
    if (const auto seconds = parse_seconds(text.substr(*last_white + last_length)))
        return TextWithSeconds{std::string(trim_white(text.substr(0, *last_white))), seconds};
    return TextWithSeconds{std::string(text), std::nullopt};
}

// The description completes the sentence "give ...", so it is worded as a noun phrase.
ArgResult<std::string> require_text_arg(std::string_view text, std::string_view description) {
    text = trim_white(text);
    if (text.empty()) return tn::unexpected(fmt::format("give {}", description));
    return std::string(text);
}

ArgResult<std::uint32_t> parse_fps(std::string_view text) {
    const auto refuse = [&] {
        return tn::unexpected(fmt::format("\"{}\": frames a second, 1 to 120", text));
    };
    std::string_view t = trim_white(text);
    while (ends_with(t, "fps")) t.remove_suffix(3);
    // Trimmed a second time for the blank between number and unit, as in "60 fps".
    t = trim_white(t);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (!all_digits(t)) return refuse();
    std::uint32_t value = 0;
    const auto [end, err] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The error code matters although the text is all digits: a number beyond 32 bits leaves the
    // value at 0 and reports its range.
    if (err != std::errc() || end != t.data() + t.size() || value < 1 || value > 120) return refuse();
    return value;
}

// An empty argument means toggle, so the bare command flips the state. The refusal quotes the
// trimmed and lowered word.
ArgResult<ShowChoice> parse_on_off(std::string_view text) {
    const std::string t = ascii_lower(trim_white(text));
    if (t.empty() || t == "toggle") return ShowChoice::Toggle;
    if (t == "on" || t == "show" || t == "open" || t == "true") return ShowChoice::Show;
    if (t == "off" || t == "hide" || t == "close" || t == "false") return ShowChoice::Hide;
    return tn::unexpected(fmt::format("\"{}\": use show, hide or toggle", t));
}

ArgResult<ThemeChoice> parse_theme_word(std::string_view text) {
    const std::string t = ascii_lower(trim_white(text));
    if (t.empty() || t == "toggle") return ThemeChoice::Toggle;
    if (t == "dark") return ThemeChoice::Dark;
    if (t == "light") return ThemeChoice::Light;
    return tn::unexpected(fmt::format("\"{}\": use dark, light or toggle", t));
}

// Unlike the show and theme words, an empty argument has no default and is refused.
ArgResult<PageTab> parse_tab_name(std::string_view text) {
    const std::string t = ascii_lower(trim_white(text));
    if (t == "input" || t == "inputs") return PageTab::Inputs;
    if (t == "figure" || t == "figures") return PageTab::Figures;
    if (t == "meaning" || t == "details" || t == "explanation" || t == "what this means")
        return PageTab::Explanation;
    return tn::unexpected(fmt::format("\"{}\": use inputs, figures or explanation", t));
}

ArgResult<std::pair<float, float>> parse_window_size(std::string_view text) {
    const auto refuse = [&] {
        return tn::unexpected(fmt::format("\"{}\": write the size as WIDTHxHEIGHT, e.g. 1600x1000", text));
    };
    const std::string_view t = trim_white(text);
    // Splits at the first x in either case, and each side is trimmed, so "1600 x 1000" is
    // accepted. A second x stays in the height, which then fails to read.
    const auto x = t.find_first_of("xX");
    if (x == std::string_view::npos) return refuse();
    const auto width = read_float(trim_white(t.substr(0, x)));
    const auto height = read_float(trim_white(t.substr(x + 1)));
    if (!width || !height) return refuse();
    // Written as a negated conjunction because read_float accepts "nan": each comparison with NaN
    // is false, so the negation refuses it. Infinities fail the upper limits.
    if (!(*width >= 640 && *width <= 7680 && *height >= 480 && *height <= 4320))
        return tn::unexpected(fmt::format("{}x{}: the window is between 640x480 and 7680x4320",
                                          shortest_float(*width), shortest_float(*height)));
    return std::pair{*width, *height};
}

// A bare number is in milliseconds, so "500" and "500ms" are equal and "1.5s" gives 1000 * 1.5 =
// 1500. The word idle is not read here, so a caller has to test for it first.
ArgResult<std::uint64_t> parse_duration_ms(std::string_view text) {
    const auto refuse = [&] {
        return tn::unexpected(
            fmt::format("\"{}\": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)", text));
    };
    const std::string lowered = ascii_lower(trim_white(text));
    std::string_view number = lowered;
    double factor = 1;
    if (ends_with(number, "ms")) {
        number.remove_suffix(2);
    } else if (ends_with(number, "s")) {
        number.remove_suffix(1);
        factor = 1000;
    }
    const auto value = read_double(trim_white(number));
    // The negated comparisons refuse NaN as well, and the limit of 600000 is applied before the
    // cast, which therefore gets a value it can hold.
    if (!value || !(*value >= 0) || !(factor * *value <= 600000)) return refuse();
    return static_cast<std::uint64_t>(std::round(factor * *value));
}

// Gives back the lowered name, so callers may compare it exactly, while a refusal quotes the
// argument as it was typed.
ArgResult<std::string> parse_region_name(std::string_view text) {
    const std::string t = ascii_lower(trim_white(text));
    for (std::string_view name : region_names)
        if (t == name) return t;
    return tn::unexpected(fmt::format("\"{}\" does not scroll: use one of {}", text, joined_region_names()));
}

ArgResult<ScrollTarget> parse_scroll_target(std::string_view text) {
    const std::string t = ascii_lower(trim_white(text));
    if (t == "up") return ScrollTarget{ScrollTarget::Kind::By, -300};
    if (t == "down") return ScrollTarget{ScrollTarget::Kind::By, 300};
    if (t == "top") return ScrollTarget{ScrollTarget::Kind::Top, 0};
    if (t == "bottom" || t == "end") return ScrollTarget{ScrollTarget::Kind::Bottom, 0};
    // Any other text must be a finite number of points, negative for up, in the same direction as
    // the words above; "inf" and "nan" would read as floats and are turned away by the next line.
    const auto points = read_float(t);
    if (points && std::isfinite(*points)) return ScrollTarget{ScrollTarget::Kind::By, *points};
    return tn::unexpected(fmt::format("\"{}\": give points (positive scrolls down), top or bottom", t));
}

ArgResult<ItemRef> parse_item_ref(std::string_view text) {
    text = trim_white(text);
    if (text.empty()) return tn::unexpected(std::string("give a number (from 1) or words of a title"));
    // A whole number takes precedence over words. Whatever parse_u64 refuses is taken as words of
    // a title, including "-1", "2nd stage" or digits beyond 64 bits. Whether an item with that
    // number exists is not checked here.
    if (const auto number = parse_u64(text)) {
        if (*number == 0) return tn::unexpected(std::string("numbers count from 1"));
        return ItemRef{*number};
    }
    return ItemRef{std::string(text)};
}

std::optional<std::uint64_t> parse_u64(std::string_view text) {
    // Takes off one plus at most, so "++5" still holds a sign and fails the digit test. Blanks are
    // not trimmed; parse_item_ref does that before calling.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (!all_digits(text)) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Quotes let split_first_word read a spaced text back as one word, provided it holds no quote mark
// of its own. An empty text comes back empty, without quotes.
std::string quote_if_spaced(std::string_view text) {
    if (has_white_space(text)) return fmt::format("\"{}\"", text);
    return std::string(text);
}

// The leading blank belongs to the suffix, so it can be appended with or without a time. The
// number never has an exponent, and 1.5 gives " 1.5s", which parse_seconds reads back.
std::string seconds_suffix(std::optional<float> seconds) {
    if (!seconds) return {};
    return fmt::format(" {}s", shortest_float(*seconds));
}

std::optional<std::uint32_t> saturate_u32(double value) {
    // NaN is sorted out first: it would pass both range tests as false and reach the cast, which
    // is undefined for it. Fractions are cut off, so 3.9 gives 3.
    if (std::isnan(value)) return std::nullopt;
    if (value <= 0) return 0;
    if (value >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

std::optional<std::int64_t> saturate_i64(double value) {
    if (std::isnan(value)) return std::nullopt;
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    // The limit written here is not representable as a double and rounds up to 2^63, one past the
    // largest integer. The test must therefore be >=, since 2^63 itself may not be cast; the next
    // double below it is 2^63 - 1024, which fits.
    if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(value);
}

}  // namespace torven
