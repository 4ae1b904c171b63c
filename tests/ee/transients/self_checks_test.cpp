// The self-checks withhold wrong answers: each check is run on its capability's
// own outputs and on outputs that a plausible fault would give (a wrong current,
// a wrong time, a derived output off its definition).
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"
#include "transients/transients_procedures.hpp"

namespace {

using tn::RuntimeValue;

RuntimeValue numbers(std::initializer_list<std::pair<const char*, double>> items) {
    std::vector<tn::DictItem> pairs;
    for (const auto& [key, value] : items)
        pairs.emplace_back(tn::make_str(key), RuntimeValue::floating(value));
    return tn::make_dict(std::move(pairs));
}

double residual(const tn::ValueResult& r) {
    if (!r) return std::nan("");
    auto x = tn::value_to_f64(*r);
    return x ? *x : std::nan("");
}

// The body's outputs with one of them replaced.
RuntimeValue with_output(const RuntimeValue& outputs, std::string_view symbol, double value) {
    std::vector<tn::DictItem> pairs = tn::dict_pairs(outputs);
    for (auto& [key, item] : pairs)
        if (tn::value_str(key) == symbol) item = RuntimeValue::floating(value);
    return tn::make_dict(std::move(pairs));
}

double output_of(const RuntimeValue& outputs, std::string_view symbol) {
    auto item = tn::value_getitem(outputs, tn::make_str(symbol));
    if (!item) return std::nan("");
    auto x = tn::value_to_f64(*item);
    return x ? *x : std::nan("");
}

TEST(TransientSelfChecks, FirstOrderTransientOnWrongValues) {
    const RuntimeValue inputs = numbers({{"V0", 0}, {"Vf", 10}, {"tau", 1e-3}, {"t", 2e-3}});
    const auto outputs = [](double v, double fraction) {
        return numbers({{"v", v}, {"fraction_complete", fraction}});
    };
    const double e = std::exp(-2.0);
    EXPECT_LE(residual(ee::first_order_transient_check(inputs, outputs(10 * (1 - e), 1 - e))), 1e-15);
    EXPECT_GT(residual(ee::first_order_transient_check(inputs, outputs(10 * (1 - e) + 1e-6, 1 - e))), 1e-9);
    // The value and fraction of another time agree with each other, not with t.
    const double e3 = std::exp(-3.0);
    EXPECT_GT(residual(ee::first_order_transient_check(inputs, outputs(10 * (1 - e3), 1 - e3))), 1e-3);
    // Forty time constants on: the fraction is 1 to double precision and the check accepts it.
    const RuntimeValue late = numbers({{"V0", 0}, {"Vf", 10}, {"tau", 1e-3}, {"t", 40e-3}});
    EXPECT_EQ(residual(ee::first_order_transient_check(late, outputs(10, 1))), 0.0);
    EXPECT_GT(residual(ee::first_order_transient_check(late, outputs(10, 1 - 1e-8))), 1e-9);
}

TEST(TransientSelfChecks, TimeToValueOnWrongTimes) {
    const RuntimeValue inputs = numbers({{"V0", 0}, {"Vf", 10}, {"tau", 2e-3}, {"v", 5}});
    const double ln2 = std::log(2.0);
    const auto outputs = [](double t, double time_constants) {
        return numbers({{"t", t}, {"time_constants", time_constants}});
    };
    EXPECT_LE(residual(ee::first_order_time_to_value_check(inputs, outputs(2e-3 * ln2, ln2))), 1e-15);
    EXPECT_GT(
        residual(ee::first_order_time_to_value_check(inputs, outputs(2e-3 * ln2 * 1.000001, ln2 * 1.000001))),
        1e-9);
    EXPECT_GT(residual(ee::first_order_time_to_value_check(inputs, outputs(2e-3 * ln2, ln2 * 1.000001))),
              1e-9);
}

class SeriesRlcCheck : public testing::Test {
  protected:
    struct Circuit {
        double r, l, c, v, t;
    };
    static RuntimeValue inputs(double r, double l, double c, double v, double t) {
        return numbers({{"R", r}, {"L", l}, {"C", c}, {"V", v}, {"t", t}});
    }
    static RuntimeValue body(double r, double l, double c, double v, double t) {
        auto out = ee::series_rlc_step_body(r, l, c, v, t);
        EXPECT_TRUE(out.has_value());
        return out ? *out : tn::make_dict({});
    }
};

TEST_F(SeriesRlcCheck, AcceptsItsOwnAnswersInEveryRegime) {
    const Circuit circuits[] = {
        {10, 0.1, 1e-4, 12, 0.005},
        {10, 0.1, 1e-4, 12, 0},
        {10, 0.1, 1e-4, 12, 1e-7},
        {63.24555320336759, 0.1, 1e-4, 12, 0},
        {63.24555320336759, 0.1, 1e-4, 12, 0.005},
        {200, 0.1, 1e-4, 12, 0},
        {200, 0.1, 1e-4, 12, 0.003},
        {47e3, 3.3e-6, 2.2e-6, 12, 0.1},
        {47e3, 3.3e-6, 2.2e-6, 12, 0},
        {47e3, 3.3e-6, 2.2e-6, 12, 3e-9},
        {10, 0.1, 1e-4, 0, 0.005},
    };
    for (const Circuit& c : circuits) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.l << " " << c.c << " " << c.v << " " << c.t);
        EXPECT_LE(residual(ee::series_rlc_step_check(inputs(c.r, c.l, c.c, c.v, c.t),
                                                     body(c.r, c.l, c.c, c.v, c.t))),
                  1e-9);
    }
}

