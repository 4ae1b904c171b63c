// A re.Match's methods by name and its subscript: groups by number or name,
// their texts, and their positions in code points of the searched text.
#include <algorithm>

#include "py/boxes.hpp"
#include "pyre/re_api.hpp"
#include "pyre/re_match_record.hpp"

namespace tn {
namespace {

// A group number from a key: an int from 0 to group_count, or the name of a
// group (the first with that name); anything else, a bool included, is Index.
Result<std::size_t, RuntimeError> group_number(const MatchRecord& m, const RuntimeValue& key) {
    // The kind test alone settles a bool: it is not ValueKind::Int, so it falls through to the
    // Index error at the end.
    if (key.is(ValueKind::Int)) {
        const std::int64_t n = key.int_value();
        // The upper bound is inclusive because group 0 is the whole match: with two groups, 0, 1
        // and 2 pass while 3 and -1 are refused. Later indexing into spans() relies on this check.
        if (n < 0 || static_cast<std::uint64_t>(n) > m.group_count())
            return tn::unexpected(RuntimeError::index());
        return static_cast<std::size_t>(n);
    }
    // group_names is null when the pattern names no group, so a str key then goes straight to the
    // Index error.
    if (key.is(ValueKind::Str) && m.group_names) {
        const std::string_view name = str_view(key);
        for (const GroupName& g : *m.group_names)
            if (g.name == name) return g.number;
    }
    return tn::unexpected(RuntimeError::index());
}

// The text of one group, or absent when it took no part. Matching (a)|(b) against "b" gives absent
// for group 1 and "b" for group 2. A group that matched nothing at its place gives an empty str,
// not absent. The group number must already be in range.
RuntimeValue group_text(const MatchRecord& m, std::size_t group, const RuntimeValue& absent) {
    const ByteSpan s = m.spans()[group];
    // Must come before the slice: an unset span starts at npos, and substr would throw on it.
    if (!s.took_part()) return absent;
    return make_str(m.subject_text().substr(s.start, s.end - s.start));
}

// Spans hold byte offsets while callers count code points: in "éa" the byte offset 2 becomes index
// 1.
std::int64_t char_index(const MatchRecord& m, std::size_t byte_offset) {
    return static_cast<std::int64_t>(str_char_index(m.subject, byte_offset));
}

// Code-point start and end of a group; -1 and -1 when it did not take part.
std::pair<std::int64_t, std::int64_t> group_position(const RuntimeValue& match, std::size_t group) {
    // The whole match had its positions counted when the match value was built, so they are read
    // from the box; other groups are converted on demand.
    if (group == 0) {
        const MatchBox& box = value_match(match);
        return {static_cast<std::int64_t>(box.start_chars), static_cast<std::int64_t>(box.end_chars)};
    }
    const MatchRecord& m = value_match_record(match);
    const ByteSpan s = m.spans()[group];
    if (!s.took_part()) return {-1, -1};
    return {char_index(m, s.start), char_index(m, s.end)};
}

ValueResult match_groups(const MatchRecord& m, std::span<const RuntimeValue> args) {
    const RuntimeValue absent = args.empty() ? RuntimeValue::none() : args[0];
    std::vector<RuntimeValue> items;
    items.reserve(m.group_count());
    for (std::size_t g = 1; g <= m.group_count(); ++g) items.push_back(group_text(m, g, absent));
    return make_tuple(std::move(items));
}

// Maps each group name to its group's text; a pattern without names gives an empty dict.
ValueResult match_groupdict(const MatchRecord& m, std::span<const RuntimeValue> args) {
    const RuntimeValue absent = args.empty() ? RuntimeValue::none() : args[0];
    std::vector<DictItem> items;
    if (m.group_names) {
        items.reserve(m.group_names->size());
        for (const GroupName& g : *m.group_names) {
            // Only a pattern that allows duplicate names repeats one; the first group keeps it.
            const bool seen = std::any_of(items.begin(), items.end(), [&](const DictItem& item) {
                return str_view(item.first) == g.name;
            });
            // Keeping the first group agrees with group_number, which also stops at the first
            // equal name. If that group took no part, the entry is absent even when a later
            // namesake matched.
            if (!seen) items.emplace_back(make_str(g.name), group_text(m, g.number, absent));
        }
    }
    return make_dict(std::move(items));
}

// One text per key, in key order, repeats included. The first bad key ends the call with its error
// and the texts gathered so far are dropped.
ValueResult match_several_groups(const RuntimeValue& match, std::span<const RuntimeValue> keys) {
    std::vector<RuntimeValue> items;
    items.reserve(keys.size());
    for (const RuntimeValue& key : keys) {
        auto group = match_group(match, key);
        if (!group) return group;
        items.push_back(std::move(*group));
    }
    return make_tuple(std::move(items));
}

enum class PositionPart : std::uint8_t { Start, End, Span };

// Positions of the group named by the first argument, or of the whole match without one. For "a"
// found in "éab", start is 1, end is 2 and span is (1, 2), although the bytes are 2 to 3. A group
// that took no part gives -1.
ValueResult match_position(const RuntimeValue& match, std::span<const RuntimeValue> args, PositionPart part) {
    std::size_t group = 0;
    if (!args.empty()) {
        // The key is validated here because group_position indexes the spans without a check.
        TN_TRY(auto n, group_number(value_match_record(match), args[0]));
        group = n;
    }
    const auto [start, end] = group_position(match, group);
    switch (part) {
        case PositionPart::Start: return RuntimeValue::integer(start);
        case PositionPart::End: return RuntimeValue::integer(end);
        case PositionPart::Span:
            return make_tuple({RuntimeValue::integer(start), RuntimeValue::integer(end)});
    }
    throw Panic("match_position: invalid PositionPart");
}

}  // namespace

// The single-key path, shared with match_several_groups. A valid group that took no part is None,
// which is not an error.
ValueResult match_group(const RuntimeValue& match, const RuntimeValue& key) {
    const MatchRecord& m = value_match_record(match);
    TN_TRY(auto group, group_number(m, key));
    return group_text(m, group, RuntimeValue::none());
}

ValueResult match_method(const RuntimeValue& match, std::string_view name,
                         std::span<const RuntimeValue> args) {
    // Fetched before the name is looked at, so a match without a record panics whatever the
    // method.
    const MatchRecord& m = value_match_record(match);
    if (name == "group") {
        if (args.empty()) return group_text(m, 0, RuntimeValue::none());
        // One key gives the bare value; two or more give a tuple.
        if (args.size() == 1) return match_group(match, args[0]);
        return match_several_groups(match, args);
    }
    if (name == "groups") return match_groups(m, args);
    if (name == "groupdict") return match_groupdict(m, args);
    if (name == "start") return match_position(match, args, PositionPart::Start);
    if (name == "end") return match_position(match, args, PositionPart::End);
    if (name == "span") return match_position(match, args, PositionPart::Span);
    return tn::unexpected(RuntimeError::unsupported("Match." + std::string(name)));
}

}  // namespace tn
