// State space to transfer function, controllability and observability, the
// second-order step response and the DC motor through solve_json. Step times
// are mpmath at 50 digits found from the response itself (a dense scan for
// the last exit from the 2 % band, then bisection); ranks are compared with
// exact integer elimination on models whose modes an integer similarity
// transform hides.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "control_test_support.hpp"

namespace {

using control_test::output_value;
using ee_test::expect_solve;
using ee_test::solve_answer;
using ee_test::SolveCase;

TEST(StateSpaceToTf, Coefficients) {
    const SolveCase cases[] = {
        {"worked example", "state_space_to_tf", R"({"A":[[0,1],[-2,-3]],"B":[0,1],"C":[1,0],"D":0})",
         "SOLVED", "num=[0.0,0.0,1.0]; den=[1.0,3.0,2.0]; order=2.0"},
        {"one state", "state_space_to_tf", R"({"A":[[-4]],"B":[2],"C":[3],"D":0.5})", "SOLVED",
         "num=[0.5,8.0]; den=[1.0,4.0]; order=1.0"},
        {"double integrator, negative zeros cleared", "state_space_to_tf",
         R"({"A":[[0,1],[0,0]],"B":[0,1],"C":[1,0],"D":0})", "SOLVED",
         "num=[0.0,0.0,1.0]; den=[1.0,0.0,0.0]; order=2.0"},
        // The leading 1 of a monic denominator stays, however large the other coefficients.
        {"large diagonal", "state_space_to_tf", R"({"A":[[1e6,0],[0,1e6]],"B":[1,0],"C":[1,0],"D":0})",
         "SOLVED", "num=[0.0,1.0,-1000000.0]; den=[1.0,-2000000.0,1000000000000.0]; order=2.0"},
        // Each coefficient the double nearest its exact value over the doubles given (python3's fractions).
        {"decimal entries, each coefficient rounded once", "state_space_to_tf",
         R"({"A":[[0.1,0.2],[0.3,0.4]],"B":[0.5,0.6],"C":[0.7,0.8],"D":0.9})", "SOLVED",
         "num=[0.9,0.37999999999999995,-0.0020000000000000013]; den=[1.0,-0.5,-0.019999999999999997]; "
         "order=2.0"},
        // det(sI - A) = s^2 - (1e30 - 3) s - 1e30: the recursion in doubles cancelled its constant to 5e29.
        {"entries many decades apart", "state_space_to_tf",
         R"({"A":[[1e30,1e30],[-2,-3]],"B":[0,1],"C":[1,0],"D":0})", "SOLVED",
         "num=[0.0,0.0,1e+30]; den=[1.0,-1e+30,-1e+30]; order=2.0"},
        // C adj(sI - A) B = 1e-300 * 1e-300, below every double although A, B and C are not.
        {"a numerator below every double", "state_space_to_tf",
         R"({"A":[[0,1e-300],[-2,-3]],"B":[0,1e-300],"C":[1,0],"D":0})", "INVALID_INPUT",
         "Transfer function of a single-input single-output state-space model: with these inputs, num comes out "
         "at about 1e-600, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        {"a numerator past the largest double", "state_space_to_tf",
         R"({"A":[[0,1],[-2,-3]],"B":[1e30,1],"C":[1e300,0],"D":0})", "INVALID_INPUT",
         "Transfer function of a single-input single-output state-space model: with these inputs, num is beyond "
         "the range of numbers this program can represent (about 1.8e308)."},
        {"B too long", "state_space_to_tf", R"({"A":[[0,1],[-2,-3]],"B":[0,1,2],"C":[1,0],"D":0})",
         "INVALID_INPUT",
         "Transfer function of a single-input single-output state-space model: A must be n x n and B, C must "
         "have n entries."},
        {"A not square", "state_space_to_tf", R"({"A":[[1,2,3],[4,5,6]],"B":[1,1],"C":[1,1],"D":0})",
         "INVALID_INPUT",
         "Transfer function of a single-input single-output state-space model: A must be n x n and B, C must "
         "have n entries."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(Controllability, WorkedFormsAndVariants) {
    const SolveCase cases[] = {
        {"first question", "controllability_observability", R"({"A":[[0,1],[-2,-3]],"B":[0,1],"C":[1,0]})",
         "SOLVED", "controllability_rank=2.0; observability_rank=2.0; controllable=true; observable=true"},
        {"C = [1, 1] hides a mode", "controllability_observability",
         R"({"A":[[0,1],[-2,-3]],"B":[0,1],"C":[1,1]})", "SOLVED",
         "controllability_rank=2.0; observability_rank=1.0; controllable=true; observable=false"},
        {"second question", "controllability_observability", R"({"A":[[-1,0],[0,-2]],"B":[1,0],"C":[1,1]})",
         "SOLVED", "controllability_rank=1.0; observability_rank=2.0; controllable=false; observable=true"},
        {"repeated eigenvalue", "controllability_observability",
         R"({"A":[[-2,0],[0,-2]],"B":[1,0],"C":[1,1]})", "SOLVED",
         "controllability_rank=1.0; observability_rank=1.0; controllable=false; observable=false"},
        {"all zero", "controllability_observability", R"({"A":[[0,0],[0,0]],"B":[0,0],"C":[0,0]})", "SOLVED",
         "controllability_rank=0.0; observability_rank=0.0; controllable=false; observable=false"},
        {"relative tolerance", "controllability_observability",
         R"({"A":[[1,0],[0,2]],"B":[1,1e-12],"C":[1,1]})", "SOLVED",
         "controllability_rank=1.0; observability_rank=2.0; controllable=false; observable=true"},
        {"shape", "controllability_observability", R"({"A":[[1,2]],"B":[1],"C":[1]})", "INVALID_INPUT",
         "Controllability and observability of a single-input single-output system: A must be n x n and B, C "
         "must have n entries."},
        // The powers of A overflow: ranks of infinities would mean nothing.
        {"entries beyond the range", "controllability_observability",
         R"({"A":[[1e200,0,0],[0,1,0],[0,0,2]],"B":[1,1,1],"C":[1,1,1]})", "INVALID_INPUT",
         "Controllability and observability of a single-input single-output system: with these inputs, the "
         "controllability matrix is beyond the range of numbers this program can represent (about 1.8e308)."},
    };
    for (const auto& c : cases) expect_solve(c);
}

using IntMatrix = std::vector<std::vector<std::int64_t>>;

IntMatrix multiply(const IntMatrix& a, const IntMatrix& b) {
    IntMatrix c(a.size(), std::vector<std::int64_t>(b[0].size(), 0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t k = 0; k < b.size(); ++k)
            for (std::size_t j = 0; j < b[0].size(); ++j) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// The rank by fraction-free elimination in exact integers.
int exact_rank(IntMatrix m) {
    int rank = 0;
    const std::size_t rows = m.size();
    const std::size_t cols = m[0].size();
    for (std::size_t c = 0; c < cols && static_cast<std::size_t>(rank) < rows; ++c) {
        const auto r = static_cast<std::size_t>(rank);
        std::size_t pivot = r;
        while (pivot < rows && m[pivot][c] == 0) ++pivot;
        if (pivot == rows) continue;
        std::swap(m[r], m[pivot]);
        for (std::size_t i = r + 1; i < rows; ++i) {
            const std::int64_t f = m[i][c];
            const std::int64_t p = m[r][c];
            for (std::size_t k = 0; k < cols; ++k) m[i][k] = m[i][k] * p - m[r][k] * f;
            std::int64_t g = 0;
            for (std::int64_t x : m[i]) g = std::gcd(g, x);
            if (g > 1)
                for (std::int64_t& x : m[i]) x /= g;
        }
        ++rank;
    }
    return rank;
}

std::string matrix_json(const IntMatrix& m) {
    std::string text = "[";
    for (std::size_t i = 0; i < m.size(); ++i) {
        text += i ? ",[" : "[";
        for (std::size_t j = 0; j < m[i].size(); ++j) text += (j ? "," : "") + std::to_string(m[i][j]);
        text += "]";
    }
    return text + "]";
}

TEST(Controllability, RanksAgreeWithExactEliminationUnderSimilarity) {
    std::mt19937 random(15);
    std::uniform_int_distribution<int> small(-2, 2);
    std::uniform_int_distribution<int> mode(-4, -1);
    for (int trial = 0; trial < 60; ++trial) {
        const std::size_t n = 2 + static_cast<std::size_t>(trial % 3);
        // Diagonal modes, some with a zero in B or C, which hides them from the input or the output.
        IntMatrix a(n, std::vector<std::int64_t>(n, 0));
        IntMatrix b(n, std::vector<std::int64_t>(1, 0));
        IntMatrix c(1, std::vector<std::int64_t>(n, 0));
        for (std::size_t i = 0; i < n; ++i) {
            a[i][i] = mode(random) - static_cast<int>(3 * i);
            b[i][0] = small(random);
            c[0][i] = small(random);
        }
        // T unit upper triangular times unit lower triangular: det 1, integer inverse.
        IntMatrix upper(n, std::vector<std::int64_t>(n, 0));
        IntMatrix lower(n, std::vector<std::int64_t>(n, 0));
        for (std::size_t i = 0; i < n; ++i) {
            upper[i][i] = lower[i][i] = 1;
            for (std::size_t j = i + 1; j < n; ++j) {
                upper[i][j] = small(random);
                lower[j][i] = small(random);
            }
        }
        // The inverses of unit triangular integer matrices by forward substitution.
        const auto inverse_unit = [n](const IntMatrix& t, bool is_upper) {
            IntMatrix inv(n, std::vector<std::int64_t>(n, 0));
            for (std::size_t col = 0; col < n; ++col) {
                for (std::size_t step = 0; step < n; ++step) {
                    const std::size_t i = is_upper ? n - 1 - step : step;
                    std::int64_t x = i == col ? 1 : 0;
                    for (std::size_t k = 0; k < n; ++k)
                        if (k != i && (is_upper ? k > i : k < i)) x -= t[i][k] * inv[k][col];
                    inv[i][col] = x;
                }
            }
            return inv;
        };
        const IntMatrix t = multiply(upper, lower);
        const IntMatrix t_inverse = multiply(inverse_unit(lower, false), inverse_unit(upper, true));
        const IntMatrix at = multiply(multiply(t, a), t_inverse);
        const IntMatrix bt = multiply(t, b);
        const IntMatrix ct = multiply(c, t_inverse);
        IntMatrix controllability(n, std::vector<std::int64_t>(n));
        IntMatrix observability(n, std::vector<std::int64_t>(n));
        IntMatrix v = bt;
        IntMatrix w = ct;
        for (std::size_t k = 0; k < n; ++k) {
            for (std::size_t i = 0; i < n; ++i) controllability[i][k] = v[i][0];
            observability[k] = w[0];
            v = multiply(at, v);
            w = multiply(w, at);
        }
        std::string b_text = "[";
        std::string c_text = "[";
        for (std::size_t i = 0; i < n; ++i) {
            b_text += (i ? "," : "") + std::to_string(bt[i][0]);
            c_text += (i ? "," : "") + std::to_string(ct[0][i]);
        }
        const std::string inputs =
            R"({"A":)" + matrix_json(at) + R"(,"B":)" + b_text + R"(],"C":)" + c_text + "]}";
        SCOPED_TRACE(inputs);
        const tn::JsonValue answer = solve_answer("controllability_observability", inputs);
        ASSERT_EQ(ee_test::answer_text(answer, "outcome"), "SOLVED") << tn::json_write(answer);
        const int rc = exact_rank(controllability);
        const int ro = exact_rank(observability);
        EXPECT_EQ(control_test::number_of(*output_value(answer, "controllability_rank")), rc);
        EXPECT_EQ(control_test::number_of(*output_value(answer, "observability_rank")), ro);
        EXPECT_EQ(output_value(answer, "controllable")->as_bool(), rc == static_cast<int>(n));
        EXPECT_EQ(output_value(answer, "observable")->as_bool(), ro == static_cast<int>(n));
    }
}

TEST(SecondOrderStep, Specifications) {
    const SolveCase cases[] = {
        {"worked example", "second_order_step", R"({"zeta":0.5,"wn":"4 rad/s"})", "SOLVED",
         "percent_overshoot=16.303353482158047; overshoot=0.16303353482158046; peak_time=0.9068996821171089; "
         "rise_time=0.4093932368320869; t10=0.12205732395184546; t90=0.5314505607839323; "
         "settling_time=2.0190872434819993; damped_frequency=3.4641016151377544",
         1},
        {"overshoot within the band", "second_order_step", R"({"zeta":0.79,"wn":4})", "SOLVED",
         "percent_overshoot=1.7457205881801417; overshoot=0.017457205881801417; peak_time=1.281013535144298; "
         "rise_time=0.6074957698818413; t10=0.1281648848071137; t90=0.735660654688955; "
         "settling_time=0.9196789158636904; damped_frequency=2.452427368955093",
         1},
        {"light damping", "second_order_step", R"({"zeta":0.05,"wn":1})", "SOLVED",
         "percent_overshoot=85.44678930067565; overshoot=0.8544678930067565; peak_time=3.1455270228880017; "
         "rise_time=1.0602783621865303; t10=0.4544908498300841; t90=1.5147692120166144; "
         "settling_time=76.00941947825568; damped_frequency=0.998749217771909",
         100},
        // The settling time ln(50) / (zeta wn) = 9.78e29 s to a period of 0.8 s; the undamped rise
        // acos(0.9) / 4 and acos(0.1) / 4 (python3: math).
        {"damping of almost nothing", "second_order_step", R"({"zeta":1e-30,"wn":4})", "SOLVED",
         "percent_overshoot=100.0; overshoot=1.0; peak_time=0.7853981633974483; rise_time=0.2549005234592686; "
         "t10=0.11275670294906559; t90=0.3676572264083342; settling_time=9.780057513570365e+29; "
         "damped_frequency=4.0",
         1},
        // Subnormal damping: the half periods before the band, k pi near 4e308, pass the largest double
        // while ts = ln(50) / (zeta wn) does not (python3: 1.2225071891962956e+308, 1.7781922751946116e+308
        // and 3.912023005428158e+300); and (lo + hi) / 2 of the last bisection would.
        {"subnormal damping", "second_order_step", R"({"zeta":8e-309,"wn":4})", "SOLVED",
         "percent_overshoot=100.0; overshoot=1.0; peak_time=0.7853981633974483; rise_time=0.2549005234592686; "
         "t10=0.11275670294906562; t90=0.3676572264083342; settling_time=1.2225071891962956e+308; "
         "damped_frequency=4.0"},
        {"settling just below the largest double", "second_order_step", R"({"zeta":2.2e-308,"wn":1})",
         "SOLVED",
         "percent_overshoot=100.0; overshoot=1.0; peak_time=3.141592653589793; rise_time=1.0196020938370745; "
         "t10=0.4510268117962625; t90=1.4706289056333368; settling_time=1.7781922751946114e+308; "
         "damped_frequency=1.0"},
        {"subnormal damping at a high frequency", "second_order_step", R"({"zeta":1e-310,"wn":1e10})",
         "SOLVED",
         "percent_overshoot=100.0; overshoot=1.0; peak_time=3.141592653589793e-10; "
         "rise_time=1.0196020938370744e-10; t10=4.5102681179626246e-11; t90=1.4706289056333368e-10; "
         "settling_time=3.912023005428158e+300; damped_frequency=10000000000.0"},
        {"settling past the largest double", "second_order_step", R"({"zeta":1e-308,"wn":1})",
         "INVALID_INPUT",
         "Step-response specifications of a standard second-order system: with these inputs, settling_time is "
         "beyond the range of numbers this program can represent (about 1.8e308)."},
        {"overdamped", "second_order_step", R"({"zeta":1.2,"wn":5})", "INVALID_INPUT",
         "Step-response specifications of a standard second-order system: the damping ratio must be between 0 "
         "and 1 (an underdamped system)."},
        {"damping tested first", "second_order_step", R"({"zeta":0,"wn":-1})", "INVALID_INPUT",
         "Step-response specifications of a standard second-order system: the damping ratio must be between 0 "
         "and 1 (an underdamped system)."},
        {"zero frequency", "second_order_step", R"({"zeta":0.5,"wn":0})", "INVALID_INPUT",
         "Step-response specifications of a standard second-order system: the natural frequency must be "
         "positive."},
        // log(50) wd and sigma pi past the largest double: every time is that of wn = 1 over wn, found at wn
        // scaled by 2^-1023 (the worked example's times times 4e-308, t10 below the normal doubles).
        {"frequency near the largest double", "second_order_step", R"({"zeta":0.5,"wn":1e308})", "SOLVED",
         "percent_overshoot=16.303353482158048; overshoot=0.16303353482158048; peak_time=3.6275987284684355e-308; "
         "rise_time=1.637572947328348e-308; t10=4.88229295807382e-309; t90=2.12580224313573e-308; "
         "settling_time=8.076348973928e-308; damped_frequency=8.660254037844386e+307"},
        {"times past the range", "second_order_step", R"({"zeta":0.5,"wn":1e-310})", "INVALID_INPUT",
         "Step-response specifications of a standard second-order system: with these inputs, peak_time is "
         "beyond the range of numbers this program can represent (about 1.8e308)."},
        // A decay rate of 1e-400 underflows to 0: the settling time ln(50) / 1e-400 lies past the range.
        {"decay below every double", "second_order_step", R"({"zeta":1e-300,"wn":1e-100})", "INVALID_INPUT",
         "Step-response specifications of a standard second-order system: with these inputs, settling_time is "
         "beyond the range of numbers this program can represent (about 1.8e308)."},
    };
    for (const auto& c : cases) expect_solve(c);
}

TEST(DcMotor, OperatingPoints) {
    const SolveCase cases[] = {
        {"worked example", "dc_motor",
         R"({"V":"12 V","R":"1 ohm","Kt":0.05,"Ke":0.05,"T":"0.02 N*m","b":0.0001})", "SOLVED",
         "speed=223.07692307692307; rpm=2130.2276998453683; current=0.8461538461538461; "
         "input_power=10.153846153846153; output_power=4.461538461538462; efficiency=0.4393939393939394",
         1000},
        {"beyond the stall torque", "dc_motor", R"({"V":12,"R":1,"Kt":0.05,"Ke":0.05,"T":0.7,"b":0.0001})",
         "SOLVED",
         "speed=-38.46153846153846; rpm=-367.28063790437385; current=13.923076923076923; "
         "input_power=167.0769230769231; output_power=-26.923076923076923; efficiency=-0.16114180478821363",
         1000},
        // A load torque that stalls the motor exactly as written, Kt V = R T = 0.6: no speed at all, where
        // the doubles' 0.05 * 12 - 0.6 left 4.3e-14 rad/s; and a ten-millionth past it, whose speed keeps its
        // digits (python3: fractions of the written values; the doubles' difference lost them from the 9th).
        {"at the stall torque as written", "dc_motor",
         R"({"V":12,"R":1,"Kt":0.05,"Ke":0.05,"T":0.6,"b":0.0001})", "SOLVED",
         "speed=0.0; rpm=0.0; current=12.0; input_power=144.0; output_power=0.0; efficiency=0.0"},
        {"just past the stall torque", "dc_motor",
         R"({"V":12,"R":1,"Kt":0.05,"Ke":0.05,"T":0.6000001,"b":0.0001})", "SOLVED",
         "speed=-3.846153846153846e-05; rpm=-0.0003672806379043739; current=12.000001923076923; "
         "input_power=144.00002307692307; output_power=-2.3076926923076923e-05; efficiency=-1.6025641128369477e-07"},
        // With no supply the armature equation has no scale of its own in V: its other terms give it one.
        {"no supply voltage", "dc_motor", R"({"V":0,"R":1,"Kt":0.05,"Ke":0.05,"T":0.02,"b":0.0001})",
         "SOLVED",
         "speed=-7.6923076923076925; rpm=-73.45612758087477; current=0.38461538461538464; input_power=0.0; "
         "output_power=-0.15384615384615385; efficiency=0.0",
         100},
        // T and b w cancel to a residue of the speed's rounding; the current is Cramer's (b V + Ke T) / D.
        {"a resistance that leaves almost no current", "dc_motor",
         R"({"V":12,"R":1e30,"Kt":0.05,"Ke":0.05,"T":0.02,"b":0.0001})", "SOLVED",
         "speed=-200; rpm=-1909.859317102744; current=2.2e-29; input_power=2.64e-28; output_power=-4; "
         "efficiency=-1.5151515151515151e+28"},
        {"a torque constant of almost nothing", "dc_motor",
         R"({"V":12,"R":1,"Kt":1e-30,"Ke":0.05,"T":0.02,"b":0.0001})", "SOLVED",
         "speed=-200; rpm=-1909.859317102744; current=22; input_power=264; output_power=-4; "
         "efficiency=-0.015151515151515152"},
        // Kt Ke + R b is 1e330 in both, past the largest double, where the speed and current are not.
        {"a friction whose product with R leaves the range", "dc_motor",
         R"({"V":12,"R":1e30,"Kt":0.05,"Ke":0.05,"T":0.02,"b":1e300})", "SOLVED",
         "speed=-2e-302; rpm=-1.909859317102744e-301; current=1.2e-29; input_power=1.44e-28; "
         "output_power=-4e-304; efficiency=-2.777777777777778e-276"},
        // With no supply, I = Ke T / (Kt Ke + R b) is 1e-333 A, below every double: not 0 A.
        {"no supply and a current below every double", "dc_motor",
         R"({"V":0,"R":1e30,"Kt":0.05,"Ke":0.05,"T":0.02,"b":1e300})", "INVALID_INPUT",
         "Steady-state speed and current of a permanent-magnet DC motor: with these inputs, current comes out "
         "at about 1e-333, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        {"motor constants whose product leaves the range", "dc_motor",
         R"({"V":12,"R":1,"Kt":1e300,"Ke":1e30,"T":0.02,"b":0.0001})", "SOLVED",
         "speed=1.2e-29; rpm=1.1459155902616464e-28; current=2e-302; input_power=2.4e-301; output_power=2.4e-31; "
         "efficiency=1e270"},
        {"a divisor below every double", "dc_motor",
         R"({"V":12,"R":1,"Kt":1e-200,"Ke":1e-200,"T":0.02,"b":0})", "INVALID_INPUT",
         "Steady-state speed and current of a permanent-magnet DC motor: with these inputs, a value in the "
         "calculation is beyond the range of numbers this program can represent (about 1.8e308)."},
        {"R zero", "dc_motor", R"({"V":12,"R":0,"Kt":0.05,"Ke":0.05,"T":0.02,"b":-1})", "INVALID_INPUT",
         "Steady-state speed and current of a permanent-magnet DC motor: R must be positive."},
        {"negative friction", "dc_motor", R"({"V":12,"R":1,"Kt":0.05,"Ke":0.05,"T":0.02,"b":-1})",
         "INVALID_INPUT",
         "Steady-state speed and current of a permanent-magnet DC motor: the friction coefficient must not be "
         "negative."},
    };
    for (const auto& c : cases) expect_solve(c);
}

}  // namespace
