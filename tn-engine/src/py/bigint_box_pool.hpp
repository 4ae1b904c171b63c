// A per-thread pool of released BigInt boxes that keep their limbs, so that
// an integer overflowing 64 bits costs no allocation in the common case.
#pragma once
#include "py/boxes.hpp"

namespace tn {

BigIntBox* bigint_box_acquire();                   // a box with one reference and some value; never null
bool bigint_box_recycle(BigIntBox* box) noexcept;  // false: the caller frees the box itself

}  // namespace tn
