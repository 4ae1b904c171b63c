// FNV-1a, the hash of the short names that name tables and maps hold: cheaper
// than the library's for a few characters, and constexpr, so that a table of
// names can be laid out at compile time.
#pragma once
#include <cstdint>
#include <string_view>

namespace tn {

// Each byte goes through fold first, for a hash that ignores what fold folds
// (ASCII case, say); fold takes and returns a char.
template <class Fold>
constexpr std::uint64_t name_hash(std::string_view name, Fold fold) noexcept {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(fold(c))) * 1099511628211ull;
    return h;
}

constexpr std::uint64_t name_hash(std::string_view name) noexcept {
    return name_hash(name, [](char c) { return c; });
}

}  // namespace tn
