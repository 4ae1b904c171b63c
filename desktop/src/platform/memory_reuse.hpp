// The allocator's handling of large blocks, for a process that makes and drops
// many of them on several threads at once.
#pragma once

namespace torven {

// From now on blocks of up to 64 MiB come from the allocator's heaps and freed
// memory stays with the process for reuse, instead of each large block being
// mapped and unmapped on its own: an unmapping holds up every other thread's
// page faults. The process keeps its peak footprint until it ends.
void keep_large_blocks_for_reuse();

}  // namespace torven
