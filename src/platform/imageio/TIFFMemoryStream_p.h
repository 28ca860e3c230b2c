#pragma once
// libtiff over memory, in both directions, with every library message swallowed: a
// hostile file must not write to the user's terminal.

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace imageio {

struct TIFFCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TIFFHandle = std::unique_ptr<TIFF, TIFFCloser>;

// Borrows `data`, which must outlive the handle.
struct TIFFMemoryInput {
    std::span<const std::uint8_t> data;
    std::uint64_t position = 0;
};
TIFFHandle openTIFFForReading(TIFFMemoryInput& input);

// The file grows in `bytes`; valid once the handle is closed.
struct TIFFMemoryOutput {
    std::vector<std::uint8_t> bytes;
    std::uint64_t position = 0;
};
TIFFHandle openTIFFForWriting(TIFFMemoryOutput& output);

}  // namespace imageio
