// Doubles for real systems, skipping exact zeros without changing a bit of the
// result; runtime values for the rest (a Complex coefficient, another kind of
// right-hand side).
#include "network/dense_solve.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>
#include <span>

#include "tn/builtins.hpp"
#include "tn/operators.hpp"
#include "tn/work_slots.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

constexpr double pivot_factor = 1e-12;

namespace {

RuntimeError singular() {
    return RuntimeError::value(std::string(msg_system_singular));
}

// Row and column scales by powers of two that bring the largest coefficient
// of every row and then of every column to [0.5, 1): the system as its own
// units would write it. A circuit of 1e13-ohm resistors has conductances of
// 1e-13 beside the voltage sources' 1.0, and its pivots are small only in
// ohms, not in the equations. The scales are exponents, so that 1e-308 and
// 1e308 side by side scale without overflow.
struct Equilibration {
    std::vector<int> row_exponent;  // by the row's current place, swapped with it
    std::vector<int> column_exponent;

    // The exponents count down: an entry's scaled size is |a| / 2**(row + column).
    // Taken from the entries' exponents, not their values: a power of two
    // shifts an exponent exactly, and reading it is cheaper than scaling.
    // entries_of(i, visit) calls visit(j, a) for row i's entries, in column
    // order; it may leave out entries that are 0.0, which scale nothing.
    template <class RowEntries>
    Equilibration(std::size_t n, const SystemUnits* units, RowEntries entries_of)
        : row_exponent(n, 0), column_exponent(n, 0) {
        const auto unit = [units](std::size_t j) {
            return units != nullptr && j < units->column_exponent.size() ? units->column_exponent[j] : 0;
        };
        std::vector<std::optional<int>> column_largest(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::optional<int> largest;
            entries_of(i, [&](std::size_t j, double a) {
                if (const auto e = exponent_of(a))
                    largest = std::max(largest.value_or(*e - unit(j)), *e - unit(j));
            });
            row_exponent[i] = largest.value_or(0);
            entries_of(i, [&](std::size_t j, double a) {
                if (const auto e = exponent_of(a)) {
                    const int scaled = *e - row_exponent[i] - unit(j);
                    column_largest[j] = std::max(column_largest[j].value_or(scaled), scaled);
                }
            });
        }
        for (std::size_t j = 0; j < n; ++j) column_exponent[j] = column_largest[j].value_or(0) + unit(j);
    }
    // The same of a dense n-by-n matrix whose rows are w apart.
    Equilibration(std::span<const double> m, std::size_t n, std::size_t w, const SystemUnits* units)
        : Equilibration(n, units, [m, n, w](std::size_t i, const auto& visit) {
              for (std::size_t j = 0; j < n; ++j) visit(j, m[i * w + j]);
          }) {}
    // |v| at row place r, column col, in the scaled system.
    double scaled(double v, std::size_t r, std::size_t col) const {
        return std::ldexp(std::fabs(v), -(row_exponent[r] + column_exponent[col]));
    }
    // The same without the column's scale, which all rows of a column share.
    double row_scaled(double v, std::size_t r) const { return std::ldexp(std::fabs(v), -row_exponent[r]); }

  private:
    // frexp's exponent; none for a zero, an infinity and NaN, which scale nothing.
    static std::optional<int> exponent_of(double x) {
        const auto biased = static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff);
        if (biased == 0x7ff) return std::nullopt;
        if (biased != 0) return biased - 1022;
        if (x == 0.0) return std::nullopt;
        int e = 0;
        std::frexp(x, &e);  // a subnormal
        return e;
    }
};

// Where the largest coefficient of the column falls to the tolerance, the
// row that is largest in the scaled system, and whether even that one does.
// A pivot that passes the plain test is never replaced, so every system the
// plain test solves is solved as before, to the last bit.
struct ScaledPivot {
    std::size_t row;
    bool is_negligible;
};
ScaledPivot scaled_pivot(std::span<const double> m, std::size_t n, std::size_t w, std::size_t col,
                         const Equilibration& scales) {
    std::size_t p = col;
    double best = scales.row_scaled(m[col * w + col], col);
    for (std::size_t r = col + 1; r < n; ++r) {
        const double key = scales.row_scaled(m[r * w + col], r);
        if (best < key) {
            best = key;
            p = r;
        }
    }
    return {p, !(scales.scaled(m[p * w + col], p, col) > pivot_factor)};
}

// take(j) for each column j in [from, to) of a row whose entry is not 0.0, in order; four at a time by
// their bits without the sign, as most of a circuit's are 0.0 or -0.0.
template <class Take>
void for_nonzero(const double* row, std::size_t from, std::size_t to, Take take) {
    const auto magnitude_bits = [](double v) { return std::bit_cast<std::uint64_t>(v) << 1; };
    std::size_t j = from;
    for (; j + 4 <= to; j += 4)
        if ((magnitude_bits(row[j]) | magnitude_bits(row[j + 1]) | magnitude_bits(row[j + 2]) |
             magnitude_bits(row[j + 3])) != 0)
            for (std::size_t k = j; k < j + 4; ++k)
                if (row[k] != 0.0) take(k);
    for (; j < to; ++j)
        if (row[j] != 0.0) take(j);
}

// The system as given, by its entries that are not 0.0 (a circuit's rows hold
// a few each), with the right-hand sides of each row after them.
struct GivenSystem {
    std::vector<double> value;
    std::vector<std::size_t> column;
    std::vector<std::size_t> row_start;  // n + 1 places
    std::vector<double> rhs;             // row after row, rhs_count each

