// The rule of successive matches, one match at a time: search from the
// offset; a non-empty match moves the offset to its end, an empty one one
// code point further; over the whole text an empty match that ends where the
// previous match ended is dropped. re_find_captures, findall, sub and split
// all walk their matches with it.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "pyre/re_api.hpp"
#include "pyre/re_program.hpp"

namespace tn {

// The group spans of one search; patterns with few groups need no allocation.
class SpanBuffer {
  public:
    explicit SpanBuffer(std::size_t n) : size_(n) {
        if (n > inline_.size()) heap_.resize(n);
    }
    SpanBuffer(const SpanBuffer&) = delete;
    SpanBuffer& operator=(const SpanBuffer&) = delete;
    std::span<ByteSpan> spans() noexcept {
        return {size_ > inline_.size() ? heap_.data() : inline_.data(), size_};
    }

  private:
    std::array<ByteSpan, 8> inline_;
    std::vector<ByteSpan> heap_;
    std::size_t size_;
};

class MatchCursor {
  public:
    // drop_repeated_empty is the whole-text rule; a region of the text keeps every empty match.
    MatchCursor(const CompiledPattern& pattern, std::string_view subject, std::size_t start,
                bool drop_repeated_empty);
    MatchCursor(const MatchCursor&) = delete;
    MatchCursor& operator=(const MatchCursor&) = delete;

    Result<bool, RuntimeError> next();  // true: spans() holds the next match
    std::span<const ByteSpan> spans() noexcept { return buffer_.spans(); }

  private:
    const CompiledPattern& pattern_;
    std::string_view subject_;
    std::size_t offset_;
    std::size_t previous_end_ = ByteSpan::npos;
    bool drop_repeated_empty_;
    SubjectCheck check_ = SubjectCheck::Unchecked;
    SpanBuffer buffer_;
};

}  // namespace tn
