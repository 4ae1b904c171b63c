/*
 * Checks that a lookup by name compares whole names exactly, case and trailing space included, and
 * gives a pointer to the first matching entry, or null. The pointer leads into the caller's
 * entries, so they must outlive it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "py/capability_lookup.hpp"

namespace tn {
namespace {

TEST(CapabilityLookup, ExactBytesFirstMatch) {
    const std::vector<Procedure> entries = {{"voltage_divider"}, {"current_divider"}, {"voltage_divider"}};
    EXPECT_EQ(find_capability(entries, "voltage_divider"), &entries[0]);  // the earlier of two
    EXPECT_EQ(find_capability(entries, "current_divider"), &entries[1]);
    EXPECT_EQ(find_capability(entries, "Voltage_Divider"), nullptr);
    EXPECT_EQ(find_capability(entries, "voltage"), nullptr);  // a prefix is not a match
    EXPECT_EQ(find_capability(entries, "voltage_divider "), nullptr);
    EXPECT_EQ(find_capability({}, "voltage_divider"), nullptr);
}

}  // namespace
}  // namespace tn
