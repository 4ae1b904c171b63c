// Matrices of the state-space capabilities as the runtime hands them over (a
// List of rows of Floats), read into doubles, and their shape test.
#pragma once
#include <vector>

#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

using Matrix = std::vector<std::vector<double>>;

struct StateModel {
    Matrix a;
    std::vector<double> b;
    std::vector<double> c;
};

// A n x n and B, C of n entries, else Value "A must be n x n and B, C must have n entries".
tn::Result<StateModel, tn::RuntimeError> read_state_model(const V& a, const V& b, const V& c);
// The sum of Floats as the runtime's sum() adds them, from the integer 0 with compensation.
double runtime_sum(const std::vector<double>& items);
tn::RuntimeValue float_list(const std::vector<double>& xs);

}  // namespace ee
