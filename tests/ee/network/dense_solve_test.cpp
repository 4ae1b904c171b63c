// The dense linear solver of the network capabilities, real and complex: results and refusals
// against python3's run of the same elimination and exact rationals, the pivot scale, several
// right-hand sides at once, the recorded fill pattern, and row orders that change no bit.
#include "network/dense_solve.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/range_values.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace dense_solve_test {
namespace {

using tn::RuntimeValue;
using Row = std::vector<RuntimeValue>;

RuntimeValue f(double x) {
    return RuntimeValue::floating(x);
}
RuntimeValue i(std::int64_t x) {
    return RuntimeValue::integer(x);
}
RuntimeValue c(double re, double im) {
    return RuntimeValue::complex(re, im);
}
RuntimeValue matrix(const std::vector<Row>& rows) {
    std::vector<RuntimeValue> items;
    for (const Row& r : rows) items.push_back(tn::make_list(r));
    return tn::make_list(std::move(items));
}

struct ExactCase {
    const char* name;
    std::vector<Row> a;
    Row b;
    const char* expected;  // repr of x, or the refusal
};

// Expected texts: python3 running the same elimination (the complex rows) or by hand.
TEST(DenseSolve, ResultsAndRefusals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ExactCase cases[] = {
        {"two by two", {{i(4), i(-2)}, {i(-2), i(6)}}, {i(10), i(0)}, "[3.0, 1.0]"},
        {"fractions of floats", {{f(0.5), f(-0.25)}, {f(-0.25), f(0.75)}}, {i(2), i(0)}, "[4.8, 1.6]"},
        {"integers give floats", {{i(2)}}, {i(4)}, "[2.0]"},
        {"rows exchanged", {{i(0), i(1)}, {i(1), i(0)}}, {i(2), i(3)}, "[3.0, 2.0]"},
        {"a tie keeps the upper row", {{i(-1), f(0.1)}, {i(1), f(0.7)}}, {i(1), f(0.2)}, "[-0.85, 1.5]"},
        {"tiny but regular", {{f(1e-13)}}, {f(1e-13)}, "[1.0]"},
        {"complex unit", {{c(0, 1)}}, {i(1)}, "[-1j]"},
        {"complex two by two",
         {{c(1, 2), i(3)}, {i(4), c(5, -1)}},
         {i(1), c(0, 2)},
         "[(-0.8301886792452831-0.09433962264150941j), (0.5471698113207547+0.5849056603773585j)]"},
        {"complex three by three",
         {{i(2), c(1, 1), i(0)}, {c(1, -1), i(3), c(0, 1)}, {i(0), c(0, -1), i(4)}},
         {i(1), i(0), c(0, 1)},
         "[(0.7142857142857143-0.07142857142857142j), (-0.14285714285714285+0.2857142857142857j), "
         "(-0.07142857142857142+0.21428571428571427j)]"},
        {"complex right-hand side only", {{i(2), i(0)}, {i(0), i(4)}}, {c(2, 2), i(1)}, "[(1+1j), 0.25]"},
        {"an all-zero coefficient that is complex",
         {{c(0, 0), i(1)}, {i(1), i(0)}},
         {i(1), i(2)},
         "[2.0, 1.0]"},
        {"empty", {}, {}, "the matrix must be square and the vector must have one entry per row"},
        {"ragged",
         {{i(1), i(2)}, {i(3)}},
         {i(1), i(2)},
         "the matrix must be square and the vector must have one entry per row"},
        {"vector too long",
         {{i(2)}},
         {i(1), i(2)},
         "the matrix must be square and the vector must have one entry per row"},
        {"singular at the second column",
         {{i(1), i(2)}, {i(2), i(4)}},
         {i(1), i(1)},
         "the system is singular: the equations do not determine every unknown"},
        {"all zero",
         {{i(0)}},
         {i(5)},
         "the system is singular: the equations do not determine every unknown"},
        // Relative to each row and column: 1e-30 beside 1 is small only in the units it is written in.
        {"relative threshold",
         {{f(1e-30), i(0)}, {i(0), i(1)}},
         {i(1), i(1)},
         "[9.999999999999999e+29, 1.0]"},
        {"relative to rows and columns",
         {{f(1e13), i(1)}, {i(1), i(0)}},
         {i(0), i(12)},
         "[12.0, -120000000000000.0]"},
        {"dependent rows of their own sizes",
         {{f(1e-20), f(2e-20)}, {f(3e20), f(6e20)}},
         {i(1), i(1)},
         "the system is singular: the equations do not determine every unknown"},
        {"complex singular",
         {{c(1, 1), c(2, 2)}, {c(1, 1), c(2, 2)}},
         {i(1), i(1)},
         "the system is singular: the equations do not determine every unknown"},
        {"text coefficient", {{tn::make_str("x")}}, {i(1)}, "could not convert string to float: 'x'"},
        {"NaN first: no pivot is small", {{f(nan), i(0)}, {i(0), i(1)}}, {i(1), i(2)}, "[nan, nan]"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const RuntimeValue a = matrix(t.a);
        const RuntimeValue b = tn::make_list(t.b);
        auto x = ee::solve_linear_system(a, b);
        const std::string got = x ? tn::value_repr(*x) : x.error().message;
        EXPECT_EQ(got, t.expected);
        if (!x) {
            EXPECT_EQ(x.error().kind, tn::ErrorKind::Value);
        }
    }
}

struct ApproximateCase {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<double> b;
    std::vector<double> exact;  // python3 fractions on the same float entries
    double tolerance;
};

TEST(DenseSolve, AgreesWithExactRationals) {
    const ApproximateCase cases[] = {
        {"hilbert five",
         {{1.0, 0.5, 0.3333333333333333, 0.25, 0.2},
          {0.5, 0.3333333333333333, 0.25, 0.2, 0.16666666666666666},
          {0.3333333333333333, 0.25, 0.2, 0.16666666666666666, 0.14285714285714285},
          {0.25, 0.2, 0.16666666666666666, 0.14285714285714285, 0.125},
          {0.2, 0.16666666666666666, 0.14285714285714285, 0.125, 0.1111111111111111}},
         {1, 2, 3, 4, 5},
         {124.9999999997518, -2879.9999999959814, 14489.999999984302, -24639.999999977965,
          13229.999999989812},
         1e-9},
        {"integers three",
         {{-28, -5, 3}, {-8, -8, 8}, {-6, 2, -4}},
         {6, -16, -5},
         {-1.6666666666666667, 14.833333333333334, 11.166666666666666},
         1e-14},
        {"integers six",
         {{-22, 8, 4, -8, 9, -6},
          {-2, 33, -8, 9, 9, 3},
          {-8, -2, 6, 8, -5, 0},
          {4, -5, 8, 5, 9, 0},
          {8, -4, -6, 9, 16, -3},
          {2, -6, 8, -7, 9, -30}},
         {-5, -15, 16, -1, 13, 11},
         {-0.6978811825774082, -0.9147038776348297, -0.8395559548244685, 1.4669708404245065,
          -0.37782235793236674, -0.9097727947434812},
         1e-14},
        {"integers nine",
         {{-21, 5, 0, -7, -6, 7, 4, -4, 1},
          {-5, -8, 4, -8, -7, 8, 9, 1, 1},
          {2, 6, 21, 5, -7, -7, -1, 6, -7},
          {-8, 0, 9, 17, 0, 3, 2, -9, 5},
          {2, -4, -6, 6, -23, -3, 0, -5, -2},
          {3, 3, 6, -7, -4, 6, 3, 8, -1},
          {-5, 4, 8, -1, 4, 2, 1, -2, -5},
          {-7, -4, -5, -2, -2, -9, 6, -5, -4},
          {-1, 0, -9, -5, 4, 8, 2, 9, -2}},
         {1, 18, -17, -14, -20, 16, -11, 14, -14},
         {1.6964847518436241, 2.0814751108939973, 0.1661876595408576, -1.9795368559819926, 0.2285937118012717,
          -1.6463561286022113, 4.315327762725349, -1.0861112110489408, 3.6523455182981235},
         1e-13},
        // One row's small unknown is what a cancellation of the large ones leaves: refinement in
        // doubled precision recovers it to the last digits.
        {"tiny diagonal 1e-30", {{10, -4}, {-4, 1e-30}}, {12, 0}, {-7.500000000000001e-31, -3.0}, 1e-15},
        {"tiny diagonal 1e-300", {{10, -4}, {-4, 1e-300}}, {12, 0}, {-7.5e-301, -3.0}, 1e-15},
        {"tiny nodal diagonal", {{0.5, -0.25}, {-0.25, 1e-300}}, {2, 0}, {-3.2e-299, -8.0}, 1e-15},
        {"tiny couplings four",
         {{10, -4, 0, 0}, {-4, 1e-200, 1, 0}, {0, 1, 7, 1e-100}, {0, 0, 1e-100, 3}},
         {12, 0, 0, 0},
         {0.09836065573770492, -2.7540983606557377, 0.39344262295081966, -1.3114754098360655e-101},
         1e-15},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        std::vector<Row> rows;
        for (const auto& r : t.a) {
            Row row;
            for (double v : r) row.push_back(f(v));
            rows.push_back(row);
        }
        auto x = ee::solve_linear_system(matrix(rows), tn::make_float_list(t.b));
        ASSERT_TRUE(x);
        auto items = tn::value_collect(*x);
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), t.exact.size());
        for (std::size_t k = 0; k < t.exact.size(); ++k)
            EXPECT_LE(std::fabs((*items)[k].float_value() - t.exact[k]), t.tolerance * std::fabs(t.exact[k]))
                << k;
    }
}

