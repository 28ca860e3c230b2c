/*
 * Pixel buffers come from malloc or calloc, get the huge-page advice before the caller writes to
 * them, and pass to a shared_ptr that frees them.
 */
#include "platform/graphics/raster/PixelMemory_p.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

void adviseHugePages(void* bytes, std::size_t count)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    // The start rounds up and the end down: 3 MiB at address 1 MiB gives 2 to 4 MiB.
    const auto begin = (reinterpret_cast<std::uintptr_t>(bytes) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + count) & ~(kHuge - 1);
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

namespace {
// Owns `bytes` from malloc or calloc, with the advice; throws when they are null.
std::shared_ptr<std::uint8_t> adopted(void* bytes, std::size_t count)
{
    if (!bytes) throw std::bad_alloc();
    adviseHugePages(bytes, count);
    return std::shared_ptr<std::uint8_t>(static_cast<std::uint8_t*>(bytes), [](std::uint8_t* p) { std::free(p); });
}
}  // namespace

std::shared_ptr<std::uint8_t> newPixelMemory(std::size_t count)
{
    // malloc(0) may return null, which adopted would report as out of memory.
    return adopted(std::malloc(count == 0 ? 1 : count), count);
}

std::shared_ptr<std::uint8_t> newClearedPixelMemory(std::size_t count)
{
    return adopted(std::calloc(count == 0 ? 1 : count, 1), count);
}
