// Frames come from glibc's backtrace_symbols, each C++ symbol demangled; a
// frame that does not read keeps its raw text.
#include "platform/backtrace.hpp"

#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace torven {

namespace {

constexpr int max_frames = 128;

// "file(symbol+0x1f) [0x...]" with the symbol demangled when it is a C++ name.
std::string readable_frame(std::string_view frame) {
    const auto open = frame.find('(');
    const auto plus = frame.find('+', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || plus == std::string_view::npos || plus == open + 1)
        return std::string(frame);
    std::string mangled(frame.substr(open + 1, plus - open - 1));
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !plain) return std::string(frame);
    return std::string(frame.substr(0, open + 1)) + plain.get() + std::string(frame.substr(plus));
}

}  // namespace

std::string current_backtrace() {
    void* frames[max_frames];
    const int count = backtrace(frames, max_frames);
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += symbols ? readable_frame(symbols.get()[i]) : std::string("?");
        text += '\n';
    }
    return text;
}

}  // namespace torven
