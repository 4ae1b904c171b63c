// ICU stays behind this file: the rest of the runtime sees plain UTF-8 and char32_t.
#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "tn/panic.hpp"

namespace tn {
namespace {
// Answers questions about single code points, maps the case of whole texts and converts between
// UTF-8 and char32_t. The property tests settle code points below 0x80 by plain comparison and put
// the rest to ICU. Upper, lower and folded texts beyond ASCII share map_case, which repairs bad
// bytes before ICU sees them. Decoding rests on utf8_next and encoding on utf8_append; the length,
// offset, validity and repair helpers build on these, so they agree on what one code point is.
constexpr char32_t replacement_char = 0xFFFD;

bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// One case map per thread: ucasemap_* objects are not safe to share while in use.
UCaseMap* root_case_map() {
    struct Closer {
        void operator()(UCaseMap* m) const { ucasemap_close(m); }
    };
    thread_local std::unique_ptr<UCaseMap, Closer> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCaseMap* m = ucasemap_open("", 0, &status);
        if (U_FAILURE(status) || m == nullptr) throw Panic("unicode_props: ucasemap_open failed");
        return std::unique_ptr<UCaseMap, Closer>(m);
    }();
    return map.get();
}

using CaseMapFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// Runs one ICU mapping into a buffer of guessed size, and once more at the exact size if the guess
// fell short. cleaned must outlive both runs, since src may view it.
std::string map_case(std::string_view text, CaseMapFn fn) {
    if (text.empty()) return {};
    std::string cleaned;
    std::string_view src = text;
    if (!ascii_only(text)) {
        // ICU stops at invalid UTF-8 with an error; cleaning first keeps the mapping total.
        cleaned = utf8_replace_invalid(text);
        src = cleaned;
    }
    // Full mappings grow a text at most threefold per code point (ß -> SS, ΐ -> 3 code points).
    std::string out(src.size() * 3 + 4, '\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = fn(root_case_map(), out.data(), static_cast<int32_t>(out.size()), src.data(),
                   static_cast<int32_t>(src.size()), &status);
    // On overflow ICU still returns the full length needed, in bytes, so the second run fits. The
    // status has to be cleared first, because ICU functions return at once when handed a failed
    // one.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(n), '\0');
        status = U_ZERO_ERROR;
        n = fn(root_case_map(), out.data(), static_cast<int32_t>(out.size()), src.data(),
               static_cast<int32_t>(src.size()), &status);
    }
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        throw Panic("unicode_props: case mapping failed on valid UTF-8");
    out.resize(static_cast<std::size_t>(n));
    return out;
}

int32_t fold_case(const UCaseMap* map, char* dest, int32_t cap, const char* src, int32_t len,
                  UErrorCode* status) {
    return ucasemap_utf8FoldCase(map, dest, cap, src, len, status);
}
}  // namespace

