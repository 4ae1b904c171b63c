// Per-thread pools of released BigInt and Fraction boxes that keep their
// limbs, so that an integer overflowing 64 bits, or the sum of two small
// fractions, costs no allocation in the common case.
#pragma once
#include "py/boxes.hpp"

namespace tn {

BigIntBox* bigint_box_acquire();                   // a box with one reference and some value; never null
bool bigint_box_recycle(BigIntBox* box) noexcept;  // false: the caller frees the box itself
FractionBox* fraction_box_acquire();               // likewise for Fraction boxes
bool fraction_box_recycle(FractionBox* box) noexcept;

}  // namespace tn
