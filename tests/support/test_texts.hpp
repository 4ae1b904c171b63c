// Texts for the code-point position tests of str and re: every UTF-8 width,
// at lengths around the steps of the Str offset index.
#pragma once
#include <string>

#include "py/unicode_props.hpp"

namespace tn::test {

// n code points of one UTF-8 width, cycling over 26 letters from a base; at
// position `odd` (when not -1) one 'é' instead.
inline std::string text_of(int width, int n, int odd) {
    static constexpr char32_t bases[] = {0, 0x61, 0xE0, 0x4E00, 0x1F600};
    std::string out;
    for (int k = 0; k < n; ++k)
        utf8_append(out, k == odd ? U'é' : bases[width] + static_cast<char32_t>(k % 26));
    return out;
}

}  // namespace tn::test
