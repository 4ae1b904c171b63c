// Looking an entry up by its key: exact bytes, the first of repeated keys, no prefix match, and a
// mutable entry from a mutable table.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tn/find_by_key.hpp"

namespace tn {
namespace {

struct Keyed {
    std::string key;
    int id = 0;
};

TEST(FindByKey, ExactBytesFirstMatch) {
    const std::vector<Keyed> entries = {
        {"voltage_divider", 1}, {"current_divider", 2}, {"voltage_divider", 3}};
    EXPECT_EQ(find_by_key(entries, "voltage_divider"), &entries[0]);  // the earlier of two
    EXPECT_EQ(find_by_key(entries, "current_divider"), &entries[1]);
    EXPECT_EQ(find_by_key(entries, "Voltage_Divider"), nullptr);
    EXPECT_EQ(find_by_key(entries, "voltage"), nullptr);  // a prefix is not a match
    EXPECT_EQ(find_by_key(entries, "voltage_divider "), nullptr);
    EXPECT_EQ(find_by_key(std::vector<Keyed>{}, "voltage_divider"), nullptr);
}

TEST(FindByKey, ServesConstAndMutableTables) {
    struct Row {
        std::string_view key;
        int value;
    };
    static constexpr std::array<Row, 2> table{{{"a", 1}, {"b", 2}}};
    const Row* row = find_by_key(table, "b");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->value, 2);

    std::vector<Keyed> entries = {{"x", 1}};
    Keyed* found = find_by_key(entries, "x");  // a mutable range gives a mutable entry
    ASSERT_NE(found, nullptr);
    found->id = 7;
    EXPECT_EQ(entries[0].id, 7);
}

}  // namespace
}  // namespace tn
