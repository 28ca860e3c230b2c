#pragma once
// What every read of a PNG file here shares: a read struct whose errors leave by
// longjmp and print nothing, and a memory source that fails at the end of the data.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace imageio {

// libpng's read and info structs, owned. Errors jump to png_jmpbuf(png), which the
// caller arms before each libpng call; warnings are dropped. Both are null when
// libpng has no memory.
struct PNGReadStruct {
    PNGReadStruct();
    PNGReadStruct(const PNGReadStruct&) = delete;
    PNGReadStruct& operator=(const PNGReadStruct&) = delete;
    ~PNGReadStruct();
    png_structp png = nullptr;
    png_infop info = nullptr;
};

// The file's bytes, read in order; reading past the end is an error.
struct PNGMemorySource {
    std::span<const std::uint8_t> data;
    std::size_t offset = 0;
};

// Has `png` read from `source`, which the caller keeps.
void readPNGFromMemory(png_structp png, PNGMemorySource& source);

}  // namespace imageio
