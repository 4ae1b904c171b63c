// The numeric hash modulo 2**61-1 and the open-addressed table it feeds; along
// a probe sequence the slots of one tag stay in position order, so the first
// equal item is always the one found.
#include "py/key_index.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>

#include "py/boxes.hpp"
#include "py/operators.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

// The numeric hash: a real number's exact value modulo the Mersenne prime
// 2**61-1, so that equal numbers of any kind hash alike (a float is the
// integer m times 2**e, and 2**61 is 1 modulo the prime).
constexpr std::uint64_t modulus = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t hash_of_inf = modulus + 1;  // outside every residue
constexpr std::uint64_t hash_of_minus_inf = modulus + 2;
constexpr std::uint64_t hash_of_pole = modulus + 3;  // a denominator divisible by the prime
constexpr std::uint64_t hash_of_none = 0x6e6f6e65;

__extension__ typedef unsigned __int128 U128;

std::uint64_t mul_mod(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>(static_cast<U128>(a) * b % modulus);
}

std::uint64_t neg_mod(std::uint64_t r) {
    return r == 0 ? 0 : modulus - r;
}

std::uint64_t pow_mod(std::uint64_t base, std::uint64_t e) {
    std::uint64_t r = 1;
    for (; e != 0; e >>= 1) {
        if (e & 1) r = mul_mod(r, base);
        base = mul_mod(base, base);
    }
    return r;
}

std::uint64_t residue_of_i64(std::int64_t n) {
    const std::int64_t p = static_cast<std::int64_t>(modulus);
    if (n >= 0 && n < p) return static_cast<std::uint64_t>(n);  // most keys: no division
    return static_cast<std::uint64_t>(((n % p) + p) % p);
}

std::uint64_t residue_of_bigint(const BigInt& n) {
    static const BigInt prime = BigInt::from_u64(modulus);
    return bigint_mod_floor(n, prime).to_u64();  // floored: never negative for a positive divisor
}

std::uint64_t hash_of_fraction(const Rational& q) {
    const std::uint64_t den = residue_of_bigint(q.denominator());
    if (den == 0) return hash_of_pole;
    return mul_mod(residue_of_bigint(q.numerator()), pow_mod(den, modulus - 2));
}

