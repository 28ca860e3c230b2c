/*
 * Builds each benchmark picture from formulas alone: a pixel's colour and alpha follow from its
 * position, the picture size and, for the icon, a seed. The functions share no state, so pixels
 * could be computed in any order with the same result. photoPicture and iconPicture hand straight
 * colours to put, which premultiplies them, while photoRGB and checkerboard store their bytes
 * directly. Grain comes from hash instead of a random generator, which keeps repeated calls
 * identical.
 */
#include "PeerInputs.h"

#include <cmath>

namespace peers {
namespace {

// Unsigned 32-bit arithmetic wraps, so overflow in the products is well defined. Callers use the
// top byte only, by shifting right by 24.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + seed) * 0x85EBCA77u;
    h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12, h *= 0x297A2D39u, h ^= h >> 15;
    return h;
}

// Takes straight colour and writes premultiplied A, R, G, B at byte offset i. Colour is clamped
// before it is multiplied by alpha, so no colour byte can exceed the alpha byte. For example, r =
// 1 and a = 0.5 give 128 for both.
void put(Bytes& out, std::size_t i, double r, double g, double b, double a)
{
    const auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    a = clamp01(a);
    out[i] = std::uint8_t(std::lround(a * 255));
    out[i + 1] = std::uint8_t(std::lround(clamp01(r) * a * 255));
    out[i + 2] = std::uint8_t(std::lround(clamp01(g) * a * 255));
    out[i + 3] = std::uint8_t(std::lround(clamp01(b) * a * 255));
}

}  // namespace

Bytes photoPicture(long side)
{
    Bytes out(std::size_t(side * side) * 4);
    const double s = double(side);
    for (long y = 0; y < side; ++y)
        for (long x = 0; x < side; ++x) {
            const double u = (x + 0.5) / s, v = (y + 0.5) / s;
            // The top byte, 0 to 255, becomes -0.5 to 0.5 and then at most 0.06 either way. All
            // three channels get the same value, so the grain is in brightness.
            const double noise = (double(hash(std::uint32_t(x), std::uint32_t(y), 7) >> 24) - 127.5) / 255 * 0.12;
            double r = 0.2 + 0.6 * u + 0.1 * std::sin(v * 9) + noise;
            double g = 0.5 + 0.4 * std::sin(u * 5 + v * 3) + noise;
            double b = 0.8 - 0.6 * v + 0.1 * std::cos(u * 13) + noise;
            double a = u + v < 0.3 ? 0.0 : 1.0;                  // a transparent corner
            if (u > 0.8) a = 0.1 + (1 - u) / 0.2 * 0.9;              // an alpha gradient
            // The alpha rules run in order and the last match wins: at u = v = 0.9 the gradient
            // gives 0.55, but the band replaces it with 0.89.
            if (v > 0.75) a = 0.35 + 0.6 * u;  // a translucent band
            const double dx = u - 0.6, dy = v - 0.4;
            if (dx * dx + dy * dy < 0.04) r = 0.95, g = 0.85, b = 0.1;       // a hard-edged disc
            if (u > 0.1 && u < 0.35 && v > 0.45 && v < 0.7) r = g = b = 0.05;  // a dark square
            if (std::fmod(u * 40, 1.0) < 0.1 && v < 0.3) r = g = b = 1;        // thin stripes
            put(out, std::size_t(y * side + x) * 4, r, g, b, a);
        }
    return out;
}

Bytes photoRGB(long width, long height)
{
    Bytes out(std::size_t(width * height) * 3);
    const double w = double(width), h = double(height);
    const auto byte = [](double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) {
            const double u = (x + 0.5) / w, v = (y + 0.5) / h;
            const double noise = (double(hash(std::uint32_t(x), std::uint32_t(y), 11) >> 24) - 127.5) / 255 * 0.06;
            double r = 0.3 + 0.5 * u + 0.1 * std::sin(v * 11) + noise;
            double g = 0.45 + 0.35 * std::sin(u * 6 + v * 4) + noise;
            double b = 0.75 - 0.55 * v + 0.1 * std::cos(u * 17) + noise;
            // Scaling by h / w measures dy in picture widths, like dx, so the disc stays round: at
            // 5196 × 3464 its radius is about 735 pixels both ways.
            const double dx = u - 0.62, dy = (v - 0.45) * h / w;
            if (dx * dx + dy * dy < 0.02) r = 0.92, g = 0.8, b = 0.15;           // a hard-edged disc
            if (u > 0.12 && u < 0.3 && v > 0.5 && v < 0.8) r = g = b = 0.08 + noise;  // a dark block
            if (std::fmod(u * 60, 1.0) < 0.08 && v < 0.25) r = g = b = 0.97;       // thin stripes
            const std::size_t i = std::size_t(y * width + x) * 3;
            out[i] = byte(r), out[i + 1] = byte(g), out[i + 2] = byte(b);
        }
    return out;
}

Bytes checkerboard(long side)
{
    Bytes out(std::size_t(side * side) * 4);
    for (long y = 0; y < side; ++y)
        for (long x = 0; x < side; ++x) {
            const std::uint8_t c = (x + y) % 2 ? 255 : 0;
            const std::size_t i = std::size_t(y * side + x) * 4;
            out[i] = 255, out[i + 1] = c, out[i + 2] = c, out[i + 3] = c;
        }
    return out;
}

Bytes iconPicture(long side, int seed)
{
    // The zero fill is what makes the ground transparent, because pixels without coverage are
    // skipped below.
    Bytes out(std::size_t(side * side) * 4, 0);
    const double s = double(side);
    for (long y = 0; y < side; ++y)
        for (long x = 0; x < side; ++x) {
            const double u = (x + 0.5) / s, v = (y + 0.5) / s;
            // A can: a body narrowing downwards with a rim, 4× supersampled coverage.
            int inside = 0;
            for (int k = 0; k < 16; ++k) {
                // A 4 × 4 grid of samples, offset by 0.125 and 0.375 of a pixel to either side of
                // the centre.
                const double su = u + ((k % 4) - 1.5) / (4 * s), sv = v + ((k / 4) - 1.5) / (4 * s);
                const double half = 0.36 - 0.08 * sv;
                inside += (sv > 0.12 && sv < 0.92 && std::abs(su - 0.5) < half) ? 1 : 0;
            }
            if (!inside) continue;
            const double grain = (double(hash(std::uint32_t(x), std::uint32_t(y), std::uint32_t(seed)) >> 24) - 127.5) / 255 * 0.03;
            const double shade = 0.55 + 0.35 * std::cos((u - 0.42) * 4) - 0.15 * v + grain;
            const bool rim = v < 0.18 || std::fmod(u * 12 + seed * 0.3, 1.0) < 0.08;
            const double r = rim ? 0.85 : shade * (0.75 + 0.05 * seed), g = rim ? 0.86 : shade * 0.8, b = rim ? 0.9 : shade * 0.9;
            // Coverage serves as alpha: 8 of 16 samples inside give 0.5, stored as 128. The colour
            // is computed once, at the pixel centre.
            put(out, std::size_t(y * side + x) * 4, r, g, b, inside / 16.0);
        }
    return out;
}

}  // namespace peers
