/*
 * Keeps encoded data, its format and its page count in one reference-counted object, and hands
 * each request to the matching decoder. The format and count are settled once at creation, and
 * later calls rely on them without looking at the signature again. The public functions check the
 * source and index before dispatching, so the helpers take both as valid. Running out of memory
 * while creating a source or decoding a picture gives null instead of an exception.
 */
#include "platform/imageio/CGImageSource.h"

#include "platform/imageio/DecodeSupport_p.h"

#include <memory>
#include <new>
#include <span>
#include <vector>

namespace {

enum class ImageFormat { png, jpeg, tiff, webp };

}  // namespace

struct CGImageSource : CFObject {
    // `data` views `owned`, so `owned` must stay declared before it: members are initialised in
    // declaration order. Being const, the vector cannot reallocate and leave the view dangling.
    CGImageSource(std::vector<std::uint8_t> bytes, ImageFormat kind)
        : owned(std::move(bytes)), data(owned), format(kind)
    {
    }
    CGImageSource(std::span<const std::uint8_t> borrowed, ImageFormat kind) : data(borrowed), format(kind) {}
    const std::vector<std::uint8_t> owned;  // empty when the caller keeps the bytes
    const std::span<const std::uint8_t> data;
    const ImageFormat format;
    // The one field set after construction, and only for TIFF. It bounds the index in the public
    // calls.
    std::size_t pageCount = 1;
};

namespace {

// Leaves *format unset when it returns false, so the result must be tested before the format is
// used.
bool formatOf(imageio::Bytes data, ImageFormat* format)
{
    if (imageio::isPNG(data)) *format = ImageFormat::png;
    else if (imageio::isJPEG(data)) *format = ImageFormat::jpeg;
    else if (imageio::isTIFF(data)) *format = ImageFormat::tiff;
    else if (imageio::isWebP(data)) *format = ImageFormat::webp;
    else return false;
    return true;
}

// Only TIFF uses the index; for the others pageCount stays 1, so the callers' check lets through
// index 0 alone.
imageio::ImageHandle decode(const CGImageSource& source, std::size_t index)
{
    const imageio::Bytes data(source.data);
    switch (source.format) {
    case ImageFormat::png: return imageio::decodePNG(data);
    case ImageFormat::jpeg: return imageio::decodeJPEG(data);
    case ImageFormat::tiff: return imageio::decodeTIFF(data, index);
    case ImageFormat::webp: return imageio::decodeWebP(data);
    }
    return nullptr;
}

bool readProperties(const CGImageSource& source, std::size_t index, CGImageSourceProperties* properties)
{
    const imageio::Bytes data(source.data);
    switch (source.format) {
    case ImageFormat::png: return imageio::readPNGProperties(data, properties);
    case ImageFormat::jpeg: return imageio::readJPEGProperties(data, properties);
    case ImageFormat::tiff: return imageio::readTIFFProperties(data, index, properties);
    case ImageFormat::webp: return imageio::readWebPProperties(data, properties);
    }
    return false;
}

}  // namespace

namespace {

CGImageSourceRef createSource(std::span<const std::uint8_t> data, bool copy)
{
    ImageFormat format;
    // The size is tested before any copy is made; exactly kCGImageSourceMaxDataBytes still passes.
    if (data.empty() || static_cast<std::uint64_t>(data.size()) > kCGImageSourceMaxDataBytes ||
        !formatOf(data, &format))
        return nullptr;
    try {
        auto source = copy ? std::make_unique<CGImageSource>(std::vector<std::uint8_t>(data.begin(), data.end()), format)
                           : std::make_unique<CGImageSource>(data, format);
        // Counts through the source's own view, which is the copy when one was made. The
        // unique_ptr frees the source if this throws.
        if (format == ImageFormat::tiff) source->pageCount = imageio::countTIFFPages(source->data);
        return source.release();  // the caller's reference, dropped by CGImageSourceRelease
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

CGImageSourceRef CGImageSourceCreateWithData(std::span<const std::uint8_t> data, const void*)
{
    return createSource(data, true);
}

CGImageSourceRef CGImageSourceCreateWithDataNoCopy(std::span<const std::uint8_t> data)
{
    return createSource(data, false);
}

std::size_t CGImageSourceGetCount(CGImageSourceRef source)
{
    return source ? source->pageCount : 0;
}

bool CGImageSourceGetPropertiesAtIndex(CGImageSourceRef source, std::size_t index,
                                       CGImageSourceProperties* properties)
{
    // A page count of 0 would refuse every index.
    if (!source || !properties || index >= source->pageCount) return false;
    // Read into a local first, so a failed read leaves the caller's properties untouched.
    CGImageSourceProperties read;
    if (!readProperties(*source, index, &read)) return false;
    *properties = read;
    return true;
}

CGImageRef CGImageSourceCreateImageAtIndex(CGImageSourceRef source, std::size_t index, const void*)
{
    if (!source || index >= source->pageCount) return nullptr;
    try {
        // release() passes ownership to the caller; a decoder's null handle comes out as a null
        // reference.
        return decode(*source, index).release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CGImageSourceRef CGImageSourceRetain(CGImageSourceRef source)
{
    if (source) CFRetain(source);
    return source;
}

void CGImageSourceRelease(CGImageSourceRef source)
{
    if (source) CFRelease(source);
}
