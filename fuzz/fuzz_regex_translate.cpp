// Any bytes as a Python pattern: the translation, the compile and then
// searching, findall, split and sub over a fixed text must answer with a
// value or an error, never crash or hang (the engine's step budget holds).
// The first byte picks the flags and the engine (JIT code or interpreter);
// the pattern is compiled outside the thread's cache, so that the cache does
// not grow with every input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "py/boxes.hpp"
#include "py/unicode_props.hpp"
#include "pyre/re_api.hpp"
#include "pyre/re_program.hpp"
#include "pyre/re_translate.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr std::string_view subject_text =
    "Netlist R1 1 2 4.7k\nC2 2 0 100n ; ceramic\nV1 1 0 DC 12 AC 1\n"
    "résistance ΩΩ 10µF  \t x=3.5e-3, y = -2_000 (a(b)c) [x] {2,3} \\ end\n"
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab abababababababababab 0123456789 ___ ..\n"
    "ümlaut 中文字符 emoji 😀 tab\tcr\r\nlast line without newline";

void check_outcome(const tn::ValueResult& r) {
    if (!r) check(!r.error().message.empty() || r.error().kind == tn::ErrorKind::Index);
}

void run_functions(const tn::RuntimeValue& pattern, const tn::RuntimeValue& text,
                   const tn::RuntimeValue& repl) {
    const tn::RuntimeValue one[] = {text};
    auto found = tn::pattern_method(pattern, "search", one);
    check_outcome(found);
    if (found && found->is(tn::ValueKind::Match)) {
        const tn::MatchBox& m = tn::value_match(*found);
        check(m.start_chars <= m.end_chars && m.end_chars <= tn::utf8_length(subject_text));
        check_outcome(tn::match_method(*found, "groups", {}));
        check_outcome(tn::match_method(*found, "span", {}));
        check_outcome(tn::match_method(*found, "groupdict", {}));
    }
    const tn::RuntimeValue from_three[] = {text, tn::RuntimeValue::integer(3), tn::RuntimeValue::integer(40)};
    check_outcome(tn::pattern_method(pattern, "match", from_three));
    check_outcome(tn::pattern_method(pattern, "fullmatch", from_three));
    check_outcome(tn::pattern_method(pattern, "findall", one));
    check_outcome(tn::pattern_method(pattern, "findall", from_three));
    check_outcome(tn::pattern_method(pattern, "split", one));
    const tn::RuntimeValue sub_args[] = {repl, text};
    check_outcome(tn::pattern_method(pattern, "sub", sub_args));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::int64_t flag_bits[] = {tn::re_ignorecase, tn::re_multiline, tn::re_dotall, tn::re_verbose};
    std::int64_t flags = 0;
    for (int i = 0; i < 4; ++i)
        if (data[0] & (1 << i)) flags |= flag_bits[i];
    tn::re_set_jit_enabled((data[0] & 0x10) == 0);

    const std::string_view raw(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string pattern;
    for (char32_t c : tn::utf8_decode(raw)) tn::utf8_append(pattern, c);

    auto translated = tn::re_translate(pattern, (flags & tn::re_multiline) != 0);
    check(translated || !pattern.empty());
    auto built = tn::compiled_pattern_build(pattern, flags);
    if (!built) {
        // A repetition bound past 2**32 - 1 overflows, as in python3; every other refusal is re.error's.
        check(built.error().kind == tn::ErrorKind::Overflow ||
              built.error().message.starts_with("re.error: "));
        return 0;
    }
    auto* box = new tn::PatternBox(pattern);
    const tn::RuntimeValue compiled = tn::RuntimeValue::adopt_box(box);
    box->compiled = built->release();
    // The pattern's own text doubles as a replacement template.
    run_functions(compiled, tn::make_str(subject_text), tn::make_str(pattern));
    return 0;
}
