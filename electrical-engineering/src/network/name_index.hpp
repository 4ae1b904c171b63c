// Node and element names to small integers, in an open-addressed table: a
// netlist has a few hundred names, and a node-based map would allocate for
// each. The names are views; what they view must outlive the table.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ee {

// A netlist's names are a few bytes: compared in place, without a call to memcmp.
inline bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

class NameIndex {
  public:
    NameIndex() = default;
    explicit NameIndex(std::size_t capacity);

    // The index stored under name, or value stored there now; true when the name is new.
    std::pair<std::size_t, bool> try_emplace(std::string_view name, std::size_t value);
    std::optional<std::size_t> find(std::string_view name) const;
    std::size_t size() const { return size_; }

  private:
    static constexpr std::size_t empty = static_cast<std::size_t>(-1);
    struct Slot {
        std::string_view name;
        std::size_t value = empty;
    };
    std::size_t slot_of(std::string_view name) const;  // its slot, or the empty slot where it would go
    void grow();

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace ee