    // Read afresh into the space already held.
    void assign(std::span<const double> m, std::size_t n, std::size_t w, const RowBounds* bounds) {
        row_start.assign(n + 1, 0);
        value.clear();
        column.clear();
        rhs.clear();
        rhs.reserve(n * (w - n));
        // Room for every entry the bounds allow, or a few per row, so that the entries seldom move.
        std::size_t room = 4 * n;
        if (bounds != nullptr) {
            room = 0;
            for (std::size_t i = 0; i < n; ++i)
                room += bounds->end[i] > bounds->begin[i] ? bounds->end[i] - bounds->begin[i] : 0;
        }
        value.reserve(room);
        column.reserve(room);
        for (std::size_t i = 0; i < n; ++i) {
            const double* row = m.data() + i * w;
            const std::size_t from = bounds != nullptr ? std::min(bounds->begin[i], n) : 0;
            const std::size_t to = bounds != nullptr ? std::max(from, std::min(bounds->end[i], n)) : n;
            for_nonzero(row, from, to, [&](std::size_t j) {
                value.push_back(row[j]);
                column.push_back(j);
            });
            row_start[i + 1] = value.size();
            rhs.insert(rhs.end(), row + n, row + w);
        }
    }
};

// The largest |coefficient|, as the runtime's max finds it: the first of
// equals, a NaN passed over unless it comes first. A 0.0 never replaces the
// first, so the entries that are not 0.0, in row order, find it.
// That is the largest entry that is no NaN, whichever order finds it, or NaN where the first is: four
// running maxima side by side are four short chains of comparisons rather than one long one.
double coefficient_scale(const GivenSystem& given, double first) {
    const auto take = [](double& scale, double v) {
        if (scale < std::fabs(v)) scale = std::fabs(v);
    };
    double scales[4] = {std::fabs(first), 0.0, 0.0, 0.0};
    const std::vector<double>& values = given.value;
    std::size_t k = 0;
    for (; k + 4 <= values.size(); k += 4)
        for (std::size_t lane = 0; lane < 4; ++lane) take(scales[lane], values[k + lane]);
    for (; k < values.size(); ++k) take(scales[0], values[k]);
    for (std::size_t lane = 1; lane < 4; ++lane) take(scales[0], scales[lane]);
    return scales[0];
}

// Where the entries that may not be 0.0 are: each row's last such column,
// and for each column the rows that may hold one, in a list per column kept
// in one array. A circuit's matrix is nearly banded, with a source's row and
// column across it, so the pivot search visits those rows rather than every
// row below, and the pivot row's columns stop at its last entry. Bounds from
// above: an entry that an update makes 0.0 stays counted, and a row may be
// listed twice or below its place.
class Extents {
  public:
    std::vector<std::size_t> row_end;  // one past the row's last such column among the unknowns'

    // Taken afresh of another system, in the space already held.
    void reset(const GivenSystem& given, std::size_t n) {
        row_end.assign(n, 0);
        head_.assign(n, none);
        seen_.assign(n, none);
        listed_.clear();
        all_filled_ = false;
        listed_.reserve(2 * given.value.size());
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = given.row_start[i]; k < given.row_start[i + 1]; ++k) {
                row_end[i] = given.column[k] + 1;
                if (given.column[k] < i) list(given.column[k], i);
            }
    }
    // The rows below col whose entry in it is not 0.0, in order.
    void rows_below(std::span<const double> m, std::size_t w, std::size_t col,
                    std::vector<std::size_t>& rows) {
        rows.clear();
        for (std::size_t k = head_[col]; k != none; k = listed_[k].next) {
            const std::size_t r = listed_[k].row;
            if (r <= col || seen_[r] == col || m[r * w + col] == 0.0) continue;
            seen_[r] = col;
            rows.push_back(r);
        }
        std::ranges::sort(rows);
    }
    // After the pivot step col swapped row p (below it) in: what came down to p
    // is listed in the columns still to come.
    void swap_rows(std::span<const double> m, std::size_t w, std::size_t col, std::size_t p) {
        std::swap(row_end[col], row_end[p]);
        for (std::size_t c = col + 1; c < row_end[p]; ++c)
            if (m[p * w + c] != 0.0) list(c, p);
    }
    // Row r took an entry in column c where it had 0.0.
    void filled(std::size_t r, std::size_t c) {
        row_end[r] = std::max(row_end[r], c + 1);
        list(c, r);
    }
    // A NaN spreads to every entry it meets.
    void fill_all() {
        if (all_filled_) return;
        all_filled_ = true;
        const std::size_t n = row_end.size();
        std::ranges::fill(row_end, n);
        for (std::size_t c = 0; c < n; ++c)
            for (std::size_t r = c + 1; r < n; ++r) list(c, r);
    }

  private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    struct Listed {
        std::size_t row;
        std::size_t next;
    };
    void list(std::size_t c, std::size_t r) {
        listed_.push_back({r, head_[c]});
        head_[c] = listed_.size() - 1;
    }
    std::vector<std::size_t> head_;  // per column, its last listed row's place in listed_
    std::vector<Listed> listed_;
    std::vector<std::size_t> seen_;  // the column whose search last took the row
    bool all_filled_ = false;
};

// The columns of each row's multipliers that are not 0.0, as the elimination stores them, moving with
// their row when it is swapped: the lower part of the eliminated pattern without a pass over the
// matrix. Every other entry under the diagonal is 0.0, as the rows the pivot search skips are.
class MultiplierColumns {
  public:
    // room: the multipliers expected, which a circuit's few per row bound.
    void reset(std::size_t n, std::size_t room) {
        head_.assign(n, none);
        tail_.assign(n, none);
        listed_.clear();
        listed_.reserve(room);
    }
    void add(std::size_t row, std::size_t col) {
        listed_.push_back({col, none});
        if (tail_[row] == none)
            head_[row] = listed_.size() - 1;
        else
            listed_[tail_[row]].next = listed_.size() - 1;
        tail_[row] = listed_.size() - 1;
    }
    void swap_rows(std::size_t a, std::size_t b) {
        std::swap(head_[a], head_[b]);
        std::swap(tail_[a], tail_[b]);
    }
    // Row by row in column order: n + 1 starts and the columns.
    void lay_out(std::vector<std::size_t>& start, std::vector<std::size_t>& column) const {
        start.assign(1, 0);
        column.clear();
        for (std::size_t i = 0; i < head_.size(); ++i) {
            for (std::size_t k = head_[i]; k != none; k = listed_[k].next) column.push_back(listed_[k].col);
            start.push_back(column.size());
        }
    }

  private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    struct Listed {
        std::size_t col;
        std::size_t next;
    };
    std::vector<std::size_t> head_, tail_;
    std::vector<Listed> listed_;
};