// The double path and the runtime-value path are one algorithm: a real system
// given with one zero imaginary part must come out with the same digits.
// The pivot threshold follows the largest |coefficient| wherever it sits,
// and a NaN anywhere but first is passed over, in systems wide enough for
// every lane of the scan. The pivot of 1.0 in a row that also holds 1e13,
// below a column that holds 1.0 higher up, is negligible in the scaled
// system too, so only the plain threshold decides.
TEST(DenseSolve, ScaleSeesEveryCoefficient) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t n : {9u, 10u, 11u}) {
        const auto unit_upper = [n] {
            std::vector<double> m(n * (n + 1), 0.0);
            for (std::size_t i = 0; i < n; ++i) m[i * (n + 1) + i] = 1.0, m[i * (n + 1) + n] = 1.0;
            return m;
        };
        // Beside 1e13 every pivot of 1.0 is at or below 1e-12 times the scale.
        for (std::size_t i = 1; i < n; ++i)
            for (std::size_t j = i + 1; j < n; ++j) {
                SCOPED_TRACE(std::to_string(n) + ": " + std::to_string(i) + ", " + std::to_string(j));
                std::vector<double> big = unit_upper();
                big[i * (n + 1) + j] = 1e13;
                big[(i - 1) * (n + 1) + i] = 1.0;
                auto refused = ee::solve_real_augmented(big, n);
                ASSERT_FALSE(refused);
                EXPECT_EQ(refused.error().message, ee::msg_system_singular);
                if (i + 1 >= j) continue;
                big[(i + 1) * (n + 1) + j] = nan;  // after 1e13 in its lane, before more of it
                auto still = ee::solve_real_augmented(std::move(big), n);
                ASSERT_FALSE(still);
                EXPECT_EQ(still.error().message, ee::msg_system_singular);
            }
        std::vector<double> plain = unit_upper();
        plain[n - 1] = 1e11;  // 1e-12 of it stays below the pivots of 1.0
        EXPECT_TRUE(ee::solve_real_augmented(std::move(plain), n));
    }
}

