// A file embedded by the build (every byte value, among them NUL and bytes past ASCII) reads back
// byte for byte, with a NUL just past its data.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "embed/embed_sample.hpp"
#include "source_root.hpp"

TEST(EmbeddedFile, ReadsBackByteForByte) {
    std::ifstream in(std::string(tn::test::source_root()) + "/tests/embed/sample.bin", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string on_disk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string_view embedded = tn::embedded::embed_sample();
    ASSERT_EQ(embedded.size(), on_disk.size());
    EXPECT_EQ(embedded, on_disk);
    // The terminating NUL sits just past the data.
    EXPECT_EQ(embedded.data()[embedded.size()], '\0');
}
