#pragma once
// What encoded data says about its pictures before any pixel is decoded: the format,
// the first picture's size and resolution, the number of pages, whether there is
// alpha and how the samples are stored; or, when the data cannot give a picture, the reason its header already
// shows. The verdict applies the decoders' own limits, so data found `readable` here
// fails to decode only for damage past its header.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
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

// How the first picture is stored, as its header says (no pixel is decoded).
struct CGImageHeaderFields {
    int bitsPerSample = 0;            // PNG's bit depth; 8 for WebP
    int samplesPerPixel = 0;          // channels as stored: 1 for a palette index or grey
    std::string_view colourModel;     // "RGB", "RGBA", "grey", "grey+alpha", "palette", "YCbCr", "CMYK", ...
    std::string_view compression;     // "deflate", "LZW", "none", "baseline", "progressive", "lossy", ...
    std::string_view interlace = "none";  // "Adam7" (PNG), "progressive" (JPEG), "none"
    bool hasColourProfile = false;    // an embedded ICC profile (PNG iCCP, JPEG APP2, TIFF tag, WebP ICCP)
    std::string profileDescription;   // the profile's description, else PNG's profile name; may be empty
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
    // An alpha channel or transparency (PNG tRNS) in the file, opaque or not.
    bool hasAlpha = false;
    // True when the header itself was read, whatever the verdict: a `tooLarge` picture
    // or one `damaged` only past its header (data shorter than its rows need) still
    // gives its size (as stored), resolution, pages, alpha and fields; a `readable`
    // one always has them.
    bool headerRead = false;
    CGImageHeaderFields fields;
};

// Reads only the headers (every TIFF page's directory, to count them); never
// allocates for pixels.
CGImageHeader CGImageHeaderRead(std::span<const std::uint8_t> data);