// One elimination for several right-hand sides gives each solution as its own solve does.
TEST(DenseSolve, SeveralRightHandSidesAsOne) {
    const std::size_t n = 4;
    const std::vector<std::vector<double>> a = {
        {2.5, -1.0, 0.0, 1e-3}, {-1.0, 3.0, -1.7, 0.0}, {0.0, -1.7, 4.1, -2.2}, {7.0, 0.0, -2.2, 0.3}};
    const std::vector<std::vector<double>> bs = {
        {1.0, 0.0, -2.0, 0.5}, {0.0, 0.0, 0.0, 1.0}, {0.1, 0.2, 0.3, 0.4}};
    std::vector<double> many;
    for (std::size_t r = 0; r < n; ++r) {
        many.insert(many.end(), a[r].begin(), a[r].end());
        for (const auto& b : bs) many.push_back(b[r]);
    }
    auto together = ee::solve_real_augmented_many(many, n, bs.size());
    ASSERT_TRUE(together);
    for (std::size_t h = 0; h < bs.size(); ++h) {
        std::vector<double> one;
        for (std::size_t r = 0; r < n; ++r) {
            one.insert(one.end(), a[r].begin(), a[r].end());
            one.push_back(bs[h][r]);
        }
        auto alone = ee::solve_real_augmented(std::move(one), n);
        ASSERT_TRUE(alone);
        for (std::size_t k = 0; k < n; ++k) EXPECT_EQ((*together)[h * n + k], (*alone)[k]) << h << " " << k;
    }
    std::vector<double> wrong(n * (n + 2) - 1, 1.0);
    auto refused = ee::solve_real_augmented_many(wrong, n, 2);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, ee::msg_system_shape);
}

