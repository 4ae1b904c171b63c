// The name hash is FNV-1a 64 over the bytes: the published test vectors, bytes above 0x7F taken
// unsigned, and a fold that hashes folded names alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "tn/ascii_text.hpp"
#include "tn/name_hash.hpp"

namespace tn {
namespace {

// The published FNV-1a 64-bit test vectors.
struct HashCase {
    std::string_view text;
    std::uint64_t hash;
};
constexpr HashCase hash_cases[] = {
    {"", 0xcbf29ce484222325ull},
    {"a", 0xaf63dc4c8601ec8cull},
    {"foobar", 0x85944171f73967e8ull},
};

TEST(NameHash, IsFnv1aOverTheBytes) {
    for (const HashCase& c : hash_cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(name_hash(c.text), c.hash);
    }
    static_assert(name_hash("a") == 0xaf63dc4c8601ec8cull);  // laid out at compile time
}

TEST(NameHash, HashesBytesAboveSevenBitsUnsigned) {
    // A char above 0x7F is negative where char is signed; it must not be sign-extended.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char b : {0xceu, 0xa9u}) h = (h ^ b) * 0x100000001b3ull;
    EXPECT_EQ(name_hash("\xce\xa9"), h);
}

TEST(NameHash, AFoldHashesFoldedNamesAlike) {
    const auto upper = [](char c) { return ascii_upper(c); };
    EXPECT_EQ(name_hash("r1", upper), name_hash("R1"));
    EXPECT_EQ(name_hash("Vout", upper), name_hash("vOUT", upper));
    EXPECT_NE(name_hash("r1"), name_hash("R1"));
}

}  // namespace
}  // namespace tn
