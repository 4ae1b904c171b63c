// The index from node and element names to their numbers: each name keeps its first value through
// every growth, and names that differ in one character or by a prefix stay apart.
#include "network/name_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// From empty, past every growth: each name keeps its first value, and names
// that differ only in a character or by a prefix stay apart.
TEST(NameIndex, KeepsFirstValuesThroughGrowth) {
    std::vector<std::string> names;
    for (int k = 0; k < 1000; ++k) names.push_back("n" + std::to_string(k));
    names.push_back("n");
    names.push_back("");
    for (ee::NameIndex index : {ee::NameIndex(), ee::NameIndex(3), ee::NameIndex(2000)}) {
        for (std::size_t k = 0; k < names.size(); ++k) {
            const auto [value, added] = index.try_emplace(names[k], k);
            EXPECT_TRUE(added) << names[k];
            EXPECT_EQ(value, k);
        }
        EXPECT_EQ(index.size(), names.size());
        for (std::size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(index.find(names[k]), k) << names[k];
            const auto [value, added] = index.try_emplace(names[k], 7777);
            EXPECT_FALSE(added);
            EXPECT_EQ(value, k);
        }
        EXPECT_EQ(index.find("n1000"), std::nullopt);
        EXPECT_EQ(index.find("N1"), std::nullopt);
    }
}

TEST(NameIndex, EmptyFindsNothing) {
    const ee::NameIndex index;
    EXPECT_EQ(index.find("0"), std::nullopt);
    EXPECT_EQ(index.size(), 0u);
}

}  // namespace
