// The one size bound of built texts and lists: exact at the edge, and no
// product or sum that could wrap around 64 bits lets a huge result through.
#include "py/output_bound.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace tn {
namespace {

struct FitCase {
    std::uint64_t count, unit_bytes, extra_bytes;
    bool fits;
};

constexpr std::uint64_t bound = std::uint64_t{1} << 28;

constexpr FitCase fit_cases[] = {
    {bound, 1, 0, true},
    {bound + 1, 1, 0, false},
    {bound - 10, 1, 10, true},
    {bound - 10, 1, 11, false},
    {bound / 16, 16, 0, true},
    {bound / 16 + 1, 16, 0, false},
    {0, 1, bound, true},
    {0, 1, bound + 1, false},
    {UINT64_MAX, 0, 0, true},                                    // units of no bytes
    {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 0, false},  // the product wraps to 0
    {1, 1, UINT64_MAX, false},                                   // the sum would wrap
    {UINT64_MAX, UINT64_MAX, 0, false},
};

TEST(OutputBound, FitsWithoutWrapping) {
    EXPECT_EQ(output_bytes_max, bound);
    for (const FitCase& c : fit_cases) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.unit_bytes << " + " << c.extra_bytes);
        EXPECT_EQ(output_fits(c.count, c.unit_bytes, c.extra_bytes), c.fits);
        const Result<void, RuntimeError> checked = output_check(c.count, c.unit_bytes, c.extra_bytes);
        EXPECT_EQ(checked.has_value(), c.fits);
        if (!c.fits) {
            EXPECT_EQ(checked.error(), RuntimeError::overflow());
        }
    }
}

}  // namespace
}  // namespace tn
