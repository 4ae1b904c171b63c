// The methods of str values. Texts are UTF-8 and every index, count and width
// counts code points; searches run on the bytes, which is exact because no
// UTF-8 sequence starts inside another. ASCII texts skip the decoding.
#include <string.h>  // memmem: glibc's two-way search, much faster than a first-byte scan

#include <algorithm>
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "py/methods.hpp"
#include "py/output_bound.hpp"
#include "py/unicode_props.hpp"
#include "py/value_compare.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

using Args = std::span<const RuntimeValue>;
using StrMethod = ValueResult (*)(std::string_view text, Args args);
// A row for methods that need nothing but the text. The view they get borrows from the receiver,
// which must outlive the call.
struct StrMethodEntry {
    std::string_view name;
    StrMethod run;
};

RuntimeError type_error(std::string_view message) {
    return RuntimeError::type(std::string(message));
}

// The view borrows from args[i], so it holds good as long as the argument does. str_method_arg is
// the variant that copies. A missing argument is reported before a wrong kind.
Result<std::string_view, RuntimeError> str_arg_view(Args args, std::size_t i) {
    if (i >= args.size()) return tn::unexpected(type_error("missing argument"));
    if (!args[i].is(ValueKind::Str)) return tn::unexpected(type_error(msg_str_required));
    return str_view(args[i]);
}

RuntimeValue make_int_value(std::size_t n) {
    return RuntimeValue::integer(static_cast<std::int64_t>(n));
}

// string_view::find, by memmem.
std::size_t find_bytes(std::string_view hay, std::string_view needle, std::size_t from = 0) {
    // from may equal the size, which searches an empty rest. Beyond it nothing is found, not even
    // an empty needle, and the subtraction below cannot wrap.
    if (from > hay.size()) return std::string_view::npos;
    // An empty needle is found at once where the search starts, so memmem does not have to decide
    // that case.
    if (needle.empty()) return from;
    // The search starts at from, but the result is measured from the start of hay, so callers get
    // positions in the whole text.
    const void* at = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - hay.data()) : std::string_view::npos;
}

// The top two bits of a continuation byte are 10: 0xA9 & 0xC0 is 0x80, while the lead byte 0xC3
// gives 0xC0.
bool is_continuation(char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
}

// The byte offset where the code point ending at `end` starts, as utf8_next
// reads it: a bad byte is a code point of its own.
std::size_t utf8_prev(std::string_view s, std::size_t end) {
    // end must be at least 1. The loop below steps back over at most three continuation bytes,
    // since a UTF-8 sequence has at most four bytes.
    std::size_t pos = end - 1;
    while (pos > 0 && end - pos < 4 && is_continuation(s[pos])) --pos;
    std::size_t next = pos;
    utf8_next(s, next);
    // Decoding forward proves the guess. For the bytes C3 A9 it starts at 0 and lands on 2, the
    // end, so 0 is right. For 'a' followed by a stray 0x80 it lands on 1, not 2, so the stray byte
    // stands alone at end - 1.
    return next == end ? pos : end - 1;
}

// A slice bound from a start or end argument, clamped to 0..n as Python does.
Result<std::size_t, RuntimeError> slice_bound(const RuntimeValue& arg, std::size_t n, std::size_t past_end) {
    TN_TRY(auto k, value_to_i64(arg));
    const auto len = static_cast<std::int64_t>(n);
    // past_end caps only bounds that are not negative. With n = 5, a 9 gives 6 when past_end is n
    // + 1 and 5 when it is n; -2 gives 3 and -9 gives 0.
    if (k >= 0)
        return static_cast<std::size_t>(std::min<std::int64_t>(k, static_cast<std::int64_t>(past_end)));
    return static_cast<std::size_t>(std::max<std::int64_t>(len + k, 0));
}

// ---- searching: find, index, count, endswith

// The code-point index of a byte position inside a range of s.
std::size_t char_index_in(const RuntimeValue& s, const StrSearchRange& range, std::size_t pos) {
    // range.slice must be a view into the text of s itself, because the pointer difference is what
    // turns a position in the slice into a byte offset in s.
    return str_char_index(s, static_cast<std::size_t>(range.slice.data() - str_view(s).data()) + pos);
}