// The system as given and its elimination: multipliers under the diagonal,
// U on and above it, and the row each step swapped in.
struct Factors {
    const GivenSystem& given;
    std::span<const double> eliminated;
    std::span<const std::size_t> pivot_rows;
    std::size_t n;
    std::size_t w;
};

// A solution carried as an unevaluated sum hi + lo, so that a correction far
// below the last bit of an unknown is kept rather than rounded away: the small
// unknown that one row determines may hang on exactly those bits of another.
struct WideSolution {
    std::vector<double> hi;
    std::vector<double> lo;
};

// b_i - A_i x for right-hand side h, and the size it is measured against,
// sum |a_ij x_j| + |b_i|. Each product is split exactly into its rounded value
// and its error (fma), and the parts are summed with compensation: the
// residual comes out as if worked in twice the precision, which is what lets a
// correction find the digits that the elimination cancelled.
struct RowResidual {
    double value;
    double size;
};
// One row's residual as it is summed, term by term.
struct RowSum {
    double sum;
    double compensation = 0.0;
    double size;
    explicit RowSum(double rhs) : sum(rhs), size(std::fabs(rhs)) {}
    void add(double v) {
        const double t = sum + v;
        const double z = t - sum;
        compensation += (sum - (t - z)) + (v - z);
        sum = t;
    }
    // The term coefficient * (hi + lo); without the low part where it is 0.0 (WithLow false).
    template <bool WithLow = true>
    void subtract(double coefficient, double hi, double lo) {
        const double product = coefficient * hi;
        add(-product);
        compensation -= std::fma(coefficient, hi, -product);
        if constexpr (WithLow) add(-(coefficient * lo));
        size += std::fabs(product);
    }
    RowResidual result() const { return {sum + compensation, size}; }
};

// Rows i and i + 1 (where there is one) side by side, each summed in its own order: a row's sum is one
// chain of dependent additions, and two chains overlap.
template <bool WithLow>
[[gnu::always_inline]] inline void row_residuals(const Factors& f, std::size_t i, std::size_t h,
                                                 const WideSolution& x, RowResidual& first,
                                                 RowResidual& second) {
    const GivenSystem& a = f.given;
    const std::size_t rhs_count = f.w - f.n;
    const bool pair = i + 1 < f.n;
    RowSum p(a.rhs[i * rhs_count + h]);
    RowSum q(pair ? a.rhs[(i + 1) * rhs_count + h] : 0.0);
    std::size_t k = a.row_start[i];
    const std::size_t k_end = a.row_start[i + 1];
    std::size_t l = k_end;
    const std::size_t l_end = pair ? a.row_start[i + 2] : k_end;
    for (; k < k_end && l < l_end; ++k, ++l) {
        p.subtract<WithLow>(a.value[k], x.hi[a.column[k]], x.lo[a.column[k]]);
        q.subtract<WithLow>(a.value[l], x.hi[a.column[l]], x.lo[a.column[l]]);
    }
    for (; k < k_end; ++k) p.subtract<WithLow>(a.value[k], x.hi[a.column[k]], x.lo[a.column[k]]);
    for (; l < l_end; ++l) q.subtract<WithLow>(a.value[l], x.hi[a.column[l]], x.lo[a.column[l]]);
    first = p.result();
    second = q.result();
}

// The largest residual of a row against its own size, the measure by which an
// answer is judged row by row, with the residuals left in `residual`. Cloned for
// processors with fused multiply-add, whose instruction splits each product without a
// call into the library; the bits are the same either way.
template <bool WithLow>
[[gnu::always_inline]] inline double worst_of_rows(const Factors& f, std::size_t h, const WideSolution& x,
                                                   std::span<double> residual) {
    double worst = 0.0;
    const auto judge = [&](std::size_t i, const RowResidual& r) {
        residual[i] = r.value;
        const double relative = r.size == 0.0 ? 0.0 : std::fabs(r.value) / r.size;
        if (!(relative <= worst)) worst = relative;
    };
    for (std::size_t i = 0; i < f.n; i += 2) {
        RowResidual first{}, second{};
        row_residuals<WithLow>(f, i, h, x, first, second);
        judge(i, first);
        if (i + 1 < f.n) judge(i + 1, second);
    }
    return worst;
}
__attribute__((target_clones("fma", "default"))) double worst_row_residual(const Factors& f, std::size_t h,
                                                                           const WideSolution& x,
                                                                           std::span<double> residual) {
    return worst_of_rows<true>(f, h, x, residual);
}
// The same where every low part is 0.0, without them: each row's measure comes out to the same bits. A
// term -(a * 0.0) changes the sum and its compensation at most in the sign of a zero, which no later
// term and not the row's value keep (but for a zero value, whose magnitude is 0 either way); and where
// a * 0.0 is NaN (a not finite), a * hi has already made the row NaN. The residuals it leaves may
// differ in the signs of zeros, so they serve the measure alone.
__attribute__((target_clones("fma", "default"))) double worst_row_residual_without_lows(
    const Factors& f, std::size_t h, const WideSolution& x, std::span<double> residual) {
    return worst_of_rows<false>(f, h, x, residual);
}

// A d = r with the elimination already done, in place.
void solve_with_factors(const Factors& f, std::span<double> r) {
    solve_eliminated(f.eliminated, f.n, f.w, f.pivot_rows, r);
}

// Elimination is accurate to the scale of each row, not to each term: where a
// row holds a tiny coefficient beside large ones ([[10, -4], [-4, 1e-30]]),
// its small unknown comes out as the rounding of a cancellation. A solution
// whose rows all balance to well under the checks' limit is left as it is, to
// the bit. Any other is refined: residuals in doubled precision, the solution
// carried in two parts, each correction gaining about the digits of a double
// on the one before, until the rows balance, the corrections stop shrinking,
// or enough steps have passed to cross the whole range of exponents. The
// result is kept only where its rows balance better than before.
constexpr double refine_above = 1e-12;
constexpr int refinement_steps = 48;

