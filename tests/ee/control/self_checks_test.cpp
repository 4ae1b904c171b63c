// The self-checks withhold wrong answers: each check is run on the inputs of a
// worked example and on outputs that a plausible fault would give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "control/control_procedures.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace {

using tn::RuntimeValue;

RuntimeValue dict(std::vector<std::pair<const char*, RuntimeValue>> items) {
    std::vector<tn::DictItem> pairs;
    for (auto& [key, value] : items) pairs.emplace_back(tn::make_str(key), std::move(value));
    return tn::make_dict(std::move(pairs));
}

RuntimeValue float_list(std::vector<double> xs) {
    return tn::make_float_list(xs);
}

RuntimeValue number(double x) {
    return RuntimeValue::floating(x);
}

double residual(const tn::ValueResult& r) {
    if (!r) return std::nan("");
    auto x = tn::value_to_f64(*r);
    return x ? *x : std::nan("");
}

RuntimeValue step_inputs() {
    return dict({{"zeta", number(0.5)}, {"wn", number(4)}});
}

RuntimeValue step_outputs(double peak_time, double settling_time) {
    return dict({{"percent_overshoot", number(16.303353482158047)},
                 {"overshoot", number(0.16303353482158046)},
                 {"peak_time", number(peak_time)},
                 {"rise_time", number(0.5314505607839323 - 0.12205732395184546)},
                 {"t10", number(0.12205732395184546)},
                 {"t90", number(0.5314505607839323)},
                 {"settling_time", number(settling_time)},
                 {"damped_frequency", number(3.4641016151377544)}});
}

TEST(ControlSelfChecks, SecondOrderStepTermsOnWrongTimes) {
    EXPECT_LE(residual(ee::second_order_step_check(step_inputs(),
                                                   step_outputs(0.9068996821171089, 2.0190872434819993))),
              1e-12);
    // The first entry into the band: the overshoot peak after it lies outside, by about 0.143034.
    EXPECT_NEAR(
        residual(ee::second_order_step_check(step_inputs(), step_outputs(0.9068996821171089, 0.588372))),
        0.143034, 1e-6);
    // The undamped half period pi / wn for the peak time: 1 - sqrt(1 - zeta^2).
    EXPECT_NEAR(
        residual(ee::second_order_step_check(step_inputs(), step_outputs(M_PI / 4, 2.0190872434819993))),
        1 - std::sqrt(0.75), 1e-12);
    // The envelope rule 4 / (zeta wn) misses the band's edge.
    EXPECT_GT(residual(ee::second_order_step_check(step_inputs(), step_outputs(0.9068996821171089, 2.0))),
              9e-4);
}

// zeta = 1e-30, wn = 4: the settling time ln(50) / (zeta wn) lies where the doubles are further apart
// than a period, and the band's edge is judged on the envelope; a time off by 1e-6 of itself, or the
// envelope rule 4 / (zeta wn), is still withheld.
TEST(ControlSelfChecks, SecondOrderStepSettlingFarPastThePeriod) {
    const RuntimeValue inputs = dict({{"zeta", number(1e-30)}, {"wn", number(4)}});
    const auto outputs = [](double settling_time) {
        return dict({{"percent_overshoot", number(100.0)},
                     {"overshoot", number(1.0)},
                     {"peak_time", number(M_PI / 4)},
                     {"rise_time", number(0.3676572264083342 - 0.11275670294906562)},
                     {"t10", number(0.11275670294906562)},
                     {"t90", number(0.3676572264083342)},
                     {"settling_time", number(settling_time)},
                     {"damped_frequency", number(4.0)}});
    };
    const double settling = std::log(50.0) / 4e-30;
    EXPECT_LE(residual(ee::second_order_step_check(inputs, outputs(settling))), 1e-12);
    EXPECT_GT(residual(ee::second_order_step_check(inputs, outputs(settling * (1 + 1e-6)))), 5e-8);
    EXPECT_NEAR(residual(ee::second_order_step_check(inputs, outputs(1e30))), 0.02 - std::exp(-4.0), 1e-12);
}

