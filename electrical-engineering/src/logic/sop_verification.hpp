// Sums of products checked after the fact, for the self-checks of the
// minimisation capabilities: a text read back with the Boolean reader and
// compared with a set of minterms row by row, its terms and literals counted
// from its separators; and the canonical sum, one full term per minterm.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tn/result.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

struct SopAgreement {
    int wrong = 0;  // rows outside the don't-cares where the text and the minterms disagree
    int terms = 0;
    int literals = 0;
};
// The reader's refusal for a text it cannot read; a variable that names do not hold is a Key error.
tn::Result<SopAgreement, tn::RuntimeError> evaluate_sop(std::string_view sop,
                                                        std::span<const std::string> names,
                                                        std::span<const std::uint32_t> minterms,
                                                        std::span<const std::uint32_t> dont_cares);

// "A'·B + A·B'" for the minterms 1, 2 over A, B, in the order given; "0" for none.
std::string canonical_sop_text(std::span<const std::string> names, std::span<const std::uint32_t> minterms);

}  // namespace ee
