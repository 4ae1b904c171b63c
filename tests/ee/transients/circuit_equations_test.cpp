// The transient answers against the circuit equations solved another way: the
// state x' = A x + b of each circuit advanced from rest by the matrix
// exponential at 40 digits (scaling and squaring of its Taylor series), which
// knows nothing of the characteristic roots, the damping regimes or the
// series near the step. Times to a value are the same law inverted by Newton
// steps at 40 digits from the answer's time.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "ee_test_support.hpp"
#include "wide_float.hpp"

namespace {

using ee_test::Wide;
using Matrix = std::vector<std::vector<Wide>>;

// Solves each circuit in Wide arithmetic and compares the result with the answer that solve_answer
// gives for the same inputs. product and exponential do the matrix work, and exp_of is the one by
// one case that the first-order tests use. Each test writes its doubles as JSON, requires a SOLVED
// outcome, then reads the outputs by symbol and hands them to expect_relative. Both sides start
// from the same doubles, so a difference comes from the solving and not from the inputs.
Matrix product(const Matrix& a, const Matrix& b) {
    const std::size_t n = a.size();
    Matrix c(n, std::vector<Wide>(n, Wide(0.0)));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t j = 0; j < n; ++j) c[i][j] = c[i][j] + a[i][k] * b[k][j];
    return c;
}

// exp(M) of a small matrix: M / 2^s with a row sum below 1/2, forty Taylor terms, s squarings.
Matrix exponential(Matrix m) {
    const std::size_t n = m.size();
    // Captures m by reference, so each call measures the matrix as it stands after the halvings so
    // far.
    const auto row_sum = [&] {
        Wide largest = 0.0;
        for (const auto& row : m) {
            Wide sum = 0.0;
            for (const Wide& x : row) sum = sum + abs(x);
            if (largest < sum) largest = sum;
        }
        return largest;
    };
    int squarings = 0;
    // The series converges fast only for a small matrix. For R = 10, L = 0.1, C = 1e-4, t = 0.005
    // the rows sum to 50 and 0.55, and seven halvings bring the larger to about 0.39.
    while (Wide(0.5) < row_sum()) {
        for (auto& row : m)
            for (Wide& x : row) x = x / Wide(2.0);
        ++squarings;
    }
    Matrix sum(n, std::vector<Wide>(n, Wide(0.0)));
    Matrix term = sum;
    // Both start as the identity, which is the term for k = 0. Each later term is the one before
    // times m / k, so no power or factorial is formed by itself.
    for (std::size_t i = 0; i < n; ++i) sum[i][i] = term[i][i] = 1.0;
    // With a row sum of at most 1/2, the first term left out is below 0.5^41 / 41!, about 1e-62,
    // far under the 40 digits wanted even after the squarings.
    for (int k = 1; k <= 40; ++k) {
        term = product(term, m);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                term[i][j] = term[i][j] / Wide(k);
                sum[i][j] = sum[i][j] + term[i][j];
            }
    }
    // Undoes the scaling: exp(M) is exp(M / 2^s) squared s times, so the count must equal the
    // number of halvings.
    for (int k = 0; k < squarings; ++k) sum = product(sum, sum);
    return sum;
}

Wide exp_of(const Wide& x) {
    return exponential({{x}})[0][0];
}

// Each entry of values has the symbol first and its number second. Callers assert SOLVED before
// this, since the values member is used without a test here. A symbol that is not found records a
// failure and returns 0.0, so the test goes on to its other outputs.
double number_output(const tn::JsonValue& answer, std::string_view symbol) {
    for (const auto& triple : answer.find("values")->items())
        if (triple.items()[0].as_string() == symbol)
            return tn::json_number_to_double(triple.items()[1].number_text());
    ADD_FAILURE() << "no output " << symbol;
    return 0.0;
}

void expect_relative(double got, const Wide& exact, double tolerance, std::string_view what) {
    const Wide size = abs(exact);
    // The tolerance is multiplied by the exact size instead of dividing the error by it, so an
    // exact value of zero causes no division and asks for exactly zero.
    EXPECT_TRUE(abs(Wide(got) - exact) <= Wide(tolerance) * size)
        << what << " = " << fmt::format("{:.17g}", got) << ", the equations give "
        << fmt::format("{:.17g}", exact.to_double());
}

// Seventeen significant digits bring a double back unchanged, so the solver reads the very number
// that the Wide side uses.
std::string si(double x) {
    return fmt::format("{:.17g}", x);
}

struct RlcCase {
    double r, l, c, v, t;
    const char* response;
};