// find on a range: the code-point index of the first occurrence, or nothing.
std::optional<std::size_t> find_in(const RuntimeValue& s, const StrSearchRange& range, std::string_view sub) {
    const std::size_t pos = find_bytes(range.slice, sub);
    if (pos == std::string_view::npos) return std::nullopt;
    return char_index_in(s, range, pos);
}

// Without bounds the whole text is the range, and its length in code points need not be asked for.
Result<std::optional<StrSearchRange>, RuntimeError> search_range(const RuntimeValue& s, Args args) {
    if (args.size() < 2) return std::optional<StrSearchRange>(StrSearchRange{0, str_view(s)});
    return str_start_slice(s, args);
}

// find and index: the position of the first occurrence inside the optional
// start and end, or none (also when the range itself is empty).
Result<std::optional<std::size_t>, RuntimeError> first_occurrence(const RuntimeValue& s, Args args) {
    // The substring is checked before the bounds, so a wrong kind is reported even when the range
    // turns out to be empty.
    TN_TRY(auto sub, str_arg_view(args, 0));
    TN_TRY(auto range, search_range(s, args));
    if (!range) return std::nullopt;
    return find_in(s, *range, sub);
}

// A miss is the value -1 here and a Value error in str_index; both get their position from
// first_occurrence.
ValueResult str_find(const RuntimeValue& s, Args args) {
    TN_TRY(const auto at, first_occurrence(s, args));
    return at ? make_int_value(*at) : RuntimeValue::integer(-1);
}

ValueResult str_index(const RuntimeValue& s, Args args) {
    TN_TRY(const auto at, first_occurrence(s, args));
    if (!at) return tn::unexpected(RuntimeError::value("substring not found"));
    return make_int_value(*at);
}

// Occurrences are counted without overlap: 'aa' in 'aaaa' gives 2.
ValueResult str_count(const RuntimeValue& s, Args args) {
    TN_TRY(auto sub, str_arg_view(args, 0));
    TN_TRY(auto range, search_range(s, args));
    if (!range) return RuntimeValue::integer(0);
    const std::string_view slice = range->slice;
    // An empty substring occurs before each code point of the range and at its end. For 'abc' from
    // 1, the end has index 3, so the result is 3 - 1 + 1 = 3.
    if (sub.empty()) return make_int_value(char_index_in(s, *range, slice.size()) - range->start_chars + 1);
    std::size_t n = 0;
    // Going on behind the whole match is what rules out overlaps. It may land exactly on the end
    // of the slice, where find_bytes finds nothing more.
    for (std::size_t pos = find_bytes(slice, sub); pos != std::string_view::npos;
         pos = find_bytes(slice, sub, pos + sub.size()))
        ++n;
    return make_int_value(n);
}

ValueResult str_endswith(const RuntimeValue& s, Args args) {
    // The quick path for one suffix and no bounds. A call without arguments also goes here and
    // fails in str_arg_view, so args[0] exists in the code below.
    if (args.size() < 2 && (args.empty() || !args[0].is(ValueKind::Tuple))) {
        TN_TRY(auto suffix, str_arg_view(args, 0));
        return RuntimeValue::boolean(str_view(s).ends_with(suffix));
    }
    TN_TRY(auto range, str_start_slice(s, args));
    // A start past the end fails even for an empty suffix: 'abc'.endswith('', 4) is false.
    if (!range) return RuntimeValue::boolean(false);
    // A lone suffix is treated as a list of one, so both forms share the loop. The kind of its
    // element is checked there.
    const std::span<const RuntimeValue> candidates =
        args[0].is(ValueKind::Tuple) ? std::span<const RuntimeValue>(value_tuple(args[0]).items)
                                     : args.first(1);
    // The first match returns at once, so a later candidate that is not a str goes unnoticed:
    // ('c', 1) on 'abc' is true.
    for (const RuntimeValue& c : candidates) {
        if (!c.is(ValueKind::Str)) return tn::unexpected(type_error(msg_str_required));
        if (range->slice.ends_with(str_view(c))) return RuntimeValue::boolean(true);
    }
    return RuntimeValue::boolean(false);
}

// ---- join and split

