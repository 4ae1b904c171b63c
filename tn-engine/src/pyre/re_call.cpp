// The re module's functions by name and a re.Pattern's methods: the argument
// rules, then the matching, findall, sub and split entries.
#include "py/boxes.hpp"
#include "pyre/re_api.hpp"

namespace tn {
namespace {

enum class PatternFunction : std::uint8_t { Search, Match, Fullmatch, Findall, Split, Sub };

// "compile" is not among these names; re_compile_value answers it before coming here.
std::optional<PatternFunction> find_function(std::string_view name) {
    if (name == "search") return PatternFunction::Search;
    if (name == "match") return PatternFunction::Match;
    if (name == "fullmatch") return PatternFunction::Fullmatch;
    if (name == "findall") return PatternFunction::Findall;
    if (name == "split") return PatternFunction::Split;
    if (name == "sub") return PatternFunction::Sub;
    return std::nullopt;
}

// An optional integer argument: absent gives the default.
Result<std::int64_t, RuntimeError> int_arg(std::span<const RuntimeValue> args, std::size_t i) {
    // Zero suits each use: pos 0 is the start of the text, and a maxsplit or count of 0 means no
    // limit.
    if (i >= args.size()) return 0;
    return value_to_i64(args[i]);
}

// endpos is the third argument when it is there and not None; later ones are ignored.
Result<std::optional<std::int64_t>, RuntimeError> endpos_arg(std::span<const RuntimeValue> args) {
    // The size test guards args[2]. An empty optional means the end of the text.
    if (args.size() < 3 || args[2].is(ValueKind::None)) return std::optional<std::int64_t>();
    TN_TRY(auto endpos, value_to_i64(args[2]));
    return std::optional<std::int64_t>(endpos);
}

// Arguments are text, pos, endpos. re_call has already checked that args[0] exists and is a str.
ValueResult call_search_family(const RuntimeValue& pattern, PatternFunction fn, std::string_view name,
                               std::span<const RuntimeValue> args) {
    TN_TRY(auto pos, int_arg(args, 1));
    TN_TRY(auto endpos, endpos_arg(args));
    if (fn == PatternFunction::Findall) return re_findall(pattern, args[0], pos, endpos);
    // The name doubles as the mode; with findall handled above, it can only be "search", "match"
    // or "fullmatch".
    return pattern_match(pattern, name, args[0], pos, endpos);
}

}  // namespace

// Checks run in a fixed order: unknown name, missing text, text that is not a str, and only then
// the optional integers. The first failure decides the error.
ValueResult re_call(const RuntimeValue& pattern, std::string_view name, std::span<const RuntimeValue> args) {
    const auto fn = find_function(name);
    if (!fn) return tn::unexpected(RuntimeError::unsupported("re." + std::string(name)));
    // sub takes the replacement first, so its text is the second argument. With only a replacement
    // given, the size 1 is not above index 1 and the call is a type error.
    const std::size_t text_index = *fn == PatternFunction::Sub ? 1 : 0;
    if (args.size() <= text_index) return tn::unexpected(RuntimeError::type(std::string(name) + "()"));
    if (!args[text_index].is(ValueKind::Str))
        return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    switch (*fn) {
        case PatternFunction::Search:
        case PatternFunction::Match:
        case PatternFunction::Fullmatch:
        case PatternFunction::Findall: return call_search_family(pattern, *fn, name, args);
        case PatternFunction::Split: {
            TN_TRY(auto maxsplit, int_arg(args, 1));
            return re_split(pattern, args[0], maxsplit);
        }
        case PatternFunction::Sub: {
            // The count follows replacement and text, hence index 2, where split has its limit at
            // index 1.
            TN_TRY(auto count, int_arg(args, 2));
            return re_sub(pattern, args[0], args[1], count);
        }
    }
    throw Panic("re_call: invalid PatternFunction");
}

// A method call and a module function share one path, so both apply the same argument rules;
// "compile" as a method is unsupported.
ValueResult pattern_method(const RuntimeValue& pattern, std::string_view name,
                           std::span<const RuntimeValue> args) {
    return re_call(pattern, name, args);
}

ValueResult re_compile_value(std::string_view name, const RuntimeValue& pattern_or_text,
                             std::span<const RuntimeValue> args, std::int64_t flags) {
    // Starts as the given value, so a re.Pattern passes through untouched and only a str is
    // replaced by its compiled form.
    ValueResult pattern = pattern_or_text;
    if (pattern_or_text.is(ValueKind::Str))
        pattern = re_compile(str_view(pattern_or_text), flags);
    else if (!pattern_or_text.is(ValueKind::Pattern))
        return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    // A pattern that fails to compile is reported before the function name is examined, so its
    // error hides an unknown name.
    if (!pattern) return pattern;
    // Any args are left unread here.
    if (name == "compile") return pattern;
    return re_call(*pattern, name, args);
}

}  // namespace tn
