// Linear probing in a table kept at most half full, on the netlist's own name
// hash; the table doubles before a name would pass that load.
#include "network/name_index.hpp"

#include <algorithm>
#include <bit>

#include "network/netlist_reader.hpp"

namespace ee {

NameIndex::NameIndex(std::size_t capacity) : slots_(std::bit_ceil(2 * capacity + 2)) {}

std::size_t NameIndex::slot_of(std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t k = NameHash{}(name)&mask;
    while (slots_[k].value != empty && !same_name(slots_[k].name, name)) k = (k + 1) & mask;
    return k;
}

void NameIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(8, 2 * old.size()), Slot{});
    for (const Slot& s : old)
        if (s.value != empty) slots_[slot_of(s.name)] = s;
}

std::pair<std::size_t, bool> NameIndex::try_emplace(std::string_view name, std::size_t value) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    Slot& slot = slots_[slot_of(name)];
    if (slot.value != empty) return {slot.value, false};
    slot = {name, value};
    ++size_;
    return {value, true};
}

std::optional<std::size_t> NameIndex::find(std::string_view name) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[slot_of(name)];
    if (slot.value == empty) return std::nullopt;
    return slot.value;
}

}  // namespace ee
