// The one lookup of a record by its key in a list of records with a `key`
// member: the pack's procedures and relations, a subject's dispatch table.
// Exact bytes (no case folding, no trimming); the first of equal keys wins.
#pragma once
#include <memory>
#include <ranges>
#include <string_view>

namespace tn {

// A pointer to the entry, or nullptr.
template <std::ranges::forward_range Entries>
auto find_by_key(Entries&& entries, std::string_view key)
    -> decltype(std::addressof(*std::ranges::begin(entries))) {
    for (auto& entry : entries)
        if (entry.key == key) return std::addressof(entry);
    return nullptr;
}

}  // namespace tn
