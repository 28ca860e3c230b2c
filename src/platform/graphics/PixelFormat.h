#pragma once
// The one place that names the library's pixel format for pixman: bytes A, R, G, B in
// memory, premultiplied. pixman names formats by their 32-bit value, so the name
// depends on the machine's byte order.

#include <pixman.h>

#include <bit>

inline constexpr pixman_format_code_t kPremultipliedARGBMemoryOrder =
    std::endian::native == std::endian::little ? PIXMAN_b8g8r8a8 : PIXMAN_a8r8g8b8;
// The format whose 32-bit value pixman's fast paths prefer (memory B, G, R, A on a
// little-endian machine).
inline constexpr pixman_format_code_t kPixmanNativeARGB = PIXMAN_a8r8g8b8;
