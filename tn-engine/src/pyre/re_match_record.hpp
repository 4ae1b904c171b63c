// The payload of a re.Match value: the byte spans of every group into the
// whole searched text, which it keeps alive, and a copy of the pattern's
// group names (a match holds no reference to its pattern).
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

#include "pyre/re_api.hpp"
#include "pyre/re_program.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// The spans follow the record in the same allocation; only make_match_value builds one.
struct MatchRecord {
    RuntimeValue subject;  // the shared str that was searched, never cut at endpos
    GroupNames group_names;
    std::size_t span_count;  // group_count + 1

    std::span<const ByteSpan> spans() const noexcept {
        return {reinterpret_cast<const ByteSpan*>(this + 1), span_count};
    }
    std::size_t group_count() const noexcept { return span_count - 1; }
    std::string_view subject_text() const noexcept { return str_view(subject); }
};

// A code-point boundary of a text: its byte offset and its code-point position.
struct TextPoint {
    std::size_t byte = 0;
    std::size_t chars = 0;
};

// A new re.Match over the str value text; spans[0] is the whole match.
// valid_utf8: the engine found the text well formed, so that the match's end
// is its start and the code points matched, and a start shortly after `from`
// is counted from there.
RuntimeValue make_match_value(const RuntimeValue& text, const GroupNames& names,
                              std::span<const ByteSpan> spans, bool valid_utf8 = false, TextPoint from = {});
const MatchRecord& value_match_record(const RuntimeValue& match);  // the value must be a re.Match

}  // namespace tn
