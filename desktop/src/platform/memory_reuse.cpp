// glibc's tunables by call: the mapping threshold and the trim threshold.
#include "platform/memory_reuse.hpp"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

namespace torven {

namespace {

constexpr int mapped_from_bytes = 64 << 20;
constexpr int trimmed_from_bytes = 1 << 30;

}  // namespace

void keep_large_blocks_for_reuse() {
    mallopt(M_MMAP_THRESHOLD, mapped_from_bytes);
    mallopt(M_TRIM_THRESHOLD, trimmed_from_bytes);
}

std::optional<ThreadHandle> fault_in_heap_on_thread(std::size_t bytes) {
    auto* block = static_cast<volatile unsigned char*>(std::malloc(bytes));
    if (block == nullptr) return std::nullopt;
    const long page = ::sysconf(_SC_PAGESIZE);
    const std::size_t step = page > 0 ? static_cast<std::size_t>(page) : 4096;
    // Freed by the thread once every page is written, so that no allocation reuses a page
    // while it is being written.
    auto started = start_joinable_thread("heap", default_stack_bytes, [block, bytes, step] {
        for (std::size_t at = 0; at < bytes; at += step) block[at] = 0;
        std::free(const_cast<unsigned char*>(block));
    });
    if (!started) {
        std::free(const_cast<unsigned char*>(block));
        return std::nullopt;
    }
    return *started;
}

}  // namespace torven
