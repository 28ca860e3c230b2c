// The fuzzer's bytes as a picture file read by the picture class, then handed on the
// ways the Trash tool hands pictures on: as TIFF data read back, and as a PNG file
// read back. Both round trips must give the first picture's pixels exactly.

#include "platform/appkit/NSBitmapImageRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Round trips of big pictures cost seconds and find nothing the small ones do not.
constexpr std::size_t kMaxRoundTripPixels = std::size_t{1024} * 1024;

[[noreturn]] void fail() { std::abort(); }

// One file per process, on a memory filesystem when there is one.
const std::string& picturePath()
{
    static const std::string path = [] {
        const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(folder) + "/qv-fuzz-picture-" + std::to_string(::getpid());
    }();
    return path;
}

bool writePicture(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(picturePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool whole = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && whole;
}

bool samePixels(CGImageRef a, CGImageRef b)
{
    const std::size_t w = CGImageGetWidth(a), h = CGImageGetHeight(a);
    return w == CGImageGetWidth(b) && h == CGImageGetHeight(b) &&
           std::memcmp(CGImageGetPremultipliedARGBData(a), CGImageGetPremultipliedARGBData(b), w * h * 4) == 0;
}

void checkRoundTrip(CGImageRef original, const std::shared_ptr<NSData>& encoded)
{
    if (!encoded) fail();  // a decoded picture can always be encoded again
    const auto again = NSImage::initWithData(*encoded);
    if (!again) fail();
    const CFRef<CGImage> raster = again->CGImageForProposedRect(nullptr, nullptr, nullptr);
    if (!raster || !samePixels(original, raster.get())) fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!writePicture(data, size)) return 0;
    const auto image = NSImage::initWithContentsOfFile(picturePath());
    if (!image) return 0;
    if (image->representations().empty()) fail();
    const CGSize points = image->size();
    if (!(points.width > 0 && points.height > 0)) fail();
    const CFRef<CGImage> raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    if (!raster) fail();
    if (CGImageGetWidth(raster.get()) * CGImageGetHeight(raster.get()) > kMaxRoundTripPixels) return 0;

    // TIFF data holds every representation; its first page is the first picture.
    checkRoundTrip(raster.get(), image->TIFFRepresentation());
    const auto bitmap = NSBitmapImageRep::initWithCGImage(raster.get());
    checkRoundTrip(raster.get(), bitmap->representationUsingType(NSPNGFileType));
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)std::atexit([] { ::unlink(picturePath().c_str()); });
    return 0;
}
