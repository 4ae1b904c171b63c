// Running a compiled pattern: search, match and fullmatch from code-point
// positions, the rule of successive matches (re_find_captures, findall), and
// the re.Match values they build.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "py/boxes.hpp"
#include "py/unicode_props.hpp"
#include "pyre/re_api.hpp"
#include "pyre/re_match_record.hpp"
#include "pyre/re_program.hpp"
#include "pyre/successive_matches.hpp"

namespace tn {
namespace {

static_assert(sizeof(MatchRecord) % alignof(ByteSpan) == 0, "the spans follow the record");
static_assert(sizeof(MatchBox) % alignof(MatchRecord) == 0, "the record follows the box");

// In well-formed UTF-8 each code point has exactly one byte that is not a continuation byte.
std::size_t well_formed_length(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::ranges::count_if(utf8, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Past the code point at offset, as utf8_next steps (one byte past the end).
std::size_t next_char_end(std::string_view s, std::size_t offset) {
    if (offset >= s.size() || static_cast<unsigned char>(s[offset]) < 0x80) return offset + 1;
    utf8_next(s, offset);
    return offset;
}

// Through the text's kept measure, so that a search from near the end of a long text starts at once.
std::size_t clamped_offset(const RuntimeValue& s, std::int64_t pos) {
    return pos <= 0 ? 0 : str_byte_offset(s, static_cast<std::size_t>(pos));
}

enum class MatchMode : std::uint8_t { Search, Match, Fullmatch };

Result<MatchMode, RuntimeError> read_mode(std::string_view mode) {
    if (mode == "search") return MatchMode::Search;
    if (mode == "match") return MatchMode::Match;
    if (mode == "fullmatch") return MatchMode::Fullmatch;
    return tn::unexpected(RuntimeError::unsupported("re." + std::string(mode)));
}

const RegexProgram& program_for(const CompiledPattern& p, MatchMode mode) {
    switch (mode) {
        case MatchMode::Search: return p.search;
        case MatchMode::Match: return p.match;
        case MatchMode::Fullmatch: return p.fullmatch;
    }
    throw Panic("program_for: invalid MatchMode");
}

RuntimeValue group_text_or_empty(std::string_view text, ByteSpan s) {
    if (!s.took_part()) return make_str({});
    return make_str(text.substr(s.start, s.end - s.start));
}

// One findall element: the whole match, group 1, or a tuple of groups 1..n.
RuntimeValue findall_item(std::string_view text, std::span<const ByteSpan> spans) {
    if (spans.size() == 1) return group_text_or_empty(text, spans[0]);
    if (spans.size() == 2) return group_text_or_empty(text, spans[1]);
    std::vector<RuntimeValue> groups;
    groups.reserve(spans.size() - 1);
    for (std::size_t g = 1; g < spans.size(); ++g) groups.push_back(group_text_or_empty(text, spans[g]));
    return make_tuple(std::move(groups));
}

}  // namespace

MatchCursor::MatchCursor(const CompiledPattern& pattern, std::string_view subject, std::size_t start,
                         bool drop_repeated_empty)
    : pattern_(pattern),
      subject_(subject),
      offset_(start),
      drop_repeated_empty_(drop_repeated_empty),
      buffer_(pattern.group_count + 1) {}

Result<bool, RuntimeError> MatchCursor::next() {
    const std::span<ByteSpan> spans = buffer_.spans();
    while (offset_ <= subject_.size()) {
        auto found = pattern_.search.find(subject_, offset_, spans, check_);
        if (!found || !*found) return found;
        const ByteSpan whole = spans[0];
        const bool empty = whole.start == whole.end;
        offset_ = empty ? next_char_end(subject_, whole.end) : whole.end;
        if (empty && drop_repeated_empty_ && whole.end == previous_end_) continue;
        previous_end_ = whole.end;
        return true;
    }
    return false;
}

void match_box_release(MatchBox* box) noexcept {
    if (box->record) box->record->~MatchRecord();
    box->~MatchBox();
    ::operator delete(box);
}

RuntimeValue make_match_value(const RuntimeValue& text, const GroupNames& names,
                              std::span<const ByteSpan> spans, bool valid_utf8, TextPoint from) {
    // One block for the box, its record and the record's spans, in that order.
    void* memory = ::operator new(sizeof(MatchBox) + sizeof(MatchRecord) + spans.size() * sizeof(ByteSpan));
    auto* box = new (memory) MatchBox();
    RuntimeValue value = RuntimeValue::adopt_box(box);
    const std::string_view subject = str_view(text);
    const ByteSpan whole = spans[0];
    const std::string_view matched = subject.substr(whole.start, whole.end - whole.start);
    // Up to a block of the measure past a known point, counting is quicker than finding the block.
    const bool counted_from_known =
        valid_utf8 && whole.start >= from.byte && whole.start - from.byte <= str_index_step;
    box->start_chars =
        counted_from_known
            ? from.chars + well_formed_length(subject.substr(from.byte, whole.start - from.byte))
            : str_char_index(text, whole.start);
    // In well-formed text both ends are code-point boundaries, and a short
    // match is counted faster than the text's measure is searched again.
    box->end_chars =
        valid_utf8 ? box->start_chars + well_formed_length(matched) : str_char_index(text, whole.end);
    box->matched.assign(matched);
    auto* record = new (box + 1) MatchRecord{text, names, spans.size()};
    std::uninitialized_copy(spans.begin(), spans.end(), reinterpret_cast<ByteSpan*>(record + 1));
    box->record = record;
    return value;
}

const MatchRecord& value_match_record(const RuntimeValue& match) {
    const MatchRecord* record = value_match(match).record;
    if (!record) throw Panic("a re.Match without its match record");
    return *record;
}

std::pair<std::size_t, std::size_t> char_positions_to_bytes(const RuntimeValue& text, std::int64_t pos,
                                                            std::optional<std::int64_t> endpos) {
    const std::size_t start = clamped_offset(text, pos);
    const std::size_t end = endpos ? clamped_offset(text, *endpos) : str_view(text).size();
    return {start, end};
}

ValueResult pattern_match(const RuntimeValue& pattern, std::string_view mode_name, const RuntimeValue& text,
                          std::int64_t pos, std::optional<std::int64_t> endpos) {
    TN_TRY(auto mode, read_mode(mode_name));
    TN_TRY(auto p, pattern_ref(pattern));
    if (!text.is(ValueKind::Str)) return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    const std::string_view whole_text = str_view(text);
    const auto [start, end] = char_positions_to_bytes(text, pos, endpos);
    if (end < start) return RuntimeValue::none();
    SpanBuffer buffer(p->group_count + 1);
    const std::span<ByteSpan> spans = buffer.spans();
    // The anchored programs tie a match to the start offset, where \A and ^
    // (without MULTILINE) still mean the beginning of the whole text.
    // The text's measure, which the match's positions need anyway, says whether its UTF-8 is
    // well formed: a well-formed text is not checked again by the engine.
    SubjectCheck check = str_is_well_formed(text) ? SubjectCheck::Valid : SubjectCheck::Unchecked;
    TN_TRY(auto found, program_for(*p, mode).find(whole_text.substr(0, end), start, spans, check));
    if (!found) return RuntimeValue::none();
    if (mode != MatchMode::Search && spans[0].start != start) return RuntimeValue::none();  // moved by \K
    const TextPoint from{start, pos <= 0 ? 0 : std::min(static_cast<std::size_t>(pos), str_length(text))};
    return make_match_value(text, p->group_names, spans, check == SubjectCheck::Valid, from);
}

Result<CaptureList, RuntimeError> re_find_captures(const RuntimeValue& pattern, std::string_view text) {
    TN_TRY(auto p, pattern_ref(pattern));
    CaptureList out;
    out.spans_per_match = p->group_count + 1;
    MatchCursor cursor(*p, text, 0, true);
    for (;;) {
        TN_TRY(auto found, cursor.next());
        if (!found) return out;
        const std::span<const ByteSpan> spans = cursor.spans();
        out.spans.insert(out.spans.end(), spans.begin(), spans.end());
    }
}

ValueResult re_findall(const RuntimeValue& pattern, const RuntimeValue& text, std::int64_t pos,
                       std::optional<std::int64_t> endpos) {
    TN_TRY(auto p, pattern_ref(pattern));
    if (!text.is(ValueKind::Str)) return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    const std::string_view whole_text = str_view(text);
    const auto [start, end] = char_positions_to_bytes(text, pos, endpos);
    // A region other than the whole text keeps every empty match; an endpos
    // before pos leaves only the empty stretch at pos.
    const bool whole = start == 0 && end == whole_text.size();
    const std::size_t region_end = std::max(start, end);
    MatchCursor cursor(*p, whole_text.substr(0, region_end), start, whole);
    std::vector<RuntimeValue> items;
    for (;;) {
        TN_TRY(auto found, cursor.next());
        if (!found) break;
        items.push_back(findall_item(whole_text, cursor.spans()));
    }
    return make_list(std::move(items));
}

}  // namespace tn
