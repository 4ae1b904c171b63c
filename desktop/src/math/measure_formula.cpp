// A formula's laid-out size for the checks of the model index: the tree is
// validated first, and a box that is empty or not finite is refused with its
// three sizes written out, so that a bad formula is named rather than drawn.
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "math/math_layout.hpp"

namespace torven {

namespace {

// The shortest text that reads back to the same 32-bit float, with NaN and inf spelt so.
std::string float_text(float x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

}  // namespace

tn::Result<FormulaSize, std::string> measure_formula(const FontSet& fonts, const tn::JsonValue& node,
                                                     float size) {
    if (auto message = check_math_tree(node)) return tn::unexpected(std::move(*message));
    const MathEnv env{fonts, Rgba{255, 255, 255, 255}, Rgba{255, 255, 255, 255}};
    const MathBox box = layout_math(env, node, {size, size, true});
    const bool is_finite = std::isfinite(box.width) && std::isfinite(box.height) && std::isfinite(box.depth);
    if (!is_finite || !(box.width > 0))
        return tn::unexpected(fmt::format("empty or not finite: {} x {}+{}", float_text(box.width),
                                          float_text(box.height), float_text(box.depth)));
    return FormulaSize{box.width, box.height, box.depth};
}

}  // namespace torven