// vC' = i / C, i' = (V - R i - vC) / L from rest: x(t) = x_s + exp(A t)(0 - x_s) with x_s = (V, 0).
TEST(CircuitEquations, SeriesRlcStepInEveryRegime) {
    const RlcCase cases[] = {
        {10, 0.1, 1e-4, 12, 0.005, "underdamped"},
        {10, 0.1, 1e-4, 12, 2e-6, "underdamped"},
        {10, 0.1, 1e-4, 12, 0.05, "underdamped"},
        {1, 1e-6, 1e-12, 5, 3e-9, "underdamped"},
        {0.5, 2e-3, 47e-6, -24, 0.004, "underdamped"},
        {22, 10e-3, 1e-6, 9, 1e-3, "underdamped"},
        // R = 2 sqrt(L/C), as typed
        {63.24555320336759, 0.1, 1e-4, 12, 0.005, "critically damped"},
        {63.24555320336759, 0.1, 1e-4, 12, 1e-5, "critically damped"},
        {2000, 1, 1e-6, 5, 0.004, "critically damped"},
        {200, 0.1, 1e-4, 12, 0.003, "overdamped"},
        {200, 0.1, 1e-4, 12, 1e-6, "overdamped"},
        {1e3, 1e-3, 1e-6, 10, 2e-5, "overdamped"},
        {1e4, 1e-3, 1e-9, 3.3, 2e-6, "overdamped"},
        {47e3, 3.3e-6, 2.2e-6, 12, 0.1, "overdamped"},
        {47e3, 3.3e-6, 2.2e-6, 12, 1e-10, "overdamped"},
        {47e3, 3.3e-6, 2.2e-6, 12, 2e-9, "overdamped"},
        {47e3, 3.3e-6, 2.2e-6, 12, 1e-6, "overdamped"},
    };
    for (const RlcCase& c : cases) {
        const std::string inputs = fmt::format(R"({{"R":{},"L":{},"C":{},"V":{},"t":{}}})", si(c.r), si(c.l),
                                               si(c.c), si(c.v), si(c.t));
        SCOPED_TRACE(inputs);
        const tn::JsonValue answer = ee_test::solve_answer("series_rlc_step", inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        // The inputs become Wide before any arithmetic, so quotients such as t / C are not first
        // rounded to a double.
        const Wide t = c.t, r = c.r, l = c.l, cap = c.c, v = c.v;
        // This is A t for the state (vC, i). Since x_s = (V, 0), only the first column of its
        // exponential is needed: vC = V - e00 V and i = -e10 V.
        const Matrix e = exponential({{Wide(0.0), t / cap}, {-t / l, -(r * t) / l}});
        const Wide vc = v - e[0][0] * v;
        const Wide i = -(e[1][0] * v);
        expect_relative(number_output(answer, "vC"), vc, 1e-10, "vC");
        expect_relative(number_output(answer, "i"), i, 1e-10, "i");
        expect_relative(number_output(answer, "i_mA"), i * Wide(1000.0), 1e-10, "i_mA");
        // The response is text, which number_output cannot read, so it is searched for here. The
        // flag stays false if the entry is absent or names another regime.
        bool named = false;
        for (const auto& triple : answer.find("values")->items())
            if (triple.items()[0].as_string() == "response")
                named = triple.items()[1].as_string() == c.response;
        EXPECT_TRUE(named) << c.response;
    }
}

struct FirstOrderCase {
    double v0, vf, tau, t;
};

TEST(CircuitEquations, FirstOrderTransient) {
    const FirstOrderCase cases[] = {
        {0, 10, 1e-3, 2e-3}, {0, 10, 1, 1e-9},    {10, 0, 1, 1},
        {10, 0, 1, 30},      {-5, 5, 2e-6, 3e-6}, {3, -7, 0.5, 0.01},
        {0, 10, 1e-3, 0.04}, {1e-3, 2e-3, 5, 12}, {230, 0, 4.7e-3, 1e-3},
    };
    for (const FirstOrderCase& c : cases) {
        const std::string inputs =
            fmt::format(R"({{"V0":{},"Vf":{},"tau":{},"t":{}}})", si(c.v0), si(c.vf), si(c.tau), si(c.t));
        SCOPED_TRACE(inputs);
        const tn::JsonValue answer = ee_test::solve_answer("first_order_transient", inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        // x' = (Vf - x) / tau from V0
        const Wide decay = exp_of(-Wide(c.t) / Wide(c.tau));
        expect_relative(number_output(answer, "v"), Wide(c.vf) + (Wide(c.v0) - Wide(c.vf)) * decay, 1e-12,
                        "v");
        // At t = 1e-9 with tau = 1 the fraction is about 1e-9, and 1 - decay cancels nine leading
        // digits. Wide has enough left for a tolerance of 1e-12, where doubles would keep only
        // about seven.
        expect_relative(number_output(answer, "fraction_complete"), Wide(1.0) - decay, 1e-12,
                        "fraction_complete");
    }
}

struct TimeToValueCase {
    double v0, vf, tau, v;
};

TEST(CircuitEquations, FirstOrderTimeToValue) {
    const TimeToValueCase cases[] = {
        {0, 10, 2e-3, 5},    {0, 10, 2e-3, 6.32},   {0, 10, 2e-3, 9.9999999999999},
        {10, 0, 1, 1e-7},    {-5, 5, 1e-6, 4.99},   {3, -7, 0.5, -6.5},
        {0, 10, 2e-3, 1e-9}, {230, 0, 4.7e-3, 100},
    };
    for (const TimeToValueCase& c : cases) {
        const std::string inputs =
            fmt::format(R"({{"V0":{},"Vf":{},"tau":{},"v":{}}})", si(c.v0), si(c.vf), si(c.tau), si(c.v));
        SCOPED_TRACE(inputs);
        const tn::JsonValue answer = ee_test::solve_answer("first_order_time_to_value", inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        const double t = number_output(answer, "t");
        // Newton on Vf + (V0 - Vf) exp(-t/tau) = v, whose derivative is (Vf - x) / tau.
        const Wide v0 = c.v0, vf = c.vf, tau = c.tau, v = c.v;
        // Starting from the answer does not favour it: the steps settle on the root of the law,
        // and t is compared with that root afterwards. Close to the root each step about doubles
        // the correct digits, so six are ample.
        Wide exact = t;
        for (int k = 0; k < 6; ++k) {
            const Wide x = vf + (v0 - vf) * exp_of(-exact / tau);
            // The division needs x to differ from Vf, which holds because the targets lie short of
            // the final value. For 0 to 10 V with tau = 2 ms and v = 5 V the root is tau ln 2,
            // about 1.386 ms.
            exact = exact + tau * (v - x) / (vf - x);
        }
        expect_relative(t, exact, 1e-12, "t");
        expect_relative(number_output(answer, "time_constants"), exact / tau, 1e-12, "time_constants");
    }
}

}  // namespace
