// A x = b for a real system whose coefficients, right-hand side or unknowns
// lie anywhere in the double range or beyond it: Gaussian elimination on
// fractions and powers of two, for the matrix capabilities' systems that the
// dense solver's doubles cannot hold (a coupling of 1e-300 beside 1e30).
#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "dc/scaled_products.hpp"

namespace ee {

// a: n rows of n, row after row; b: n values. Pivots by each entry against the largest of its row, then
// corrects by the residual a few times. Nothing for a zero pivot or an entry that is not finite.
std::optional<std::vector<Scaled>> solve_scaled(std::span<const double> a, std::span<const double> b,
                                                std::size_t n);

}  // namespace ee
