// The one bound on the size of what the runtime builds: every text and list
// that an entry makes (repetition, concatenation, replace, join, padding,
// translate, substitution) is refused with Overflow before anything is
// allocated when it would pass this size, rather than exhausting memory.
#pragma once
#include <cstdint>

#include "tn/runtime_value.hpp"

namespace tn {

inline constexpr std::uint64_t output_bytes_max = std::uint64_t{1} << 28;  // 256 MiB

// Whether count units of unit_bytes each, after extra_bytes already taken,
// stay within the bound; decided by division, so no product can wrap.
constexpr bool output_fits(std::uint64_t count, std::uint64_t unit_bytes, std::uint64_t extra_bytes = 0) {
    if (extra_bytes > output_bytes_max) return false;
    return unit_bytes == 0 || count <= (output_bytes_max - extra_bytes) / unit_bytes;
}

inline Result<void, RuntimeError> output_check(std::uint64_t count, std::uint64_t unit_bytes,
                                               std::uint64_t extra_bytes = 0) {
    if (!output_fits(count, unit_bytes, extra_bytes)) return tn::unexpected(RuntimeError::overflow());
    return {};
}

}  // namespace tn