// White space at pos, advancing past the code point; ASCII is decided here
// without the call into the Unicode tables.
bool white_space_next(std::string_view text, std::size_t& pos) {
    // pos must lie inside the text, since the byte is read without a check.
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
        ++pos;
        // The range 0x09 to 0x0D covers tab, line feed, vertical tab, form feed and carriage
        // return.
        return b == ' ' || (b >= 0x09 && b <= 0x0D);
    }
    return uni_is_white_space(utf8_next(text, pos));
}

// Goes over the items twice: the first pass checks kinds and adds up the size, the second builds
// the text. A wrong item or an oversized result therefore fails before anything is written to out.
Result<void, RuntimeError> join_into(std::string& out, std::string_view sep,
                                     std::span<const RuntimeValue> items) {
    // The test for an empty span is needed because items.size() - 1 would wrap around to a huge
    // count.
    if (!items.empty()) TN_TRY(output_check(items.size() - 1, sep.size()));
    std::size_t total = items.empty() ? 0 : sep.size() * (items.size() - 1);
    for (const RuntimeValue& item : items) {
        if (!item.is(ValueKind::Str)) return tn::unexpected(type_error(msg_str_required));
        // total holds the separators and the items so far, so the bound is checked against the
        // whole result and not against one item.
        TN_TRY(output_check(item.extra(), 1, total));
        total += item.extra();
    }
    out.reserve(total);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += sep;
        out += str_view(items[i]);
    }
    return {};
}

// The receiver is the separator and the argument supplies the pieces: ','.join(['a', 'b']) gives
// 'a,b'.
ValueResult str_join(std::string_view text, Args args) {
    if (args.empty()) return tn::unexpected(type_error("join"));
    const RuntimeValue& iterable = args[0];
    std::string out;
    // Lists and tuples are read in place; a list under a shared borrow, as nothing else runs meanwhile.
    if (iterable.is(ValueKind::List)) {
        const ListBox& l = value_list(iterable);
        SharedBorrow read(l.borrow);
        // If join_into fails, TN_TRY returns from here and the destructor of read gives the borrow
        // back.
        TN_TRY(join_into(out, text, l.items));
    } else if (iterable.is(ValueKind::Tuple)) {
        TN_TRY(join_into(out, text, value_tuple(iterable).items));
    } else {
        // Other iterables are collected first, because join_into goes over the items twice.
        TN_TRY(auto items, value_collect(iterable));
        TN_TRY(join_into(out, text, items));
    }
    return make_str(out);
}

// A run of white space makes a single cut and the ends give no empty pieces: ' a  b ' gives ['a',
// 'b'], and a text of white space alone gives an empty list.
ValueResult split_white_space(std::string_view text) {
    std::vector<RuntimeValue> pieces;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size()) {  // skip white space
            std::size_t next = pos;
            if (!white_space_next(text, next)) break;
            pos = next;
        }
        const std::size_t begin = pos;
        while (pos < text.size()) {  // the run of other code points
            // white_space_next moves next past the code point before the answer is known. pos
            // follows only when the code point belongs to the run, so the next loop sees the one
            // that ended it.
            std::size_t next = pos;
            if (white_space_next(text, next)) break;
            pos = next;
        }
        // After trailing white space both loops stop at the end of the text with nothing between
        // them, and no piece is made.
        if (pos > begin) pieces.push_back(make_str(text.substr(begin, pos - begin)));
    }
    return make_list(std::move(pieces));
}

