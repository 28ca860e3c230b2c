#include "platform/appkit/NSImage.h"

#include "platform/appkit/NSApplicationResources.h"
#include "platform/appkit/NSImageResolution.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/CGImageSource.h"

namespace {

// A file may hold many pages; together they may not decode to more than one
// picture's worth of memory, nor to more pages than anyone draws.
constexpr std::int64_t kDecodedBytesBudget = kCGImageSourceMaxPixelBytes;
constexpr std::size_t kMaxPages = 256;

using SourceHandle = std::unique_ptr<CGImageSource, decltype(&CGImageSourceRelease)>;

// Pixel bytes of one page as its header declares them; -1 beyond any budget.
std::int64_t declaredBytes(const CGImageSourceProperties& properties)
{
    const std::int64_t limit = kDecodedBytesBudget / 4;
    if (properties.pixelWidth == 0 || properties.pixelHeight == 0) return 0;
    if (properties.pixelWidth > static_cast<std::size_t>(limit) ||
        properties.pixelHeight > static_cast<std::size_t>(limit) / properties.pixelWidth)
        return -1;
    return static_cast<std::int64_t>(properties.pixelWidth * properties.pixelHeight) * 4;
}

std::vector<std::shared_ptr<NSBitmapImageRep>> decodeRepresentations(std::span<const std::uint8_t> bytes)
{
    std::vector<std::shared_ptr<NSBitmapImageRep>> reps;
    // The bytes outlive the source, which goes when this returns: no copy of them.
    SourceHandle source(CGImageSourceCreateWithDataNoCopy(bytes), CGImageSourceRelease);
    if (!source) return reps;
    std::size_t count = std::min(CGImageSourceGetCount(source.get()), kMaxPages);
    std::int64_t budgetLeft = kDecodedBytesBudget;
    // The pages in order up to the first one that cannot be decoded: a file's picture
    // is its first page, so a file whose first page fails holds none, and no later
    // page ever stands in for an earlier one.
    for (std::size_t index = 0; index < count; ++index) {
        CGImageSourceProperties properties;
        if (!CGImageSourceGetPropertiesAtIndex(source.get(), index, &properties)) break;
        std::int64_t pageBytes = declaredBytes(properties);
        if (pageBytes < 0 || pageBytes > budgetLeft) break;
        auto image = CFRef<CGImage>::adopt(CGImageSourceCreateImageAtIndex(source.get(), index));
        if (!image) break;
        budgetLeft -= pageBytes;
        CGSize points = CGSizeMake(NSImagePointsForPixels(CGImageGetWidth(image.get()), properties.dpiWidth),
                                   NSImagePointsForPixels(CGImageGetHeight(image.get()), properties.dpiHeight));
        reps.push_back(std::make_shared<NSBitmapImageRep>(std::move(image), points));
    }
    return reps;
}

std::shared_ptr<NSImage> imageOf(std::vector<std::shared_ptr<NSBitmapImageRep>> reps)
{
    if (reps.empty()) return nullptr;
    auto image = NSImage::init();
    for (auto& rep : reps) image->addRepresentation(std::move(rep));
    return image;
}

}  // namespace

std::shared_ptr<NSImage> NSImage::init()
{
    return std::make_shared<NSImage>();
}

std::shared_ptr<NSImage> NSImage::initWithContentsOfFile(const std::string& path)
{
    auto data = NSData::dataWithContentsOfFile(path, static_cast<std::size_t>(kCGImageSourceMaxDataBytes));
    return data ? initWithData(*data) : nullptr;
}

std::shared_ptr<NSImage> NSImage::initWithContentsOfFileInFolder(const std::string& folderPath,
                                                                 const std::string& name)
{
    auto data = NSData::dataWithContentsOfFileInFolder(folderPath, name,
                                                       static_cast<std::size_t>(kCGImageSourceMaxDataBytes));
    return data ? initWithData(*data) : nullptr;
}

std::shared_ptr<NSImage> NSImage::initWithData(const NSData& data)
{
    return imageOf(decodeRepresentations(data.bytes()));
}

std::shared_ptr<NSImage> NSImage::initWithCGImage(CGImageRef image, CGSize size)
{
    if (!image) return nullptr;
    if (size.width == 0 && size.height == 0)
        size = CGSizeMake(static_cast<CGFloat>(CGImageGetWidth(image)), static_cast<CGFloat>(CGImageGetHeight(image)));
    auto picture = init();
    picture->addRepresentation(NSBitmapImageRep::initWithCGImage(image, size));
    picture->size_ = size;
    return picture;
}

std::shared_ptr<NSImage> NSImage::imageNamed(const std::string& name)
{
    // A resource name is a file name: nothing that could reach outside the folder.
    if (!isPlainFileName(name)) return nullptr;
    std::string folder = NSApplicationResourcePath();
    if (folder.empty()) return nullptr;
    return initWithContentsOfFile(stringByAppendingPathComponent(folder, name));
}

void NSImage::addRepresentation(std::shared_ptr<NSBitmapImageRep> rep)
{
    if (!rep) return;
    // An image without a size takes the size of its first representation.
    if (representations_.empty() && size_.width == 0 && size_.height == 0) size_ = rep->size();
    representations_.push_back(std::move(rep));
}

std::shared_ptr<NSData> NSImage::TIFFRepresentation() const
{
    if (representations_.empty()) return nullptr;
    std::vector<CGImageRef> pages;
    pages.reserve(representations_.size());
    for (const auto& rep : representations_) pages.push_back(rep->CGImage());
    std::vector<std::uint8_t> bytes = CGImageEncodeTIFF(pages);
    if (bytes.empty()) return nullptr;
    return NSData::dataWithBytes(std::move(bytes));
}

CFRef<CGImage> NSImage::CGImageForProposedRect(const CGRect* /*proposedRect*/, CGContextRef /*context*/,
                                               const void* /*hints*/) const
{
    // Every representation is a bitmap, so the first one's own raster image is the
    // picture at its pixel size; a proposed rectangle would choose nothing better.
    if (representations_.empty()) return nullptr;
    return CFRef<CGImage>::retain(representations_.front()->CGImage());
}