TEST(ControlSelfChecks, RouthStableWithARightHalfPlaneRoot) {
    const RuntimeValue inputs = dict({{"coefficients", float_list({1, 2, -5, -6})}});
    const RuntimeValue right = dict({{"rhp_roots", number(1)},
                                     {"stable", RuntimeValue::boolean(false)},
                                     {"first_column", float_list({1, 2, -2, -6})}});
    EXPECT_EQ(residual(ee::routh_hurwitz_check(inputs, right)), 0.0);
    const RuntimeValue wrong_verdict = dict({{"rhp_roots", number(1)},
                                             {"stable", RuntimeValue::boolean(true)},
                                             {"first_column", float_list({1, 2, -2, -6})}});
    EXPECT_GE(residual(ee::routh_hurwitz_check(inputs, wrong_verdict)), 1.0);
    const RuntimeValue wrong_count = dict({{"rhp_roots", number(0)},
                                           {"stable", RuntimeValue::boolean(true)},
                                           {"first_column", float_list({})}});
    EXPECT_GE(residual(ee::routh_hurwitz_check(inputs, wrong_count)), 2.0);
}

TEST(ControlSelfChecks, ClosedLoopPolesOfAnotherPolynomial) {
    const RuntimeValue inputs = dict({{"num", float_list({2})}, {"den", float_list({1, 3, 0})}});
    const auto outputs = [](std::vector<double> poles, double max_real, bool stable) {
        return dict({{"poles", float_list(std::move(poles))},
                     {"max_real_part", number(max_real)},
                     {"stable", RuntimeValue::boolean(stable)},
                     {"characteristic", float_list({1, 3, 2})}});
    };
    EXPECT_LE(residual(ee::closed_loop_poles_check(inputs, outputs({-2, -1}, -1, true))), 1e-15);
    EXPECT_GT(residual(ee::closed_loop_poles_check(inputs, outputs({-3, 0}, 0, false))), 1e-3);
    EXPECT_EQ(residual(ee::closed_loop_poles_check(inputs, outputs({-2}, -2, true))), 1.0);
    EXPECT_GE(residual(ee::closed_loop_poles_check(inputs, outputs({-2, -1}, -1, false))), 1.0);
}

TEST(ControlSelfChecks, SteadyStateErrorInExactFractions) {
    const RuntimeValue inputs =
        dict({{"num", float_list({10})}, {"den", float_list({1, 3, 2})}, {"input", tn::make_str("step")}});
    const auto outputs = [](RuntimeValue error) { return dict({{"steady_state_error", std::move(error)}}); };
    EXPECT_LE(residual(ee::steady_state_error_check(inputs, outputs(number(1.0 / 6)))), 1e-16);
    EXPECT_EQ(residual(ee::steady_state_error_check(inputs, outputs(tn::make_str("infinite")))), 1.0);
    EXPECT_NEAR(residual(ee::steady_state_error_check(inputs, outputs(number(1.0 / 6 + 1e-4)))), 1e-4, 1e-12);
    const RuntimeValue ramp =
        dict({{"num", float_list({10})}, {"den", float_list({1, 3, 2})}, {"input", tn::make_str("ramp")}});
    EXPECT_EQ(residual(ee::steady_state_error_check(ramp, outputs(tn::make_str("infinite")))), 0.0);
    EXPECT_EQ(residual(ee::steady_state_error_check(ramp, outputs(number(0.1)))), 1.0);
}

TEST(ControlSelfChecks, MarginsAtAnotherFrequency) {
    const RuntimeValue inputs = dict({{"num", float_list({10})}, {"den", float_list({1, 6, 5, 0})}});
    const RuntimeValue right = dict({{"gain_margin", number(3.0)},
                                     {"gain_margin_db", number(9.542425094393248)},
                                     {"phase_crossover", number(2.23606797749979)}});
    EXPECT_LE(residual(ee::gain_margin_check(inputs, right)), 1e-14);
    const RuntimeValue off = dict({{"gain_margin", number(3.0)},
                                   {"gain_margin_db", number(9.542425094393248)},
                                   {"phase_crossover", number(2.24)}});
    EXPECT_GT(residual(ee::gain_margin_check(inputs, off)), 1e-4);
    const RuntimeValue unwrapped = dict(
        {{"phase_margin", number(25.389823263353764 - 360)}, {"gain_crossover", number(1.2270638838477831)}});
    EXPECT_GE(residual(ee::phase_margin_check(inputs, unwrapped)), 1.0);
}

