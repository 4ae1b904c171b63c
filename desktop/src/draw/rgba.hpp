// A colour of the interface: 8-bit red, green, blue and alpha. A colour at an
// opacity is premultiplied, all four channels times the opacity; the toolkit
// wants straight alpha, and ui/ converts in one place (theme.cpp).
#pragma once
#include <cstdint>

namespace torven {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// #rrggbb, opaque
constexpr Rgba rgb_hex(std::uint32_t hex) {
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
            static_cast<std::uint8_t>(hex), 255};
}

// Every channel times f, rounded half up and clamped to 0..255: the colour at opacity f.
constexpr Rgba faded(Rgba c, float f) {
    auto channel = [f](std::uint8_t v) {
        const float x = static_cast<float>(v) * f + 0.5f;
        return static_cast<std::uint8_t>(x <= 0.0f ? 0.0f : x >= 255.0f ? 255.0f : x);
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace torven