bool uni_is_white_space(char32_t c) {
    // White_Space proper: unlike Python's isspace, U+001C to U+001F do not count.
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool uni_is_alphabetic(char32_t c) {
    // Setting bit 0x20 takes upper case to lower, so one range serves both: 'Z' (0x5A) becomes
    // 0x7A and passes, '[' (0x5B) becomes 0x7B and fails.
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

// Goes by numeric type, not category, so it is wider than uni_is_number: 五 is a letter by category
// yet has a numeric value.
bool uni_is_numeric(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool uni_is_upper(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}

bool uni_is_lower(char32_t c) {
    if (c < 0x80) return c >= 'a' && c <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

bool uni_is_cased(char32_t c) {
    if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_CASED);
}

bool uni_is_decimal_digit(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return u_charType(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

bool uni_is_number(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9';
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

int uni_digit_value(char32_t c) {
    if (c < 0x80) return c >= '0' && c <= '9' ? static_cast<int>(c - '0') : -1;
    // The same category test as in uni_is_decimal_digit, so the two agree: ٣ gives 3, ² gives -1.
    if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return -1;
    return u_charDigitValue(static_cast<UChar32>(c));
}

std::string uni_upper(std::string_view utf8) {
    if (ascii_only(utf8)) return ascii_upper(utf8);
    return map_case(utf8, ucasemap_utf8ToUpper);
}

std::string uni_lower(std::string_view utf8) {
    if (ascii_only(utf8)) return ascii_lower(utf8);
    return map_case(utf8, ucasemap_utf8ToLower);
}

std::string uni_casefold(std::string_view utf8) {
    if (ascii_only(utf8)) return uni_lower(utf8);
    return map_case(utf8, fold_case);
}

std::optional<char32_t> uni_char_from_name(std::string_view name) {
    // ICU reads a terminated name: one holding a NUL would be cut short there.
    if (name.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string terminated(name);
    for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS}) {
        // A fresh status for each round: a failure left from the name lookup would make the alias
        // lookup return without searching.
        UErrorCode status = U_ZERO_ERROR;
        const UChar32 c = u_charFromName(choice, terminated.c_str(), &status);
        if (U_SUCCESS(status)) return static_cast<char32_t>(c);
    }
    return std::nullopt;
}

// Moves pos on by at least one byte, so loops over it end. Any failure gives U+FFFD and skips just
// the first byte; the bytes after it are read afresh, so a cut-off E2 82 yields two U+FFFD.
char32_t utf8_next(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t need = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // C0 and C1 could only start overlong forms of ASCII, and F5 upward lies beyond U+10FFFF, so
    // these leads fall to the last branch with the stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return replacement_char;
    }
    // pos + need is the index of the last byte the sequence wants, so it has to lie below the
    // size.
    if (pos + need >= s.size()) {
        ++pos;
        return replacement_char;
    }
    for (std::size_t i = 1; i <= need; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (!is_continuation(b)) {
            ++pos;
            return replacement_char;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // min catches overlong forms that the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800. ED A0 80 gives the surrogate U+D800 and F4 90 80 80 gives 0x110000; both are refused
    // too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return replacement_char;
    }
    pos += need + 1;
    return cp;
}

// Well-formed sequences come back byte for byte, while a bad byte grows to the three bytes of
// U+FFFD: 'a', FF, 'b' goes from 3 bytes to 5, still three code points.
std::string utf8_replace_invalid(std::string_view utf8) {
    if (ascii_only(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) utf8_append(out, utf8_next(utf8, pos));
    return out;
}

std::u32string utf8_decode(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) out.push_back(utf8_next(utf8, pos));
    return out;
}

std::string utf8_encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text) utf8_append(out, c);
    return out;
}
bool utf8_is_valid(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t at = pos;
        // U+FFFD written out is three bytes; a bad byte gives it for one.
        if (utf8_next(utf8, pos) == replacement_char && pos == at + 1) return false;
    }
    return true;
}
void utf8_append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // A surrogate has no UTF-8 form; U+FFFD takes its place and needs three bytes as well, so
        // this branch still fits.
        if (c >= 0xD800 && c <= 0xDFFF) c = replacement_char;
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0x10FFFF) {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        utf8_append(out, replacement_char);
    }
}

std::size_t utf8_length(std::string_view utf8) {
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Eight ASCII bytes at a time, each a code point: a netlist of 2000 characters is nearly all.
        for (std::uint64_t w = 0; pos + 8 <= utf8.size(); pos += 8, n += 8) {
            std::memcpy(&w, utf8.data() + pos, 8);
            // A set high bit marks a byte outside ASCII; the word is then left uncounted, and the
            // code below takes one code point before words are tried again.
            if ((w & 0x8080808080808080ull) != 0) break;
        }
        // The word loop may have used up the text; without this test the next line would read past
        // its end.
        if (pos == utf8.size()) break;
        if (static_cast<unsigned char>(utf8[pos]) < 0x80)
            ++pos;
        else
            utf8_next(utf8, pos);
        ++n;
    }
    return n;
}

// Walks from the start, so the cost grows with the index. In "aéb", index 2 gives offset 3.
std::size_t utf8_offset_of_char(std::string_view utf8, std::size_t char_index) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < char_index && pos < utf8.size(); ++i) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80)
            ++pos;
        else
            utf8_next(utf8, pos);
    }
    return pos;
}
}  // namespace tn
