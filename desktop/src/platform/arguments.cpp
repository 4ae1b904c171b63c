// Bad bytes are replaced as Unicode recommends: one U+FFFD for each longest
// stretch that could have begun a well-formed sequence.
#include "platform/arguments.hpp"

#include <cstdint>

namespace torven {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// How the bytes at the start read: a well-formed sequence of `length` bytes,
// or, with length 0, a bad stretch of `skip` bytes that one U+FFFD replaces
// (the maximal part of a sequence that could have been well-formed).
struct Sequence {
    std::size_t length, skip;
};

Sequence read_sequence(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return {1, 0};
    std::size_t length;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return {0, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool in_range =
            i < bytes.size() && byte(i) >= (i == 1 ? low : 0x80) && byte(i) <= (i == 1 ? high : 0xBF);
        if (!in_range) return {0, i};
    }
    return {length, 0};
}

}  // namespace

std::string valid_utf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Sequence next = read_sequence(bytes);
        if (next.length == 0) {
            text += replacement;
            bytes.remove_prefix(next.skip);
        } else {
            text += bytes.substr(0, next.length);
            bytes.remove_prefix(next.length);
        }
    }
    return text;
}

std::vector<std::string> arguments_from_argv(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(valid_utf8(argv[i]));
    return arguments;
}

}  // namespace torven
