// The one dense solver of the circuit procedures: A x = b by Gaussian
// elimination with partial pivoting, then back substitution with the
// runtime's compensated sum. Real systems run on doubles with the runtime's
// arithmetic step for step; a Complex coefficient anywhere takes the runtime's
// own operators, so the last bit is the runtime's in both.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "tn/runtime_value.hpp"

namespace ee {

inline constexpr std::string_view msg_system_shape =
    "the matrix must be square and the vector must have one entry per row";
inline constexpr std::string_view msg_system_singular =
    "the system is singular: the equations do not determine every unknown";

// One row operation's work: each counts against the thread's work limit, so that a solve that
// runs outside the runtime's operators is bounded too.
tn::Result<void, tn::RuntimeError> solve_work_tick();

// A: n rows of n numbers, b: n numbers, neither changed. x as a list of
// Floats, Complex where a complex coefficient took part. Refuses (Value) a
// wrong shape and a pivot at or below 1e-12 times the largest |coefficient|;
// a real system, only when that holds of it also with every row and column
// scaled to its largest entry (the system in units of its own).
tn::ValueResult solve_linear_system(const tn::RuntimeValue& a, const tn::RuntimeValue& b);

// Powers of two, one per unknown, by which a caller that knows its units
// measures the unknowns before the scaled test: an entry of column j counts
// as |a| / 2**column_exponent[j] (a nodal system's currents in volts over a
// resistance of the circuit). Rows need none: each is scaled to its largest.
struct SystemUnits {
    std::vector<int> column_exponent;
};

// The same on an augmented matrix of doubles, n rows of n + 1 entries, the
// right-hand side last. Consumed as the work space.
tn::Result<std::vector<double>, tn::RuntimeError> solve_real_augmented(std::vector<double> augmented,
                                                                       std::size_t n);
// The same in the caller's own work space, which it leaves eliminated.
tn::Result<std::vector<double>, tn::RuntimeError> solve_real_augmented(std::span<double> augmented,
                                                                       std::size_t n,
                                                                       const SystemUnits* units = nullptr);
struct EliminatedPattern;

// Where each row's entries among the unknowns' columns may not be 0.0: in [begin, end) of its row, as a
// caller that stamped them knows (an empty row has begin >= end). The system is read there alone, and
// every entry outside them must be +0.0.
struct RowBounds {
    std::vector<std::size_t> begin, end;
};

// One elimination for several right-hand sides: n rows of n + rhs_count
// entries, the right-hand sides last; the solutions one after another, each
// as the one-sided solve gives it.
// pivot_rows, when given, receives the row each step swapped in, for solve_eliminated; pattern, the
// eliminated work space's pattern as eliminated_pattern reads it, recorded on the way. bounds, when given,
// follow the rows as the elimination swaps and fills them: on return, with a solution or a refusal, every
// entry of a row's unknowns' columns outside them is still +0.0, so a caller that keeps its work space
// zeroed clears those alone (and the right-hand sides) rather than the whole matrix.
tn::Result<std::vector<double>, tn::RuntimeError> solve_real_augmented_many(
    std::span<double> augmented, std::size_t n, std::size_t rhs_count, const SystemUnits* units = nullptr,
    std::vector<std::size_t>* pivot_rows = nullptr, EliminatedPattern* pattern = nullptr,
    RowBounds* bounds = nullptr);

// A d = r once more, in place, on the work space that solve_real_augmented_many left eliminated (n rows
// w apart) with the rows it swapped in: the correction step of a caller whose residuals know more of the
// system than its stamped coefficients do.
void solve_eliminated(std::span<const double> eliminated, std::size_t n, std::size_t w,
                      std::span<const std::size_t> pivot_rows, std::span<double> r);

// Where an eliminated work space holds entries that are not 0.0: each row's multipliers (its columns
// below the diagonal) and its columns of U past the diagonal, with their values and the diagonal's. A
// circuit's are a few per row, so the solves of its corrections visit those, side by side in memory,
// and not the whole matrix.
struct EliminatedPattern {
    std::vector<std::size_t> lower_start, lower_column;  // n + 1 starts
    std::vector<std::size_t> upper_start, upper_column;
    std::vector<double> lower_value, upper_value, diagonal;
};
EliminatedPattern eliminated_pattern(std::span<const double> eliminated, std::size_t n, std::size_t w);
// The pattern's values read from the eliminated work space (n rows w apart).
void take_pattern_values(EliminatedPattern& pattern, std::span<const double> eliminated, std::size_t w);
// solve_eliminated on the entries of the pattern alone: the same subtractions of every product that is not
// 0.0, in the same order, so the same result for a finite r.
void solve_eliminated(std::span<const std::size_t> pivot_rows, const EliminatedPattern& pattern,
                      std::span<double> r);
// The same for two right-hand sides at once, each to the bits it has alone: the two chains of
// dependent divisions overlap.
void solve_eliminated(std::span<const std::size_t> pivot_rows, const EliminatedPattern& pattern,
                      std::span<double> r, std::span<double> s);

}  // namespace ee
