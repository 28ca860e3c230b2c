// The exact 2:1 reduction, the Trash job's own (256 to 128) and the commonest one.
// There the triangle filter of half-width one device pixel has the taps 1/8, 3/8, 3/8,
// 1/8 on each axis, which the general resampler holds as the 14-bit weights 2048 and
// 6144: its two rounding steps then reduce to one, (Σ w·p + 32) >> 6 over the outer
// product of (1, 3, 3, 1). That sum fits 16 bits, so it is done in 16-bit vector lanes
// (kernels/ReduceByTwoKernels), with the general resampler's results to the bit: each
// source row summed along the row once, whose inner columns need no mirroring and the
// few edge columns mirror here, then four such rows for each output row. Two
// consecutive output rows share two source rows, kept in a ring of four.

#include "platform/graphics/Resample_p.h"
#include "platform/graphics/kernels/ReduceByTwoKernels_p.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Output columns done at a time: a tile's four rows of sums (2 KiB each) and the
// source bytes behind the two new ones fit the first-level cache together.
constexpr std::int64_t kTileColumns = 256;

// Pictures larger than this come from memory rather than the caches, and their row
// sums prefetch (2048², 16 MiB, gains; 1024², 4 MiB, loses).
constexpr std::size_t kReadAheadBytes = std::size_t{8} << 20;

// Asks for the lines of [bytes, bytes + count) to be fetched for writing: the output
// rows of a large picture are not in the caches, and each store to a line not yet there
// waits for it. A hint, which never faults.
void prefetchForWriting(const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t b = 0; b < count; b += 64) __builtin_prefetch(bytes + b, 1, 3);
}

bool isExactHalf(const AxisMapping& m)
{
    // Four source pixels at least, so that mirroring at the edges stays inside.
    return m.scale == 0.5 && m.offset == std::floor(m.offset) && m.sourceLength >= 4;
}

// The edge mirror of the general resampler: …, 2, 1, 0, 1, 2, … at both ends.
std::int64_t mirrored(std::int64_t k, std::int64_t n)
{
    return k < 0 ? -k : k >= n ? 2 * (n - 1) - k : k;
}

// A pixel's four bytes as the four 16-bit lanes of one word, in memory order: the
// sums of the edge columns (at most 255 · 8 a channel) then take one add a term.
std::uint64_t widened(const std::uint8_t* pixel)
{
    static_assert(std::endian::native == std::endian::little, "lanes in memory order");
    std::uint32_t bytes;
    std::memcpy(&bytes, pixel, sizeof bytes);
    std::uint64_t lanes = bytes;
    lanes = (lanes | lanes << 16) & 0x0000FFFF0000FFFFu;
    return (lanes | lanes << 8) & 0x00FF00FF00FF00FFu;
}

// Output columns [first, first + count), of which [innerBegin, innerEnd) have all
// their taps inside the row.
struct Columns {
    std::int64_t first, count, innerBegin, innerEnd;
};

// The row sums of `columns` along one source row of n pixels (readAhead: see
// reduceRowSums).
void rowSums(const std::uint8_t* row, std::int64_t n, const Columns& columns, bool readAhead, std::uint16_t* out)
{
    const std::int64_t first = columns.first, count = columns.count;
    const std::int64_t innerBegin = columns.innerBegin, innerEnd = columns.innerEnd;
    const auto mirroredSums = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t i = from; i < to; ++i) {
            const std::int64_t c = 2 * i;
            const auto pixel = [&](std::int64_t k) { return widened(row + k * 4); };
            const std::uint64_t a = pixel(mirrored(c - 1, n)), b = pixel(c), d = pixel(mirrored(c + 1, n));
            const std::uint64_t sums = a + 3 * (b + d) + pixel(mirrored(c + 2, n));
            std::memcpy(out + (i - first) * 4, &sums, sizeof sums);
        }
    };
    if (innerBegin >= innerEnd) return mirroredSums(first, first + count);
    mirroredSums(first, innerBegin);
    // From pixel 2·innerBegin − 1, the first tap of the first inner column.
    reduceRowSums(row + (2 * innerBegin - 1) * 4, std::size_t(innerEnd - innerBegin), out + (innerBegin - first) * 4,
                  readAhead);
    mirroredSums(innerEnd, first + count);
}

}  // namespace

bool reduceByTwo(const std::uint8_t* source, const AxisMapping& x, const AxisMapping& y, const IntRect& region,
                 const Strips& out, const StripDone& done)
{
    if (!isExactHalf(x) || !isExactHalf(y)) return false;
    const std::int64_t w = x.sourceLength, h = y.sourceLength;
    const auto ox = static_cast<std::int64_t>(x.offset), oy = static_cast<std::int64_t>(y.offset);
    const std::int64_t first = region.x0 - ox, count = region.width();
    // Output columns whose four taps all lie inside the row.
    const std::int64_t innerBegin = std::max<std::int64_t>(first, 1);
    const std::int64_t innerEnd = std::min<std::int64_t>(first + count, (w - 2) / 2);
    const auto words = std::size_t(count) * 4;
    const bool readAhead = std::size_t(w) * std::size_t(h) * 4 > kReadAheadBytes;
    // Slot k & 3 holds the sums of source row k (before mirroring) once made.
    std::vector<std::uint16_t> ring(words * 4);
    std::int64_t made[4] = {INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN};
    std::int64_t inStrip = 0;  // rows of the strip written
    for (std::int64_t j = region.y0; j < region.y1; ++j) {
        const std::int64_t r = 2 * (j - oy);
        std::uint16_t* slots[4];
        std::int64_t fresh[4], freshCount = 0;  // the rows whose sums this output row makes
        for (std::int64_t t = 0; t < 4; ++t) {
            const std::int64_t k = r - 1 + t;
            slots[t] = ring.data() + std::size_t(k & 3) * words;
            if (made[k & 3] != k) made[k & 3] = fresh[freshCount++] = k;
        }
        std::uint8_t* o = out.data + std::size_t(inStrip) * out.stride;
        // A tile at a time, so that the sums just made are still in the first-level
        // cache when the column sums read them.
        for (std::int64_t c = 0; c < count; c += kTileColumns) {
            const std::int64_t n = std::min(kTileColumns, count - c);
            const Columns tile{first + c, n, std::max(innerBegin, first + c), std::min(innerEnd, first + c + n)};
            for (std::int64_t f = 0; f < freshCount; ++f)
                rowSums(source + mirrored(fresh[f], h) * w * 4, w, tile, readAhead,
                        ring.data() + std::size_t(fresh[f] & 3) * words + c * 4);
            const std::size_t at = std::size_t(c) * 4;
            // The next tile's output, while this one's sums are made.
            if (readAhead && c + n < count)
                prefetchForWriting(o + at + std::size_t(n) * 4, std::size_t(std::min(kTileColumns, count - c - n)) * 4);
            reduceColumnSums(slots[0] + at, slots[1] + at, slots[2] + at, slots[3] + at, std::size_t(n) * 4, o + at);
        }
        if (++inStrip == out.rows || j == region.y1 - 1) {
            done(j + 1 - region.y0 - inStrip, inStrip);
            inStrip = 0;
        }
    }
    return true;
}
