// The compositing kernels on every vector target against their scalar references, to
// the bit: pixels in runs of every kind a picture has (opaque, transparent black, alpha
// 0 with colour, colour above alpha), coverage in runs of 0, 255 and in between, and
// lengths that leave every possible remainder to the scalar tail.

#include "platform/graphics/kernels/CompositeKernels_p.h"
#include "KernelTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;

enum class PixelKind { Opaque, TransparentBlack, ClearWithColour, Premultiplied, ColourAboveAlpha, AnyBytes };
enum class MaskKind { Full, None, Mixed, Runs };
enum class TargetKind { Random, TransparentBlack, Opaque };

std::array<std::uint8_t, 4> pixelOf(PixelKind kind, std::mt19937& random)
{
    const auto byte = [&] { return std::uint8_t(random()); };
    switch (kind) {
    case PixelKind::Opaque: return {255, byte(), byte(), byte()};
    case PixelKind::TransparentBlack: return {0, 0, 0, 0};
    case PixelKind::ClearWithColour: return {0, byte(), byte(), std::uint8_t(byte() | 1)};
    case PixelKind::Premultiplied: {
        const std::uint8_t a = byte();
        const auto c = [&] { return std::uint8_t(random() % (a + 1u)); };
        return {a, c(), c(), c()};
    }
    case PixelKind::ColourAboveAlpha: {
        const auto a = std::uint8_t(random() % 200);
        return {a, std::uint8_t(a + 1 + random() % (255u - a)), 255, byte()};
    }
    case PixelKind::AnyBytes: break;
    }
    return {byte(), byte(), byte(), byte()};
}

// Runs of each kind, 1 to 40 pixels long, in random order.
Bytes pixels(std::size_t count, std::mt19937& random)
{
    Bytes out;
    while (out.size() < count * 4) {
        const auto kind = PixelKind(random() % 6);
        for (std::size_t run = 1 + random() % 40; run > 0 && out.size() < count * 4; --run) {
            const auto p = pixelOf(kind, random);
            out.insert(out.end(), p.begin(), p.end());
        }
    }
    return out;
}

Bytes targets(TargetKind kind, std::size_t count, std::mt19937& random)
{
    if (kind == TargetKind::TransparentBlack) return Bytes(count * 4, 0);
    Bytes out = pixels(count, random);
    if (kind == TargetKind::Opaque)
        for (std::size_t i = 0; i < count; ++i) out[i * 4] = 255;
    return out;
}

Bytes coverage(MaskKind kind, std::size_t count, std::mt19937& random)
{
    Bytes out(count);
    for (std::size_t i = 0; i < count;) {
        // Runs as a shape's inside and outside make them, between antialiased edges.
        const std::size_t run = kind == MaskKind::Runs ? 1 + random() % 24 : count;
        const std::uint32_t pick = random() % 3;
        for (std::size_t k = 0; k < run && i < count; ++k, ++i) {
            const std::uint8_t mixed = std::uint8_t(random());
            switch (kind) {
            case MaskKind::Full: out[i] = 255; break;
            case MaskKind::None: out[i] = 0; break;
            case MaskKind::Mixed: out[i] = mixed; break;
            case MaskKind::Runs: out[i] = pick == 0 ? 0 : pick == 1 ? 255 : mixed; break;
            }
        }
    }
    return out;
}

constexpr std::size_t kLengths[] = {0, 1, 3, 4, 7, 8, 9, 16, 17, 31, 33, 61, 1000};
constexpr MaskKind kMasks[] = {MaskKind::Full, MaskKind::None, MaskKind::Mixed, MaskKind::Runs};
constexpr TargetKind kTargets[] = {TargetKind::Random, TargetKind::TransparentBlack, TargetKind::Opaque};

// A kernel and its reference, both writing into `dst` from the same source and mask.
using RowKernel = std::function<void(const Bytes& src, const Bytes& mask, Bytes& dst)>;

void expectSameBytes(const RowKernel& kernel, const RowKernel& reference, const std::vector<TargetKind>& kinds)
{
    forEachKernelTarget([&] {
        unsigned seed = 1;
        for (const std::size_t n : kLengths)
            for (const MaskKind m : kMasks)
                for (const TargetKind t : kinds) {
                    std::mt19937 random(++seed);
                    const Bytes src = pixels(n, random), mask = coverage(m, n, random);
                    Bytes vector = targets(t, n, random), scalar = vector;
                    kernel(src, mask, vector);
                    reference(src, mask, scalar);
                    ASSERT_EQ(vector, scalar) << n << " pixels, mask kind " << int(m) << ", target kind " << int(t);
                }
    });
}

