// The resampling kernels on every vector target against their scalar references, to
// the bit: random pixels, odd lengths, one tap to many, weights of 0 and of the whole
// 16384, and rows whose last taps reach the row's end.

#include "platform/graphics/kernels/ReduceByTwoKernels_p.h"
#include "platform/graphics/kernels/ResampleKernels_p.h"
#include "KernelTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {
enum class Weights { Random, OneWhole, WithZeros, Even };

// `count` weights that sum to 16384 (as the resampler's taps do), drawn as `kind` says.
std::vector<std::int32_t> weightsSummingToOne(std::size_t count, Weights kind, std::mt19937& random)
{
    std::vector<std::int32_t> w(count, 0);
    if (kind == Weights::OneWhole) {
        w[random() % count] = 16384;
        return w;
    }
    std::vector<std::int32_t> cuts;
    for (std::size_t t = 0; t + 1 < count; ++t) cuts.push_back(kind == Weights::Even ? std::int32_t(16384 * (t + 1) / count)
                                                                                       : std::int32_t(random() % 16385));
    std::sort(cuts.begin(), cuts.end());
    std::int32_t placed = 0;
    for (std::size_t t = 0; t < count; ++t) {
        const std::int32_t upTo = t + 1 == count ? 16384 : cuts[t];
        w[t] = upTo - placed;
        placed = upTo;
    }
    if (kind == Weights::WithZeros)
        for (std::size_t t = 0; t < count; t += 2) {
            const std::size_t to = (t + 1) % count;
            if (to == t) continue;
            w[to] += w[t], w[t] = 0;
        }
    return w;
}

template <class T>
std::vector<T> randomValues(std::size_t n, T maximum, std::mt19937& random)
{
    std::vector<T> v(n);
    for (T& x : v) x = static_cast<T>(random() % (std::uint32_t(maximum) + 1));
    return v;
}

// Taps for `outputs` outputs spread over a row of `rowPixels`, the last reaching its end.
struct TapCase {
    std::size_t rowPixels, outputs, count;
    Weights kind;
};

constexpr TapCase kTapCases[] = {
    {9, 5, 1, Weights::OneWhole},     {17, 33, 2, Weights::Random},   {1000, 4096, 2, Weights::Random},
    {23, 9, 3, Weights::WithZeros},   {64, 31, 4, Weights::Even},     {101, 13, 7, Weights::Random},
    {37, 37, 7, Weights::OneWhole},   {400, 9, 40, Weights::Random},  {41, 3, 40, Weights::WithZeros},
    {5, 1, 5, Weights::Even},         {2, 7, 2, Weights::WithZeros},  {1, 3, 1, Weights::OneWhole},
};

struct Taps {
    std::vector<std::int32_t> first, weights;
};

Taps tapsFor(const TapCase& c, std::mt19937& random)
{
    Taps taps;
    for (std::size_t i = 0; i < c.outputs; ++i) {
        const std::size_t last = c.rowPixels - c.count;
        taps.first.push_back(std::int32_t(c.outputs == 1 ? last : last * i / (c.outputs - 1)));
        const std::vector<std::int32_t> w = weightsSummingToOne(c.count, c.kind, random);
        taps.weights.insert(taps.weights.end(), w.begin(), w.end());
    }
    // Flipped mappings read the row backwards.
    if (c.outputs % 2 == 1) std::reverse(taps.first.begin(), taps.first.end());
    return taps;
}
}  // namespace