// The pattern the elimination records on its way is the one a pass over what it left finds: rows
// swapped in (a source's row of 1.0 beside conductances of 1e-3), fill below and right of the
// diagonal, entries that cancel to 0.0, and a multiplier that underflows.
TEST(DenseSolve, RecordedPatternIsTheEliminatedOne) {
    struct Case {
        std::string name;
        std::size_t n;
        std::vector<double> augmented;  // n rows of n + 1
    };
    const std::vector<Case> cases = {
        {"swapped rows", 4, {2.5, -1.0, 0.0, 1e-3, 1.0,  -1.0, 3.0, -1.7, 0.0, 0.0,
                             0.0, -1.7, 4.1, -2.2, -2.0, 7.0,  0.0, -2.2, 0.3, 0.5}},
        {"ladder with a source row", 4, {2e-3, -1e-3, 0.0,    1.0, 0.0, -1e-3, 2.5e-3, -1e-3, 0.0, 0.0,
                                         0.0,  -1e-3, 1.5e-3, 0.0, 0.0, 1.0,   0.0,    0.0,   0.0, 10.0}},
        {"rows swapped after their multipliers", 4, {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0, 1.0, 0.0, 2.0,
                                                     2.0, 3.0, 0.0, 1.0, 3.0, 0.0, 0.0, 1.0, 1.0, 4.0}},
        {"cancelling fill", 3, {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2.0, 0.0, 2.0, 0.0, 3.0, 1.0}},
        {"underflowing multiplier", 3, {1e300, 1.0, 0.0, 1.0, 1e-300, 2.0, 1.0, 0.0, 0.0, 1.0, 3.0, 2.0}},
    };
    for (const Case& c : cases) {
        std::vector<double> m = c.augmented;
        std::vector<std::size_t> pivot_rows;
        ee::EliminatedPattern recorded;
        ASSERT_TRUE(ee::solve_real_augmented_many(m, c.n, 1, nullptr, &pivot_rows, &recorded)) << c.name;
        const ee::EliminatedPattern read = ee::eliminated_pattern(m, c.n, c.n + 1);
        EXPECT_EQ(recorded.lower_start, read.lower_start) << c.name;
        EXPECT_EQ(recorded.lower_column, read.lower_column) << c.name;
        EXPECT_EQ(recorded.upper_start, read.upper_start) << c.name;
        EXPECT_EQ(recorded.upper_column, read.upper_column) << c.name;
    }
}

