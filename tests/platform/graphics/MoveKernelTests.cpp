// Moving bytes to the front of a buffer on every vector target against memmove, and
// copying them into another against memcpy, to the bit: every alignment of the
// destination, sources that overlap it by less than a vector and more, and sources far
// apart, with either kind of stores.

#include "platform/graphics/kernels/MoveKernels_p.h"
#include "KernelTargets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr std::size_t kLengths[] = {0, 1, 15, 63, 64, 65, 200, 1000, 8197};
constexpr std::size_t kOffsets[] = {0, 1, 4, 17, 60};   // of the destination past a 64-byte boundary
constexpr std::size_t kGaps[] = {0, 1, 4, 31, 64, 129, 9000};  // from the destination to the source
}  // namespace

TEST(MoveKernelTest, ForwardMoveMatchesMemmoveOnEveryTarget)
{
    ASSERT_GE(kernelTargetCount(), 2u);
    forEachKernelTarget([] {
        std::mt19937 random(5);
        for (const std::size_t n : kLengths)
            for (const std::size_t offset : kOffsets)
                for (const std::size_t gap : kGaps)
                    for (const Stores stores : {Stores::Cached, Stores::Streamed}) {
                        std::vector<std::uint8_t> buffer(n + gap + 256);
                        for (std::uint8_t& b : buffer) b = std::uint8_t(random());
                        const std::size_t start = (64 - reinterpret_cast<std::uintptr_t>(buffer.data()) % 64) % 64 + offset;
                        std::vector<std::uint8_t> reference = buffer;
                        std::memmove(reference.data() + start, reference.data() + start + gap, n);
                        moveBytesForward(buffer.data() + start + gap, buffer.data() + start, n, stores);
                        finishStreamedStores();
                        ASSERT_EQ(buffer, reference) << n << " bytes, offset " << offset << ", gap " << gap
                                                     << (stores == Stores::Streamed ? ", streamed" : ", cached");
                    }
    });
}

TEST(MoveKernelTest, CopyMatchesMemcpyOnEveryTarget)
{
    forEachKernelTarget([] {
        std::mt19937 random(6);
        for (const std::size_t n : kLengths)
            for (const std::size_t offset : kOffsets)
                for (const std::size_t sourceOffset : {0, 3, 32})
                    for (const Stores stores : {Stores::Cached, Stores::Streamed}) {
                        std::vector<std::uint8_t> source(n + 64), buffer(n + 256);
                        for (std::uint8_t& b : source) b = std::uint8_t(random());
                        for (std::uint8_t& b : buffer) b = std::uint8_t(random());
                        const std::size_t start = (64 - reinterpret_cast<std::uintptr_t>(buffer.data()) % 64) % 64 + offset;
                        std::vector<std::uint8_t> reference = buffer;
                        std::memcpy(reference.data() + start, source.data() + sourceOffset, n);
                        copyBytes(source.data() + sourceOffset, buffer.data() + start, n, stores);
                        finishStreamedStores();
                        ASSERT_EQ(buffer, reference) << n << " bytes, offset " << offset << ", from " << sourceOffset
                                                     << (stores == Stores::Streamed ? ", streamed" : ", cached");
                    }
    });
}