// Splits at the first max_splits occurrences of sep (all of them when negative).
ValueResult split_at(std::string_view text, std::string_view sep, std::int64_t max_splits) {
    std::vector<RuntimeValue> pieces;
    // Each split adds one piece before the tail, so the number of pieces so far is the number of
    // splits made. With a limit of 0 the text stays whole.
    auto may_split = [&] { return max_splits < 0 || static_cast<std::int64_t>(pieces.size()) < max_splits; };
    if (sep.empty()) {
        // An empty separator occurs before every code point and at the end.
        if (may_split()) pieces.push_back(make_str(""));
        // 'ab' gives ['', 'a', 'b', '']. With a limit of 2, the empty piece and 'a' use it up and
        // the rest follows whole: ['', 'a', 'b'].
        std::size_t pos = 0;
        while (pos < text.size() && may_split()) {
            const std::size_t begin = pos;
            utf8_next(text, pos);
            pieces.push_back(make_str(text.substr(begin, pos - begin)));
        }
        pieces.push_back(make_str(text.substr(pos)));
        return make_list(std::move(pieces));
    }
    std::size_t begin = 0;
    // 'a,b,c' split at ',' with a limit of 1 gives 'a' and then the tail 'b,c'.
    for (std::size_t at = find_bytes(text, sep); at != std::string_view::npos && may_split();
         at = find_bytes(text, sep, begin)) {
        pieces.push_back(make_str(text.substr(begin, at - begin)));
        begin = at + sep.size();
    }
    // The tail is added even when it is empty, so 'a,' gives ['a', ''] and an empty text gives
    // ['']. This differs from splitting at white space.
    pieces.push_back(make_str(text.substr(begin)));
    return make_list(std::move(pieces));
}

// An optional integer argument (maxsplit, count): `fallback` when it is absent.
Result<std::int64_t, RuntimeError> int_arg_or(Args args, std::size_t i, std::int64_t fallback) {
    if (args.size() <= i) return fallback;
    return value_to_i64(args[i]);
}

// The absence of a separator selects the white-space rules, not its content: an empty one goes to
// split_at.
ValueResult str_split(std::string_view text, Args args) {
    if (args.empty()) return split_white_space(text);
    TN_TRY(auto sep, str_arg_view(args, 0));
    TN_TRY(const auto max_splits, int_arg_or(args, 1, -1));
    return split_at(text, sep, max_splits);
}

// ---- strip

template <class InSet>
ValueResult strip_where(std::string_view text, bool left, bool right, InSet is_stripped) {
    // begin and end close in on each other and cannot cross. If the left loop strips the whole
    // text, begin equals end, the right loop does not run and the result is empty.
    std::size_t begin = 0, end = text.size();
    if (left)
        while (begin < end) {
            std::size_t next = begin;
            if (!is_stripped(utf8_next(text, next))) break;
            begin = next;
        }
    if (right)
        while (end > begin) {
            // There is no backward decoder, so the start of the last code point is found first and
            // then read forwards. end moves only once the code point is known to be stripped.
            const std::size_t prev = utf8_prev(text, end);
            std::size_t probe = prev;
            if (!is_stripped(utf8_next(text, probe))) break;
            end = prev;
        }
    return make_str(text.substr(begin, end - begin));
}

// The argument is a set of code points, not a prefix or suffix: 'xyabyx' stripped of 'xy' gives
// 'ab'. An empty one strips nothing.
ValueResult strip_method(std::string_view text, Args args, bool left, bool right) {
    if (args.empty())
        return strip_where(text, left, right, [](char32_t c) {
            return c < 0x80 ? c == ' ' || (c >= 0x09 && c <= 0x0D) : uni_is_white_space(c);
        });
    TN_TRY(auto chars, str_arg_view(args, 0));
    // Decoded once so that whole code points are compared. A byte-wise test could cut a multi-byte
    // character in two.
    const std::u32string set = utf8_decode(chars);
    return strip_where(text, left, right, [&](char32_t c) { return set.find(c) != std::u32string::npos; });
}

ValueResult str_strip(std::string_view text, Args args) {
    return strip_method(text, args, true, true);
}
ValueResult str_lstrip(std::string_view text, Args args) {
    return strip_method(text, args, true, false);
}
ValueResult str_rstrip(std::string_view text, Args args) {
    return strip_method(text, args, false, true);
}

// ---- case

ValueResult str_upper(std::string_view text, Args) {
    return make_str(uni_upper(text));
}
ValueResult str_lower(std::string_view text, Args) {
    return make_str(uni_lower(text));
}