// Every pair of a byte and a weight once: source pixel i has alpha i >> 8 and
// coverage i & 255, with colour bytes on either side of its alpha, over random targets.
TEST(CompositeKernelTest, EveryByteAndWeightMatchesTheReference)
{
    constexpr std::size_t n = 65536;
    Bytes src(n * 4), mask(n), alphas(n), dst(n * 4);
    std::mt19937 random(7);
    for (std::size_t i = 0; i < n; ++i) {
        alphas[i] = src[i * 4] = std::uint8_t(i >> 8);
        src[i * 4 + 1] = std::uint8_t(i), src[i * 4 + 2] = std::uint8_t(255 - (i >> 8)), src[i * 4 + 3] = std::uint8_t(i >> 9);
        mask[i] = std::uint8_t(i);
        for (std::size_t c = 0; c < 4; ++c) dst[i * 4 + c] = std::uint8_t(random());
    }
    forEachKernelTarget([&] {
        Bytes vector = dst, scalar = dst;
        overRow(src.data(), mask.data(), vector.data(), n);
        overRowScalar(src.data(), mask.data(), scalar.data(), n);
        EXPECT_EQ(vector, scalar) << "over";
        vector = scalar = dst;
        clearRow(mask.data(), vector.data(), n);
        clearRowScalar(mask.data(), scalar.data(), n);
        EXPECT_EQ(vector, scalar) << "clear";
        Bytes masks = mask, reference = mask;
        multiplyCoverageRow(masks.data(), alphas.data(), n);
        multiplyCoverageRowScalar(reference.data(), alphas.data(), n);
        EXPECT_EQ(masks, reference) << "coverage";
    });
    // pixman's rounding, which clips intersected with IN had: the exact product.
    Bytes products = mask;
    multiplyCoverageRowScalar(products.data(), alphas.data(), n);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(products[i], std::lround(double(mask[i]) * alphas[i] / 255)) << int(mask[i]) << " × " << int(alphas[i]);
}

// Each row kernel beside what it must equal, in one signature.
struct RowPair {
    const char* name;
    void (*kernel)(const Bytes& src, const Bytes& mask, Bytes& dst);
    void (*reference)(const Bytes& src, const Bytes& mask, Bytes& dst);
    std::vector<TargetKind> targets;
};

const std::vector<TargetKind> kAnyTarget{std::begin(kTargets), std::end(kTargets)};

const RowPair kRowPairs[] = {
    {"over", [](const Bytes& s, const Bytes& m, Bytes& d) { overRow(s.data(), m.data(), d.data(), m.size()); },
     [](const Bytes& s, const Bytes& m, Bytes& d) { overRowScalar(s.data(), m.data(), d.data(), m.size()); }, kAnyTarget},
    {"over without coverage", [](const Bytes& s, const Bytes& m, Bytes& d) { overRow(s.data(), nullptr, d.data(), m.size()); },
     [](const Bytes& s, const Bytes& m, Bytes& d) { overRowScalar(s.data(), nullptr, d.data(), m.size()); }, kAnyTarget},
    // Uncovered pixels stay as they were, whatever they hold.
    {"cover", [](const Bytes& s, const Bytes& m, Bytes& d) { coverRow(s.data(), m.data(), d.data(), m.size()); },
     [](const Bytes& s, const Bytes& m, Bytes& d) { coverRowScalar(s.data(), m.data(), d.data(), m.size()); }, kAnyTarget},
    {"cover as over onto transparent black",
     [](const Bytes& s, const Bytes& m, Bytes& d) { coverRow(s.data(), m.data(), d.data(), m.size()); },
     [](const Bytes& s, const Bytes& m, Bytes& d) { overRowScalar(s.data(), m.data(), d.data(), m.size()); },
     {TargetKind::TransparentBlack}},
    {"clear", [](const Bytes&, const Bytes& m, Bytes& d) { clearRow(m.data(), d.data(), m.size()); },
     [](const Bytes&, const Bytes& m, Bytes& d) { clearRowScalar(m.data(), d.data(), m.size()); }, kAnyTarget},
};

TEST(CompositeKernelTest, RowKernelsMatchTheirReferences)
{
    for (const RowPair& pair : kRowPairs) {
        SCOPED_TRACE(pair.name);
        expectSameBytes(pair.kernel, pair.reference, pair.targets);
    }
}

// fillRow (or fillSolidRow) with streamed stores on a copy of `dst` that starts
// `offset` bytes past a 64-byte boundary; nothing around the row may change.
void fillStreamedAt(std::size_t offset, const std::array<std::uint8_t, 4>& colour, const Bytes& mask, Bytes& dst,
                    bool solid = false)
{
    Bytes room(dst.size() + 192, 0);
    const std::size_t start = (64 - reinterpret_cast<std::uintptr_t>(room.data()) % 64) % 64 + 64 + offset;
    std::copy(dst.begin(), dst.end(), room.begin() + std::ptrdiff_t(start));
    if (solid) fillSolidRow(colour, room.data() + start, mask.size(), Stores::Streamed);
    else fillRow(colour, mask.data(), room.data() + start, mask.size(), Stores::Streamed);
    finishStreamedStores();
    std::copy_n(room.begin() + std::ptrdiff_t(start), dst.size(), dst.begin());
    std::fill_n(room.begin() + std::ptrdiff_t(start), dst.size(), 0);
    EXPECT_EQ(std::count(room.begin(), room.end(), 0), std::ptrdiff_t(room.size())) << "written outside the row";
}

