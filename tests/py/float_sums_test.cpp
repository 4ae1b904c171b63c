// The unboxed sums must give what sum() and math.fsum() give for the same Floats, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace {

TEST(FloatSums, AgreeWithSumAndFsum) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> cases = {
        {},
        {-0.0},
        {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1},
        {1e100, 1.0, -1e100},
        {1e16, 1.0, 1.0, -1e16},
        {0.3, -0.1, -0.2},
        {1.0, 1e-16, 1e-16, 1e-16},
        {inf, 1.0},
        {1.0, -inf, 1e308},
        {inf, -inf},
        {std::nan(""), 2.0},
        {5e-324, 5e-324, -1e-300},
    };
    for (const auto& xs : cases) {
        const tn::RuntimeValue list = tn::make_float_list(xs);
        SCOPED_TRACE(tn::value_repr(list));
        auto sum = tn::builtin_sum(list);
        auto fsum = tn::math_fsum(list);
        ASSERT_TRUE(sum && fsum);
        // builtin_sum may answer with a value that is not a Float, as Python's sum([]) gives the
        // integer 0; that counts as 0.0 here.
        const double sum_value = sum->is(tn::ValueKind::Float) ? sum->float_value() : 0.0;
        EXPECT_EQ(tn::float_repr(tn::float_sum_compensated(xs)), tn::float_repr(sum_value));
        EXPECT_EQ(tn::float_repr(tn::float_sum_exact(xs)), tn::float_repr(fsum->float_value()));
    }
}

}  // namespace
