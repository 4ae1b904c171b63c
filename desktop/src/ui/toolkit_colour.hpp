// The one place where the interface's colours become the toolkit's. Ours are
// premultiplied (a colour at opacity f has all four channels times f); Dear
// ImGui blends straight alpha, so the colour channels are divided back by the
// alpha. Handing it (144, 31, 73, 153) as it stands would draw a darker accent.
#pragma once
#include <algorithm>

#include <imgui.h>

#include "draw/rgba.hpp"

namespace torven {

inline ImVec4 toolkit_vec4(Rgba c) {
    if (c.a == 0) return {0, 0, 0, 0};
    const float a = static_cast<float>(c.a) / 255.0f;
    auto straight = [a](std::uint8_t v) { return std::min(static_cast<float>(v) / 255.0f / a, 1.0f); };
    return {straight(c.r), straight(c.g), straight(c.b), a};
}

inline ImU32 toolkit_u32(Rgba c) {
    return ImGui::ColorConvertFloat4ToU32(toolkit_vec4(c));
}

}  // namespace torven
