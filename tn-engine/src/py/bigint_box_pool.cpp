// The pools are trivially destructible thread_locals, closed by a drain at
// thread exit, so a box released during teardown never reaches a destroyed
// pool.
#include "py/bigint_box_pool.hpp"

namespace tn {
namespace {

constexpr std::size_t pool_capacity = 32;
constexpr std::size_t max_pooled_limbs = 8;  // larger numbers give their memory back

// Trivially destructible, so a box released during thread teardown still
// finds valid storage; the drain below empties it once and closes it.
template <class Box>
struct Pool {
    Box* boxes[pool_capacity];
    std::size_t count;
    bool closed;
};
thread_local Pool<BigIntBox> bigint_pool{};
thread_local Pool<FractionBox> fraction_pool{};

template <class Box>
struct PoolDrain {
    Pool<Box>& pool;
    explicit PoolDrain(Pool<Box>& p) : pool(p) {}
    ~PoolDrain() {
        pool.closed = true;
        while (pool.count) delete pool.boxes[--pool.count];
    }
};

template <class Box>
Box* acquire(Pool<Box>& pool) {
    if (pool.count == 0) {
        // Every box of its kind on a thread is made here, so the drain exists before any recycling.
        thread_local PoolDrain<Box> drain(pool);
        return new Box({});
    }
    Box* box = pool.boxes[--pool.count];
    box->strong = 1;
    return box;
}

template <class Box>
bool recycle(Pool<Box>& pool, Box* box) noexcept {
    if (pool.closed || pool.count == pool_capacity || box->number.allocated_limbs() > max_pooled_limbs)
        return false;
    pool.boxes[pool.count++] = box;
    return true;
}

}  // namespace

BigIntBox* bigint_box_acquire() {
    return acquire(bigint_pool);
}
bool bigint_box_recycle(BigIntBox* box) noexcept {
    return recycle(bigint_pool, box);
}
FractionBox* fraction_box_acquire() {
    return acquire(fraction_pool);
}
bool fraction_box_recycle(FractionBox* box) noexcept {
    return recycle(fraction_pool, box);
}

}  // namespace tn
