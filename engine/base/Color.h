/*
 * Plain colour values in bytes or floats, and the pair of factors used to blend a drawn colour
 * with what is already there. Colours default to opaque white. Conversions that lose alpha or
 * change the scale must be spelled out, while adding an alpha to a byte colour happens implicitly.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    explicit Color3B(const Color4B& c);
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE, BLACK, RED, GREEN, BLUE;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Deliberately usable without a cast: a Color3B passed where a Color4B is expected becomes
    // opaque.
    Color4B(const Color3B& c, uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, BLACK, RED, GREEN, BLUE;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0 to 255 onto 0 to 1. Converting back to bytes restores the value: 128 becomes about
    // 0.502, which rounds to 128 again.
    explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    explicit Color4F(const Color3B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(1) {}
    // Compares the floats exactly, so colours computed in different ways may differ by rounding.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    static const Color4F WHITE, BLACK, RED, GREEN, BLUE;
};

// The result is source times src plus destination times dst. The default pair equals
// ALPHA_PREMULTIPLIED, so it expects colours already multiplied by their alpha.
struct BlendFunc {
    uint32_t src = 1;
    uint32_t dst = 771;

    // These are OpenGL's own blend factor values, so they must not be renumbered.
    static constexpr uint32_t ZERO = 0;
    static constexpr uint32_t ONE = 1;
    static constexpr uint32_t SRC_ALPHA = 770;
    static constexpr uint32_t ONE_MINUS_SRC_ALPHA = 771;
    static constexpr uint32_t DST_ALPHA = 772;
    static constexpr uint32_t ONE_MINUS_DST_ALPHA = 773;
    static constexpr uint32_t DST_COLOR = 774;
    static constexpr uint32_t ONE_MINUS_DST_COLOR = 775;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc ADDITIVE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc DISABLE;
};

}  // namespace engine
