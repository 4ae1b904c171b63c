// The heap's pages faulted in on a thread of their own: the calling thread's next
// allocation of up to that size finds its pages there, where a fresh block of the
// same size, taken beyond them, faults on each of its pages.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/memory_reuse.hpp"

namespace {

using namespace torven;

long thread_minor_faults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// The calling thread's page faults while it fills a new block of that size, kept until freed.
struct FilledBlock {
    explicit FilledBlock(std::size_t bytes) {
        const long before = thread_minor_faults();
        block = static_cast<unsigned char*>(std::malloc(bytes));
        if (block != nullptr) std::memset(block, 1, bytes);
        faults = thread_minor_faults() - before;
    }
    ~FilledBlock() { std::free(block); }
    FilledBlock(const FilledBlock&) = delete;
    FilledBlock& operator=(const FilledBlock&) = delete;
    unsigned char* block = nullptr;
    long faults = 0;
};

// 0 when the block after the fault-in found its pages and a fresh one did not; else 1, with the counts.
int fault_in_outcome() {
    keep_large_blocks_for_reuse();
    constexpr std::size_t bytes = 8 << 20;
    const auto pages = static_cast<long>(bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    auto heap = fault_in_heap_on_thread(bytes);
    if (!heap) return 1;
    join_thread(*heap);
    const FilledBlock faulted_in(bytes / 2);
    // Beyond the pages faulted in, every page of a block is faulted on its first touch.
    const FilledBlock fresh(2 * bytes);
    const bool found = faulted_in.block != nullptr && faulted_in.faults < pages / 16;
    const bool control = fresh.block != nullptr && fresh.faults > pages;
    if (found && control) return 0;
    std::fprintf(stderr, "faults: %ld after the fault-in, %ld for a fresh block, of %ld and %ld pages\n",
                 faulted_in.faults, fresh.faults, pages / 2, 2 * pages);
    return 1;
}

// In a process of its own (the death tests' re-run of this program), whose heap holds none of
// the blocks that earlier tests freed: a fresh block then faults as it would at a start.
TEST(HeapFaultInDeathTest, TheCallersNextBlockFindsItsPagesThere) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator keeps a freed block apart for a while";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(fault_in_outcome()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
