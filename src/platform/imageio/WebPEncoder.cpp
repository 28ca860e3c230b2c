// WebP encoding through libwebp: lossy colour, lossless alpha, one thread, so the
// same pixels always give the same bytes. libwebp takes straight R, G, B, A, so the
// picture is un-premultiplied into one straight copy first.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <webp/encode.h>

#include <algorithm>
#include <new>

namespace {

// libwebp's middle speed: its own default, near the best size at a fraction of the
// slowest method's time.
constexpr int kMethod = 4;

struct PictureHolder {
    PictureHolder() { ready = WebPPictureInit(&picture) != 0; }
    PictureHolder(const PictureHolder&) = delete;
    PictureHolder& operator=(const PictureHolder&) = delete;
    ~PictureHolder() { WebPPictureFree(&picture); }
    WebPPicture picture{};
    bool ready = false;
};

struct MemoryWriterHolder {
    MemoryWriterHolder() { WebPMemoryWriterInit(&writer); }
    MemoryWriterHolder(const MemoryWriterHolder&) = delete;
    MemoryWriterHolder& operator=(const MemoryWriterHolder&) = delete;
    ~MemoryWriterHolder() { WebPMemoryWriterClear(&writer); }
    WebPMemoryWriter writer{};
};

// Premultiplied A, R, G, B -> straight R, G, B, A.
std::vector<std::uint8_t> straightRGBA(const std::uint8_t* argb, std::size_t count)
{
    std::vector<std::uint8_t> rgba(count * 4);
    imageio::unpremultiplyARGB(argb, rgba.data(), count);
    for (std::size_t i = 0; i < count; ++i) std::rotate(&rgba[i * 4], &rgba[i * 4 + 1], &rgba[i * 4 + 4]);
    return rgba;
}

}  // namespace

std::vector<std::uint8_t> CGImageEncodeWebP(CGImageRef image, int quality)
{
    const std::uint8_t* argb = CGImageGetPremultipliedARGBData(image);
    const std::size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    if (!argb || width == 0 || height == 0 || width > kCGImageEncodingMaxWebPSide ||
        height > kCGImageEncodingMaxWebPSide || quality < kCGImageEncodingMinQuality ||
        quality > kCGImageEncodingMaxQuality)
        return {};
    try {
        WebPConfig config;
        if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, static_cast<float>(quality))) return {};
        config.method = kMethod;
        config.thread_level = 0;
        // Sharp RGB to YUV conversion keeps colour edges where halved chroma smears them.
        config.use_sharp_yuv = 1;
        if (!WebPValidateConfig(&config)) return {};
        const std::vector<std::uint8_t> rgba = straightRGBA(argb, width * height);
        PictureHolder holder;
        MemoryWriterHolder output;
        WebPPicture& picture = holder.picture;
        if (!holder.ready) return {};
        picture.use_argb = 1;
        picture.width = static_cast<int>(width);
        picture.height = static_cast<int>(height);
        if (!WebPPictureImportRGBA(&picture, rgba.data(), static_cast<int>(width * 4))) return {};
        picture.writer = WebPMemoryWrite;
        picture.custom_ptr = &output.writer;
        if (!WebPEncode(&config, &picture)) return {};
        return std::vector<std::uint8_t>(output.writer.mem, output.writer.mem + output.writer.size);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
