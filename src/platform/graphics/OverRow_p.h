#pragma once
// Premultiplied source-over of one row in the library's byte order (alpha first),
// written out because pixman has no fast path for that order: its general path took
// four times as long as this loop on opaque pictures. Rounding is pixman's (exact
// x · a / 255 to the nearest), and sums saturate so that a picture whose colour bytes
// exceed its alpha cannot carry into a neighbouring channel.

#include <algorithm>
#include <cstdint>
#include <cstring>

inline std::uint32_t mulDiv255(std::uint32_t x, std::uint32_t a)
{
    const std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

// `mask` (one coverage byte per pixel) may be null: full coverage.
inline void overRow(const std::uint8_t* src, const std::uint8_t* mask, std::uint8_t* dst, std::int64_t count)
{
    for (std::int64_t i = 0; i < count; ++i, src += 4, dst += 4) {
        const std::uint32_t m = mask ? mask[i] : 255;
        if (m == 255 && src[0] == 255) {
            // Runs of opaque, fully covered pixels are plain copies.
            std::int64_t run = 1;
            while (i + run < count && src[run * 4] == 255 && (!mask || mask[i + run] == 255)) ++run;
            std::memcpy(dst, src, std::size_t(run) * 4);
            i += run - 1, src += (run - 1) * 4, dst += (run - 1) * 4;
            continue;
        }
        const std::uint32_t sa = src[0];
        if (m == 0 || (sa == 0 && src[1] == 0 && src[2] == 0 && src[3] == 0)) continue;
        std::uint32_t target;
        std::memcpy(&target, dst, 4);
        if (m == 255 && target == 0) {
            // Over transparent black the source stays as it is (fresh canvases, crops).
            std::memcpy(dst, src, 4);
            continue;
        }
        std::uint32_t s[4] = {src[0], src[1], src[2], src[3]};
        if (m != 255)
            for (std::uint32_t& c : s) c = mulDiv255(c, m);
        const std::uint32_t keep = 255 - s[0];
        for (int c = 0; c < 4; ++c) dst[c] = std::uint8_t(std::min<std::uint32_t>(255, s[c] + mulDiv255(dst[c], keep)));
    }
}
