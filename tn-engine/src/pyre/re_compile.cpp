// re_compile: Python flags and pattern to the three programs of a
// CompiledPattern, boxed as a re.Pattern value and kept in the thread's cache.
// The anchored programs are tied down by engine options rather than by
// wrapping the text, so a verbose pattern that ends in a comment still
// compiles alike in all three and they number their groups alike.
#include <fmt/format.h>

#include "py/boxes.hpp"
#include "pyre/pattern_cache.hpp"
#include "pyre/re_api.hpp"
#include "pyre/re_program.hpp"
#include "pyre/re_translate.hpp"

namespace tn {
namespace {

constexpr std::int64_t accepted_flags = re_ignorecase | re_multiline | re_dotall | re_verbose;

std::string flags_prefix(std::int64_t flags) {
    if (flags == 0) return {};
    std::string prefix = "(?";
    if (flags & re_ignorecase) prefix += 'i';
    if (flags & re_multiline) prefix += 'm';
    if (flags & re_dotall) prefix += 's';
    if (flags & re_verbose) prefix += 'x';
    prefix += ')';
    return prefix;
}

RuntimeError engine_refusal(std::string description) {
    return RuntimeError::other("re.error: " + std::move(description));
}

Result<RegexProgram, RuntimeError> compile_program(std::string_view text, Anchoring anchoring) {
    auto program = RegexProgram::compile(text, anchoring);
    if (!program) return tn::unexpected(engine_refusal(std::move(program.error())));
    return std::move(*program);
}

// The three programs of one engine text; the search program's groups are the pattern's.
Result<std::unique_ptr<CompiledPattern>, RuntimeError> build_programs(std::string_view text,
                                                                      std::int64_t flags) {
    TN_TRY(auto search, compile_program(text, Anchoring::None));
    TN_TRY(auto match, compile_program(text, Anchoring::Start));
    TN_TRY(auto fullmatch, compile_program(text, Anchoring::Both));
    auto compiled = std::make_unique<CompiledPattern>();
    compiled->group_count = search.capture_count();
    auto names = search.group_names();
    if (!names.empty())
        compiled->group_names = std::make_shared<const std::vector<GroupName>>(std::move(names));
    compiled->search = std::move(search);
    compiled->match = std::move(match);
    compiled->fullmatch = std::move(fullmatch);
    compiled->flags = flags;
    return compiled;
}

}  // namespace

Result<std::unique_ptr<CompiledPattern>, RuntimeError> compiled_pattern_build(std::string_view pattern,
                                                                              std::int64_t flags) {
    if ((flags & ~accepted_flags) != 0)
        return tn::unexpected(RuntimeError::unsupported(fmt::format("re flags {}", flags)));
    TN_TRY(auto translated, re_translate(pattern, (flags & re_multiline) != 0, (flags & re_verbose) != 0,
                                         (flags & re_ignorecase) != 0));
    return build_programs(flags_prefix(flags) + translated, flags);
}

void compiled_pattern_release(CompiledPattern* pattern) noexcept {
    delete pattern;
}

ValueResult re_compile(std::string_view pattern, std::int64_t flags) {
    if (const RuntimeValue* cached = pattern_cache_find(pattern, flags)) return *cached;
    TN_TRY(auto compiled, compiled_pattern_build(pattern, flags));
    auto* box = new PatternBox(std::string(pattern));
    RuntimeValue value = RuntimeValue::adopt_box(box);
    box->compiled = compiled.release();
    pattern_cache_insert(pattern, flags, value);
    return value;
}

Result<PatternRef, RuntimeError> pattern_ref(const RuntimeValue& pattern) {
    if (pattern.is(ValueKind::Pattern)) {
        if (const CompiledPattern* program = value_pattern(pattern).compiled)
            return PatternRef{pattern, program};
        // A Pattern boxed outside this module carries only its text.
        return pattern_ref(make_str(value_pattern(pattern).source));
    }
    if (!pattern.is(ValueKind::Str)) return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    TN_TRY(auto compiled, re_compile(str_view(pattern), 0));
    const CompiledPattern* program = value_pattern(compiled).compiled;
    return PatternRef{std::move(compiled), program};
}

}  // namespace tn
