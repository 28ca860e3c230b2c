#pragma once
// The size limits of every bitmap: bytes per row and the total byte count must each
// fit a signed 32-bit count, so that no buffer is ever smaller than its rows.

#include <cstddef>
#include <cstdint>
#include <limits>

inline constexpr std::int64_t kCGMaxBitmapBytes = std::numeric_limits<std::int32_t>::max();

// True when a width × height bitmap of 4 bytes per pixel is allowed (both sides > 0).
constexpr bool CGBitmapSizeIsValid(std::size_t width, std::size_t height)
{
    if (width == 0 || height == 0) return false;
    if (width > static_cast<std::size_t>(kCGMaxBitmapBytes / 4)) return false;
    const std::int64_t rowBytes = static_cast<std::int64_t>(width) * 4;
    return height <= static_cast<std::size_t>(kCGMaxBitmapBytes / rowBytes);
}
