#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tn/result.hpp"

namespace tn {
namespace {

Result<int, std::string> halve(int n) {
    if (n % 2) return tn::unexpected(std::string("odd"));
    return n / 2;
}

TEST(Result, HoldsAValueOrAnError) {
    const auto even = halve(8);
    ASSERT_TRUE(even);
    EXPECT_EQ(*even, 4);
    EXPECT_EQ(even.value_or(-1), 4);
    const auto odd = halve(7);
    ASSERT_FALSE(odd.has_value());
    EXPECT_EQ(odd.error(), "odd");
    EXPECT_EQ(odd.value_or(-1), -1);
}

TEST(Result, ReadingTheWrongSideIsAFatalStop) {
    EXPECT_THROW((void)halve(7).value(), Panic);
    EXPECT_THROW((void)halve(8).error(), Panic);
    const Result<void, std::string> failed = tn::unexpected(std::string("no"));
    EXPECT_THROW(failed.value(), Panic);
    const Result<void, std::string> done;
    EXPECT_TRUE(done);
    EXPECT_THROW((void)done.error(), Panic);
}

TEST(Result, MovesAndCopiesTheHeldSide) {
    Result<std::unique_ptr<int>, std::string> owned = std::make_unique<int>(5);
    Result<std::unique_ptr<int>, std::string> moved = std::move(owned);
    EXPECT_EQ(**moved, 5);
    Result<std::string, int> a = std::string("text");
    Result<std::string, int> b = tn::unexpected(3);
    b = a;
    EXPECT_EQ(*b, "text");
    a = tn::unexpected(9);
    EXPECT_EQ(a.error(), 9);
}

}  // namespace
}  // namespace tn
