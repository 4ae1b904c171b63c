// The allocator's handling of large blocks, for a process that makes and drops
// many of them on several threads at once.
#pragma once
#include <cstddef>
#include <optional>

#include "platform/threads.hpp"

namespace torven {

// From now on blocks of up to 64 MiB come from the allocator's heaps and freed
// memory stays with the process for reuse, instead of each large block being
// mapped and unmapped on its own: an unmapping holds up every other thread's
// page faults. The process keeps its peak footprint until it ends.
void keep_large_blocks_for_reuse();

// Takes that many bytes from the calling thread's heap and has a thread of its own write
// to each page of them, then give them back: the caller's next allocations up to that size
// then land on pages that are there already, where each first touch would cost a page
// fault (tens of microseconds on a virtual machine) while it waits. After
// keep_large_blocks_for_reuse, so that the block comes from the heap; join the handle
// before the process ends. None when no thread could start, and nothing was taken then.
std::optional<ThreadHandle> fault_in_heap_on_thread(std::size_t bytes);

}  // namespace torven
