/*
 * Turns one row of unfiltered RGBA bytes into a filter type byte followed by each byte's
 * difference from a prediction made of its left, above and above-left neighbours. With a single
 * filter in the set, filterPNGRow writes straight into the output. With several, it runs each
 * through filterWith, scores the result with sumOfAbsolutes and keeps the lowest. No state
 * survives a call, so the caller passes the unfiltered row above each time.
 */
#include "platform/imageio/PNGRowFilter_p.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace imageio {
namespace {

// The left neighbour is the same component one whole pixel back, hence a distance of 4 bytes, not
// 1.
constexpr std::size_t kPixelBytes = 4;

// Written as plain byte loops with no dependence between iterations, which the
// compiler vectorises: every prediction reads unfiltered bytes only.
void filterSub(const std::uint8_t* row, std::size_t count, std::uint8_t* out)
{
    // The first pixel has no left neighbour, which counts as zero, so its bytes are stored
    // unchanged; the minimum keeps a row shorter than a pixel in bounds.
    const std::size_t head = count < kPixelBytes ? count : kPixelBytes;
    std::memcpy(out, row, head);
    // Differences wrap modulo 256: 3 - 5 is stored as 254, and adding 5 back modulo 256 gives 3.
    for (std::size_t i = kPixelBytes; i < count; ++i) out[i] = static_cast<std::uint8_t>(row[i] - row[i - kPixelBytes]);
}

void filterUp(const std::uint8_t* row, const std::uint8_t* previous, std::size_t count, std::uint8_t* out)
{
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
}

void filterAverage(const std::uint8_t* row, const std::uint8_t* previous, std::size_t count, std::uint8_t* out)
{
    const std::size_t head = count < kPixelBytes ? count : kPixelBytes;
    for (std::size_t i = 0; i < head; ++i) out[i] = static_cast<std::uint8_t>(row[i] - (previous[i] >> 1));
    // The sum is formed as int, so it keeps its ninth bit before halving: 200 and 101 predict 150.
    for (std::size_t i = kPixelBytes; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - ((row[i - kPixelBytes] + previous[i]) >> 1));
}

// The predictor as PNG defines it, with ties going to left, then above.
inline std::uint8_t paethPredictor(int left, int above, int aboveLeft)
{
    // Distances from the estimate left + above - aboveLeft, with the cancelling terms already
    // removed. For left 10, above 20, aboveLeft 12 the estimate is 18 and the distances are 8, 2
    // and 6, so above is chosen.
    const int toLeft = std::abs(above - aboveLeft);
    const int toAbove = std::abs(left - aboveLeft);
    const int toAboveLeft = std::abs(left + above - 2 * aboveLeft);
    if (toLeft <= toAbove && toLeft <= toAboveLeft) return static_cast<std::uint8_t>(left);
    return static_cast<std::uint8_t>(toAbove <= toAboveLeft ? above : aboveLeft);
}

void filterPaeth(const std::uint8_t* row, const std::uint8_t* previous, std::size_t count, std::uint8_t* out)
{
    const std::size_t head = count < kPixelBytes ? count : kPixelBytes;
    // With no left neighbour the predictor is always the byte above.
    for (std::size_t i = 0; i < head; ++i) out[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
    for (std::size_t i = kPixelBytes; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(
            row[i] - paethPredictor(row[i - kPixelBytes], previous[i], previous[i - kPixelBytes]));
}

void filterWith(PNGFilter filter, const std::uint8_t* row, const std::uint8_t* previous, std::size_t count,
                std::uint8_t* out)
{
    switch (filter) {
    case PNGFilter::none: std::memcpy(out, row, count); return;
    case PNGFilter::sub: filterSub(row, count, out); return;
    case PNGFilter::up: filterUp(row, previous, count, out); return;
    case PNGFilter::average: filterAverage(row, previous, count, out); return;
    case PNGFilter::paeth: filterPaeth(row, previous, count, out); return;
    }
}

std::uint64_t sumOfAbsolutes(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Read as signed, 255 counts as 1, so small steps down cost as little as small steps up.
        const int v = static_cast<std::int8_t>(bytes[i]);
        sum += static_cast<unsigned>(v < 0 ? -v : v);
    }
    return sum;
}

}  // namespace

void filterPNGRow(PNGFilterSet filters, const std::uint8_t* row, const std::uint8_t* previous, std::size_t count,
                  std::uint8_t* out, std::uint8_t* scratch)
{
    filters &= kAllPNGFilters;
    if (filters == 0) filters = pngFilterBit(PNGFilter::none);
    PNGFilter best = PNGFilter::none;
    // Clearing the lowest set bit leaves zero only for a single filter: 4 & 3 is 0, but 6 & 5 is
    // 4. No scoring is needed then, and scratch stays untouched.
    if ((filters & (filters - 1)) == 0) {
        while (filters != pngFilterBit(best)) best = static_cast<PNGFilter>(static_cast<unsigned>(best) + 1);
        out[0] = static_cast<std::uint8_t>(best);
        filterWith(best, row, previous, count, out + 1);
        return;
    }
    // Each candidate is written to whichever of the two rows does not hold the best
    // so far, so the winner is copied at most once.
    std::uint8_t* bestRow = out + 1;
    std::uint8_t* trialRow = scratch;
    std::uint64_t bestSum = std::numeric_limits<std::uint64_t>::max();
    for (unsigned type = 0; type <= 4; ++type) {
        if (!(filters & (1u << type))) continue;
        const auto filter = static_cast<PNGFilter>(type);
        filterWith(filter, row, previous, count, trialRow);
        const std::uint64_t sum = sumOfAbsolutes(trialRow, count);
        // The strict comparison gives a tie to the lower filter type, which keeps the choice
        // deterministic.
        if (sum < bestSum) {
            bestSum = sum;
            best = filter;
            std::swap(bestRow, trialRow);
        }
    }
    out[0] = static_cast<std::uint8_t>(best);
    // With Sub and Up, Sub is tried in scratch and Up in the output; if Sub wins, the output holds
    // Up's bytes and must be overwritten.
    if (bestRow != out + 1) std::memcpy(out + 1, bestRow, count);
}

}  // namespace imageio