void refine(const Factors& f, std::size_t h, std::span<double> x) {
    // Kept per thread: nearly every solve balances at once, and only measures.
    thread_local std::vector<double> residual;
    thread_local WideSolution wide;
    residual.resize(f.n);
    wide.hi.assign(x.begin(), x.end());
    wide.lo.assign(f.n, 0.0);
    // Nearly every solve balances at once: measured without its low parts, all 0.0 here, to the same bits.
    if (worst_row_residual_without_lows(f, h, wide, residual) <= refine_above) return;
    const double before = worst_row_residual(f, h, wide, residual);
    if (before <= refine_above) return;
    double last_step = INFINITY;
    double worst = before;
    for (int step = 0; step < refinement_steps && worst > refine_above; ++step) {
        solve_with_factors(f, residual);
        double largest_step = 0.0;
        for (std::size_t j = 0; j < f.n; ++j) {
            const double s = wide.hi[j] + residual[j];  // two-sum: s + e is exact
            const double z = s - wide.hi[j];
            const double e = (wide.hi[j] - (s - z)) + (residual[j] - z);
            const double lo = wide.lo[j] + e;
            wide.hi[j] = s + lo;
            wide.lo[j] = lo - (wide.hi[j] - s);
            largest_step = std::max(largest_step, std::fabs(residual[j]));
        }
        if (!std::ranges::all_of(wide.hi, [](double v) { return std::isfinite(v); })) return;
        if (!(largest_step < 0.5 * last_step)) break;
        last_step = largest_step;
        WideSolution rounded{wide.hi, std::vector<double>(f.n, 0.0)};
        worst = worst_row_residual(f, h, rounded, residual);  // as the answer will be judged
        worst_row_residual(f, h, wide, residual);             // the next correction's
    }
    WideSolution rounded{wide.hi, std::vector<double>(f.n, 0.0)};
    if (worst_row_residual(f, h, rounded, residual) < before) std::ranges::copy(wide.hi, x.begin());
}

}  // namespace

void solve_eliminated(std::span<const double> eliminated, std::size_t n, std::size_t w,
                      std::span<const std::size_t> pivot_rows, std::span<double> r) {
    for (std::size_t col = 0; col < n; ++col) std::swap(r[col], r[pivot_rows[col]]);
    // Row by row along the multipliers: the same subtractions in the same order as column by column.
    for (std::size_t i = 1; i < n; ++i) {
        const double* row = eliminated.data() + i * w;
        double s = r[i];
        for (std::size_t col = 0; col < i; ++col) s -= row[col] * r[col];
        r[i] = s;
    }
    for (std::size_t i = n; i-- > 0;) {
        const double* row = eliminated.data() + i * w;
        double s = r[i];
        for (std::size_t j = i + 1; j < n; ++j) s -= row[j] * r[j];
        r[i] = s / row[i];
    }
}

EliminatedPattern eliminated_pattern(std::span<const double> eliminated, std::size_t n, std::size_t w) {
    EliminatedPattern p;
    p.lower_start.reserve(n + 1);
    p.upper_start.reserve(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        const double* row = eliminated.data() + i * w;
        p.lower_start.push_back(p.lower_column.size());
        p.upper_start.push_back(p.upper_column.size());
        for_nonzero(row, 0, i, [&](std::size_t j) { p.lower_column.push_back(j); });
        for_nonzero(row, i + 1, n, [&](std::size_t j) { p.upper_column.push_back(j); });
    }
    p.lower_start.push_back(p.lower_column.size());
    p.upper_start.push_back(p.upper_column.size());
    take_pattern_values(p, eliminated, w);
    return p;
}

void take_pattern_values(EliminatedPattern& pattern, std::span<const double> eliminated, std::size_t w) {
    const std::size_t n = pattern.lower_start.size() - 1;
    const auto take = [&](const std::vector<std::size_t>& start, const std::vector<std::size_t>& column,
                          std::vector<double>& value) {
        value.resize(column.size());
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = start[i]; k < start[i + 1]; ++k) value[k] = eliminated[i * w + column[k]];
    };
    take(pattern.lower_start, pattern.lower_column, pattern.lower_value);
    take(pattern.upper_start, pattern.upper_column, pattern.upper_value);
    pattern.diagonal.resize(n);
    for (std::size_t i = 0; i < n; ++i) pattern.diagonal[i] = eliminated[i * w + i];
}

void solve_eliminated(std::span<const std::size_t> pivot_rows, const EliminatedPattern& pattern,
                      std::span<double> r) {
    const std::size_t n = r.size();
    for (std::size_t col = 0; col < n; ++col) std::swap(r[col], r[pivot_rows[col]]);
    for (std::size_t i = 1; i < n; ++i) {
        double s = r[i];
        for (std::size_t k = pattern.lower_start[i]; k < pattern.lower_start[i + 1]; ++k)
            s -= pattern.lower_value[k] * r[pattern.lower_column[k]];
        r[i] = s;
    }
    for (std::size_t i = n; i-- > 0;) {
        double s = r[i];
        for (std::size_t k = pattern.upper_start[i]; k < pattern.upper_start[i + 1]; ++k)
            s -= pattern.upper_value[k] * r[pattern.upper_column[k]];
        r[i] = s / pattern.diagonal[i];
    }
}

void solve_eliminated(std::span<const std::size_t> pivot_rows, const EliminatedPattern& pattern,
                      std::span<double> r, std::span<double> s) {
    const std::size_t n = r.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::swap(r[col], r[pivot_rows[col]]);
        std::swap(s[col], s[pivot_rows[col]]);
    }
    for (std::size_t i = 1; i < n; ++i) {
        double sum_r = r[i];
        double sum_s = s[i];
        for (std::size_t k = pattern.lower_start[i]; k < pattern.lower_start[i + 1]; ++k) {
            const std::size_t j = pattern.lower_column[k];
            sum_r -= pattern.lower_value[k] * r[j];
            sum_s -= pattern.lower_value[k] * s[j];
        }
        r[i] = sum_r;
        s[i] = sum_s;
    }
    for (std::size_t i = n; i-- > 0;) {
        double sum_r = r[i];
        double sum_s = s[i];
        for (std::size_t k = pattern.upper_start[i]; k < pattern.upper_start[i + 1]; ++k) {
            const std::size_t j = pattern.upper_column[k];
            sum_r -= pattern.upper_value[k] * r[j];
            sum_s -= pattern.upper_value[k] * s[j];
        }
        r[i] = sum_r / pattern.diagonal[i];
        s[i] = sum_s / pattern.diagonal[i];
    }
}

