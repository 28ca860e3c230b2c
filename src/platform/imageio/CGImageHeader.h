#pragma once
// What encoded data says about its pictures before any pixel is decoded: the format,
// the first picture's size and resolution, the number of pages and whether there is
// alpha; or, when the data cannot give a picture, the reason its header already
// shows. The verdict applies the decoders' own limits, so data found `readable` here
// fails to decode only for damage past its header.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class CGImageHeaderStatus {
    readable,           // a supported format whose header passes every decoder limit
    notAPicture,        // no picture format known by its signature
    unsupportedFormat,  // a picture format that is not decoded; `formatName` names it
    damaged,            // a supported format whose header cannot be read or asks for
                        // more than the data holds
    tooLarge,           // the declared size (in `pixelWidth` × `pixelHeight`, as stored)
                        // exceeds kCGImageSourceMaxPixelBytes
    dataTooLarge,       // more than kCGImageSourceMaxDataBytes of data
};

struct CGImageHeader {
    CGImageHeaderStatus status = CGImageHeaderStatus::notAPicture;
    // "PNG", "JPEG", "TIFF", "WebP", or the unsupported format's name ("GIF");
    // empty when the signature is unknown.
    std::string_view formatName;
    // The first picture, upright (JPEG and TIFF orientations that turn it a quarter
    // exchange the sides). The resolution is 72 where the file gives none.
    std::size_t pixelWidth = 0;
    std::size_t pixelHeight = 0;
    double dpiWidth = 72;
    double dpiHeight = 72;
    std::size_t pageCount = 0;  // TIFF pages; 1 for the other formats
    bool hasAlpha = false;
};

// Reads only the headers (every TIFF page's directory, to count them); never
// allocates for pixels.
CGImageHeader CGImageHeaderRead(std::span<const std::uint8_t> data);