TEST(CompositeKernelTest, FillMatchesTheReferenceForEveryKindOfColourAndStore)
{
    const std::array<std::uint8_t, 4> colours[] = {
        {255, 51, 102, 153}, {128, 20, 128, 0}, {0, 0, 0, 0}, {0, 90, 0, 200}, {10, 200, 255, 11}, {1, 0, 1, 0}};
    for (const auto& colour : colours) {
        const RowKernel scalar = [&](const Bytes&, const Bytes& m, Bytes& d) {
            fillRowScalar(colour, m.data(), d.data(), m.size());
        };
        expectSameBytes([&](const Bytes&, const Bytes& m, Bytes& d) { fillRow(colour, m.data(), d.data(), m.size()); },
                        scalar, kAnyTarget);
        // Streamed stores start at a 64-byte boundary, after 0 to 15 pixels, and are used
        // for opaque colours only; a translucent one takes the same path to them.
        if (colour[0] != 255 && colour[0] != 128) continue;
        for (const std::size_t offset : {0, 4, 32, 60}) {
            SCOPED_TRACE(offset);
            expectSameBytes([&](const Bytes&, const Bytes& m, Bytes& d) { fillStreamedAt(offset, colour, m, d); },
                            scalar, kAnyTarget);
        }
    }
}

// A solid run is filled as fillRow fills full coverage, with either kind of stores.
TEST(CompositeKernelTest, SolidFillMatchesTheFillOfFullCoverage)
{
    const std::array<std::uint8_t, 4> colours[] = {
        {255, 51, 102, 153}, {128, 20, 128, 0}, {0, 0, 0, 0}, {0, 90, 0, 200}, {10, 200, 255, 11}, {254, 254, 0, 1}};
    for (const auto& colour : colours) {
        SCOPED_TRACE(int(colour[0]));
        const RowKernel fullCoverage = [&](const Bytes&, const Bytes& m, Bytes& d) {
            const Bytes full(m.size(), 255);
            fillRowScalar(colour, full.data(), d.data(), full.size());
        };
        expectSameBytes([&](const Bytes&, const Bytes& m, Bytes& d) { fillSolidRow(colour, d.data(), m.size()); },
                        fullCoverage, kAnyTarget);
        expectSameBytes([&](const Bytes&, const Bytes& m, Bytes& d) { fillSolidRowScalar(colour, d.data(), m.size()); },
                        fullCoverage, kAnyTarget);
        for (const std::size_t offset : {0, 4, 32, 60}) {
            SCOPED_TRACE(offset);
            expectSameBytes([&](const Bytes&, const Bytes& m, Bytes& d) { fillStreamedAt(offset, colour, m, d, true); },
                            fullCoverage, kAnyTarget);
        }
    }
}

TEST(CompositeKernelTest, CoverageMultiplyMatchesTheReference)
{
    forEachKernelTarget([] {
        unsigned seed = 100;
        for (const std::size_t n : kLengths)
            for (const MaskKind a : kMasks)
                for (const MaskKind b : kMasks) {
                    std::mt19937 random(++seed);
                    const Bytes other = coverage(b, n, random);
                    Bytes vector = coverage(a, n, random), scalar = vector;
                    multiplyCoverageRow(vector.data(), other.data(), n);
                    multiplyCoverageRowScalar(scalar.data(), other.data(), n);
                    ASSERT_EQ(vector, scalar) << n << " bytes, kinds " << int(a) << " and " << int(b);
                }
    });
}

// A row of transparent black, then the same row with one byte set, at every position:
// a set byte in a block's last lane or in the scalar tail must not be missed.
constexpr std::size_t kScanLengths[] = {0, 1, 15, 16, 17, 64, 67, 130};

TEST(CompositeKernelTest, TransparentBlackScanSeesEveryByte)
{
    forEachKernelTarget([] {
        for (const std::size_t n : kScanLengths) {
            Bytes row(n * 4, 0);
            ASSERT_TRUE(isTransparentBlackRow(row.data(), n)) << n;
            ASSERT_TRUE(isTransparentBlackRowScalar(row.data(), n)) << n;
            for (std::size_t at = 0; at < row.size(); ++at) {
                row[at] = std::uint8_t(1u << at % 8);
                ASSERT_FALSE(isTransparentBlackRow(row.data(), n)) << n << " pixels, byte " << at;
                ASSERT_FALSE(isTransparentBlackRowScalar(row.data(), n)) << n << " pixels, byte " << at;
                row[at] = 0;
            }
        }
    });
}
}  // namespace
