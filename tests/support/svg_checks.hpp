// Whether a text is one well-formed XML document, as xmllint reads it from a
// pipe: no temporary file, so tests that run side by side never share one.
#pragma once
#include <csignal>
#include <cstdio>
#include <string_view>

namespace tn_test {

inline bool xml_well_formed(std::string_view text) {
    // A checker that stops reading early must fail the check, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    std::FILE* pipe = ::popen("xmllint --noout - 2>/dev/null", "w");
    if (pipe == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), pipe) == text.size();
    return ::pclose(pipe) == 0 && written;
}

}  // namespace tn_test