TEST(ResampleKernelTest, TapsAlongARowMatchTheReferenceOnEveryTarget)
{
    ASSERT_GE(kernelTargetCount(), 2u);
    for (const TapCase& c : kTapCases) {
        std::mt19937 random(unsigned(c.rowPixels * 31 + c.count));
        const Taps taps = tapsFor(c, random);
        const RowTaps rowTaps(taps.first.data(), taps.weights.data(), c.count, c.outputs);
        const auto bytes = randomValues<std::uint8_t>(c.rowPixels * 4, 255, random);
        const auto words = randomValues<std::uint16_t>(c.rowPixels * 4, 65280, random);
        // The word row begins at column 3, as a row filtered from part of a picture does.
        std::vector<std::int32_t> shifted(taps.first);
        for (std::int32_t& f : shifted) f += 3;
        const RowTaps shiftedTaps(shifted.data(), taps.weights.data(), c.count, c.outputs);
        std::vector<std::uint16_t> wordsRef(c.outputs * 4);
        std::vector<std::uint8_t> bytesRef(c.outputs * 4);
        rowTapsBytesToWordsScalar(bytes.data(), rowTaps, 0, c.outputs, wordsRef.data());
        rowTapsWordsToBytesScalar(words.data(), 3, shiftedTaps, 0, c.outputs, bytesRef.data());
        forEachKernelTarget([&] {
            std::vector<std::uint16_t> wordsOut(c.outputs * 4);
            std::vector<std::uint8_t> bytesOut(c.outputs * 4);
            rowTapsBytesToWords(bytes.data(), c.rowPixels, rowTaps, wordsOut.data());
            rowTapsWordsToBytes(words.data(), 3, c.rowPixels, shiftedTaps, bytesOut.data());
            EXPECT_EQ(wordsOut, wordsRef) << c.rowPixels << " pixels, " << c.count << " taps";
            EXPECT_EQ(bytesOut, bytesRef) << c.rowPixels << " pixels, " << c.count << " taps";
        });
    }
}

TEST(ResampleKernelTest, WeightedRowsMatchTheReferenceOnEveryTarget)
{
    struct RowCase {
        std::size_t n, taps;
        Weights kind;
    };
    constexpr RowCase kCases[] = {{1, 1, Weights::OneWhole}, {7, 2, Weights::Random},   {64, 2, Weights::Even},
                                  {129, 3, Weights::WithZeros}, {4000, 4, Weights::Random}, {333, 7, Weights::Random},
                                  {95, 40, Weights::WithZeros}, {16, 1, Weights::OneWhole}, {1001, 9, Weights::Even},
                                  {4099, 2, Weights::WithZeros}, {515, 2, Weights::Random}};
    for (const RowCase& c : kCases) {
        std::mt19937 random(unsigned(c.n * 7 + c.taps));
        const std::vector<std::int32_t> w = weightsSummingToOne(c.taps, c.kind, random);
        std::vector<std::vector<std::uint8_t>> byteRows;
        std::vector<std::vector<std::uint16_t>> wordRows;
        std::vector<const std::uint8_t*> bytes;
        std::vector<const std::uint16_t*> words;
        for (std::size_t t = 0; t < c.taps; ++t) {
            // The extremes as well as random values: all 255 and all 65280 reach the top.
            const bool full = t % 3 == 0 && c.kind == Weights::Even;
            byteRows.push_back(full ? std::vector<std::uint8_t>(c.n, 255) : randomValues<std::uint8_t>(c.n, 255, random));
            wordRows.push_back(full ? std::vector<std::uint16_t>(c.n, 65280) : randomValues<std::uint16_t>(c.n, 65280, random));
        }
        for (std::size_t t = 0; t < c.taps; ++t) bytes.push_back(byteRows[t].data()), words.push_back(wordRows[t].data());
        std::vector<std::uint16_t> wordsRef(c.n);
        std::vector<std::uint8_t> bytesRef(c.n);
        weightedRowsBytesToWordsScalar(bytes.data(), w.data(), c.taps, 0, c.n, wordsRef.data());
        weightedRowsWordsToBytesScalar(words.data(), w.data(), c.taps, 0, c.n, bytesRef.data());
        forEachKernelTarget([&] {
            std::vector<std::uint16_t> wordsOut(c.n);
            std::vector<std::uint8_t> bytesOut(c.n);
            weightedRowsBytesToWords(bytes.data(), w.data(), c.taps, c.n, wordsOut.data());
            weightedRowsWordsToBytes(words.data(), w.data(), c.taps, c.n, bytesOut.data());
            EXPECT_EQ(wordsOut, wordsRef) << c.n << " elements, " << c.taps << " rows";
            EXPECT_EQ(bytesOut, bytesRef) << c.n << " elements, " << c.taps << " rows";
        });
    }
}