tn::Result<std::vector<double>, RuntimeError> solve_real_augmented(std::vector<double> augmented,
                                                                   std::size_t n) {
    return solve_real_augmented(std::span<double>(augmented), n);
}

tn::Result<std::vector<double>, RuntimeError> solve_real_augmented(std::span<double> m, std::size_t n,
                                                                   const SystemUnits* units) {
    return solve_real_augmented_many(m, n, 1, units);
}

tn::Result<std::vector<double>, RuntimeError> solve_real_augmented_many(
    std::span<double> m, std::size_t n, std::size_t rhs_count, const SystemUnits* units,
    std::vector<std::size_t>* pivot_rows_out, EliminatedPattern* pattern_out, RowBounds* bounds) {
    if (n == 0 || rhs_count == 0 || m.size() != n * (n + rhs_count))
        return tn::unexpected(RuntimeError::value(std::string(msg_system_shape)));
    const std::size_t w = n + rhs_count;
    // The work space of the elimination, kept per thread: a circuit's solve allocated some twenty
    // vectors afresh, and the allocator cost as much as the arithmetic they hold.
    struct EliminationSpace {
        GivenSystem given;
        Extents extents;
        MultiplierColumns multipliers;
        std::vector<std::size_t> rows, columns, row_columns;
        std::vector<double> products;
        std::vector<char> finite;  // per right-hand side, whether its unknowns so far are finite
    };
    thread_local EliminationSpace space;
    space.given.assign(m, n, w, bounds);
    const GivenSystem& given = space.given;
    std::vector<std::size_t> pivot_rows(n);
    double scale = coefficient_scale(given, m[0]);
    if (scale == 0.0) scale = 1.0;  // NaN is true, so it stays
    const double threshold = pivot_factor * scale;
    // Of the system as given, before any elimination, with the rows in their
    // places now; taken only when a pivot first falls to the tolerance, which
    // a sound circuit's never does.
    std::optional<Equilibration> scales;
    const auto scales_now = [&](std::size_t col) -> const Equilibration& {
        if (!scales) {
            scales.emplace(n, units, [&given](std::size_t i, const auto& visit) {
                for (std::size_t k = given.row_start[i]; k < given.row_start[i + 1]; ++k)
                    visit(given.column[k], given.value[k]);
            });
            for (std::size_t k = 0; k < col; ++k)
                std::swap(scales->row_exponent[pivot_rows[k]], scales->row_exponent[k]);
        }
        return *scales;
    };
    Extents& extents = space.extents;
    extents.reset(given, n);
    // The caller's bounds, taken along as the rows move and fill.
    const auto widen = [bounds](std::size_t r, std::size_t c) {
        if (bounds == nullptr) return;
        bounds->begin[r] = std::min(bounds->begin[r], c);
        bounds->end[r] = std::max(bounds->end[r], c + 1);
    };
    const auto widen_all = [bounds, n] {
        if (bounds == nullptr) return;
        bounds->begin.assign(n, 0);
        bounds->end.assign(n, n);
    };
    MultiplierColumns& multipliers = space.multipliers;
    multipliers.reset(n, given.value.size());
    std::vector<std::size_t>& rows =
        space.rows;  // the rows below the pivot whose entry in its column is not 0.0
    // Each pivot row's columns past the pivot that are not 0.0, the right-hand
    // sides last: the columns that can change a row below, and later the only
    // products of the back substitution that are not 0.0.
    std::vector<std::size_t>& columns = space.columns;
    std::vector<std::size_t>& row_columns = space.row_columns;  // where each pivot row's columns start
    rows.clear();
    columns.clear();
    row_columns.assign(n + 1, 0);
    rows.reserve(n);
    columns.reserve(4 * w);
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t p = col;
        double best = std::fabs(m[col * w + col]);
        extents.rows_below(m, w, col, rows);  // a key of 0.0 never replaces the best
        for (std::size_t r : rows) {
            const double v = m[r * w + col];
            if (best < std::fabs(v)) {
                best = std::fabs(v);
                p = r;
            }
        }
        if (best <= threshold) {
            const ScaledPivot scaled = scaled_pivot(m, n, w, col, scales_now(col));
            if (scaled.is_negligible) return tn::unexpected(singular());
            p = scaled.row;
        }
        pivot_rows[col] = p;
        if (p != col) {
            std::swap_ranges(m.begin() + p * w, m.begin() + p * w + w, m.begin() + col * w);
            if (bounds != nullptr) {
                std::swap(bounds->begin[p], bounds->begin[col]);
                std::swap(bounds->end[p], bounds->end[col]);
            }
            multipliers.swap_rows(col, p);
            if (scales) std::swap(scales->row_exponent[p], scales->row_exponent[col]);
            extents.swap_rows(m, w, col, p);
            // The old pivot row now sits at p, and needs the update only where its entry is not 0.0.
            if (m[p * w + col] == 0.0) std::erase(rows, p);
        }
        const double* pivot_row = m.data() + col * w;
        const double pivot = pivot_row[col];
        if (pivot == 0.0) return tn::unexpected(RuntimeError::zero_division());  // only past a NaN scale
        if (std::isnan(pivot)) {  // 0.0 / NaN is NaN: every row below takes the update
            extents.fill_all();
            widen_all();
            rows.clear();
            for (std::size_t r = col + 1; r < n; ++r) rows.push_back(r);
        }
        // A zero of the pivot row changes an entry by f * 0, at most the sign of
        // a zero that no later step reads by its sign; the right-hand sides are
        // always updated. The entry under the pivot is never read again.
        row_columns[col] = columns.size();
        for (std::size_t c = col + 1; c < extents.row_end[col]; ++c)
            if (pivot_row[c] != 0.0) columns.push_back(c);
        for (std::size_t c = n; c < w; ++c) columns.push_back(c);
        const std::span<const std::size_t> changing(columns.data() + row_columns[col],
                                                    columns.size() - row_columns[col]);
        for (std::size_t r : rows) {
            double* row = m.data() + r * w;
            const double f = row[col] / pivot;
            row[col] = f;  // kept for the refinement's forward substitution
            widen(r, col);
            if (f == 0.0) continue;
            multipliers.add(r, col);
            TN_TRY(solve_work_tick());
            if (std::isnan(f)) {
                for (std::size_t c = col + 1; c < w; ++c) row[c] = row[c] - f * pivot_row[c];
                extents.fill_all();
                widen_all();
                continue;
            }
            for (std::size_t c : changing) {
                if (c < n && row[c] == 0.0) {
                    extents.filled(r, c);
                    widen(r, c);
                }
                row[c] = row[c] - f * pivot_row[c];
            }
        }
    }
    row_columns[n] = columns.size();
    if (pattern_out != nullptr) {
        // A pivot row's columns past the diagonal are those its step listed, the right-hand sides aside.
        EliminatedPattern& pattern = *pattern_out;
        pattern.upper_start.assign(1, 0);
        pattern.upper_column.clear();
        for (std::size_t i = 0; i < n; ++i) {
            pattern.upper_column.insert(
                pattern.upper_column.end(), columns.begin() + static_cast<std::ptrdiff_t>(row_columns[i]),
                columns.begin() + static_cast<std::ptrdiff_t>(row_columns[i + 1] - rhs_count));
            pattern.upper_start.push_back(pattern.upper_column.size());
        }
        multipliers.lay_out(pattern.lower_start, pattern.lower_column);
        take_pattern_values(pattern, m, w);
    }
    std::vector<double> solutions(n * rhs_count, 0.0);
    // The right-hand sides side by side, row by row: each is one chain of dependent divisions, and the
    // chains overlap.
    std::vector<char>& finite = space.finite;
    finite.assign(rhs_count, true);
    std::vector<double>& products = space.products;
    for (std::size_t i = n; i-- > 0;) {
        const double* row = m.data() + i * w;
        if (row[i] == 0.0) return tn::unexpected(RuntimeError::zero_division());
        for (std::size_t h = 0; h < rhs_count; ++h) {
            double* x = solutions.data() + h * n;
            products.clear();
            // A product 0.0 * x (x finite) adds nothing to the compensated sum,
            // which starts at 0.0, so only the row's other columns count; past an
            // x that is not finite every column does.
            if (finite[h]) {
                for (std::size_t k = row_columns[i]; k + rhs_count < row_columns[i + 1]; ++k)
                    products.push_back(row[columns[k]] * x[columns[k]]);
            } else {
                for (std::size_t j = i + 1; j < n; ++j) products.push_back(row[j] * x[j]);
            }
            // An empty sum is the integer 0 (or, for zero products, 0.0): either keeps a -0.0. A single
            // product is its own sum: the compensated sum adds it to 0.0 with no correction, which keeps
            // its bits but for a -0.0, which becomes 0.0.
            const double s = products.size() == 1 ? products[0] + 0.0
                             : products.empty()   ? 0.0
                                                  : tn::float_sum_compensated(products);
            const double numerator = products.empty() ? row[n + h] : row[n + h] - s;
            x[i] = numerator / row[i];
            finite[h] = finite[h] && std::isfinite(x[i]);
        }
    }
    for (std::size_t h = 0; h < rhs_count; ++h)
        if (finite[h])
            refine(Factors{given, m, pivot_rows, n, w}, h, std::span<double>(solutions.data() + h * n, n));
    if (pivot_rows_out != nullptr) *pivot_rows_out = std::move(pivot_rows);
    return solutions;
}

