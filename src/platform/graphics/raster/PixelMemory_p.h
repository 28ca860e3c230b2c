#pragma once
// Memory for large pixel buffers. The raster images made on it are the interface's
// (RasterImage_p.h).

#include <cstddef>
#include <cstdint>
#include <memory>

// Asks for huge pages on the whole 2 MiB stretches inside [bytes, bytes + count): a
// fresh 64 MiB bitmap otherwise takes one page fault per 4 KiB when first written,
// which costs more than the writing. A hint; nothing changes where the system does not
// take it.
void adviseHugePages(void* bytes, std::size_t count);

// `count` bytes from malloc, not cleared, with that advice; freed with free by the last
// owner. Throws std::bad_alloc when there is no memory.
std::shared_ptr<std::uint8_t> newPixelMemory(std::size_t count);

// As newPixelMemory, but every byte zero. Large requests get fresh pages from the
// system, which come cleared, so that they cost no clearing pass of their own.
std::shared_ptr<std::uint8_t> newClearedPixelMemory(std::size_t count);
