// The process-wide cache of reading indexes, keyed by the model record's
// identity and a fingerprint of its pack. The mutex guards only the list;
// each index is built once, outside it, by whichever caller comes first,
// while later callers for the same model wait for that build.
#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <mutex>

#include "pack/pack.hpp"
#include "search/reading_index.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

// SipHash-1-3 with both keys 0. Whole 8-byte words go straight to the compression; the
// fingerprint is taken on every search, so it must stay cheap.
class SipHash13 {
  public:
    void add_bytes(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size() && length_ % 8 != 0) add_byte(static_cast<std::uint8_t>(bytes[i++]));
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word = 0;
            for (int k = 7; k >= 0; --k) word = (word << 8) | static_cast<std::uint8_t>(bytes[i + k]);
            compress(word);
            length_ += 8;
        }
        for (; i < bytes.size(); ++i) add_byte(static_cast<std::uint8_t>(bytes[i]));
    }
    void add_text(std::string_view text) {
        add_bytes(text);
        add_byte(0xFF);
    }
    void add_count(std::uint64_t n) {
        for (int i = 0; i < 8; ++i) add_byte(static_cast<std::uint8_t>(n >> (8 * i)));
    }
    std::uint64_t finish() {
        compress(pending_ | (static_cast<std::uint64_t>(length_ & 0xFF) << 56));
        v_[2] ^= 0xFF;
        for (int i = 0; i < 3; ++i) round();
        return v_[0] ^ v_[1] ^ v_[2] ^ v_[3];
    }

  private:
    void add_byte(std::uint8_t b) {
        pending_ |= static_cast<std::uint64_t>(b) << (8 * (length_ % 8));
        if (++length_ % 8 == 0) {
            compress(pending_);
            pending_ = 0;
        }
    }
    void round() {
        v_[0] += v_[1];
        v_[1] = std::rotl(v_[1], 13);
        v_[1] ^= v_[0];
        v_[0] = std::rotl(v_[0], 32);
        v_[2] += v_[3];
        v_[3] = std::rotl(v_[3], 16);
        v_[3] ^= v_[2];
        v_[0] += v_[3];
        v_[3] = std::rotl(v_[3], 21);
        v_[3] ^= v_[0];
        v_[2] += v_[1];
        v_[1] = std::rotl(v_[1], 17);
        v_[1] ^= v_[2];
        v_[2] = std::rotl(v_[2], 32);
    }
    void compress(std::uint64_t m) {
        v_[3] ^= m;
        round();
        v_[0] ^= m;
    }

    std::array<std::uint64_t, 4> v_{0x736f6d6570736575ULL, 0x646f72616e646f6dULL, 0x6c7967656e657261ULL,
                                    0x7465646279746573ULL};
    std::uint64_t pending_ = 0;
    std::uint64_t length_ = 0;
};

// One index slot: filled once; callers that find the slot empty wait for its build.
struct IndexSlot {
    std::once_flag built{};
    std::shared_ptr<const ReadingIndex> index{};
};

struct CacheEntry {
    const SubjectModel* model = nullptr;
    std::uint64_t fingerprint = 0;
    std::shared_ptr<IndexSlot> slot{};
    std::weak_ptr<const Pack> pack{};  // the pack object the entry was made for
};

bool same_object(const std::weak_ptr<const Pack>& a, const std::shared_ptr<const Pack>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

struct ReadingIndexCache {
    std::mutex mutex{};
    std::deque<CacheEntry> entries{};  // oldest first
};

ReadingIndexCache& cache() {
    static ReadingIndexCache instance;  // initialised once, thread-safely, on first use
    return instance;
}

// A pack is immutable while it lives, so the entry made for this very pack object needs no
// fingerprint: the fingerprint costs a pass over every procedure, more than the search itself.
std::shared_ptr<IndexSlot> slot_of_live_pack(const SubjectModel& model) {
    if (!model.pack) return nullptr;
    ReadingIndexCache& c = cache();
    const std::lock_guard lock(c.mutex);
    for (const CacheEntry& e : c.entries)
        if (e.model == &model && !e.pack.expired() && same_object(e.pack, model.pack)) return e.slot;
    return nullptr;
}

std::shared_ptr<IndexSlot> slot_for(const SubjectModel& model, std::uint64_t fingerprint) {
    ReadingIndexCache& c = cache();
    const std::lock_guard lock(c.mutex);
    for (const CacheEntry& e : c.entries)
        if (e.model == &model && e.fingerprint == fingerprint) return e.slot;
    if (c.entries.size() >= reading_index_cache_max) c.entries.pop_front();
    c.entries.push_back({&model, fingerprint, std::make_shared<IndexSlot>(), model.pack});
    return c.entries.back().slot;
}

}  // namespace

std::uint64_t model_fingerprint(const Pack& pack) {
    SipHash13 h;
    h.add_text(pack.model);
    h.add_text(pack.version);
    h.add_count(pack.forms.size());
    for (const Relation& r : pack.relations) h.add_text(r.key);
    for (const Procedure& p : pack.procedures) {
        h.add_text(p.key);
        h.add_text(p.name);
        h.add_count(p.templates.size());
        h.add_count(p.inputs.size());
    }
    return h.finish();
}

std::shared_ptr<const ReadingIndex> reading_index(const SubjectModel& model) {
    static const Pack no_pack;
    const Pack& pack = model.pack ? *model.pack : no_pack;
    std::shared_ptr<IndexSlot> slot = slot_of_live_pack(model);
    if (!slot) slot = slot_for(model, model_fingerprint(pack));
    // A build that throws leaves the flag unset, so the next caller builds again.
    std::call_once(slot->built,
                   [&] { slot->index = std::make_shared<const ReadingIndex>(build_reading_index(pack)); });
    return slot->index;
}

}  // namespace tn