// x must not be a NaN.
std::uint64_t hash_of_double(double x) {
    if (std::isinf(x)) return x > 0 ? hash_of_inf : hash_of_minus_inf;
    int e = 0;
    const double f = std::frexp(x, &e);
    const double m = std::ldexp(std::fabs(f), 53);  // an integer below 2**53
    const int shift = e - 53;
    const std::uint64_t two_power =
        shift >= 0
            ? pow_mod(2, static_cast<std::uint64_t>(shift) % 61)
            : pow_mod(2, (61 - static_cast<std::uint64_t>(-static_cast<std::int64_t>(shift)) % 61) % 61);
    const std::uint64_t r = mul_mod(static_cast<std::uint64_t>(m) % modulus, two_power);
    return x < 0 ? neg_mod(r) : r;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t item) {
    h ^= item + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

// Deeper tuples than this are rare; they stay correct, only unindexed.
constexpr int max_hash_depth = 64;

KeyHash hashed(std::uint64_t h) {
    return {KeyHashKind::Hashed, h};
}

KeyHash hash_at_depth(const RuntimeValue& v, int depth) {
    constexpr KeyHash unindexed{KeyHashKind::Unindexed, 0};
    constexpr KeyHash alone{KeyHashKind::Alone, 0};
    switch (v.kind()) {
        case ValueKind::None: return hashed(hash_of_none);
        case ValueKind::Bool: return hashed(v.bool_value() ? 1 : 0);
        case ValueKind::Int: return hashed(residue_of_i64(v.int_value()));
        case ValueKind::BigInt: return hashed(residue_of_bigint(value_bigint(v)));
        case ValueKind::Fraction: return hashed(hash_of_fraction(value_fraction(v)));
        case ValueKind::Float:
            if (std::isnan(v.float_value())) return alone;  // value_eq finds a NaN equal to nothing
            return hashed(hash_of_double(v.float_value()));
        case ValueKind::Complex: {
            // On the real line a complex number equals every real whose double rounds to its real
            // part, which no one hash covers.
            if (v.imag() == 0) return unindexed;
            if (std::isnan(v.real()) || std::isnan(v.imag())) return alone;
            return hashed(mix(hash_of_double(v.real()), hash_of_double(v.imag())));
        }
        case ValueKind::Str: return hashed(std::hash<std::string_view>{}(str_view(v)));
        case ValueKind::Tuple: {
            if (depth >= max_hash_depth) return unindexed;
            std::uint64_t h = 0x7475706c65;
            bool is_alone = false;
            for (const RuntimeValue& item : value_tuple(v).items) {
                const KeyHash k = hash_at_depth(item, depth + 1);
                if (k.kind == KeyHashKind::Unindexed) return unindexed;
                if (k.kind == KeyHashKind::Alone) is_alone = true;
                h = mix(h, k.value);
            }
            return is_alone ? alone : hashed(h);
        }
        case ValueKind::List:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return unindexed;
    }
    throw Panic("value_key_hash: invalid ValueKind");
}

// Below this many items a scan is faster than hashing the probe.
constexpr std::size_t min_indexed = 8;

// A slot keeps the hash folded to 32 bits; equal values have equal hashes and so equal tags.
std::uint32_t tag_of(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// Neighbouring integers start at neighbouring slots, as they lie in a list (a
// fill in order then touches memory in order). Each tag has its own probe
// sequence (i = 5i + 1 + perturb, perturb shifting the tag's high bits in),
// so numbers a power of two apart, which share their low bits, still spread.
class ProbeSequence {
  public:
    ProbeSequence(std::uint32_t tag, std::size_t mask)
        : slot_(static_cast<std::size_t>(tag ^ (tag >> 15) ^ (tag >> 31)) & mask),
          mask_(mask),
          perturb_(tag) {}
    std::size_t slot() const noexcept { return slot_; }
    void next() noexcept {
        perturb_ >>= 5;
        slot_ = (slot_ * 5 + static_cast<std::size_t>(perturb_) + 1) & mask_;
    }

  private:
    std::size_t slot_;
    std::size_t mask_;
    std::uint32_t perturb_;
};

[[noreturn]] [[gnu::cold]] void too_many_keys() {
    throw Panic("KeyIndex: too many keys to index");
}

// Positions are kept in 32 bits; the output bound keeps every container far below.
inline std::uint32_t position_plus_one(std::size_t position) {
    if (position >= std::numeric_limits<std::uint32_t>::max()) [[unlikely]]
        too_many_keys();
    return static_cast<std::uint32_t>(position + 1);
}

// Small ints, the keys of most dicts and sets, are hashed and compared here without a call.
KeyHash key_hash(const RuntimeValue& v) {
    if (v.is(ValueKind::Int)) return hashed(residue_of_i64(v.int_value()));
    return hash_at_depth(v, 0);
}

bool keys_equal(const RuntimeValue& stored, const RuntimeValue& x) {
    if (stored.is(ValueKind::Int) && x.is(ValueKind::Int)) return stored.int_value() == x.int_value();
    return value_eq(stored, x);
}

}  // namespace

KeyHash value_key_hash(const RuntimeValue& v) {
    return key_hash(v);
}

void KeyIndex::reset() noexcept {
    pending_.reset();
    slots_.clear();
    unindexed_.clear();
    covered_ = 0;
    used_ = 0;
}

void KeyIndex::insert(std::uint32_t tag, std::size_t position) {
    ProbeSequence probe(tag, slots_.size() - 1);
    Slot incoming{tag, position_plus_one(position)};
    for (; slots_[probe.slot()].position_plus_one != 0; probe.next()) {
        // Equal tags share one probe sequence; along it the earlier position stays first, so that a
        // lookup meets the first of equal items first whatever order the slots are filled in.
        Slot& s = slots_[probe.slot()];
        if (s.tag == incoming.tag && s.position_plus_one > incoming.position_plus_one) std::swap(s, incoming);
    }
    slots_[probe.slot()] = incoming;
    ++used_;
}

void KeyIndex::grow(std::size_t needed) {
    // The hashes come from the old table, so no key is hashed or read twice.
    const auto old = std::exchange(slots_, std::vector<Slot, BlockReuse<Slot>>(needed, Slot{0, 0}));
    used_ = 0;
    for (const Slot& s : old)
        if (s.position_plus_one != 0) insert(s.tag, s.position_plus_one - 1);
}

void KeyIndex::reserve(std::size_t keys) {
    if (2 * keys <= slots_.size()) return;
    std::size_t needed = 16;
    while (needed < 2 * keys) needed *= 2;
    grow(needed);
    pending_.reset();  // its empty slot was the old table's
}

template <class KeyAt>
void KeyIndex::cover(std::size_t count, KeyAt key_at) {
    if (count < covered_) reset();
    if (covered_ == count) return;
    reserve(count);
    for (; covered_ < count; ++covered_) {
        if (pending_ && pending_->position == covered_) {
            const Pending& p = *pending_;
            switch (p.hash.kind) {
                case KeyHashKind::Hashed:
                    // The probe that missed ended at this empty slot, and nothing was added since.
                    slots_[p.empty_slot] = Slot{tag_of(p.hash.value), position_plus_one(covered_)};
                    ++used_;
                    break;
                case KeyHashKind::Unindexed: unindexed_.push_back(covered_); break;
                case KeyHashKind::Alone: break;
            }
            continue;
        }
        const KeyHash k = key_hash(key_at(covered_));
        switch (k.kind) {
            case KeyHashKind::Hashed: insert(tag_of(k.value), covered_); break;
            case KeyHashKind::Unindexed: unindexed_.push_back(covered_); break;
            case KeyHashKind::Alone: break;  // only a scan of every item can find it equal
        }
    }
    pending_.reset();
}

// Positions travel as plain numbers, not_found for none; find makes the optional in its caller.
template <class KeyAt>
std::size_t KeyIndex::find_in(std::size_t count, KeyAt key_at, const RuntimeValue& x,
                              bool appends_if_missing) {
    const auto scan = [&]() -> std::size_t {
        for (std::size_t i = 0; i < count; ++i)
            if (value_eq(key_at(i), x)) return i;
        return not_found;
    };
    if (count < min_indexed) return scan();
    const KeyHash k = key_hash(x);
    if (k.kind == KeyHashKind::Unindexed) return scan();
    // Brought up to date before any comparison: a comparison may look into this very container, and
    // then finds nothing left to add.
    cover(count, key_at);
    std::size_t empty_slot = 0;  // where the probe of a Hashed key that is missing ended
    std::size_t best = not_found;
    if (k.kind == KeyHashKind::Hashed) {
        const std::uint32_t tag = tag_of(k.value);
        ProbeSequence probe(tag, slots_.size() - 1);
        for (; slots_[probe.slot()].position_plus_one != 0; probe.next()) {
            const Slot& s = slots_[probe.slot()];
            if (s.tag == tag && keys_equal(key_at(s.position_plus_one - 1), x)) {
                best = s.position_plus_one - 1;
                break;
            }
        }
        empty_slot = probe.slot();
    }
    for (const std::size_t position : unindexed_) {
        if (position > best) break;
        if (value_eq(key_at(position), x)) return position;
    }
    if (best == not_found && appends_if_missing) pending_ = Pending{count, k, empty_slot};
    return best;
}

std::size_t KeyIndex::find_position(std::span<const RuntimeValue> keys, const RuntimeValue& x,
                                    bool appends_if_missing) {
    return find_in(
        keys.size(), [keys](std::size_t i) -> const RuntimeValue& { return keys[i]; }, x, appends_if_missing);
}

std::size_t KeyIndex::find_position(std::span<const DictItem> items, const RuntimeValue& x,
                                    bool appends_if_missing) {
    return find_in(
        items.size(), [items](std::size_t i) -> const RuntimeValue& { return items[i].first; }, x,
        appends_if_missing);
}

}  // namespace tn
