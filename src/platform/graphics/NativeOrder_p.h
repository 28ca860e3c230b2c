#pragma once
// pixman's fast paths work on its native 32-bit ARGB words, whose bytes in memory are
// the reverse of the library's order on a little-endian machine. Swapping in place
// into that order and back is cheap next to the work it speeds up.

#include "platform/graphics/PixelFormat.h"

#include <bit>
#include <cstdint>
#include <cstring>

inline void swapLibraryAndNativeOrder(std::uint8_t* pixels, std::int64_t count)
{
    if constexpr (kPremultipliedARGBMemoryOrder == kPixmanNativeARGB) return;
    for (std::int64_t i = 0; i < count; ++i) {
        std::uint32_t word;
        std::memcpy(&word, pixels + i * 4, 4);
        word = __builtin_bswap32(word);
        std::memcpy(pixels + i * 4, &word, 4);
    }
}
