// Read with plain system calls, retrying an interrupted read, so that the error
// text is the system's own reason.
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <system_error>

namespace torven {

namespace {

std::string system_reason(int err) {
    return std::error_code(err, std::generic_category()).message();
}

}  // namespace

tn::Result<std::string, std::string> read_whole_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return tn::unexpected(system_reason(errno));
    std::string text;
    // A regular file's size is known: one buffer, without regrowing it chunk by chunk.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        text.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int err = errno;
            ::close(fd);
            return tn::unexpected(system_reason(err));  // a folder reads as EISDIR here
        }
        if (got == 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

tn::Result<std::string, std::string> own_program_path() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return tn::unexpected(system_reason(errno));
    if (static_cast<std::size_t>(length) >= path.size()) return tn::unexpected(system_reason(ENAMETOOLONG));
    path.resize(static_cast<std::size_t>(length));
    return path;
}

void ignore_broken_pipe() {
    (void)std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace torven