namespace {

using Rows = std::vector<std::vector<RuntimeValue>>;

RuntimeError shape_error() {
    return RuntimeError::value(std::string(msg_system_shape));
}

// n rows of length n and n right-hand values; every row is measured before any outcome counts.
tn::Result<std::int64_t, RuntimeError> checked_size(const RuntimeValue& a, const RuntimeValue& b,
                                                    std::vector<RuntimeValue>& rows) {
    TN_TRY(auto length, tn::builtin_len(a));
    const std::int64_t n = length.int_value();
    if (n == 0) return tn::unexpected(shape_error());
    TN_TRY(rows, tn::value_collect(a));
    bool ragged = false;
    for (const RuntimeValue& row : rows) {
        TN_TRY(auto row_length, tn::builtin_len(row));
        ragged = ragged || row_length.int_value() != n;
    }
    if (ragged) return tn::unexpected(shape_error());
    TN_TRY(auto b_length, tn::builtin_len(b));
    if (b_length.int_value() != n) return tn::unexpected(shape_error());
    return n;
}

// A Complex coefficient keeps its kind; every other one goes through float().
ValueResult coefficient(const RuntimeValue& v) {
    if (v.is(tn::ValueKind::Complex)) return v;
    return tn::builtin_float(v);
}

// The largest |coefficient| of A as the caller gave it, by the runtime's max.
ValueResult coefficient_scale(const Rows& original) {
    std::vector<RuntimeValue> magnitudes;
    for (const auto& row : original)
        for (const RuntimeValue& v : row) {
            TN_TRY(auto m, tn::builtin_abs(v));
            magnitudes.push_back(std::move(m));
        }
    const RuntimeValue all = tn::make_list(std::move(magnitudes));
    TN_TRY(auto scale, tn::builtin_min_max(std::span(&all, 1), true));
    if (!tn::value_truthy(scale)) return RuntimeValue::floating(1.0);
    return scale;
}

bool is_plain_real(const RuntimeValue& v) {
    return v.is(tn::ValueKind::Float) || v.is(tn::ValueKind::Int) || v.is(tn::ValueKind::Bool);
}

using Complex = std::complex<double>;

// A Float, Int, Bool or Complex as a complex double; nothing for another kind
// or an int beyond doubles, which the refinement then leaves alone.
std::optional<Complex> complex_of(const RuntimeValue& v) {
    if (v.is(tn::ValueKind::Complex)) return Complex(v.real(), v.imag());
    if (v.is(tn::ValueKind::Float)) return Complex(v.float_value(), 0.0);
    if (!is_plain_real(v)) return std::nullopt;
    auto d = tn::value_to_f64(v);
    if (!d) return std::nullopt;
    return Complex(*d, 0.0);
}

// The larger of |re| and |im|: within a factor of sqrt(2) of |z|, and without
// the overflow of |z| for 1e308+1e308j. A real z gives |z|.
double magnitude(Complex z) {
    return std::max(std::fabs(z.real()), std::fabs(z.imag()));
}

// A sum carried with its rounding errors, products split exactly by fma: the
// residual of a complex row as if worked in twice the precision.
struct CompensatedSum {
    double sum = 0.0;
    double compensation = 0.0;
    void add(double v) {
        const double t = sum + v;
        const double z = t - sum;
        compensation += (sum - (t - z)) + (v - z);
        sum = t;
    }
    void subtract_product(double a, double b) {
        const double product = a * b;
        add(-product);
        compensation -= std::fma(a, b, -product);
    }
    double value() const { return sum + compensation; }
};

// The complex system as given, as doubles, and its elimination: the
// multipliers, U, and the row each step swapped in.
struct ComplexFactors {
    std::size_t n;
    std::vector<Complex> given;  // n rows of n
    std::vector<Complex> rhs;
    std::vector<Complex> lower;  // the multipliers, row by row, swapped with their rows
    std::vector<Complex> upper;
    std::vector<std::size_t> pivot_rows;
};

// b_i - A_i (hi + lo) in doubled precision, and the row's size: the sum of
// the products' magnitudes and |b_i|.
struct ComplexResidual {
    Complex value;
    double size;
};
ComplexResidual complex_row_residual(const ComplexFactors& f, std::size_t i, std::span<const Complex> hi,
                                     std::span<const Complex> lo) {
    CompensatedSum re, im;
    re.add(f.rhs[i].real());
    im.add(f.rhs[i].imag());
    double size = magnitude(f.rhs[i]);
    for (std::size_t j = 0; j < f.n; ++j) {
        const Complex a = f.given[i * f.n + j];
        if (a == 0.0) continue;
        re.subtract_product(a.real(), hi[j].real());
        re.subtract_product(-a.imag(), hi[j].imag());
        im.subtract_product(a.real(), hi[j].imag());
        im.subtract_product(a.imag(), hi[j].real());
        const Complex low = a * lo[j];
        re.add(-low.real());
        im.add(-low.imag());
        size += std::fabs(a.real() * hi[j].real()) + std::fabs(a.imag() * hi[j].imag()) +
                std::fabs(a.real() * hi[j].imag()) + std::fabs(a.imag() * hi[j].real());
    }
    return {Complex(re.value(), im.value()), size};
}

double complex_worst_row_residual(const ComplexFactors& f, std::span<const Complex> hi,
                                  std::span<const Complex> lo, std::span<Complex> residual) {
    double worst = 0.0;
    for (std::size_t i = 0; i < f.n; ++i) {
        const ComplexResidual r = complex_row_residual(f, i, hi, lo);
        residual[i] = r.value;
        const double relative = r.size == 0.0 ? 0.0 : magnitude(r.value) / r.size;
        if (!(relative <= worst)) worst = relative;
    }
    return worst;
}

void complex_solve_with_factors(const ComplexFactors& f, std::span<Complex> r) {
    for (std::size_t col = 0; col < f.n; ++col) std::swap(r[col], r[f.pivot_rows[col]]);
    for (std::size_t col = 0; col < f.n; ++col)
        for (std::size_t i = col + 1; i < f.n; ++i) r[i] -= f.lower[i * f.n + col] * r[col];
    for (std::size_t i = f.n; i-- > 0;) {
        Complex s = r[i];
        for (std::size_t j = i + 1; j < f.n; ++j) s -= f.upper[i * f.n + j] * r[j];
        r[i] = s / f.upper[i * f.n + i];
    }
}

// The refinement of the real systems, on complex doubles: a solution whose
// rows balance to 1e-12 of their size stays as it is, to the bit; any other
// is corrected in doubled precision while the corrections shrink, and kept
// only where its rows balance better than before.
bool complex_refine(const ComplexFactors& f, std::vector<Complex>& x) {
    const std::vector<Complex> zero(f.n, Complex(0.0, 0.0));
    std::vector<Complex> residual(f.n);
    std::vector<Complex> hi = x;
    std::vector<Complex> lo = zero;
    const double before = complex_worst_row_residual(f, hi, lo, residual);
    if (before <= refine_above) return false;
    double last_step = INFINITY;
    double worst = before;
    const auto two_sum = [](double& high, double& low, double step) {
        const double s = high + step;
        const double z = s - high;
        const double e = (high - (s - z)) + (step - z);
        const double l = low + e;
        high = s + l;
        low = l - (high - s);
    };
    for (int step = 0; step < refinement_steps && worst > refine_above; ++step) {
        complex_solve_with_factors(f, residual);
        double largest_step = 0.0;
        for (std::size_t j = 0; j < f.n; ++j) {
            double re = hi[j].real(), re_lo = lo[j].real();
            double im = hi[j].imag(), im_lo = lo[j].imag();
            two_sum(re, re_lo, residual[j].real());
            two_sum(im, im_lo, residual[j].imag());
            hi[j] = Complex(re, im);
            lo[j] = Complex(re_lo, im_lo);
            largest_step = std::max(largest_step, magnitude(residual[j]));
        }
        if (!std::ranges::all_of(
                hi, [](Complex v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); }))
            return false;
        if (!(largest_step < 0.5 * last_step)) break;
        last_step = largest_step;
        worst = complex_worst_row_residual(f, hi, zero, residual);  // as the answer will be judged
        complex_worst_row_residual(f, hi, lo, residual);            // the next correction's
    }
    if (!(complex_worst_row_residual(f, hi, zero, residual) < before)) return false;
    x = hi;
    return true;
}

