// Python's re module on the runtime's values: patterns in Python syntax are
// translated, compiled once per thread (PCRE2 in UTF mode behind this header)
// and run with Python's semantics. Positions that reach callers count code
// points; CaptureList spans are byte offsets into the searched UTF-8 text.
// A pattern argument is a re.Pattern value (a str is compiled with flags 0).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/runtime_value.hpp"

namespace tn {

// Python's flag values; any other bit is refused.
inline constexpr std::int64_t re_ignorecase = 2;
inline constexpr std::int64_t re_multiline = 8;
inline constexpr std::int64_t re_dotall = 16;
inline constexpr std::int64_t re_verbose = 64;

// Byte offsets of one group; both npos when the group did not take part.
struct ByteSpan {
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t start = npos;
    std::size_t end = npos;
    bool took_part() const noexcept { return start != npos; }
};

// Every match of a pattern over a text, each as group_count + 1 spans (group 0 first).
struct CaptureList {
    std::size_t spans_per_match = 1;
    std::vector<ByteSpan> spans;
    std::size_t size() const noexcept { return spans.size() / spans_per_match; }
    bool empty() const noexcept { return spans.empty(); }
    std::span<const ByteSpan> operator[](std::size_t i) const noexcept {
        return std::span<const ByteSpan>(spans).subspan(i * spans_per_match, spans_per_match);
    }
};

// Compiling: a re.Pattern value sharing the thread's cached program.
ValueResult re_compile(std::string_view pattern, std::int64_t flags);

// The re module by function name: "compile", "search", "match", "fullmatch",
// "findall", "split", "sub". pattern_or_text is a re.Pattern (flags ignored) or a str.
ValueResult re_compile_value(std::string_view name, const RuntimeValue& pattern_or_text,
                             std::span<const RuntimeValue> args, std::int64_t flags = 0);

// The functions of a re.Pattern by name (the method dispatcher sends tag 13 here).
ValueResult re_call(const RuntimeValue& pattern, std::string_view name, std::span<const RuntimeValue> args);
ValueResult pattern_method(const RuntimeValue& pattern, std::string_view name,
                           std::span<const RuntimeValue> args);

// Matching. mode is "search", "match" or "fullmatch"; the result is a re.Match or None.
ValueResult pattern_match(const RuntimeValue& pattern, std::string_view mode, const RuntimeValue& text,
                          std::int64_t pos = 0, std::optional<std::int64_t> endpos = std::nullopt);
ValueResult re_findall(const RuntimeValue& pattern, const RuntimeValue& text, std::int64_t pos = 0,
                       std::optional<std::int64_t> endpos = std::nullopt);
// All matches over the whole text; an empty match right after the previous match is dropped.
Result<CaptureList, RuntimeError> re_find_captures(const RuntimeValue& pattern, std::string_view text);

// Substitution (repl a str template or a function of one re.Match) and splitting;
// count and maxsplit of 0 or below mean no limit.
ValueResult re_sub(const RuntimeValue& pattern, const RuntimeValue& repl, const RuntimeValue& text,
                   std::int64_t count = 0);
ValueResult re_split(const RuntimeValue& pattern, const RuntimeValue& text, std::int64_t maxsplit = 0);

// re.Match values (the dispatcher sends tag 14 here; match_group is also m[key]).
ValueResult match_method(const RuntimeValue& match, std::string_view name,
                         std::span<const RuntimeValue> args);
ValueResult match_group(const RuntimeValue& match, const RuntimeValue& key);  // Index error for a bad key

// Code-point pos and endpos, clamped to the text, as byte offsets.
std::pair<std::size_t, std::size_t> char_positions_to_bytes(const RuntimeValue& text, std::int64_t pos,
                                                            std::optional<std::int64_t> endpos);

}  // namespace tn
