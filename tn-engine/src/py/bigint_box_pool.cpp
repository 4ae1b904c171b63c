#include "py/bigint_box_pool.hpp"

namespace tn {
namespace {

constexpr std::size_t pool_capacity = 32;
constexpr std::size_t max_pooled_limbs = 8;  // larger numbers give their memory back

// Trivially destructible, so a box released during thread teardown still
// finds valid storage; the drain below empties it once and closes it.
struct Pool {
    BigIntBox* boxes[pool_capacity];
    std::size_t count;
    bool closed;
};
thread_local Pool pool{};

struct PoolDrain {
    PoolDrain() = default;
    ~PoolDrain() {
        pool.closed = true;
        while (pool.count) delete pool.boxes[--pool.count];
    }
};

}  // namespace

BigIntBox* bigint_box_acquire() {
    if (pool.count == 0) {
        // Every BigInt box of a thread is made here, so the drain exists before any recycling.
        thread_local PoolDrain drain;
        return new BigIntBox(BigInt());
    }
    BigIntBox* box = pool.boxes[--pool.count];
    box->strong = 1;
    return box;
}

bool bigint_box_recycle(BigIntBox* box) noexcept {
    if (pool.closed || pool.count == pool_capacity || box->number.allocated_limbs() > max_pooled_limbs)
        return false;
    pool.boxes[pool.count++] = box;
    return true;
}

}  // namespace tn
