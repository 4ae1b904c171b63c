// A check's relations taken again on exact fractions where its doubles could
// not pass them although the answer is right: at 1e300 V through 1e300 ohm a
// product passes 1.8e308, at 1e-300 ohm a current falls below every double.
// Normal inputs keep the plain check; the exact one runs only after it.
#pragma once
#include <functional>

#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// |deviation| / |scale| of exact values, as a Float: 0 where both are 0, 1 where only the scale is.
tn::ValueResult exact_relative(const V& deviation, const V& scale);

// The plain residual where it passes the solved limit; else the exact one where that has a value, and
// the plain one again where it fails too (a NaN input, which no fraction holds).
tn::ValueResult plain_else_exact(tn::ValueResult plain, const std::function<tn::ValueResult()>& exact);

}  // namespace ee
