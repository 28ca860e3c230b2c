#pragma once
// Whole-row colour operations on stored pixels (A, R, G, B in memory, premultiplied),
// with Highway's runtime dispatch, beside plain scalar references that give the same
// bytes. Each reads `count` pixels from `in` and writes them to `out`, which may be
// `in` itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// 255 − c of each colour byte; alpha stays.
void invertColoursRow(const std::uint8_t* in, std::uint8_t* out, std::size_t count);
void invertColoursRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t count);

// A brightness factor in integers. A colour byte c of a pixel whose alpha is A becomes
// min(((c · multiplier) >> kShift) + bit(A, c), A): the product is the factor's
// result rounded down, and the bit says whether the exact double-precision
// arithmetic rounded it up, which near halves depends on A as well.
struct BrightnessTables {
    static constexpr int kShift = 22;
    std::uint32_t multiplier = 0;
    // Every row alike: the factor meets no half that alpha decides (most factors).
    bool sameForEveryAlpha = false;
    // Bit c of row A (eight words a row), and room to read a whole vector past the last.
    std::array<std::uint32_t, 256 * 8 + 16> bits{};
};

// The tables that reproduce `results` (256 rows of 256 bytes: the result for alpha A
// and colour byte c at A · 256 + c) for `factor` in [0, 2]; nothing when some pair
// cannot be written that way, and the caller looks the results up itself.
std::optional<BrightnessTables> brightnessTables(double factor, const std::uint8_t* results);

void brightnessRow(const std::uint8_t* in, std::uint8_t* out, std::size_t count, const BrightnessTables& tables);
void brightnessRowScalar(const std::uint8_t* in, std::uint8_t* out, std::size_t count,
                         const BrightnessTables& tables);
