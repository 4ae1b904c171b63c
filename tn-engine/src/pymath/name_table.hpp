// A table from function names to codes, laid out at compile time as an open
// hash table: one hash of the name and usually one comparison per call, where
// a scan or a binary search over the names would compare several.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tn/name_hash.hpp"

namespace tn {

template <class Code>
struct NameEntry {
    std::string_view name;  // never empty: an empty name marks a free slot
    Code code{};
};

template <class Code, std::size_t Slots>
class NameTable {
    static_assert((Slots & (Slots - 1)) == 0, "the slot count must be a power of two");

  public:
    template <std::size_t N>
    consteval explicit NameTable(const NameEntry<Code> (&entries)[N]) {
        static_assert(N <= Slots / 2, "keep the table at most half full");
        for (const NameEntry<Code>& e : entries) {
            std::size_t i = hash(e.name) & (Slots - 1);
            while (!slots_[i].name.empty()) i = (i + 1) & (Slots - 1);
            slots_[i] = e;
        }
    }

    std::optional<Code> find(std::string_view name) const noexcept {
        for (std::size_t i = hash(name) & (Slots - 1); !slots_[i].name.empty(); i = (i + 1) & (Slots - 1))
            if (same_name(slots_[i].name, name)) return slots_[i].code;
        return std::nullopt;
    }

  private:
    // Names are a few bytes: compared in place, where == would call memcmp.
    static constexpr bool same_name(std::string_view a, std::string_view b) noexcept {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k] != b[k]) return false;
        return true;
    }

    static constexpr std::size_t hash(std::string_view s) noexcept {
        return static_cast<std::size_t>(name_hash(s));
    }

    std::array<NameEntry<Code>, Slots> slots_{};
};

}  // namespace tn
