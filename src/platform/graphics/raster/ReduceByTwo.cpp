// The exact 2:1 reduction, the Trash job's own (256 to 128) and the commonest one.
// There the triangle filter of half-width one device pixel has the taps 1/8, 3/8, 3/8,
// 1/8 on each axis, which the general resampler holds as the 14-bit weights 2048 and
// 6144: its two rounding steps then reduce to one, (Σ w·p + 32) >> 6 over the outer
// product of (1, 3, 3, 1). That sum fits 16 bits, so it is done in 16-bit vector lanes
// (kernels/ReduceByTwoKernels), with the general resampler's results to the bit: each
// source row summed along the row once, whose inner columns need no mirroring and the
// few edge columns mirror here, then four such rows for each output row. Two
// consecutive output rows share two source rows, kept in a ring of four.
//
// Inside the picture, output rows go in pairs: their four new source rows are summed
// side by side and the two rows written in one pass (kernels' reduceFourRows), which
// keeps only the last two rows' sums. Per output row that stores half the sums and
// reads a quarter of them back, and a large picture is read as four streams at once:
// setSize 4096² → 2048² on fresh copies went from 6.9 to 5.7 ms. The first row, the
// rows whose taps mirror and a pair that a strip's end would split take the tiled path.

#include "platform/graphics/raster/Resample_p.h"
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
// sums of the edge columns (at most 255 · 64 + 32 a channel) then take one add a term.
std::uint64_t widened(const std::uint8_t* pixel)
{
    static_assert(std::endian::native == std::endian::little, "lanes in memory order");
    std::uint32_t bytes;
    std::memcpy(&bytes, pixel, sizeof bytes);
    std::uint64_t lanes = bytes;
    lanes = (lanes | lanes << 16) & 0x0000FFFF0000FFFFu;
    return (lanes | lanes << 8) & 0x00FF00FF00FF00FFu;
}

// The row sums of output column i along a source row of n pixels, its taps mirrored.
std::uint64_t mirroredRowSum(const std::uint8_t* row, std::int64_t n, std::int64_t i)
{
    const std::int64_t c = 2 * i;
    const auto pixel = [&](std::int64_t k) { return widened(row + mirrored(k, n) * 4); };
    return pixel(c - 1) + 3 * (pixel(c) + pixel(c + 1)) + pixel(c + 2);
}

// reduceColumnSums of one pixel's four lanes: each lane's result is below 256, so the
// bits the shift brings down from the lane above are masked off.
void edgePixel(std::uint64_t s0, std::uint64_t s1, std::uint64_t s2, std::uint64_t s3, std::uint8_t* out)
{
    std::uint64_t lanes = ((s0 + 3 * (s1 + s2) + s3 + 0x0020002000200020u) >> 6) & 0x00FF00FF00FF00FFu;
    lanes = (lanes | lanes >> 8) & 0x0000FFFF0000FFFFu;
    const auto bytes = static_cast<std::uint32_t>(lanes | lanes >> 16);
    std::memcpy(out, &bytes, sizeof bytes);
}

std::uint64_t lanesAt(const std::uint16_t* sums)
{
    std::uint64_t lanes;
    std::memcpy(&lanes, sums, sizeof lanes);
    return lanes;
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
            const std::uint64_t sums = mirroredRowSum(row, n, i);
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

// Output rows j and j + 1 whose taps lie on source rows r − 1 … r + 4, all inside the
// picture: the sums of r − 1 and r are in s0 and s1, which then take those of r + 3
// and r + 4. `a` is source row r + 1, of w pixels; the rows go to out0 and out1.
void pairOfRows(const std::uint8_t* a, std::int64_t w, const Columns& columns, std::uint16_t* s0, std::uint16_t* s1,
                std::uint8_t* out0, std::uint8_t* out1)
{
    const auto stride = std::size_t(w) * 4;
    const auto edges = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t i = from; i < to; ++i) {
            const auto at = std::size_t(i - columns.first) * 4;
            std::uint64_t sums[4];
            for (std::size_t k = 0; k < 4; ++k) sums[k] = mirroredRowSum(a + k * stride, w, i);
            edgePixel(lanesAt(s0 + at), lanesAt(s1 + at), sums[0], sums[1], out0 + at);
            edgePixel(sums[0], sums[1], sums[2], sums[3], out1 + at);
            std::memcpy(s0 + at, &sums[2], sizeof sums[2]);
            std::memcpy(s1 + at, &sums[3], sizeof sums[3]);
        }
    };
    edges(columns.first, columns.innerBegin);
    const auto at = std::size_t(columns.innerBegin - columns.first) * 4;
    // From pixel 2·innerBegin − 1, the first tap of the first inner column.
    reduceFourRows(a + (2 * columns.innerBegin - 1) * 4, stride, s0 + at, s1 + at,
                   std::size_t(columns.innerEnd - columns.innerBegin), out0 + at, out1 + at);
    edges(columns.innerEnd, columns.first + columns.count);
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
        // Rows r − 1 and r summed for the row before, r + 1 … r + 4 inside the picture, and
        // room in the strip for both output rows.
        const bool pair = freshCount == 2 && fresh[0] == r + 1 && r >= 0 && r + 4 < h && innerBegin < innerEnd &&
                          j + 1 < region.y1 && inStrip + 1 < out.rows;
        if (pair) {
            pairOfRows(source + (r + 1) * w * 4, w, {first, count, innerBegin, innerEnd}, slots[0], slots[1], o,
                       o + out.stride);
            // Rows r + 3 and r + 4 now sit in the places of r − 1 and r, which the ring
            // gives them; the places of r + 1 and r + 2 hold nothing.
            made[(r + 1) & 3] = made[(r + 2) & 3] = INT64_MIN;
            made[(r + 3) & 3] = r + 3;
            made[(r + 4) & 3] = r + 4;
            ++j;
            ++inStrip;
        } else {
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
                    prefetchForWriting(o + at + std::size_t(n) * 4,
                                       std::size_t(std::min(kTileColumns, count - c - n)) * 4);
                reduceColumnSums(slots[0] + at, slots[1] + at, slots[2] + at, slots[3] + at, std::size_t(n) * 4,
                                 o + at);
            }
        }
        if (++inStrip == out.rows || j == region.y1 - 1) {
            done(j + 1 - region.y0 - inStrip, inStrip);
            inStrip = 0;
        }
    }
    return true;
}

bool reduceByTwoInPlace(std::uint8_t* pixels, std::int64_t width, std::int64_t height)
{
    if (width % 2 != 0 || height % 2 != 0) return false;
    const AxisMapping x{0.5, 0, width}, y{0.5, 0, height};
    const Strips out{pixels, std::size_t(width / 2) * 4, std::max<std::int64_t>(height / 2, 1)};
    return reduceByTwo(pixels, x, y, {0, 0, width / 2, height / 2}, out, [](std::int64_t, std::int64_t) {});
}
