// A tint: four floats r, g, b, a in 0..1, owned by the view, widget or item it
// tints. Drawn as 32-bit ARGB; a missing colour draws opaque white.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// value x 255 truncated toward zero, kept to its low 8 bits.
inline uint32_t colorChannel(float value) {
    float scaled = value * 255.0f;
    if (!(scaled == scaled)) return 0;  // NaN
    if (scaled >= 2147483647.0f || scaled <= -2147483648.0f) scaled = std::fmod(scaled, 256.0f);
    return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFFu;
}

inline uint32_t colorToArgb(float r, float g, float b, float a) {
    return colorChannel(a) << 24 | colorChannel(r) << 16 | colorChannel(g) << 8 | colorChannel(b);
}

// Missing or opaque white: drawn as 0xFFFFFFFF. 1.0f has one bit pattern,
// so the channels are compared as bits.
inline bool isUntinted(const Color* c) {
    if (!c) return true;
    static_assert(sizeof(Color) == 16, "four floats, no padding");
    uint64_t rg, ba;
    std::memcpy(&rg, reinterpret_cast<const unsigned char*>(c), sizeof rg);
    std::memcpy(&ba, reinterpret_cast<const unsigned char*>(c) + 8, sizeof ba);
    constexpr uint64_t kOnes = 0x3F8000003F800000u;
    return rg == kOnes && ba == kOnes;
}

inline uint32_t colorToArgb(const Color* c) {
    // Most views are never tinted: opaque white is 255 in every channel.
    if (isUntinted(c)) return 0xFFFFFFFFu;
    return colorToArgb(c->r, c->g, c->b, c->a);
}