// The damping of the thread's last R, L and C is kept: bodies and checks run one
// after another, in either order, give what each gives on a thread of its own.
TEST_F(SeriesRlcCheck, InTurnAsAlone) {
    const Circuit circuits[] = {
        {10, 0.1, 1e-4, 12, 0.005},
        {10, 0.1, 2e-4, 12, 0.005},
        {10, 0.2, 1e-4, 12, 0.005},
        {200, 0.1, 1e-4, 12, 0.003},
        {63.24555320336759, 0.1, 1e-4, 12, 0.005},
        {10, 0.1, 1e-4, 12, 1e-7},
        {47e3, 3.3e-6, 2.2e-6, 12, 3e-9},
        {10, 0.1, 1e-4, 0, 0.005},
    };
    const auto run = [](const Circuit& c) {
        auto out = ee::series_rlc_step_body(c.r, c.l, c.c, c.v, c.t);
        if (!out) return std::string("refused");
        const double r = residual(ee::series_rlc_step_check(inputs(c.r, c.l, c.c, c.v, c.t), *out));
        return tn::value_repr(*out) + " checked to " + tn::float_repr(r);
    };
    std::vector<std::string> alone;
    for (const Circuit& c : circuits) {
        std::string text;
        std::thread([&] { text = run(c); }).join();
        alone.push_back(text);
    }
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < std::size(circuits); ++k) {
            const std::size_t i = round == 0 ? k : std::size(circuits) - 1 - k;
            EXPECT_EQ(run(circuits[i]), alone[i]) << "circuit " << i;
        }
}

TEST_F(SeriesRlcCheck, WithholdsAWrongCurrentVoltageOrTime) {
    const RuntimeValue in = inputs(10, 0.1, 1e-4, 12, 0.005);
    const RuntimeValue out = body(10, 0.1, 1e-4, 12, 0.005);
    const double i = output_of(out, "i");
    const double vc = output_of(out, "vC");
    EXPECT_GT(residual(ee::series_rlc_step_check(in, with_output(out, "i", i * (1 + 1e-6)))), 1e-9);
    EXPECT_GT(residual(ee::series_rlc_step_check(in, with_output(out, "vC", vc * (1 + 1e-6)))), 1e-9);
    EXPECT_GT(residual(ee::series_rlc_step_check(in, with_output(out, "i_mA", i * 1000 * (1 + 1e-6)))), 1e-9);
    EXPECT_GT(residual(ee::series_rlc_step_check(in, with_output(out, "zeta", 0.16))), 1e-9);
    EXPECT_GT(residual(ee::series_rlc_step_check(in, with_output(out, "omega0", 316.3))), 1e-9);
    EXPECT_GT(residual(ee::series_rlc_step_check(in, with_output(out, "alpha", 50.1))), 1e-9);
    // The answer of another time, consistent in itself.
    EXPECT_GT(residual(ee::series_rlc_step_check(in, body(10, 0.1, 1e-4, 12, 0.0051))), 1e-9);
    // A wrong answer at the step, where the one-sided quotients stand in for the central ones.
    const RuntimeValue at_step = inputs(10, 0.1, 1e-4, 12, 0);
    EXPECT_GT(
        residual(ee::series_rlc_step_check(at_step, with_output(body(10, 0.1, 1e-4, 12, 0), "i", 1e-6))),
        1e-9);
}

TEST_F(SeriesRlcCheck, NaNWhenAnInputIsMissing) {
    const RuntimeValue out = body(10, 0.1, 1e-4, 12, 0.005);
    EXPECT_TRUE(std::isnan(
        residual(ee::series_rlc_step_check(numbers({{"R", 10}, {"L", 0.1}, {"C", 1e-4}, {"V", 12}}), out))));
}

// The answer's JSON writes every zero as 0.0; the bodies keep the signs that the law gives, for whoever
// reads them as values: v = V0 on a falling response is reached at -0.0, in -0.0 time constants.
TEST(TransientBodies, StartOfAFallingResponseIsNegativeZero) {
    auto out = ee::first_order_time_to_value_body(10.0, 0.0, 1.0, 10.0);
    ASSERT_TRUE(out);
    for (const char* symbol : {"t", "time_constants"}) {
        EXPECT_EQ(output_of(*out, symbol), 0.0) << symbol;
        EXPECT_TRUE(std::signbit(output_of(*out, symbol))) << symbol;
    }
}

}  // namespace