TEST(ResampleKernelTest, ReductionByTwoSumsMatchTheReferenceOnEveryTarget)
{
    for (const std::size_t pixels : {1u, 2u, 3u, 5u, 8u, 13u, 64u, 255u, 1024u}) {
        std::mt19937 random{unsigned(pixels)};
        // A row of 2·pixels + 2 pixels feeds `pixels` outputs; one offset by a byte too,
        // so that no load is aligned.
        std::vector<std::uint8_t> row = randomValues<std::uint8_t>((2 * pixels + 2) * 4 + 1, 255, random);
        std::fill(row.begin() + 4, row.begin() + 12, 255);  // near the top of the sums
        std::vector<std::vector<std::uint16_t>> sums;
        for (int r = 0; r < 4; ++r) sums.push_back(randomValues<std::uint16_t>(pixels * 4, 255 * 8, random));
        sums[1].assign(pixels * 4, 255 * 8);  // with the others random, near the top of 16 bits
        for (const std::size_t offset : {0u, 1u}) {
            std::vector<std::uint16_t> rowRef(pixels * 4);
            reduceRowSumsScalar(row.data() + offset, 0, pixels, rowRef.data());
            std::vector<std::uint8_t> columnRef(pixels * 4);
            reduceColumnSumsScalar(sums[0].data(), sums[1].data(), sums[2].data(), sums[3].data(), 0, pixels * 4,
                                   columnRef.data());
            forEachKernelTarget([&] {
                std::vector<std::uint16_t> rowOut(pixels * 4), rowReadingAhead(pixels * 4);
                std::vector<std::uint8_t> columnOut(pixels * 4);
                reduceRowSums(row.data() + offset, pixels, rowOut.data(), false);
                reduceRowSums(row.data() + offset, pixels, rowReadingAhead.data(), true);
                EXPECT_EQ(rowReadingAhead, rowRef) << pixels << " pixels, offset " << offset << ", reading ahead";
                reduceColumnSums(sums[0].data(), sums[1].data(), sums[2].data(), sums[3].data(), pixels * 4,
                                 columnOut.data());
                EXPECT_EQ(rowOut, rowRef) << pixels << " pixels, offset " << offset;
                EXPECT_EQ(columnOut, columnRef) << pixels << " pixels";
            });
        }
    }
}

// Two output rows at once: the rows' bytes and the sums kept in place of s0 and s1,
// for counts on either side of a step and of the overlapping last step.
TEST(ResampleKernelTest, ReductionByTwoPairsOfRowsMatchTheReferenceOnEveryTarget)
{
    for (const std::size_t pixels : {1u, 2u, 3u, 5u, 8u, 13u, 64u, 255u, 1024u}) {
        std::mt19937 random{unsigned(pixels) + 7};
        // Four rows of 2·pixels + 2 pixels, each followed by bytes the kernel must not read
        // as its own, and a byte in front so that no load is aligned.
        const std::size_t stride = (2 * pixels + 2) * 4 + 12;
        std::vector<std::uint8_t> rows = randomValues<std::uint8_t>(4 * stride + 1, 255, random);
        std::fill(rows.begin() + 1, rows.begin() + 17, 255);  // near the top of the sums
        const std::vector<std::uint16_t> s0 = randomValues<std::uint16_t>(pixels * 4, 255 * 8, random);
        const std::vector<std::uint16_t> s1(pixels * 4, 255 * 8);
        std::vector<std::uint16_t> keptRef0 = s0, keptRef1 = s1;
        std::vector<std::uint8_t> outRef0(pixels * 4), outRef1(pixels * 4);
        reduceFourRowsScalar(rows.data() + 1, stride, keptRef0.data(), keptRef1.data(), 0, pixels, outRef0.data(),
                             outRef1.data());
        forEachKernelTarget([&] {
            std::vector<std::uint16_t> kept0 = s0, kept1 = s1;
            std::vector<std::uint8_t> out0(pixels * 4), out1(pixels * 4);
            reduceFourRows(rows.data() + 1, stride, kept0.data(), kept1.data(), pixels, out0.data(), out1.data());
            EXPECT_EQ(out0, outRef0) << pixels << " pixels";
            EXPECT_EQ(out1, outRef1) << pixels << " pixels";
            EXPECT_EQ(kept0, keptRef0) << pixels << " pixels";
            EXPECT_EQ(kept1, keptRef1) << pixels << " pixels";
        });
    }
}