// Words are cut at U+0020 only, so every space stays where it was and
// 'x-ray' gives 'X-ray'.
ValueResult str_title(std::string_view text, Args) {
    std::string out;
    out.reserve(text.size());
    std::size_t begin = 0;
    while (true) {
        // When no space is left, find returns npos, the largest size_t, and min turns that into
        // the end of the text.
        const std::size_t space = std::min(text.find(' ', begin), text.size());
        const std::string_view word = text.substr(begin, space - begin);
        // Empty words arise at the ends and between neighbouring spaces. They must be skipped,
        // because utf8_next would have no code point to read.
        if (!word.empty()) {
            std::size_t first_end = 0;
            // The word is cut after its first code point, not its first byte, so an accented first
            // letter reaches uni_upper whole.
            utf8_next(word, first_end);
            out += uni_upper(word.substr(0, first_end));
            out += uni_lower(word.substr(first_end));
        }
        // A trailing space is kept: it is added below, then one more round finds an empty word at
        // the end and stops here.
        if (space == text.size()) break;
        out += ' ';
        begin = space + 1;
    }
    return make_str(out);
}

// ---- replace

// How many replacements a replace makes: at most max_count when that is not negative.
std::uint64_t replacement_count(std::string_view text, std::string_view old_text, std::int64_t max_count) {
    // An absent limit becomes the largest count, so one comparison serves both cases. A limit of 0
    // gives no replacements.
    const auto limit = max_count < 0 ? UINT64_MAX : static_cast<std::uint64_t>(max_count);
    // An empty text to replace fits before each code point and at the end: 'ab' has 2 + 1 = 3
    // places.
    if (old_text.empty()) return std::min<std::uint64_t>(utf8_length(text) + 1, limit);
    std::uint64_t n = 0;
    // Steps over whole matches just as str_replace does. The two must agree, or the size check
    // would measure a different result.
    for (std::size_t at = find_bytes(text, old_text); at != std::string_view::npos && n < limit;
         at = find_bytes(text, old_text, at + old_text.size()))
        ++n;
    return n;
}

// A replace that lengthens the text is sized before it is built, so that a
// result beyond the bound is refused without the work of making it.
Result<void, RuntimeError> replace_fits(std::string_view text, std::string_view old_text,
                                        std::string_view new_text, std::int64_t max_count) {
    // Without growth per replacement the result cannot be longer than the text, so the counting is
    // skipped. The test also keeps the unsigned subtraction below from wrapping.
    if (new_text.size() <= old_text.size()) return {};
    // Replacing 'a' with 'bbb' in 'aXa' makes 2 replacements of 2 extra bytes on top of 3, which
    // is 7, the length of 'bbbXbbb'.
    return output_check(replacement_count(text, old_text, max_count), new_text.size() - old_text.size(),
                        text.size());
}

ValueResult str_replace(std::string_view text, Args args) {
    TN_TRY(auto old_text, str_arg_view(args, 0));
    TN_TRY(auto new_text, str_arg_view(args, 1));
    TN_TRY(const std::int64_t max_count, int_arg_or(args, 2, -1));
    TN_TRY(replace_fits(text, old_text, new_text, max_count));
    std::int64_t done = 0;
    auto may_replace = [&] { return max_count < 0 || done < max_count; };
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // 'ab' with '-' gives '-a-b-'. A limit of 2 leaves out the last one and gives '-a-b'; a limit
    // of 1 gives '-ab', the rest being copied below. Taken on its own because a find for an empty
    // text would not advance.
    if (old_text.empty()) {
        // new goes before every code point and at the end.
        while (pos < text.size() && may_replace()) {
            out += new_text;
            ++done;
            const std::size_t begin = pos;
            utf8_next(text, pos);
            out += text.substr(begin, pos - begin);
        }
        if (may_replace()) out += new_text;
        out += text.substr(pos);
        return make_str(out);
    }
    for (std::size_t at = find_bytes(text, old_text); at != std::string_view::npos && may_replace();
         at = find_bytes(text, old_text, pos)) {
        // pos is the end of the previous match, so this copies the untouched text between two
        // matches. The search runs on text and not on out, so inserted text is not replaced again:
        // 'aaa' with 'aa' to 'b' gives 'ba'.
        out += text.substr(pos, at - pos);
        out += new_text;
        ++done;
        pos = at + old_text.size();
    }
    out += text.substr(pos);
    return make_str(out);
}

// ---- padding

Result<std::int64_t, RuntimeError> width_arg(Args args, std::string_view missing_message) {
    // The caller supplies the message for a missing width, so zfill and the justifying methods
    // report it in their own words.
    if (args.empty()) return tn::unexpected(type_error(missing_message));
    return value_to_i64(args[0]);
}

