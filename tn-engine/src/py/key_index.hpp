// The hash index behind dict keys and set elements: the items stay in their
// vector in insertion order and the index maps hashes to positions, so a
// lookup answers exactly what a linear scan with value_eq (the stored item
// first, the first equal item found) answers. A hash agrees with value_eq
// across kinds (1, 1.0, True and Fraction(1, 1) hash alike, through the
// numeric hash modulo 2**61-1); kinds whose equality cannot be hashed that way
// (lists, dicts, sets, Expr, Poly, Mpf, complex numbers on the real line) are
// kept in a list of positions that every lookup scans.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "py/block_reuse.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// Hashed: equal to no other Hashed value of another hash. Unindexed: may equal
// values of any hash. Alone: equal to no Hashed value at all (a float NaN).
enum class KeyHashKind : std::uint8_t { Hashed, Unindexed, Alone };
struct KeyHash {
    KeyHashKind kind;
    std::uint64_t value;
};
KeyHash value_key_hash(const RuntimeValue& v);

// Covers a prefix of a sequence that only grows at its end between calls; any
// other change (an erase, a swap) calls reset(). A sequence shorter than the
// covered prefix resets the index by itself. With appends_if_missing, the
// caller promises that a miss is followed by appending x itself, and nothing
// else, before the next call: its hash is then kept rather than computed again.
class KeyIndex {
  public:
    static constexpr std::size_t not_found = static_cast<std::size_t>(-1);
    std::size_t find_position(std::span<const RuntimeValue> keys, const RuntimeValue& x,
                              bool appends_if_missing = false);
    std::size_t find_position(std::span<const DictItem> items, const RuntimeValue& x,
                              bool appends_if_missing = false);
    // Inline, so that the optional is made in registers at the caller: returned from a call, it
    // was stored a byte at a time and read back whole, which stalls on every lookup.
    template <class Keys>
    std::optional<std::size_t> find(const Keys& keys, const RuntimeValue& x,
                                    bool appends_if_missing = false) {
        const std::size_t position = find_position(keys, x, appends_if_missing);
        if (position == not_found) return std::nullopt;
        return position;
    }
    void reset() noexcept;
    void reserve(std::size_t keys);  // room for this many keys without growing

  private:
    // Eight bytes, so that a large table is half the memory to fill and to walk: the hash folded
    // to 32 bits (its probe sequence too comes from those bits) and the position.
    struct Slot {
        std::uint32_t tag;
        std::uint32_t position_plus_one;  // 0: empty
    };
    struct Pending {
        std::size_t position;  // where the missed key is appended
        KeyHash hash;
        std::size_t empty_slot;  // a Hashed key's: where its probe ended, and where it goes
    };
    template <class KeyAt>
    std::size_t find_in(std::size_t count, KeyAt key_at, const RuntimeValue& x, bool appends_if_missing);
    template <class KeyAt>
    void cover(std::size_t count, KeyAt key_at);
    void grow(std::size_t needed);
    void insert(std::uint32_t tag, std::size_t position);
    std::vector<Slot, BlockReuse<Slot>> slots_;
    std::vector<std::size_t> unindexed_;  // ascending positions
    std::size_t covered_ = 0;
    std::size_t used_ = 0;
    std::optional<Pending> pending_;
};

}  // namespace tn
