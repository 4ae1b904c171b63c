// A hash map from (text, flags) to the re.Pattern value. Lookups take a
// string_view, so a hit allocates nothing.
#include "pyre/pattern_cache.hpp"

#include <functional>
#include <string>
#include <unordered_map>

#include "py/boxes.hpp"

namespace tn {
namespace {

// The stored key owns its text, so an entry outlives the string the caller passed in.
struct CacheKey {
    std::string pattern;
    std::int64_t flags;
};

// The borrowed form of the key, valid only while the caller's text is.
struct KeyView {
    std::string_view pattern;
    std::int64_t flags;
};

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(KeyView k) const noexcept {
        const std::size_t h = std::hash<std::string_view>{}(k.pattern);
        // The multiplier is odd, so with a 64-bit size_t different flags on the same text give
        // different hashes; flags of 0 leave the text's hash as it is.
        return h ^ (static_cast<std::size_t>(k.flags) * 0x9E3779B97F4A7C15ULL);
    }
    // Goes through the view so that both key forms hash alike; otherwise a lookup would miss
    // stored entries.
    std::size_t operator()(const CacheKey& k) const noexcept { return (*this)(KeyView{k.pattern, k.flags}); }
};

struct KeyEqual {
    using is_transparent = void;
    static KeyView view(const CacheKey& k) noexcept { return {k.pattern, k.flags}; }
    static KeyView view(KeyView k) noexcept { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept {
        const KeyView x = view(a);
        const KeyView y = view(b);
        // The integer comparison comes first and spares the text comparison when the flags differ.
        return x.flags == y.flags && x.pattern == y.pattern;
    }
};

struct PatternCache {
    BorrowFlag borrow;
    std::unordered_map<CacheKey, RuntimeValue, KeyHash, KeyEqual> entries;
};

PatternCache& pattern_cache() {
    thread_local PatternCache cache;
    return cache;
}

}  // namespace

// The pointer outlives the borrow taken here. It stays good across later inserts, since rehashing
// an unordered_map does not move its elements and nothing here erases.
const RuntimeValue* pattern_cache_find(std::string_view pattern, std::int64_t flags) {
    PatternCache& cache = pattern_cache();
    SharedBorrow read(cache.borrow);
    const auto it = cache.entries.find(KeyView{pattern, flags});
    return it == cache.entries.end() ? nullptr : &it->second;
}

void pattern_cache_insert(std::string_view pattern, std::int64_t flags, const RuntimeValue& compiled) {
    PatternCache& cache = pattern_cache();
    ExclusiveBorrow write(cache.borrow);
    // An existing entry wins: inserting an equal key again leaves the first value in place.
    cache.entries.try_emplace(CacheKey{std::string(pattern), flags}, compiled);
}

std::size_t pattern_cache_size() {
    PatternCache& cache = pattern_cache();
    SharedBorrow read(cache.borrow);
    return cache.entries.size();
}

}  // namespace tn
