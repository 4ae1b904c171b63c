// Plain system calls, an interrupted write retried; report names are tried up
// to a thousand, each created exclusively, so that no report replaces another.
#include "platform/raw_files.hpp"

#include "platform/fixed_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace torven {

namespace {

// Wraps open, read, write and unlink so that callers get a plain result and never an exception.
// The functions share no state: apart from raw_write_all and raw_close, which work on the caller's
// descriptor, each opens its own file, and only raw_create_numbered leaves it open, for the caller
// to write and close.
constexpr int max_report_number = 1000;

}  // namespace

bool raw_write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure too, or the loop could spin without progress.
        if (written <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void raw_close(int fd) {
    if (fd >= 0) ::close(fd);
}

void raw_append_line(const char* path, std::string_view line, std::uint64_t rotate_bytes) {
    struct stat info {};
    // A missing file fails stat and is created by the open below.
    if (::stat(path, &info) == 0 && static_cast<std::uint64_t>(info.st_size) >= rotate_bytes) ::unlink(path);
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    (void)raw_write_all(fd, line);
    ::close(fd);
}

int raw_create_numbered(std::string_view stem, char* path_out, std::size_t path_capacity) {
    for (int n = 1; n <= max_report_number; ++n) {
        FixedText<4096> path;
        path.add(stem);
        if (n > 1) path.add("-").add_decimal(static_cast<std::uint64_t>(n));
        path.add(".log");
        // The extra 1 is the NUL, which the copy below includes by running to i == size.
        if (path.is_cut() || path.view().size() + 1 > path_capacity) return -1;
        for (std::size_t i = 0; i <= path.view().size(); ++i) path_out[i] = path.c_str()[i];
        int fd = ::open(path_out, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        // Only a taken name is worth the next number; a missing folder, say, would fail all
        // thousand.
        if (errno != EEXIST) return -1;
    }
    return -1;
}

long raw_read_file(const char* path, char* buffer, std::size_t capacity) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::size_t total = 0;
    while (total < capacity) {
        ssize_t got = ::read(fd, buffer + total, capacity - total);
        if (got < 0 && errno == EINTR) continue;
        // A read error ends the loop like the end of the file, so the bytes read so far are still
        // returned.
        if (got <= 0) break;
        total += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return static_cast<long>(total);
}

bool raw_replace_file(const char* path, std::string_view text) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool written = raw_write_all(fd, text);
    ::close(fd);
    return written;
}

}  // namespace torven
