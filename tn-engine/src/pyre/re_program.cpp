// PCRE2 programs: compiling in UTF mode with Unicode classes, JIT code where
// the platform has it, and one search under the step budget. The match
// context and the match data are per thread and reused, so a search
// allocates nothing once the thread has warmed up.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <fmt/format.h>
#include <pcre2.h>

#include <algorithm>
#include <string>

#include "pyre/re_program.hpp"

namespace tn {
namespace {

// Python's str patterns: Unicode \d \w \s \b and case folding, "." stops at
// "\n" only, and with MULTILINE "^" also matches after a final newline.
// \C, which could split a code point, is refused.
constexpr std::uint32_t compile_options =
    PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_BACKSLASH_C;
// The tolerant program, for subjects that are not UTF-8: there invalid bytes
// never match anything instead of failing the search. The engine then checks
// the subject on every call whatever it is told, so it is kept for such subjects.
constexpr std::uint32_t tolerant_options = compile_options | PCRE2_MATCH_INVALID_UTF;

bool is_utf_error(int rc) {
    return (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21) || rc == PCRE2_ERROR_BADUTFOFFSET;
}

std::uint32_t anchoring_options(Anchoring a) {
    switch (a) {
        case Anchoring::None: return 0;
        case Anchoring::Start: return PCRE2_ANCHORED;
        case Anchoring::Both: return PCRE2_ANCHORED | PCRE2_ENDANCHORED;
    }
    throw Panic("anchoring_options: invalid Anchoring");
}

std::string engine_message(int code) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (n < 0) return fmt::format("error {}", code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

bool is_budget_error(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

struct CompileContext {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    CompileContext() {
        if (!context) throw std::bad_alloc();
        pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    }
    ~CompileContext() { pcre2_compile_context_free(context); }
    CompileContext(const CompileContext&) = delete;
    CompileContext& operator=(const CompileContext&) = delete;
};

pcre2_compile_context* compile_context() {
    thread_local CompileContext c;
    return c.context;
}

// The thread's search state: the budgets, the JIT stack and one match data
// block that grows to the largest group count seen.
class SearchState {
  public:
    SearchState() {
        context_ = pcre2_match_context_create(nullptr);
        if (!context_) throw std::bad_alloc();
        pcre2_set_match_limit(context_, re_step_budget);
        pcre2_set_depth_limit(context_, re_step_budget);
        pcre2_set_heap_limit(context_, re_heap_budget_kib);
        jit_stack_ = pcre2_jit_stack_create(32 * 1024, jit_stack_bytes, nullptr);
        if (jit_stack_) pcre2_jit_stack_assign(context_, nullptr, jit_stack_);
    }
    ~SearchState() {
        pcre2_match_data_free(data_);
        pcre2_jit_stack_free(jit_stack_);
        pcre2_match_context_free(context_);
    }
    SearchState(const SearchState&) = delete;
    SearchState& operator=(const SearchState&) = delete;

    pcre2_match_context* context() const { return context_; }
    pcre2_match_data* data(std::size_t pairs) {
        if (pairs > pairs_) {
            pcre2_match_data_free(data_);
            data_ = pcre2_match_data_create(static_cast<std::uint32_t>(pairs), nullptr);
            if (!data_) throw std::bad_alloc();
            pairs_ = pairs;
        }
        return data_;
    }
    // The interpreter keeps its backtracking frames in the match data; after a
    // runaway search give that memory back.
    void drop_data() {
        pcre2_match_data_free(data_);
        data_ = nullptr;
        pairs_ = 0;
    }
    bool jit_enabled = true;

  private:
    static constexpr std::size_t jit_stack_bytes = 8 * 1024 * 1024;
    pcre2_match_context* context_ = nullptr;
    pcre2_jit_stack* jit_stack_ = nullptr;
    pcre2_match_data* data_ = nullptr;
    std::size_t pairs_ = 0;
};

SearchState& search_state() {
    thread_local SearchState s;
    return s;
}

}  // namespace

void re_set_jit_enabled(bool enabled) noexcept {
    search_state().jit_enabled = enabled;
}

Result<RegexProgram, std::string> RegexProgram::compile(std::string_view text, Anchoring anchoring) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    const auto* pattern = reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
    pcre2_code* compiled = pcre2_compile(pattern, text.size(), compile_options | anchoring_options(anchoring),
                                         &code, &offset, compile_context());
    // A look-behind of no single width: python3's words (the engine also takes alternatives of
    // different fixed widths, which the translation refuses before).
    if (!compiled && code == PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH)
        return tn::unexpected(std::string("look-behind requires fixed-width pattern"));
    if (!compiled) return tn::unexpected(engine_message(code));
    RegexProgram program;
    program.code_ = compiled;
    // Without JIT code the interpreter runs the same program; JIT is only speed.
    program.has_jit_ = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
    // The same text compiled a second time: it cannot fail where the first did not.
    program.tolerant_ = pcre2_compile(pattern, text.size(), tolerant_options | anchoring_options(anchoring),
                                      &code, &offset, compile_context());
    if (!program.tolerant_) throw std::bad_alloc();
    return program;
}

RegexProgram& RegexProgram::operator=(RegexProgram&& o) noexcept {
    if (this != &o) {
        pcre2_code_free(code_);
        pcre2_code_free(tolerant_);
        code_ = o.code_;
        tolerant_ = o.tolerant_;
        has_jit_ = o.has_jit_;
        o.code_ = nullptr;
        o.tolerant_ = nullptr;
    }
    return *this;
}

RegexProgram::~RegexProgram() {
    pcre2_code_free(code_);
    pcre2_code_free(tolerant_);
}

std::size_t RegexProgram::capture_count() const {
    std::uint32_t n = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &n);
    return n;
}

std::vector<GroupName> RegexProgram::group_names() const {
    std::uint32_t count = 0;
    std::uint32_t entry_size = 0;
    PCRE2_SPTR table = nullptr;
    pcre2_pattern_info(code_, PCRE2_INFO_NAMECOUNT, &count);
    std::vector<GroupName> names;
    if (count == 0) return names;
    pcre2_pattern_info(code_, PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
    pcre2_pattern_info(code_, PCRE2_INFO_NAMETABLE, &table);
    names.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each entry: the group number in two bytes, high first, then the name and a NUL.
        const PCRE2_UCHAR* entry = table + static_cast<std::size_t>(i) * entry_size;
        const std::size_t number = (static_cast<std::size_t>(entry[0]) << 8) | entry[1];
        names.push_back({std::string(reinterpret_cast<const char*>(entry + 2)), number});
    }
    // The engine orders its table by name; callers want group order.
    std::stable_sort(names.begin(), names.end(),
                     [](const GroupName& a, const GroupName& b) { return a.number < b.number; });
    return names;
}

Result<bool, RuntimeError> RegexProgram::find(std::string_view subject, std::size_t start,
                                              std::span<ByteSpan> spans) const {
    SubjectCheck check = SubjectCheck::Unchecked;
    return find(subject, start, spans, check);
}

Result<bool, RuntimeError> RegexProgram::find(std::string_view subject, std::size_t start,
                                              std::span<ByteSpan> spans, SubjectCheck& check) const {
    SearchState& state = search_state();
    pcre2_match_data* data = state.data(spans.size());
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.empty() ? "" : subject.data());
    int rc = PCRE2_ERROR_NOMATCH;
    if (check != SubjectCheck::Invalid) {
        // The engine checks the UTF-8 from the start offset (less any look-behind) to the end,
        // so after the first call of a walk no later call needs to check again.
        const std::uint32_t utf_check = check == SubjectCheck::Valid ? PCRE2_NO_UTF_CHECK : 0;
        const bool use_jit = has_jit_ && state.jit_enabled;
        // A text known to be well formed goes straight to the JIT code, past the checks of
        // pcre2_match that this call has made already.
        if (use_jit && check == SubjectCheck::Valid)
            rc = pcre2_jit_match(code_, bytes, subject.size(), start, 0, data, state.context());
        else
            rc = pcre2_match(code_, bytes, subject.size(), start, utf_check | (use_jit ? 0 : PCRE2_NO_JIT),
                             data, state.context());
        check = is_utf_error(rc) ? SubjectCheck::Invalid : SubjectCheck::Valid;
        // JIT code counts its budget in its own way; when it runs out, the
        // interpreter decides, so that results never depend on the JIT.
        if (use_jit && is_budget_error(rc))
            rc = pcre2_match(code_, bytes, subject.size(), start, PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT, data,
                             state.context());
    }
    if (check == SubjectCheck::Invalid)
        rc = pcre2_match(tolerant_, bytes, subject.size(), start, PCRE2_NO_JIT, data, state.context());
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) {
        if (is_budget_error(rc)) state.drop_data();
        return tn::unexpected(RuntimeError::other("re.error: " + engine_message(rc)));
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    for (std::size_t g = 0; g < spans.size(); ++g) {
        ByteSpan& s = spans[g];
        s.start = ovector[2 * g];
        s.end = ovector[2 * g + 1];
        if (s.start == PCRE2_UNSET || s.end == PCRE2_UNSET)
            s = ByteSpan{};
        else if (s.end < s.start)  // only \K inside a look-ahead could do this; keep spans well formed
            s.end = s.start;
    }
    return true;
}

}  // namespace tn
