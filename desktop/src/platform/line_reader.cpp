// Reads in chunks and keeps what follows a line for the next call; a read error
// drops what is pending and ends the lines.
#include "platform/line_reader.hpp"

#include <unistd.h>
#include <cerrno>
#include <utility>

namespace torven {

std::optional<std::string> LineReader::next_line() {
    for (;;) {
        if (const auto end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end + 1);
            pending_.erase(0, end + 1);
            return line;
        }
        if (is_done_) {
            if (pending_.empty()) return std::nullopt;
            return std::exchange(pending_, std::string());
        }
        char chunk[4096];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            pending_.clear();
            is_done_ = true;
        } else if (got == 0) {
            is_done_ = true;
        } else {
            pending_.append(chunk, static_cast<std::size_t>(got));
        }
    }
}

}  // namespace torven