ValueResult padded(std::string_view text, std::size_t left, std::size_t right, std::string_view fill) {
    TN_TRY(output_check(left, fill.size(), text.size()));
    // The second check counts the left padding as already there, so the bound holds for the
    // finished text. The product is formed after the first check has passed.
    TN_TRY(output_check(right, fill.size(), text.size() + left * fill.size()));
    std::string out;
    out.reserve(text.size() + (left + right) * fill.size());
    for (std::size_t i = 0; i < left; ++i) out += fill;
    out += text;
    for (std::size_t i = 0; i < right; ++i) out += fill;
    return make_str(out);
}

ValueResult str_zfill(std::string_view text, Args args) {
    TN_TRY(auto width, width_arg(args, "zfill"));
    const std::size_t n = utf8_length(text);
    // Compared as signed numbers, so a negative width returns the text unchanged and does not
    // reach the conversion to size_t below.
    if (width <= static_cast<std::int64_t>(n)) return make_str(text);
    const auto pad = static_cast<std::size_t>(width) - n;
    TN_TRY(output_check(pad, 1, text.size()));
    // A leading sign stays in front of the zeros: '-42' to width 5 gives '-0042'. An empty text
    // has no sign and becomes zeros alone.
    const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    std::string out;
    out.reserve(text.size() + pad);
    out += text.substr(0, sign);
    out.append(pad, '0');
    out += text.substr(sign);
    return make_str(out);
}

// Names the side the text goes to; the padding goes to the other one, or to both for Center.
enum class Justify { Left, Right, Center };

ValueResult justify(std::string_view text, Args args, Justify how) {
    TN_TRY(auto width, width_arg(args, "width"));
    std::string_view fill = " ";
    if (args.size() > 1) {
        TN_TRY(auto given, str_arg_view(args, 1));
        // Only the first code point of a longer fill is used, so that one fill is one unit of
        // width. An empty fill leaves the space in place.
        if (!given.empty()) fill = given.substr(0, utf8_offset_of_char(given, 1));
    }
    const std::size_t n = utf8_length(text);
    if (width <= static_cast<std::int64_t>(n)) return make_str(text);
    const auto pad = static_cast<std::size_t>(width) - n;
    std::size_t left = 0;
    switch (how) {
        case Justify::Left: left = 0; break;
        case Justify::Right: left = pad; break;
        // When the padding is odd, the spare fill goes left if the width is odd too. 'ab' to width
        // 5 has a pad of 3 and gets 2 left and 1 right; 'abc' to width 6 also has a pad of 3 but
        // gets 1 left and 2 right.
        case Justify::Center: left = pad / 2 + (pad & static_cast<std::size_t>(width) & 1); break;
    }
    return padded(text, left, pad - left, fill);
}

ValueResult str_ljust(std::string_view text, Args args) {
    return justify(text, args, Justify::Left);
}
ValueResult str_rjust(std::string_view text, Args args) {
    return justify(text, args, Justify::Right);
}
ValueResult str_center(std::string_view text, Args args) {
    return justify(text, args, Justify::Center);
}

// ---- predicates

template <class Pred>
bool every_code_point(std::string_view text, Pred pred) {
    // utf8_next moves pos on, which is why the loop has no step of its own. An empty text gives
    // true, so callers that want false must test for it.
    for (std::size_t pos = 0; pos < text.size();)
        if (!pred(utf8_next(text, pos))) return false;
    return true;
}

// Bytes can be tested directly, as the bytes of a multi-byte code point all lie outside '0' to
// '9'.
ValueResult str_isdigit(std::string_view text, Args) {
    return RuntimeValue::boolean(!text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
        return ch >= '0' && ch <= '9';
    }));
}

ValueResult str_isascii(std::string_view text, Args) {
    return RuntimeValue::boolean(ascii_only(text));
}

ValueResult str_isalpha(std::string_view text, Args) {
    return RuntimeValue::boolean(!text.empty() && every_code_point(text, uni_is_alphabetic));
}

ValueResult str_isspace(std::string_view text, Args) {
    return RuntimeValue::boolean(!text.empty() && every_code_point(text, uni_is_white_space));
}

