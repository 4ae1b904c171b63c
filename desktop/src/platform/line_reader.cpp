// Reads in chunks and keeps what follows a line for the next call; a read error
// drops what is pending and ends the lines. With a stop descriptor, each read
// is preceded by a wait on both, so that a stop ends a wait that no input would.
#include "platform/line_reader.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace torven {

tn::Result<ReadStop, std::string> ReadStop::make() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return tn::unexpected(std::string(std::strerror(errno)));
    return ReadStop(ends[0], ends[1]);
}

ReadStop::ReadStop(ReadStop&& other) noexcept
    : read_end_(std::exchange(other.read_end_, -1)), write_end_(std::exchange(other.write_end_, -1)) {}

ReadStop::~ReadStop() {
    stop();
    if (read_end_ >= 0) close(read_end_);
}

void ReadStop::stop() {
    // The read end then reports a hang-up to every wait, now and later.
    if (write_end_ >= 0) close(std::exchange(write_end_, -1));
}

bool LineReader::is_stopped() {
    if (stop_fd_ < 0) return false;
    pollfd waits[2] = {{fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) >= 0) break;
        if (errno != EINTR) return false;  // the read that follows reports what is wrong
    }
    return waits[1].revents != 0;
}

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
        if (is_stopped()) {
            pending_.clear();
            is_done_ = true;
            continue;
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
