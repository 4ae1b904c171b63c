// Closed-loop poles, the Routh-Hurwitz test and the steady-state error through
// solve_json. Poles are mpmath at 50 digits (a real root by bisection, the
// pair from the deflated quadratic); Routh columns are checked against exact
// Hurwitz determinants of integer polynomials; steady-state errors are exact
// fractions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "control_test_support.hpp"

namespace {

using control_test::complex_entry;
using control_test::Entry;
using control_test::expect_entries_near;
using control_test::output_value;
using ee_test::expect_solve;
using ee_test::solve_answer;
using ee_test::SolveCase;

struct PoleCase {
    const char* name;
    const char* inputs;
    std::vector<Entry> poles;
    double max_real_part;
    bool stable;
    std::vector<double> characteristic;
};

TEST(ClosedLoopPoles, PolesInTheirOrder) {
    const PoleCase cases[] = {
        {"2/(s^2 + 3s), K left at its default",
         R"({"num":[2],"den":[1,3,0]})",
         {{-2, 0}, {-1, 0}},
         -1,
         true,
         {1, 3, 2}},
        {"1/(s(s+2)), K 2",
         R"({"num":[1],"den":[1,2,0],"K":2})",
         {complex_entry(-1, -1), complex_entry(-1, 1)},
         -1,
         true,
         {1, 2, 2}},
        {"10/(s(s+1)(s+5))",
         R"({"num":[10],"den":[1,6,5,0]})",
         {{-5.417802089290255, 0},
          complex_entry(-0.2910989553548726, -1.3270374302059544),
          complex_entry(-0.2910989553548726, 1.3270374302059544)},
         -0.2910989553548726,
         true,
         {1, 6, 5, 10}},
        {"(s+2)/(s^2 + 3s), K 4",
         R"({"num":[1,2],"den":[1,3,0],"K":4})",
         {{-5.561552812808830, 0}, {-1.4384471871911697, 0}},
         -1.4384471871911697,
         true,
         {1, 7, 8}},
        {"an open loop at K 0 keeps its root at 0",
         R"({"num":[1],"den":[1,1,0],"K":0})",
         {{-1, 0}, {0, 0}},
         0,
         false,
         {1, 1, 0}},
        {"unstable",
         R"({"num":[1],"den":[1,1,-2]})",
         {{-1.618033988749895, 0}, {0.6180339887498949, 0}},
         0.6180339887498949,
         false,
         {1, 1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tn::JsonValue answer = solve_answer("closed_loop_poles", c.inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        expect_entries_near(*output_value(answer, "poles"), c.poles, 1e-12);
        EXPECT_NEAR(control_test::number_of(*output_value(answer, "max_real_part")), c.max_real_part, 1e-12);
        EXPECT_EQ(output_value(answer, "stable")->as_bool(), c.stable);
        std::vector<Entry> characteristic;
        for (double x : c.characteristic) characteristic.push_back({x, 0});
        expect_entries_near(*output_value(answer, "characteristic"), characteristic, 0);
    }
}

// Poles far from 1, each part to 1e-12 of its own size (Decimal square roots at 60 digits). The pairs of
// 1e30 s^2 + 3 s + 1 and 1e300 s^2 + 3 s + 1 stay pairs although their imaginary parts are far below
// 1e-9, and the real part -1.5e-300 beside +-1e-150j decides the verdict: in s itself s^2 underflows
// it away. With K 1e-300 the poles are -3 and -1e-300 / 3; with den[0] 1e-300, -3e300 and -1/3, where
// the check's powers of -3e300 leave the range.
TEST(ClosedLoopPoles, PolesFarFromOne) {
    struct FarCase {
        const char* inputs;
        std::vector<Entry> poles;
        bool stable;
    };
    const FarCase cases[] = {
        {R"({"num":[1],"den":[1e30,3,0]})",
         {complex_entry(-1.5e-30, -1e-15), complex_entry(-1.5e-30, 1e-15)},
         true},
        {R"({"num":[1],"den":[1e300,3,0]})",
         {complex_entry(-1.5e-300, -1e-150), complex_entry(-1.5e-300, 1e-150)},
         true},
        {R"({"num":[1e-300],"den":[1,3,0]})", {{-3.0, 0}, {-3.3333333333333333e-301, 0}}, true},
        {R"({"num":[1],"den":[1e-300,3,0]})", {{-3e300, 0}, {-0.3333333333333333, 0}}, true},
        {R"({"num":[1],"den":[1,3,0],"K":1e-300})", {{-3.0, 0}, {-3.3333333333333333e-301, 0}}, true},
        // Roots 1e601 apart, which no one scaling of s evaluates together; then roots whose monic
        // constant 1e-330 and 1e-600 underflows, and whose squares underflow in the check.
        {R"({"num":[1e-300],"den":[1e-300,3,0]})", {{-3e300, 0}, {-3.3333333333333334e-301, 0}}, true},
        {R"({"num":[1e-300],"den":[1e30,3,0]})", {{-3e-30, 0}, {-3.3333333333333334e-301, 0}}, true},
        {R"({"num":[1e-300],"den":[1e300,3,0]})",
         {{-2.6180339887498948e-300, 0}, {-3.819660112501052e-301, 0}},
         true},
        // A leading coefficient next to the largest double, which times the square of a scaled pole of
        // -1e-300 passes it in the check (the roots at 80 digits: -5.88e-9 and -1e-300).
        {R"({"num":[1],"den":[1.7e308,1e300,0]})", {{-5.882352941176471e-09, 0}, {-1e-300, 0}}, true},
        // A pair far smaller than the root beside it, whose imaginary part is no rounding of a real root:
        // the roots of s^3 + s^2 + 1e-30 (50 digits) are -1 and 5e-31 +- 1e-15j.
        {R"({"num":[1e-30],"den":[1,1,0,0]})",
         {{-1.0, 0}, complex_entry(5e-31, -1e-15), complex_entry(5e-31, 1e-15)},
         false},
        {R"({"num":[1e-20],"den":[1,1,0,0]})",
         {{-1.0, 0}, complex_entry(5e-21, -1e-10), complex_entry(5e-21, 1e-10)},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inputs);
        const tn::JsonValue answer = solve_answer("closed_loop_poles", c.inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        const tn::JsonValue* poles = output_value(answer, "poles");
        ASSERT_EQ(poles->items().size(), c.poles.size()) << tn::json_write(*poles);
        for (std::size_t k = 0; k < c.poles.size(); ++k) {
            const tn::JsonValue& pole = poles->items()[k];
            const Entry& want = c.poles[k];
            ASSERT_EQ(pole.is_object(), want.complex) << tn::json_write(*poles);
            const double re =
                want.complex ? control_test::number_of(*pole.find("re")) : control_test::number_of(pole);
            EXPECT_NEAR(re, want.re, 1e-12 * std::abs(want.re)) << k;
            if (want.complex) {
                EXPECT_NEAR(control_test::number_of(*pole.find("im")), want.im, 1e-12 * std::abs(want.im))
                    << k;
            }
        }
        EXPECT_EQ(output_value(answer, "stable")->as_bool(), c.stable);
    }
}

TEST(ClosedLoopPoles, RootAtZeroIsExactlyZero) {
    const tn::JsonValue answer = solve_answer("closed_loop_poles", R"({"num":[1],"den":[1,1,0],"K":0})");
    const tn::JsonValue* poles = output_value(answer, "poles");
    ASSERT_NE(poles, nullptr);
    EXPECT_EQ(tn::json_write(poles->items()[1]), "0.0");
    EXPECT_EQ(tn::json_write(*output_value(answer, "max_real_part")), "0.0");
}

// Each simple real pole is the double nearest the root of the characteristic as written, to the last
// bit (the iteration gave -1.0000000000000002 for s^2 + 3s + 2); roots by mpmath at 60 digits on the
// written decimals.
TEST(ClosedLoopPoles, SimpleRealPolesAreTheNearestDoubles) {
    const struct {
        const char* name;
        const char* inputs;
        std::vector<double> poles;
    } cases[] = {
        {"s^2 + 3s + 2", R"({"num":[2],"den":[1,3,0]})", {-2.0, -1.0}},
        {"s^2 + 7s + 8", R"({"num":[1,2],"den":[1,3,0],"K":4})", {-5.56155281280883, -1.4384471871911697}},
        {"s^3 + 6s^2 + 11s + 6", R"({"num":[6],"den":[1,6,11,0]})", {-3.0, -2.0, -1.0}},
        {"s^2 + 0.3s + 0.02", R"({"num":[0.02],"den":[1,0.3,0]})", {-0.2, -0.1}},
        {"s^3 + 10s^2 + 20s + 5",
         R"({"num":[5],"den":[1,10,20,0]})",
         {-7.38269993975581, -2.3261498573585535, -0.291150202885637}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tn::JsonValue answer = solve_answer("closed_loop_poles", c.inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        const tn::JsonValue* poles = output_value(answer, "poles");
        ASSERT_EQ(poles->items().size(), c.poles.size()) << tn::json_write(*poles);
        for (std::size_t i = 0; i < c.poles.size(); ++i)
            EXPECT_EQ(control_test::number_of(poles->items()[i]), c.poles[i]) << tn::json_write(*poles);
    }
}

// A conjugate pair's parts are the nearest doubles too (the iteration gave 0.7448617666197441 for
// ...442): mpmath at 60 digits, each pole as its JSON writes it.
TEST(ClosedLoopPoles, ConjugatePairsAreTheNearestDoubles) {
    const struct {
        const char* name;
        const char* inputs;
        const char* poles;
    } cases[] = {
        {"s^3 + 4s^2 + 5s + 1", R"({"num":[1],"den":[1,4,5,0]})",
         R"([{"re":-1.8774388331233465,"im":-0.7448617666197442},{"re":-1.8774388331233465,"im":0.7448617666197442},-0.24512233375330725])"},
        {"s^3 + 6s^2 + 5s + 10", R"({"num":[10],"den":[1,6,5,0]})",
         R"([-5.417802089290255,{"re":-0.2910989553548726,"im":-1.3270374302059544},{"re":-0.2910989553548726,"im":1.3270374302059544}])"},
        {"s^2 + 0.2s + 1.01", R"({"num":[1.01],"den":[1,0.2,0]})",
         R"([{"re":-0.1,"im":-1.0},{"re":-0.1,"im":1.0}])"},
        {"s^2 + 2s + 2", R"({"num":[1],"den":[1,2,0],"K":2})",
         R"([{"re":-1.0,"im":-1.0},{"re":-1.0,"im":1.0}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tn::JsonValue answer = solve_answer("closed_loop_poles", c.inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        EXPECT_EQ(tn::json_write(*output_value(answer, "poles")), c.poles);
    }
}

// A repeated pole is shown as its exact value as many times as it repeats: the iteration alone gives a
// cluster eps^(1/m) wide ((s+1)^2 gave -1 +- 7.2e-9j, (s+1)^3 was 5e-6 off). The characteristics are
// python3's Fraction expansions of (s+a)^m, each coefficient written as the shortest decimal of its
// double (and read back to the same fraction), so their roots are -a exactly, m times; the pole is the
// double nearest -a, to the last bit.
TEST(ClosedLoopPoles, RepeatedRealPoleIsExact) {
    const struct {
        const char* name;
        const char* inputs;
        double pole;
        std::size_t times;
    } cases[] = {
        {"(s+1)^2", R"({"num":[1.0],"den":[1.0,2.0,0]})", -1.0, 2},
        {"(s+1)^3", R"({"num":[1.0],"den":[1.0,3.0,3.0,0]})", -1.0, 3},
        {"(s+1)^4", R"({"num":[1.0],"den":[1.0,4.0,6.0,4.0,0]})", -1.0, 4},
        {"(s+1)^5", R"({"num":[1.0],"den":[1.0,5.0,10.0,10.0,5.0,0]})", -1.0, 5},
        {"(s+1)^6", R"({"num":[1.0],"den":[1.0,6.0,15.0,20.0,15.0,6.0,0]})", -1.0, 6},
        {"(s+0.1)^2", R"({"num":[0.01],"den":[1.0,0.2,0]})", -0.1, 2},
        {"(s+0.1)^3", R"({"num":[0.001],"den":[1.0,0.3,0.03,0]})", -0.1, 3},
        {"(s+0.1)^4", R"({"num":[0.0001],"den":[1.0,0.4,0.06,0.004,0]})", -0.1, 4},
        {"(s+0.1)^5", R"({"num":[1e-05],"den":[1.0,0.5,0.1,0.01,0.0005,0]})", -0.1, 5},
        {"(s+0.1)^6", R"({"num":[1e-06],"den":[1.0,0.6,0.15,0.02,0.0015,6e-05,0]})", -0.1, 6},
        {"(s+3)^2", R"({"num":[9.0],"den":[1.0,6.0,0]})", -3.0, 2},
        {"(s+3)^3", R"({"num":[27.0],"den":[1.0,9.0,27.0,0]})", -3.0, 3},
        {"(s+3)^4", R"({"num":[81.0],"den":[1.0,12.0,54.0,108.0,0]})", -3.0, 4},
        {"(s+3)^5", R"({"num":[243.0],"den":[1.0,15.0,90.0,270.0,405.0,0]})", -3.0, 5},
        {"(s+3)^6", R"({"num":[729.0],"den":[1.0,18.0,135.0,540.0,1215.0,1458.0,0]})", -3.0, 6},
        {"(s+1e3)^2", R"({"num":[1000000.0],"den":[1.0,2000.0,0]})", -1000.0, 2},
        {"(s+1e3)^3", R"({"num":[1000000000.0],"den":[1.0,3000.0,3000000.0,0]})", -1000.0, 3},
        {"(s+1e3)^4", R"({"num":[1000000000000.0],"den":[1.0,4000.0,6000000.0,4000000000.0,0]})", -1000.0, 4},
        {"(s+1e3)^5",
         R"({"num":[1000000000000000.0],"den":[1.0,5000.0,10000000.0,10000000000.0,5000000000000.0,0]})",
         -1000.0, 5},
        {"(s+1e3)^6",
         R"({"num":[1e+18],"den":[1.0,6000.0,15000000.0,20000000000.0,15000000000000.0,6000000000000000.0,0]})",
         -1000.0, 6},
        {"(s+0.5)^2", R"({"num":[0.25],"den":[1.0,1.0,0]})", -0.5, 2},
        {"(s+0.5)^3", R"({"num":[0.125],"den":[1.0,1.5,0.75,0]})", -0.5, 3},
        {"(s+0.5)^4", R"({"num":[0.0625],"den":[1.0,2.0,1.5,0.5,0]})", -0.5, 4},
        {"(s+0.5)^5", R"({"num":[0.03125],"den":[1.0,2.5,2.5,1.25,0.3125,0]})", -0.5, 5},
        {"(s+0.5)^6", R"({"num":[0.015625],"den":[1.0,3.0,3.75,2.5,0.9375,0.1875,0]})", -0.5, 6},
        {"(s+2.5)^2", R"({"num":[6.25],"den":[1.0,5.0,0]})", -2.5, 2},
        {"(s+2.5)^3", R"({"num":[15.625],"den":[1.0,7.5,18.75,0]})", -2.5, 3},
        {"(s+2.5)^4", R"({"num":[39.0625],"den":[1.0,10.0,37.5,62.5,0]})", -2.5, 4},
        {"(s+2.5)^5", R"({"num":[97.65625],"den":[1.0,12.5,62.5,156.25,195.3125,0]})", -2.5, 5},
        {"(s+2.5)^6", R"({"num":[244.140625],"den":[1.0,15.0,93.75,312.5,585.9375,585.9375,0]})", -2.5, 6},
        {"(s+0.02)^2", R"({"num":[0.0004],"den":[1.0,0.04,0]})", -0.02, 2},
        {"(s+0.02)^3", R"({"num":[8e-06],"den":[1.0,0.06,0.0012,0]})", -0.02, 3},
        {"(s+0.02)^4", R"({"num":[1.6e-07],"den":[1.0,0.08,0.0024,3.2e-05,0]})", -0.02, 4},
        {"(s+0.02)^5", R"({"num":[3.2e-09],"den":[1.0,0.1,0.004,8e-05,8e-07,0]})", -0.02, 5},
        {"(s+0.02)^6", R"({"num":[6.4e-11],"den":[1.0,0.12,0.006,0.00016,2.4e-06,1.92e-08,0]})", -0.02, 6},
        // G = K / (s(s+2)) at K = 1: the closed loop's double pole at -1
        {"1/(s(s+2)), K 1", R"({"num":[1],"den":[1,2,0],"K":1})", -1.0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tn::JsonValue answer = solve_answer("closed_loop_poles", c.inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        const tn::JsonValue* poles = output_value(answer, "poles");
        ASSERT_EQ(poles->items().size(), c.times) << tn::json_write(*poles);
        for (const tn::JsonValue& pole : poles->items()) {
            ASSERT_TRUE(pole.is_number()) << tn::json_write(*poles);
            EXPECT_EQ(control_test::number_of(pole), c.pole) << tn::json_write(*poles);
        }
        EXPECT_EQ(control_test::number_of(*output_value(answer, "max_real_part")), c.pole);
    }
}

// Repeated factors beside simple ones, a repeated conjugate pair, and roots that lie close but are
// distinct, which stay distinct. Expected roots from python3's fractions: each characteristic is the
// exact expansion of its factors; s^2 + 2s + 1.0000000001 has -1 +- 1e-5j (its discriminant -4e-10).
TEST(ClosedLoopPoles, RepeatedAndCloseFactors) {
    const PoleCase cases[] = {
        {"(s+1)^2 (s+2)",
         R"({"num":[2],"den":[1,4,5,0]})",
         {{-2, 0}, {-1, 0}, {-1, 0}},
         -1,
         true,
         {1, 4, 5, 2}},
        {"(s+1)^2 (s+2)^3",
         R"({"num":[8],"den":[1,8,25,38,28,0]})",
         {{-2, 0}, {-2, 0}, {-2, 0}, {-1, 0}, {-1, 0}},
         -1,
         true,
         {1, 8, 25, 38, 28, 8}},
        {"(s^2+1)^2: +-j twice",
         R"({"num":[1],"den":[1,0,2,0,0]})",
         {complex_entry(0, -1), complex_entry(0, -1), complex_entry(0, 1), complex_entry(0, 1)},
         0,
         false,
         {1, 0, 2, 0, 1}},
        {"(s^2+2s+5)^2: -1 +- 2j twice",
         R"({"num":[25],"den":[1,4,14,20,0]})",
         {complex_entry(-1, -2), complex_entry(-1, -2), complex_entry(-1, 2), complex_entry(-1, 2)},
         -1,
         true,
         {1, 4, 14, 20, 25}},
        {"(s+1)^2 (s+1.0000001): close but distinct",
         R"({"num":[1.0000001],"den":[1,3.0000001,3.0000002,0]})",
         {{-1.0000001, 0}, {-1, 0}, {-1, 0}},
         -1,
         true,
         {1, 3.0000001, 3.0000002, 1.0000001}},
        {"(s+0.1)^2 (s+3)",
         R"({"num":[0.03],"den":[1,3.2,0.61,0]})",
         {{-3, 0}, {-0.1, 0}, {-0.1, 0}},
         -0.1,
         true,
         {1, 3.2, 0.61, 0.03}},
        {"(s+1)^2 s^2: a double pole at 0 beside one at -1",
         R"({"num":[1],"den":[1,2,1,0,0],"K":0})",
         {{-1, 0}, {-1, 0}, {0, 0}, {0, 0}},
         0,
         false,
         {1, 2, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tn::JsonValue answer = solve_answer("closed_loop_poles", c.inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        expect_entries_near(*output_value(answer, "poles"), c.poles, 1e-15);
        EXPECT_NEAR(control_test::number_of(*output_value(answer, "max_real_part")), c.max_real_part, 1e-15);
        EXPECT_EQ(output_value(answer, "stable")->as_bool(), c.stable);
    }
    // Poles on the imaginary axis as written are on it: K = 6 for 1/(s(s+1)(s+2)), the Routh limit, has
    // (s+3)(s^2+2) and 0.03/(s(s^2+0.1s+0.3)) has (s+0.1)(s^2+0.3), where the iteration left real parts of
    // 3.3e-18 and -8.5e-18, the second a stable verdict for a loop on the edge (sqrt(2) and sqrt(0.3) from
    // python3's decimal at 50 digits).
    const PoleCase on_axis[] = {
        {"K at the Routh limit",
         R"({"num":[6],"den":[1,3,2,0]})",
         {{-3, 0}, complex_entry(0, -1.4142135623730951), complex_entry(0, 1.4142135623730951)},
         0,
         false,
         {1, 3, 2, 6}},
        {"(s+0.1)(s^2+0.3)",
         R"({"num":[0.03],"den":[1,0.1,0.3,0]})",
         {{-0.1, 0}, complex_entry(0, -0.5477225575051661), complex_entry(0, 0.5477225575051661)},
         0,
         false,
         {1, 0.1, 0.3, 0.03}},
    };
    for (const auto& c : on_axis) {
        SCOPED_TRACE(c.name);
        const tn::JsonValue answer = solve_answer("closed_loop_poles", c.inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        expect_entries_near(*output_value(answer, "poles"), c.poles, 1e-16);
        EXPECT_EQ(control_test::number_of(*output_value(answer, "max_real_part")), 0.0);
        EXPECT_EQ(output_value(answer, "stable")->as_bool(), false);
        for (const tn::JsonValue& pole : output_value(answer, "poles")->items()) {
            if (pole.is_object()) {
                EXPECT_EQ(tn::json_write(*pole.find("re")), "0.0");
            }
        }
    }
    // Just inside the limit the pair is off the axis, to its left.
    const tn::JsonValue inside = solve_answer("closed_loop_poles", R"({"num":[5.9999],"den":[1,3,2,0]})");
    EXPECT_EQ(output_value(inside, "stable")->as_bool(), true);
    EXPECT_LT(control_test::number_of(*output_value(inside, "max_real_part")), -4e-6);
    // Not repeated as written: the iteration's pair, a discriminant of -4e-10 from 1e-5j apart.
    const tn::JsonValue near =
        solve_answer("closed_loop_poles", R"({"num":[1],"den":[1,2,0.0000000001],"K":1})");
    expect_entries_near(*output_value(near, "poles"), {complex_entry(-1, -1e-5), complex_entry(-1, 1e-5)},
                        1e-10);
}

TEST(ClosedLoopPoles, Refusals) {
    const SolveCase cases[] = {
        {"constant characteristic", "closed_loop_poles", R"({"num":[1],"den":[1]})", "INVALID_INPUT",
         "Closed-loop poles with unity negative feedback: the closed-loop characteristic polynomial has no roots."},
        {"cancels to zero", "closed_loop_poles", R"({"num":[1,1],"den":[1,1],"K":-1})", "INVALID_INPUT",
         "Closed-loop poles with unity negative feedback: the closed-loop characteristic polynomial has no roots."},
        {"improper before K", "closed_loop_poles", R"({"num":[1,0,0],"den":[1,1],"K":1})", "INVALID_INPUT",
         "Closed-loop poles with unity negative feedback: the transfer function must be proper (numerator degree "
         "<= denominator degree)."},
        {"zero denominator", "closed_loop_poles", R"({"num":[0],"den":[0]})", "INVALID_INPUT",
         "Closed-loop poles with unity negative feedback: the denominator must not be zero."},
        {"zero numerator", "closed_loop_poles", R"({"num":[0],"den":[1,1]})", "INVALID_INPUT",
         "Closed-loop poles with unity negative feedback: the numerator must not be zero."},
        // s^2 + 1e300 s + 1e-300: -1e300 and -1e-600, which would read as a pole at 0.
        {"a pole below every double", "closed_loop_poles", R"({"num":[1e-300],"den":[1,1e300,0]})",
         "INVALID_INPUT",
         "Closed-loop poles with unity negative feedback: with these inputs, poles comes out at about 1e-600, "
         "smaller than the smallest number this program can represent (about 1e-308): it is effectively zero."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(RouthHurwitz, WorkedColumnsAndRefusals) {
    const SolveCase cases[] = {
        {"s^4 + 2s^3 + 3s^2 + 4s + 5", "routh_hurwitz", R"({"coefficients":[1,2,3,4,5]})", "SOLVED",
         "rhp_roots=2.0; stable=false; first_column=[1.0,2.0,1.0,-6.0,5.0]"},
        {"(s+1)(s+2)(s+3)", "routh_hurwitz", R"({"coefficients":[1,6,11,6]})", "SOLVED",
         "rhp_roots=0.0; stable=true; first_column=[1.0,6.0,10.0,6.0]"},
        {"(s+1)(s-2)(s+3)", "routh_hurwitz", R"({"coefficients":[1,2,-5,-6]})", "SOLVED",
         "rhp_roots=1.0; stable=false; first_column=[1.0,2.0,-2.0,-6.0]"},
        {"leading zeros", "routh_hurwitz", R"({"coefficients":[0,0,1,2]})", "SOLVED",
         "rhp_roots=0.0; stable=true; first_column=[1.0,2.0]"},
        {"degree 1 unstable", "routh_hurwitz", R"({"coefficients":[2,-3]})", "SOLVED",
         "rhp_roots=1.0; stable=false; first_column=[2.0,-3.0]"},
        {"all negative", "routh_hurwitz", R"({"coefficients":[-1,-2,-3]})", "SOLVED",
         "rhp_roots=0.0; stable=true; first_column=[-1.0,-2.0,-3.0]"},
        {"row of zeros", "routh_hurwitz", R"({"coefficients":[1,2,1,2]})", "INVALID_INPUT",
         "Routh-Hurwitz stability test: a zero appears in the first column of the Routh array (a special case: "
         "roots on or symmetric about the imaginary axis); this capability does not handle it."},
        {"root at zero", "routh_hurwitz", R"({"coefficients":[1,1,0]})", "INVALID_INPUT",
         "Routh-Hurwitz stability test: a zero appears in the first column of the Routh array (a special case); "
         "this capability does not handle it."},
        {"tiny leading coefficient", "routh_hurwitz", R"({"coefficients":[1e-20,1,1]})", "INVALID_INPUT",
         "Routh-Hurwitz stability test: a zero appears in the first column of the Routh array (a special case); "
         "this capability does not handle it."},
        {"a constant", "routh_hurwitz", R"({"coefficients":[0,7]})", "INVALID_INPUT",
         "Routh-Hurwitz stability test: give a polynomial of degree 1 or more."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// det of an integer matrix by Bareiss's fraction-free elimination: exact.
std::int64_t bareiss_determinant(std::vector<std::vector<std::int64_t>> m) {
    const std::size_t n = m.size();
    std::int64_t sign = 1;
    std::int64_t previous = 1;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (m[k][k] == 0) {
            std::size_t swap = k + 1;
            while (swap < n && m[swap][k] == 0) ++swap;
            if (swap == n) return 0;
            std::swap(m[k], m[swap]);
            sign = -sign;
        }
        for (std::size_t i = k + 1; i < n; ++i)
            for (std::size_t j = k + 1; j < n; ++j)
                m[i][j] = (m[i][j] * m[k][k] - m[i][k] * m[k][j]) / previous;
        previous = m[k][k];
    }
    return sign * m[n - 1][n - 1];
}

// The leading k x k Hurwitz determinant of a0 s^n + ... + an: H[i][j] = a(2j - i), 1-based.
std::int64_t hurwitz_determinant(const std::vector<int>& a, std::size_t k) {
    const auto n = static_cast<int>(a.size()) - 1;
    std::vector<std::vector<std::int64_t>> h(k, std::vector<std::int64_t>(k, 0));
    for (std::size_t i = 1; i <= k; ++i)
        for (std::size_t j = 1; j <= k; ++j) {
            const int index = 2 * static_cast<int>(j) - static_cast<int>(i);
            if (index >= 0 && index <= n) h[i - 1][j - 1] = a[static_cast<std::size_t>(index)];
        }
    return bareiss_determinant(h);
}

TEST(RouthHurwitz, FirstColumnIsTheRatioOfHurwitzDeterminants) {
    std::mt19937 random(29);
    std::uniform_int_distribution<int> coefficient(-9, 9);
    std::uniform_int_distribution<int> degree(2, 9);
    int compared = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<int> a(static_cast<std::size_t>(degree(random)) + 1);
        for (int& x : a) x = coefficient(random);
        if (a[0] == 0) a[0] = 1;
        std::vector<std::int64_t> delta{1};
        bool special = false;
        for (std::size_t k = 1; k < a.size(); ++k) {
            delta.push_back(hurwitz_determinant(a, k));
            special = special || delta.back() == 0;
        }
        if (special) continue;
        std::string inputs = R"({"coefficients":[)";
        for (std::size_t k = 0; k < a.size(); ++k) inputs += (k ? "," : "") + std::to_string(a[k]);
        inputs += "]}";
        SCOPED_TRACE(inputs);
        const tn::JsonValue answer = solve_answer("routh_hurwitz", inputs);
        if (ee_test::answer_text(answer, "outcome") != "SOLVED") {
            // A first-column entry may still fall under the relative zero test; those are refused, never
            // solved wrongly.
            EXPECT_EQ(ee_test::answer_text(answer, "outcome"), "INVALID_INPUT") << tn::json_write(answer);
            continue;
        }
        std::vector<Entry> column{{static_cast<double>(a[0]), 0}};
        int changes = 0;
        for (std::size_t k = 1; k < a.size(); ++k) {
            column.push_back({static_cast<double>(delta[k]) / static_cast<double>(delta[k - 1]), 0});
            if ((column[k].re > 0) != (column[k - 1].re > 0)) ++changes;
        }
        const tn::JsonValue* first = output_value(answer, "first_column");
        for (std::size_t k = 0; k < column.size(); ++k)
            EXPECT_NEAR(control_test::number_of(first->items()[k]), column[k].re,
                        1e-11 * std::max(1.0, std::abs(column[k].re)));
        EXPECT_EQ(control_test::number_of(*output_value(answer, "rhp_roots")), changes);
        EXPECT_EQ(output_value(answer, "stable")->as_bool(), changes == 0);
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST(SteadyStateError, ErrorsConstantsAndTypes) {
    const SolveCase cases[] = {
        {"type 0 step", "steady_state_error", R"({"num":[10],"den":[1,3,2],"input":"step"})", "SOLVED",
         "steady_state_error=0.16666666666666666; error_constant=5.0; system_type=0.0"},
        {"type 0 ramp", "steady_state_error", R"({"num":[10],"den":[1,3,2],"input":" Ramp "})", "SOLVED",
         R"(steady_state_error="infinite"; error_constant=0.0; system_type=0.0)"},
        {"type 1 ramp", "steady_state_error", R"({"num":[20],"den":[1,5,0],"input":"ramp"})", "SOLVED",
         "steady_state_error=0.25; error_constant=4.0; system_type=1.0"},
        {"type 1 step", "steady_state_error", R"({"num":[20],"den":[1,5,0],"input":"step"})", "SOLVED",
         R"(steady_state_error=0.0; error_constant="infinite"; system_type=1.0)"},
        {"type 1 parabola", "steady_state_error", R"({"num":[20],"den":[1,5,0],"input":"parabola"})",
         "SOLVED", R"(steady_state_error="infinite"; error_constant=0.0; system_type=1.0)"},
        {"type 2 parabola", "steady_state_error", R"({"num":[5,1],"den":[1,6,0,0],"input":"parabola"})",
         "SOLVED", "steady_state_error=6.0; error_constant=0.16666666666666666; system_type=2.0"},
        {"type -1 step", "steady_state_error", R"({"num":[1,0],"den":[1,2],"input":"step"})", "SOLVED",
         "steady_state_error=1.0; error_constant=0.0; system_type=-1.0"},
        {"unstable", "steady_state_error", R"({"num":[1],"den":[1,1,-2],"input":"step"})", "INVALID_INPUT",
         "Steady-state error of a unity-feedback system: the closed loop is not stable, so there is no "
         "steady-state error."},
        {"cancelling zero and pole at 0", "steady_state_error",
         R"({"num":[1,0],"den":[1,1,0],"input":"step"})", "INVALID_INPUT",
         "Steady-state error of a unity-feedback system: the closed loop is not stable, so there is no "
         "steady-state error."},
        {"no roots", "steady_state_error", R"({"num":[-1,5],"den":[1,2],"input":"step"})", "INVALID_INPUT",
         "Steady-state error of a unity-feedback system: the closed-loop characteristic polynomial has no "
         "roots."},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
