// glibc's tunables by call: the mapping threshold and the trim threshold.
#include "platform/memory_reuse.hpp"

#include <malloc.h>

namespace torven {

namespace {

constexpr int mapped_from_bytes = 64 << 20;
constexpr int trimmed_from_bytes = 1 << 30;

}  // namespace

void keep_large_blocks_for_reuse() {
    mallopt(M_MMAP_THRESHOLD, mapped_from_bytes);
    mallopt(M_TRIM_THRESHOLD, trimmed_from_bytes);
}

}  // namespace torven
