// The store is a short list searched by exact size: a container that grows by
// doubling asks for the same sizes each time it is filled again. The oldest
// blocks go first when the bound is reached. It is trivially destructible, and
// a drain empties and closes it at thread exit, so a block released during
// teardown is freed at once.
#include "py/block_reuse.hpp"

#include <sanitizer/asan_interface.h>

#include <new>

namespace tn {
namespace {

constexpr std::size_t max_kept_blocks = 32;

struct KeptBlock {
    void* block;
    std::size_t bytes;
};

struct Store {
    KeptBlock kept[max_kept_blocks];  // oldest first
    std::size_t count;
    std::size_t bytes;
    bool closed;
};
thread_local Store store{};

void free_block(void* block, std::size_t bytes) noexcept {
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    ::operator delete(block);
}

void drop_oldest() noexcept {
    free_block(store.kept[0].block, store.kept[0].bytes);
    store.bytes -= store.kept[0].bytes;
    for (std::size_t i = 1; i < store.count; ++i) store.kept[i - 1] = store.kept[i];
    --store.count;
}

struct StoreDrain {
    ~StoreDrain() {
        store.closed = true;
        while (store.count) drop_oldest();
    }
};

}  // namespace

void* block_acquire(std::size_t bytes) {
    if (bytes >= block_reuse_min_bytes) {
        for (std::size_t i = store.count; i-- > 0;) {
            if (store.kept[i].bytes != bytes) continue;
            void* block = store.kept[i].block;
            ASAN_UNPOISON_MEMORY_REGION(block, bytes);
            store.bytes -= bytes;
            for (std::size_t j = i + 1; j < store.count; ++j) store.kept[j - 1] = store.kept[j];
            --store.count;
            return block;
        }
    }
    return ::operator new(bytes);
}

void block_release(void* block, std::size_t bytes) noexcept {
    if (bytes < block_reuse_min_bytes || bytes > block_reuse_max_bytes || store.closed) {
        ::operator delete(block);
        return;
    }
    // Every kept block passes here, so the drain exists before the first one is kept.
    thread_local StoreDrain drain;
    while (store.count == max_kept_blocks || store.bytes + bytes > block_reuse_max_bytes) drop_oldest();
    // A kept block is unreachable until it is handed out again, so that an access through a
    // stale pointer still stops under AddressSanitizer as it would after a free.
    ASAN_POISON_MEMORY_REGION(block, bytes);
    store.kept[store.count++] = KeptBlock{block, bytes};
    store.bytes += bytes;
}

}  // namespace tn
