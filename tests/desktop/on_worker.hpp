// Runs a job on a worker thread with the program's own stack, as the window's
// computations and questions do, and waits for its value.
#pragma once
#include <future>

#include "workers/workers.hpp"

namespace torven_test {

template <class F>
auto on_worker(F job) {
    using T = decltype(job());
    std::promise<T> done;
    auto result = done.get_future();
    torven::start_worker([&] { done.set_value(job()); }, [&] { done.set_value(T{}); });
    return result.get();
}

}  // namespace torven_test
