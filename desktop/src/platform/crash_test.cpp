// The fault is a write to a page that may not be touched, so the report sees a
// real access violation; raise() is only the fallback.
#include "platform/crash_test.hpp"

#include <sys/mman.h>
#include <csignal>

namespace torven {

void raise_access_violation() {
    // A page that may not be touched: the write faults as a wild pointer would.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
    raise(SIGSEGV);  // only when no page could be had
    __builtin_unreachable();
}

}  // namespace torven
