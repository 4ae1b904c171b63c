// Freeing a box whose last reference went. Containers release their elements
// through this same entry; nested releases are queued instead of recursing, so
// even a million-deep nest of lists frees with a flat stack.
#include <new>

#include "py/bigint_box_pool.hpp"
#include "py/boxes.hpp"
#include "pympf/mpf.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"

namespace tn {
namespace {

void free_box(BoxHeader* box) noexcept {
    switch (box->kind) {
        case ValueKind::BigInt:
            if (!bigint_box_recycle(static_cast<BigIntBox*>(box))) delete static_cast<BigIntBox*>(box);
            return;
        case ValueKind::Fraction:
            if (!fraction_box_recycle(static_cast<FractionBox*>(box))) delete static_cast<FractionBox*>(box);
            return;
        case ValueKind::Str: {
            auto* s = static_cast<StrBox*>(box);
            s->~StrBox();
            ::operator delete(s);
            return;
        }
        case ValueKind::List: delete static_cast<ListBox*>(box); return;
        case ValueKind::Tuple: delete static_cast<TupleBox*>(box); return;
        case ValueKind::Dict: delete static_cast<DictBox*>(box); return;
        case ValueKind::Set: delete static_cast<SetBox*>(box); return;
        case ValueKind::Function: {
            auto* f = static_cast<FunctionBox*>(box);
            f->call = nullptr;  // the captured state, which may hold weak references to this box
            if (--f->weak == 0) delete f;
            return;
        }
        case ValueKind::Pattern: delete static_cast<PatternBox*>(box); return;
        case ValueKind::Match: match_box_release(static_cast<MatchBox*>(box)); return;
        case ValueKind::Expr: delete static_cast<ExprBox*>(box); return;
        case ValueKind::Poly: delete static_cast<PolyBox*>(box); return;
        case ValueKind::Mpf: delete static_cast<MpfBox*>(box); return;
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::Float:
        case ValueKind::Complex: break;
    }
    std::terminate();  // an inline kind never has a box: memory is corrupted
}

// Trivially destructible on purpose: values may still be released while the
// thread's other thread_local objects are being torn down.
struct ReleaseQueue {
    static constexpr std::size_t inline_capacity = 64;
    BoxHeader* inline_slots[inline_capacity];
    std::size_t inline_count;
    std::vector<BoxHeader*>* overflow;
    bool draining;
};
thread_local ReleaseQueue release_queue{};

void push(ReleaseQueue& q, BoxHeader* box) {
    if (q.inline_count < ReleaseQueue::inline_capacity) {
        q.inline_slots[q.inline_count++] = box;
        return;
    }
    if (!q.overflow) q.overflow = new std::vector<BoxHeader*>();
    q.overflow->push_back(box);
}

BoxHeader* pop(ReleaseQueue& q) {
    if (q.overflow && !q.overflow->empty()) {
        BoxHeader* box = q.overflow->back();
        q.overflow->pop_back();
        return box;
    }
    return q.inline_count ? q.inline_slots[--q.inline_count] : nullptr;
}

}  // namespace

void box_destroy(BoxHeader* box) noexcept {
    // Numbers hold no values, so they need none of the queueing below.
    if (box->kind == ValueKind::BigInt && bigint_box_recycle(static_cast<BigIntBox*>(box))) return;
    if (box->kind == ValueKind::Fraction && fraction_box_recycle(static_cast<FractionBox*>(box))) return;
    ReleaseQueue& q = release_queue;
    if (q.draining) {
        push(q, box);
        return;
    }
    q.draining = true;
    for (BoxHeader* next = box; next; next = pop(q)) free_box(next);
    delete q.overflow;
    q.overflow = nullptr;
    q.draining = false;
}

}  // namespace tn