// Elimination and back substitution on runtime values, for systems with a
// Complex coefficient or a right-hand side the double path does not take.
// The pivot test and the refinement are the real path's: a pivot at the
// plain tolerance is taken again in the system scaled to its own units, and a
// solution whose rows do not balance is refined in doubled precision.
ValueResult solve_on_values(Rows m, const RuntimeValue& scale, std::size_t n) {
    TN_TRY(auto threshold, tn::value_mul(RuntimeValue::floating(pivot_factor), scale));
    const RuntimeValue zero = RuntimeValue::integer(0);
    // The coefficients are Floats and Complexes by now; the right-hand sides may be of another kind.
    ComplexFactors factors{n, {}, {}, std::vector<Complex>(n * n), std::vector<Complex>(n * n), {}};
    bool refinable = true;
    std::vector<double> magnitudes(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            const Complex a = complex_of(m[i][j]).value_or(Complex(NAN, 0.0));
            factors.given.push_back(a);
            magnitudes[i * n + j] = magnitude(a);
        }
        const auto b = complex_of(m[i][n]);
        refinable = refinable && b.has_value();
        factors.rhs.push_back(b.value_or(Complex(0.0, 0.0)));
    }
    Equilibration scales(magnitudes, n, n, nullptr);
    const auto magnitude_at = [&m](std::size_t r, std::size_t c) {
        return magnitude(complex_of(m[r][c]).value_or(Complex(NAN, 0.0)));
    };
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t p = col;
        TN_TRY(auto best, tn::builtin_abs(m[col][col]));
        for (std::size_t r = col + 1; r < n; ++r) {
            TN_TRY(auto key, tn::builtin_abs(m[r][col]));
            TN_TRY(auto better, tn::value_lt(best, key));
            if (tn::value_truthy(better)) {
                best = std::move(key);
                p = r;
            }
        }
        TN_TRY(auto vanishing, tn::value_le(best, threshold));
        if (tn::value_truthy(vanishing)) {
            double best_key = scales.row_scaled(magnitude_at(col, col), col);
            for (std::size_t r = col + 1; r < n; ++r) {
                const double key = scales.row_scaled(magnitude_at(r, col), r);
                if (best_key < key) {
                    best_key = key;
                    p = r;
                }
            }
            if (!(scales.scaled(magnitude_at(p, col), p, col) > pivot_factor))
                return tn::unexpected(singular());
        }
        std::swap(m[p], m[col]);
        std::swap(scales.row_exponent[p], scales.row_exponent[col]);
        std::swap_ranges(factors.lower.begin() + p * n, factors.lower.begin() + p * n + n,
                         factors.lower.begin() + col * n);
        factors.pivot_rows.push_back(p);
        for (std::size_t r = col + 1; r < n; ++r) {
            TN_TRY(auto f, tn::value_truediv(m[r][col], m[col][col]));
            const auto multiplier = complex_of(f);
            refinable = refinable && multiplier.has_value();
            factors.lower[r * n + col] = multiplier.value_or(Complex(0.0, 0.0));
            if (tn::value_eq(f, zero)) continue;
            for (std::size_t c = col; c <= n; ++c) {
                TN_TRY(auto step, tn::value_mul(f, m[col][c]));
                TN_TRY(m[r][c], tn::value_sub(m[r][c], step));
            }
        }
    }
    std::vector<RuntimeValue> x(n, RuntimeValue::floating(0.0));
    for (std::size_t i = n; i-- > 0;) {
        std::vector<RuntimeValue> products;
        for (std::size_t j = i + 1; j < n; ++j) {
            TN_TRY(auto product, tn::value_mul(m[i][j], x[j]));
            products.push_back(std::move(product));
        }
        TN_TRY(auto s, tn::builtin_sum(tn::make_list(std::move(products))));
        TN_TRY(auto numerator, tn::value_sub(m[i][n], s));
        TN_TRY(x[i], tn::value_truediv(numerator, m[i][i]));
    }
    std::vector<Complex> solution;
    for (std::size_t i = 0; i < n && refinable; ++i) {
        for (std::size_t j = i; j < n; ++j) {
            const auto u = complex_of(m[i][j]);
            refinable = refinable && u.has_value();
            factors.upper[i * n + j] = u.value_or(Complex(0.0, 0.0));
        }
        const auto xi = complex_of(x[i]);
        refinable = refinable && xi && std::isfinite(xi->real()) && std::isfinite(xi->imag());
        solution.push_back(xi.value_or(Complex(0.0, 0.0)));
    }
    if (refinable && complex_refine(factors, solution))
        for (std::size_t i = 0; i < n; ++i)
            x[i] = x[i].is(tn::ValueKind::Float) && solution[i].imag() == 0.0
                       ? RuntimeValue::floating(solution[i].real())
                       : RuntimeValue::complex(solution[i].real(), solution[i].imag());
    return tn::make_list(std::move(x));
}

}  // namespace