// Loops whose coefficients or crossovers lie near 1e-300 or 1e300, where G's own powers leave the range:
// the check passes the right outputs (bisection in exact fractions) and withholds a crossover 1 % off and a
// margin 1 degree off.
TEST(ControlSelfChecks, PhaseMarginOfLoopsOutsideTheRangeOfTheirPowers) {
    const struct {
        const char* name;
        std::vector<double> num, den;
        double margin, crossover;
    } cases[] = {
        {"every coefficient near 1e-300",
         {1e-300},
         {2e-300, 1e-300, 5e-300, 0},
         87.63392480947077,
         0.2031848079260186},
        {"every coefficient near 1e300",
         {1e300},
         {2e300, 1e300, 5e300, 0},
         87.63392480947077,
         0.2031848079260186},
        {"a crossover at 1e-300", {1e-300}, {1, 1, 0}, 90.0, 1e-300},
        {"a crossover at 7.9e99", {1}, {2e-300, 1e-300, 5e-300, 0}, -90.0, 7.937005259840997e+99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RuntimeValue inputs = dict({{"num", float_list(c.num)}, {"den", float_list(c.den)}});
        const auto outputs = [](double margin, double crossover) {
            return dict({{"phase_margin", number(margin)}, {"gain_crossover", number(crossover)}});
        };
        EXPECT_LE(residual(ee::phase_margin_check(inputs, outputs(c.margin, c.crossover))), 1e-13);
        EXPECT_GT(residual(ee::phase_margin_check(inputs, outputs(c.margin, 1.01 * c.crossover))), 1e-3);
        EXPECT_GT(residual(ee::phase_margin_check(inputs, outputs(c.margin - 1.0, c.crossover))), 1e-3);
    }
}

TEST(ControlSelfChecks, StateSpaceLeadingCoefficientAndOrder) {
    const RuntimeValue inputs = dict({{"A", tn::make_list({float_list({0, 1}), float_list({-2, -3})})},
                                      {"B", float_list({0, 1})},
                                      {"C", float_list({1, 0})},
                                      {"D", number(0)}});
    const auto outputs = [](std::vector<double> den, double order) {
        return dict(
            {{"num", float_list({0, 0, 1})}, {"den", float_list(std::move(den))}, {"order", number(order)}});
    };
    EXPECT_LE(residual(ee::state_space_to_tf_check(inputs, outputs({1, 3, 2}, 2))), 1e-15);
    EXPECT_GE(residual(ee::state_space_to_tf_check(inputs, outputs({0, 3, 2}, 2))), 1.0);
    EXPECT_GE(residual(ee::state_space_to_tf_check(inputs, outputs({1, 3, 2}, 3))), 1.0);
    EXPECT_GT(residual(ee::state_space_to_tf_check(inputs, outputs({1, 3, 2.001}, 2))), 1e-4);
}

// A two-state model with D = 0, and a second-order answer to check against it.
RuntimeValue two_state_model(std::vector<double> a0, std::vector<double> a1, std::vector<double> b,
                             std::vector<double> c) {
    return dict({{"A", tn::make_list({float_list(std::move(a0)), float_list(std::move(a1))})},
                 {"B", float_list(std::move(b))},
                 {"C", float_list(std::move(c))},
                 {"D", number(0)}});
}

RuntimeValue second_order_answer(std::vector<double> num, std::vector<double> den) {
    return dict(
        {{"num", float_list(std::move(num))}, {"den", float_list(std::move(den))}, {"order", number(2)}});
}

// Each model's sound answer passes and its wrong ones fail by at least their bound. Poles at -1e-13 and
// -1e13: sI - A holds 1.4 beside 1e13, small only in the units of the other pole, and the check must
// still see a transfer function off by a factor of two. B = [0, 1e300] beside A's 1e-300: solving
// (sI - A) x = B in doubles cancels x[0] = 1/det(sI - A) out of terms of 1e300, and called the sound
// G = 1/(s^2 + 3s) wrong by 2e11.
TEST(ControlSelfChecks, StateSpaceOfEntriesManyDecadesApart) {
    struct Answer {
        std::vector<double> num;
        std::vector<double> den;
        double least_residual;
    };
    const struct {
        const char* name;
        RuntimeValue model;
        Answer sound;
        std::vector<Answer> wrong;
    } cases[] = {
        {"poles at -1e-13 and -1e13",
         two_state_model({-1e-13, 0}, {0, -1e13}, {1, 1}, {1, 1}),
         {{0, 0, 1e13}, {1, 1e13, 0}, 0},
         {{{0, 0, 2e13}, {1, 1e13, 0}, 0.4}, {{0, 0, 1e13}, {1, 2e13, 0}, 0.4}}},
        {"B of 1e300 beside A of 1e-300",
         two_state_model({0, 1e-300}, {-2, -3}, {0, 1e300}, {1, 0}),
         {{0, 0, 1}, {1, 3, 0}, 0},
         {{{0, 0, 2}, {1, 3, 0}, 0.4}, {{0, 0, 1}, {1, 3, 1}, 0.1}}},
    };
    const auto check = [](const RuntimeValue& model, const Answer& answer) {
        return residual(ee::state_space_to_tf_check(model, second_order_answer(answer.num, answer.den)));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(check(c.model, c.sound), 1e-9);
        for (const Answer& answer : c.wrong) EXPECT_GT(check(c.model, answer), answer.least_residual);
    }
}

TEST(ControlSelfChecks, DcMotorAtZeroSupply) {
    const RuntimeValue inputs = dict({{"V", number(0)},
                                      {"R", number(1)},
                                      {"Kt", number(0.05)},
                                      {"Ke", number(0.05)},
                                      {"T", number(0.02)},
                                      {"b", number(0.0001)}});
    const auto outputs = [](double speed, double current) {
        return dict({{"speed", number(speed)},
                     {"rpm", number(speed * 60 / (2 * M_PI))},
                     {"current", number(current)},
                     {"input_power", number(0.0 * current)}});
    };
    EXPECT_LE(residual(ee::dc_motor_check(inputs, outputs(-0.02 / 0.0026, 0.38461538461538464))), 1e-14);
    EXPECT_GT(residual(ee::dc_motor_check(inputs, outputs(-0.02 / 0.0026, 0.39))), 1e-3);
}

// The gain margin's check keeps the terms of its last N, D and w on its thread:
// checks run one after another, in either order and again, give what each gives
// on a thread of its own, where nothing is kept.
TEST(ControlSelfChecks, GainMarginCheckInTurnAsAlone) {
    struct Case {
        std::vector<double> num, den;
        double gm, db, w;
    };
    const Case cases[] = {
        {{10}, {1, 6, 5, 0}, 3.0, 9.542425094393248, 2.23606797749979},
        {{10}, {1, 6, 5, 0}, 3.3, 9.542425094393248, 2.23606797749979},  // the same w, another margin
        {{10}, {1, 6, 5, 0}, 3.0, 10.4, 2.23606797749979},
        {{10}, {1, 6, 5, 0}, 3.0, 9.542425094393248, 2.24},
        {{20}, {1, 6, 5, 0}, 1.5, 3.5218251811136247, 2.23606797749979},  // another N at the same w
        {{10}, {1, 6, 5.5, 0}, 3.3, 10.370532428706337, 2.345207879911715},
        {{1e-300}, {2, 1e-30, 5, 0}, 2.5000000000000004e270, 5407.958800173441, 1.5811388300841898},
        {{1e-300}, {2, 1e-30, 5, 0}, 2.6e270, 5408.299466959416, 1.5811388300841898},
    };
    const auto check = [](const Case& c) {
        const RuntimeValue inputs = dict({{"num", float_list(c.num)}, {"den", float_list(c.den)}});
        const RuntimeValue outputs = dict({{"gain_margin", number(c.gm)},
                                           {"gain_margin_db", number(c.db)},
                                           {"phase_crossover", number(c.w)}});
        return residual(ee::gain_margin_check(inputs, outputs));
    };
    std::vector<double> alone;
    for (const Case& c : cases) {
        double r = 0.0;
        std::thread([&] { r = check(c); }).join();
        alone.push_back(r);
    }
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const std::size_t i = round == 0 ? k : std::size(cases) - 1 - k;
            const double r = check(cases[i]);
            EXPECT_TRUE(same(r, alone[i]))
                << "case " << i << ": " << r << " in turn, " << alone[i] << " alone";
        }
    // The cases tell a right answer from wrong ones, so that the kept terms are not all that decides.
    EXPECT_LE(alone[0], 1e-14);
    EXPECT_GT(alone[1], 1e-4);
    EXPECT_GT(alone[2], 1e-4);
    EXPECT_GT(alone[3], 1e-4);
}

}  // namespace