// Some alphabetic code point and none of the opposite case: '中'.isupper() is true.
bool has_case(std::string_view text, bool (*opposite)(char32_t)) {
    bool alphabetic = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = utf8_next(text, pos);
        // With uni_is_lower as the opposite, 'Ab' fails at the 'b' and 'A1' passes. '12' also
        // gives false, but only at the end, as nothing in it is alphabetic.
        if (opposite(c)) return false;
        alphabetic = alphabetic || uni_is_alphabetic(c);
    }
    return alphabetic;
}

// Passes the test for the other case: a text is upper when no lower-case code point is found in
// it.
ValueResult str_isupper(std::string_view text, Args) {
    return RuntimeValue::boolean(has_case(text, uni_is_lower));
}
ValueResult str_islower(std::string_view text, Args) {
    return RuntimeValue::boolean(has_case(text, uni_is_upper));
}

// Last: the methods by Python name; translate is served by call_method itself.
constexpr StrMethodEntry str_methods[] = {
    {"join", str_join},       {"upper", str_upper},     {"lower", str_lower},     {"title", str_title},
    {"strip", str_strip},     {"split", str_split},     {"zfill", str_zfill},     {"ljust", str_ljust},
    {"rjust", str_rjust},     {"lstrip", str_lstrip},   {"rstrip", str_rstrip},   {"center", str_center},
    {"replace", str_replace}, {"isdigit", str_isdigit}, {"isascii", str_isascii}, {"isalpha", str_isalpha},
    {"isupper", str_isupper}, {"islower", str_islower}, {"isspace", str_isspace},
};

// The methods that take code-point positions reach the text's kept measure through the value.
using StrPositionMethod = ValueResult (*)(const RuntimeValue& s, Args args);
struct StrPositionEntry {
    std::string_view name;
    StrPositionMethod run;
};
constexpr StrPositionEntry str_position_methods[] = {
    {"find", str_find}, {"index", str_index}, {"count", str_count}, {"endswith", str_endswith}};

}  // namespace

// Copies the text, so the result does not depend on the lifetime of args.
Result<std::string, RuntimeError> str_method_arg(std::span<const RuntimeValue> args, std::size_t i) {
    TN_TRY(auto view, str_arg_view(args, i));
    return std::string(view);
}

Result<std::optional<StrSearchRange>, RuntimeError> str_start_slice(const RuntimeValue& s,
                                                                    std::span<const RuntimeValue> args) {
    const std::string_view text = str_view(s);
    const std::size_t n = str_length(s);
    std::size_t start = 0, end = n;
    // An explicit None counts as an absent bound, so a caller can give an end without a start.
    if (args.size() > 1 && !args[1].is(ValueKind::None)) {
        // The cap of n + 1 keeps a start past the end distinguishable from one at the end: an
        // empty substring is found in 'abc' from 3, but not from 4.
        TN_TRY(auto first, slice_bound(args[1], n, n + 1));
        start = first;
    }
    if (args.size() > 2 && !args[2].is(ValueKind::None)) {
        TN_TRY(auto last, slice_bound(args[2], n, n));
        end = last;
    }
    // Only start > end fails. Equal bounds give an empty slice, in which an empty substring is
    // still found.
    if (start > end) return std::optional<StrSearchRange>();
    // Here start <= end <= n holds, so both offsets lie inside the text and stop - begin cannot
    // wrap.
    const std::size_t begin = str_byte_offset(s, start);
    const std::size_t stop = str_byte_offset(s, end);
    return std::optional<StrSearchRange>(StrSearchRange{start, text.substr(begin, stop - begin)});
}

ValueResult str_method(const RuntimeValue& s, std::string_view name, std::span<const RuntimeValue> args) {
    // These methods are tried first because they need the value and not just its text. No name
    // stands in both tables, so the order does not change which method runs.
    for (const StrPositionEntry& e : str_position_methods)
        if (e.name == name) return e.run(s, args);
    const std::string_view text = str_view(s);
    for (const StrMethodEntry& e : str_methods)
        if (e.name == name) return e.run(text, args);
    // Names str in the message, unlike no_such_method: an unknown foo gives "str.foo".
    std::string message = "str.";
    message += name;
    return tn::unexpected(RuntimeError::unsupported(std::move(message)));
}

}  // namespace tn
