#pragma once
// How much a TIFF page may decode to, given the bytes of its file: no picture is made
// up from data the file does not hold.

#include <tiffio.h>

#include <cstdint>

namespace imageio {

// True when the current page's strips or tiles, decoded, stay within what its
// compression can honestly expand `fileBytes` to.
bool TIFFPageFitsItsData(TIFF* tiff, std::uint64_t fileBytes);

}  // namespace imageio
