// A memfd named through /proc/self/fd: its descriptor is never closed, since
// the path stands for it as long as the process lives.
#include "platform/memory_file.hpp"

#include <fmt/format.h>
#include <sys/mman.h>
#include <unistd.h>

namespace torven {

std::optional<std::string> memory_file_path(std::string_view name, std::string_view bytes) {
    const std::string tag(name);
    const int fd = memfd_create(tag.c_str(), MFD_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            close(fd);
            return std::nullopt;
        }
        written += static_cast<std::size_t>(n);
    }
    // The descriptor stays open: the path names it for the rest of the process.
    return fmt::format("/proc/self/fd/{}", fd);
}

}  // namespace torven
