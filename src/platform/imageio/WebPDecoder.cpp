// WebP through libwebp: still pictures decode straight into the rows as straight
// RGBA and are premultiplied here (libwebp's own premultiplication is approximate);
// an animation gives its first frame composed on its canvas. An ICCP chunk has the
// pixels converted to sRGB first. libwebp prints nothing.

#include "platform/imageio/ColourConversion_p.h"
#include "platform/imageio/DecodeSupport_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

namespace imageio {
namespace {

struct AnimationDecoderDeleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

struct DemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

ColourConversionRef colourConversionOf(Bytes data)
{
    const WebPData webp{data.data(), data.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&webp));
    if (!demux || !(WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG)) return nullptr;
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk)) return nullptr;
    ColourConversionRef conversion =
        colourConversionForICC(Bytes(chunk.chunk.bytes, chunk.chunk.size), ColourModel::RGB, PixelOrder::RGBA);
    WebPDemuxReleaseChunkIterator(&chunk);
    return conversion;
}

// Straight RGBA rows -> sRGB, premultiplied A, R, G, B, a row at a time.
void finishPixels(std::uint8_t* pixels, const ARGBRows& rows, const ColourConversion* colour)
{
    if (!colour) {
        premultiplyRGBAToARGB(pixels, rows.width() * rows.height());
        return;
    }
    for (std::size_t y = 0; y < rows.height(); ++y) {
        std::uint8_t* row = pixels + y * rows.rowBytes();
        colour->convert(row, row, rows.width());
        premultiplyRGBAToARGB(row, rows.width());
    }
}

ImageHandle decodeFirstFrame(Bytes data, ARGBRows& rows, const ColourConversion* colour)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return nullptr;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData webp{data.data(), data.size()};
    std::unique_ptr<WebPAnimDecoder, AnimationDecoderDeleter> decoder(WebPAnimDecoderNew(&webp, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) || info.canvas_width != rows.width() ||
        info.canvas_height != rows.height())
        return nullptr;
    std::uint8_t* frame = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp)) return nullptr;
    std::uint8_t* pixels = rows.allRows();
    std::memcpy(pixels, frame, rows.rowBytes() * rows.height());
    finishPixels(pixels, rows, colour);
    return rows.finish();
}

// Bounds the work by the data. A lossy key frame codes every 16 × 16 macroblock's
// prediction modes with fixed probabilities, at no less than one bit a macroblock, so
// a lossy picture needs at least that many bits. Lossless data honestly spends nothing
// on a pixel (a prefix code of one symbol costs no bits), so only the pixel budget
// bounds it; libwebp refuses a stream that ends early either way.
bool holdsEnoughData(const WebPBitstreamFeatures& features, std::size_t fileBytes)
{
    constexpr int kLossy = 1;
    if (features.format != kLossy || features.has_animation) return true;
    const std::uint64_t macroblocks = (static_cast<std::uint64_t>(features.width) + 15) / 16 *
                                      ((static_cast<std::uint64_t>(features.height) + 15) / 16);
    return macroblocks <= std::uint64_t{fileBytes} * 8;
}

}  // namespace

bool isWebP(Bytes data)
{
    return data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
           std::memcmp(data.data() + 8, "WEBP", 4) == 0;
}

bool readWebPProperties(Bytes data, CGImageSourceProperties* properties)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK ||
        !decodedSizeIsAcceptable(static_cast<std::uint64_t>(features.width),
                                 static_cast<std::uint64_t>(features.height)) ||
        !holdsEnoughData(features, data.size()))
        return false;
    properties->pixelWidth = static_cast<std::size_t>(features.width);
    properties->pixelHeight = static_cast<std::size_t>(features.height);
    properties->dpiWidth = properties->dpiHeight = 72;  // WebP records no resolution
    return true;
}

ImageHandle decodeWebP(Bytes data)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(data.data(), data.size(), &config.input) != VP8_STATUS_OK ||
        config.input.width <= 0 || config.input.height <= 0 ||
        !decodedSizeIsAcceptable(static_cast<std::uint64_t>(config.input.width),
                                 static_cast<std::uint64_t>(config.input.height)) ||
        !holdsEnoughData(config.input, data.size()))
        return nullptr;
    ARGBRows rows(static_cast<std::size_t>(config.input.width), static_cast<std::size_t>(config.input.height));
    const ColourConversionRef colour = colourConversionOf(data);
    if (config.input.has_animation) return decodeFirstFrame(data, rows, colour.get());
    std::uint8_t* pixels = rows.allRows();
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = static_cast<int>(rows.rowBytes());
    config.output.u.RGBA.size = rows.rowBytes() * rows.height();
    const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) return nullptr;
    finishPixels(pixels, rows, colour.get());
    return rows.finish();
}

}  // namespace imageio
