// The engine under the re module: PCRE2 programs in UTF mode with Unicode
// classes, run under a step budget so that a runaway pattern stops with an
// error instead of hanging. CompiledPattern is the payload of a re.Pattern
// value. pcre2.h itself is included only by re_program.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pyre/re_api.hpp"
#include "tn/runtime_value.hpp"

struct pcre2_real_code_8;

namespace tn {

inline constexpr std::uint32_t re_step_budget = 1'000'000;       // backtracking steps per search
inline constexpr std::uint32_t re_heap_budget_kib = 128 * 1024;  // backtracking memory per search

struct GroupName {
    std::string name;
    std::size_t number;
};
// Shared and immutable; null when no group has a name, so most matches copy nothing.
using GroupNames = std::shared_ptr<const std::vector<GroupName>>;

// Where a program is tied down: None searches, Start matches only at the
// start offset, Both also only up to the end of the subject.
enum class Anchoring : std::uint8_t { None, Start, Both };

// What a walk over one subject knows of its UTF-8 from its first search on:
// a valid subject is checked once, an invalid one goes to the tolerant program.
enum class SubjectCheck : std::uint8_t { Unchecked, Valid, Invalid };

class RegexProgram {
  public:
    // The error is the engine's description of what it refused.
    static Result<RegexProgram, std::string> compile(std::string_view text, Anchoring anchoring);

    RegexProgram() = default;
    RegexProgram(RegexProgram&& o) noexcept : code_(o.code_), tolerant_(o.tolerant_), has_jit_(o.has_jit_) {
        o.code_ = nullptr;
        o.tolerant_ = nullptr;
    }
    RegexProgram& operator=(RegexProgram&& o) noexcept;
    RegexProgram(const RegexProgram&) = delete;
    RegexProgram& operator=(const RegexProgram&) = delete;
    ~RegexProgram();

    std::size_t capture_count() const;           // group 0 not counted
    std::vector<GroupName> group_names() const;  // ascending group number

    // One search of subject from the byte offset start (a match begins there or
    // later). On true, spans (capture_count() + 1 entries) hold the groups.
    Result<bool, RuntimeError> find(std::string_view subject, std::size_t start,
                                    std::span<ByteSpan> spans) const;
    // The same for a walk of searches over one subject at start offsets that
    // never decrease; check carries what the first search learnt to the next.
    Result<bool, RuntimeError> find(std::string_view subject, std::size_t start, std::span<ByteSpan> spans,
                                    SubjectCheck& check) const;

  private:
    pcre2_real_code_8* code_ = nullptr;      // for UTF-8 subjects
    pcre2_real_code_8* tolerant_ = nullptr;  // for subjects with bytes that are not UTF-8
    bool has_jit_ = false;
};

struct CompiledPattern {
    RegexProgram search;
    RegexProgram match;      // anchored at the start offset
    RegexProgram fullmatch;  // anchored at the start offset and at the end of the subject
    GroupNames group_names;
    std::int64_t flags = 0;
    std::size_t group_count = 0;
};

// Translates and compiles without the cache (re_compile caches what this builds).
Result<std::unique_ptr<CompiledPattern>, RuntimeError> compiled_pattern_build(std::string_view pattern,
                                                                              std::int64_t flags);

// A pattern argument's program and the value that keeps it alive: a re.Pattern,
// or a str compiled with flags 0; anything else is Type "a str is required".
struct PatternRef {
    RuntimeValue value;
    const CompiledPattern* program;
    const CompiledPattern* operator->() const noexcept { return program; }
    const CompiledPattern& operator*() const noexcept { return *program; }
};
Result<PatternRef, RuntimeError> pattern_ref(const RuntimeValue& pattern);

// This thread's choice of JIT code (on by default). Both give the same results;
// when the JIT code runs out of budget the interpreter decides.
void re_set_jit_enabled(bool enabled) noexcept;

}  // namespace tn