TEST(DenseSolve, RealAndComplexPathsAgree) {
    const std::vector<std::vector<double>> a = {
        {3, 1, -2, 0.5}, {1, -4, 1, 2}, {-2, 1, 5, 1}, {0.5, 2, 1, -3}};
    const std::vector<double> b = {1, 0.1, -2, 7};
    std::vector<Row> real_rows, complex_rows;
    for (const auto& r : a) {
        Row real_row, complex_row;
        for (double v : r) {
            real_row.push_back(f(v));
            complex_row.push_back(c(v, 0));
        }
        real_rows.push_back(real_row);
        complex_rows.push_back(complex_row);
    }
    auto real_x = ee::solve_linear_system(matrix(real_rows), tn::make_float_list(b));
    auto complex_x = ee::solve_linear_system(matrix(complex_rows), tn::make_float_list(b));
    ASSERT_TRUE(real_x);
    ASSERT_TRUE(complex_x);
    auto reals = tn::value_collect(*real_x);
    auto complexes = tn::value_collect(*complex_x);
    for (std::size_t k = 0; k < b.size(); ++k) {
        EXPECT_EQ((*reals)[k].float_value(), (*complexes)[k].real()) << k;
        EXPECT_EQ((*complexes)[k].imag(), 0.0) << k;
    }
}

// Circuit-shaped systems: a band of conductances with a source's row and
// column at the end (the row that fills in as the elimination runs), a few
// couplings off the band, and diagonals small enough now and then that rows
// swap. The elimination stops at each row's and column's last entry that is
// not 0.0, so it must give the same bits whatever order the rows come in:
// with no two entries of a column alike in size, each step picks the same
// pivot row and updates every other row as before, while the rows' last
// entries fall elsewhere, and the rows' own scales go with them.
TEST(DenseSolve, RowOrderChangesNoBit) {
    std::uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    };
    for (int round = 0; round < 80; ++round) {
        const std::size_t n = 3 + static_cast<std::size_t>(next() * 60);
        std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
        for (std::size_t r = 0; r + 1 < n; ++r) {
            a[r][r] = next() < 0.2 ? 1e-3 * (1.0 + next()) : 1.0 + 3.0 * next();
            if (r + 2 < n) a[r][r + 1] = a[r + 1][r] = -0.5 - next();
        }
        a[0][n - 1] = a[n - 1][0] = 1.0 + next();  // the source's row and column
        if (next() < 0.5) a[n / 2][n - 1] = a[n - 1][n / 2] = -1.0 - next();
        for (int k = 0; k < 3; ++k) {
            const auto r = static_cast<std::size_t>(next() * static_cast<double>(n));
            const auto col = static_cast<std::size_t>(next() * static_cast<double>(n));
            a[r][col] = next() - 0.5;
        }
        for (auto& row : a) row[n] = next() < 0.3 ? 0.0 : next() * 10.0 - 5.0;
        // Later rounds write some equations in other units (a row times 2**-60 to 2**60), so
        // that pivots fall to the tolerance and the rows' own scales pick them.
        if (round >= 40)
            for (auto& row : a)
                if (next() < 0.3)
                    for (double& v : row) v = std::ldexp(v, static_cast<int>(next() * 120) - 60);
        std::vector<std::size_t> order(n);
        for (std::size_t k = 0; k < n; ++k) order[k] = k;
        for (std::size_t k = n; k-- > 1;)
            std::swap(order[k], order[static_cast<std::size_t>(next() * (k + 1))]);
        std::vector<double> given, shuffled;
        for (std::size_t r = 0; r < n; ++r) {
            given.insert(given.end(), a[r].begin(), a[r].end());
            shuffled.insert(shuffled.end(), a[order[r]].begin(), a[order[r]].end());
        }
        SCOPED_TRACE("round " + std::to_string(round) + ", n " + std::to_string(n));
        auto x = ee::solve_real_augmented(std::move(given), n);
        auto y = ee::solve_real_augmented(std::move(shuffled), n);
        ASSERT_EQ(x.has_value(), y.has_value());
        if (!x) continue;
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_EQ(std::bit_cast<std::uint64_t>((*x)[k]), std::bit_cast<std::uint64_t>((*y)[k]))
                << k << ": " << (*x)[k] << " " << (*y)[k];
    }
}

