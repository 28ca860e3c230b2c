#pragma once
// What every decoder shares: the size rules checked against a file's header, the
// resolution default, and the pixel buffer that grows row by row, so that a file which
// ends early costs only the rows it really held.

#include "platform/graphics/CGImage.h"
#include "platform/imageio/CGImageSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace imageio {

using Bytes = std::span<const std::uint8_t>;

struct ImageReleaser {
    void operator()(CGImage* image) const { CGImageRelease(image); }
};
// An owned raster image (CGImage is opaque here, so CFRef cannot name it).
using ImageHandle = std::unique_ptr<CGImage, ImageReleaser>;

// True when a width × height picture may be decoded: a valid bitmap size whose
// premultiplied ARGB bytes stay within kCGImageSourceMaxPixelBytes.
bool decodedSizeIsAcceptable(std::uint64_t width, std::uint64_t height);

// A resolution as the properties report it: 72 for anything not finite and positive.
double dotsPerInchOrDefault(double dpi);

// The properties of the upright picture: orientations 5 to 8 exchange the sides.
void applyOrientation(CGImageSourceProperties* properties, int orientation);

// The destination of a decode: cleared memory for the whole picture, taken up front
// (no pages touched until written), whose rows are handed out as the codec delivers
// them.
class ARGBRows {
public:
    ARGBRows(std::size_t width, std::size_t height);
    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    std::size_t rowBytes() const { return width_ * 4; }
    // The next row, zeroed; never more than `height` rows. Does not allocate.
    std::uint8_t* appendRow();
    // Every row at once, for codecs that need the whole picture (interlacing).
    std::uint8_t* allRows();
    std::size_t rowCount() const { return rows_; }
    // The raster image once every row is there, turned upright by `orientation` (the
    // TIFF and EXIF values 1 to 8); null otherwise.
    ImageHandle finish(int orientation = 1);

private:
    std::size_t width_;
    std::size_t height_;
    std::size_t rows_ = 0;
    std::shared_ptr<std::uint8_t> pixels_;
};

// Per format: recognise the signature, read one picture's header, decode one picture.
bool isPNG(Bytes data);
bool readPNGProperties(Bytes data, CGImageSourceProperties* properties);
ImageHandle decodePNG(Bytes data);

bool isJPEG(Bytes data);
bool readJPEGProperties(Bytes data, CGImageSourceProperties* properties);
ImageHandle decodeJPEG(Bytes data);

bool isTIFF(Bytes data);
std::size_t countTIFFPages(Bytes data);
bool readTIFFProperties(Bytes data, std::size_t index, CGImageSourceProperties* properties);
ImageHandle decodeTIFF(Bytes data, std::size_t index);

bool isWebP(Bytes data);
bool readWebPProperties(Bytes data, CGImageSourceProperties* properties);
ImageHandle decodeWebP(Bytes data);

}  // namespace imageio
