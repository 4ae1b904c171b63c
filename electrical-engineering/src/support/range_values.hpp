// The integers from start towards stop by step, the one range that the
// solvers and the control procedures share. Callers wrap the vector as a list
// value when they need one.
#pragma once
#include <cstdint>
#include <vector>

#include "tn/runtime_value.hpp"

namespace ee {

// Empty for a zero step or a start already at or past stop; ends where the
// next value would leave the 64-bit range.
std::vector<tn::RuntimeValue> range_values(std::int64_t start, std::int64_t stop, std::int64_t step);

}  // namespace ee
