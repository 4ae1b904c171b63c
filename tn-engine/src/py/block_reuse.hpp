// A per-thread store of released large blocks for the buffers that grow with a
// dict or a set (its items and its key index), so that filling one again soon
// after reuses memory already mapped rather than faulting in fresh pages. The
// program's own modes keep such blocks in the heap as well; this store keeps
// them under the allocator's defaults too, up to a bound.
#pragma once
#include <cstddef>

namespace tn {

// Blocks of at least block_reuse_min_bytes are kept, up to block_reuse_max_bytes per thread in all.
inline constexpr std::size_t block_reuse_min_bytes = std::size_t{64} << 10;
inline constexpr std::size_t block_reuse_max_bytes = std::size_t{32} << 20;

void* block_acquire(std::size_t bytes);                       // never null; throws std::bad_alloc
void block_release(void* block, std::size_t bytes) noexcept;  // bytes as acquired

// The standard allocator interface over the store, for std::vector.
template <class T>
struct BlockReuse {
    using value_type = T;
    BlockReuse() noexcept = default;
    template <class U>
    BlockReuse(const BlockReuse<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(block_acquire(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { block_release(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const BlockReuse&, const BlockReuse<U>&) noexcept {
        return true;
    }
};

}  // namespace tn