ValueResult solve_linear_system(const RuntimeValue& a, const RuntimeValue& b) {
    std::vector<RuntimeValue> rows;
    TN_TRY(auto size, checked_size(a, b, rows));
    const auto n = static_cast<std::size_t>(size);
    Rows original(n);
    Rows m(n);
    bool all_real = true;
    for (std::size_t i = 0; i < n; ++i) {
        TN_TRY(original[i], tn::value_collect(rows[i]));
        for (const RuntimeValue& v : original[i]) {
            TN_TRY(auto entry, coefficient(v));
            all_real = all_real && !entry.is(tn::ValueKind::Complex);
            m[i].push_back(std::move(entry));
        }
        TN_TRY(auto rhs, tn::value_getitem(b, RuntimeValue::integer(static_cast<std::int64_t>(i))));
        all_real = all_real && is_plain_real(rhs);
        m[i].push_back(std::move(rhs));
    }
    TN_TRY(auto scale, coefficient_scale(original));
    if (!all_real) return solve_on_values(std::move(m), scale, n);
    std::vector<double> augmented;
    augmented.reserve(n * (n + 1));
    for (const auto& row : m)
        for (const RuntimeValue& v : row) {
            TN_TRY(auto d, tn::value_to_f64(v));
            augmented.push_back(d);
        }
    TN_TRY(auto x, solve_real_augmented(std::move(augmented), n));
    return tn::make_float_list(x);
}

tn::Result<void, RuntimeError> solve_work_tick() {
    if (tn::work_tick_passed()) return {};
    return tn::unexpected(tn::work_tick_failed().error());
}

}  // namespace ee
