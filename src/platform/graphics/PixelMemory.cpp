/*
 * Allocates pixel buffers, uninitialised or zeroed, whose shared pointers free them, and advises
 * huge pages before the caller's first write.
 */
#include "platform/graphics/PixelMemory_p.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

void adviseHugePages(void* bytes, std::size_t count)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    // Rounds inwards to whole 2 MiB pages: 3 MiB starting at address 1 MiB gives 2 to 4 MiB, one
    // page.
    const auto begin = (reinterpret_cast<std::uintptr_t>(bytes) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + count) & ~(kHuge - 1);
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::shared_ptr<std::uint8_t> newPixelMemory(std::size_t count)
{
    // malloc(0) may return null, which would pass for failure below.
    auto* bytes = static_cast<std::uint8_t*>(std::malloc(count == 0 ? 1 : count));
    if (!bytes) throw std::bad_alloc();
    adviseHugePages(bytes, count);
    return std::shared_ptr<std::uint8_t>(bytes, [](std::uint8_t* p) { std::free(p); });
}

std::shared_ptr<std::uint8_t> newClearedPixelMemory(std::size_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(count == 0 ? 1 : count, 1));
    if (!bytes) throw std::bad_alloc();
    adviseHugePages(bytes, count);
    // If its control block cannot be allocated, shared_ptr runs the deleter before throwing.
    return std::shared_ptr<std::uint8_t>(bytes, [](std::uint8_t* p) { std::free(p); });
}