struct ComplexCase {
    const char* name;
    std::vector<std::vector<std::complex<double>>> a;
    std::vector<std::complex<double>> b;
    std::vector<std::complex<double>>
        exact;         // python3: elimination on pairs of fractions of the same entries
    double tolerance;  // of |x - exact| against |exact|
};

RuntimeValue complex_matrix(const std::vector<std::vector<std::complex<double>>>& a) {
    std::vector<Row> rows;
    for (const auto& r : a) {
        Row row;
        for (std::complex<double> v : r) row.push_back(c(v.real(), v.imag()));
        rows.push_back(row);
    }
    return matrix(rows);
}

RuntimeValue complex_vector(const std::vector<std::complex<double>>& b) {
    Row items;
    for (std::complex<double> v : b) items.push_back(c(v.real(), v.imag()));
    return tn::make_list(items);
}

// AC networks whose admittances lie many decades apart, as nodal or modified
// nodal systems: the pivot test and the refinement are the real systems',
// while a node left floating and a loop of sources stay singular.
TEST(DenseSolve, ComplexSystemsOfManyDecades) {
    using Z = std::complex<double>;
    const Z big_y(1e-13, 1e-13);            // 1e13 ohm beside a capacitor of the same admittance
    const Z small_y = 1.0 / Z(1e-9, 1e-9);  // 1 nohm in series with an inductor of as much
    const ComplexCase cases[] = {
        {"source over two large impedances",
         {{big_y, -big_y, 1.0}, {-big_y, 2.0 * big_y, 0.0}, {1.0, 0.0, 0.0}},
         {0.0, 0.0, 12.0},
         {12.0, 6.0, Z(-6.000000000000001e-13, -6.000000000000001e-13)},
         1e-15},
        {"source over a small impedance",
         {{small_y, 1.0}, {1.0, 0.0}},
         {0.0, 1.0},
         {1.0, Z(-499999999.99999994, 499999999.99999994)},
         1e-15},
        {"a small reactance beside large conductances",
         {{10.0, -4.0}, {-4.0, Z(0.0, 1e-30)}},
         {12.0, 0.0},
         {Z(4.687500000000001e-61, -7.500000000000001e-31), Z(-3.0, -1.875e-30)},
         1e-15},
        // x1 is what the cancellation of 12 against 4 * 3 leaves: refinement in doubled precision finds it
        {"a tiny admittance on the diagonal",
         {{10.0, -4.0}, {-4.0, Z(1e-30, 1e-30)}},
         {12.0, 0.0},
         {Z(-7.500000000000001e-31, -7.500000000000001e-31), Z(-3.0, -1.875e-30)},
         1e-15},
        {"tiny couplings four",
         {{10.0, -4.0, 0.0, 0.0},
          {-4.0, Z(1e-200, 1e-200), 1.0, 0.0},
          {0.0, 1.0, Z(0.0, 7.0), Z(0.0, 1e-100)},
          {0.0, 0.0, Z(0.0, 1e-100), 3.0}},
         {12.0, 0.0, 0.0, 0.0},
         {Z(0.009490667510281556, -0.10629547611515343), Z(-2.976273331224296, -0.2657386902878836),
          Z(0.037962670041126224, -0.4251819044606137),
          Z(-1.4172730148687125e-101, -1.2654223347042076e-102)},
         1e-14},
        // 1 uohm, 1 kohm and 1 Gohm to ground, coupled through reactances of as many decades
        {"a ladder from 1 uohm to 1 Gohm",
         {{Z(1000000.0, 0.001), Z(0.0, -0.001), 0.0},
          {Z(0.0, -0.001), Z(0.001, 0.001000001), Z(0.0, -1e-09)},
          {0.0, Z(0.0, -1e-09), Z(1e-09, 1e-09)}},
         {1.0, 0.0, Z(0.0, 1e-9)},
         {Z(9.999999990000005e-07, -5.00000249249875e-16), Z(4.999997497501255e-07, 9.999994992502505e-07),
          Z(0.49999975000012525, 0.5000007499996245)},
         1e-15},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        auto x = ee::solve_linear_system(complex_matrix(t.a), complex_vector(t.b));
        if (!x) {
            ADD_FAILURE() << x.error().message;
            continue;
        }
        auto items = tn::value_collect(*x);
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), t.exact.size());
        for (std::size_t k = 0; k < t.exact.size(); ++k) {
            const RuntimeValue& v = (*items)[k];
            const Z got = v.is(tn::ValueKind::Complex) ? Z(v.real(), v.imag()) : Z(v.float_value(), 0.0);
            EXPECT_LE(std::abs(got - t.exact[k]), t.tolerance * std::abs(t.exact[k]))
                << k << " " << tn::value_repr(v);
        }
    }
    const std::vector<std::vector<std::vector<Z>>> singular = {
        {{big_y, -big_y}, {-big_y, big_y}},                       // a node held by nothing
        {{small_y, 1.0, 1.0}, {1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},  // two sources side by side
        {{big_y, 1.0, 1.0}, {1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},
    };
    for (const auto& a : singular) {
        auto x = ee::solve_linear_system(complex_matrix(a), complex_vector(std::vector<Z>(a.size(), 1.0)));
        ASSERT_FALSE(x);
        EXPECT_EQ(x.error().message, ee::msg_system_singular);
    }
}

TEST(DenseSolve, InputsStayAsGiven) {
    const RuntimeValue a = matrix({{i(0), i(1)}, {i(1), i(0)}});
    const RuntimeValue b = tn::make_list({i(2), i(3)});
    ASSERT_TRUE(ee::solve_linear_system(a, b));
    EXPECT_EQ(tn::value_repr(a), "[[0, 1], [1, 0]]");
    EXPECT_EQ(tn::value_repr(b), "[2, 3]");
}

TEST(DenseSolve, NotASequence) {
    auto x = ee::solve_linear_system(i(3), tn::make_list({}));
    ASSERT_FALSE(x);
    EXPECT_EQ(x.error().kind, tn::ErrorKind::Type);
}

struct RangeCase {
    std::int64_t start, stop, step;
    const char* expected;
};

TEST(RangeValues, Sequences) {
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    const RangeCase cases[] = {
        {0, 3, 1, "[0, 1, 2]"},
        {5, 0, -2, "[5, 3, 1]"},
        {0, 3, 0, "[]"},
        {3, 3, 1, "[]"},
        {3, 0, 1, "[]"},
        {0, 3, -1, "[]"},
        {top - 1, top, 5, "[9223372036854775806]"},
        {-2, 7, 4, "[-2, 2, 6]"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.expected);
        EXPECT_EQ(tn::value_repr(tn::make_list(ee::range_values(t.start, t.stop, t.step))), t.expected);
    }
}

}  // namespace
}  // namespace dense_solve_test
