// The PNG writer's parts: every filter and filter choice at several deflate levels
// reads back exactly through libpng, so do pictures on either side of the size whose
// buffers the writer keeps, the chunk container splits data as asked, and the
// straight-alpha conversion matches its exact definition for every pair.

#include "platform/imageio/CGImageEncoding.h"
#include "platform/imageio/ImageIOTestSupport.h"
#include "platform/imageio/PNGChunkWriter_p.h"
#include "platform/imageio/PNGEncoderSettings_p.h"
#include "platform/imageio/PremultipliedPixels_p.h"

#include <libdeflate.h>
#include <png.h>

#include <random>
#include <string>

namespace imageiotest {
namespace {

using imageio::PNGFilter;
using imageio::pngFilterBit;

// Straight R, G, B, A as libpng's simplified reader gives it, or an empty picture.
Picture libpngRGBA(const Bytes& file)
{
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&read, file.data(), file.size())) return {};
    read.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(read));
    if (!png_image_finish_read(&read, nullptr, rgba.data(), 0, nullptr)) return {};
    Picture picture{read.width, read.height, {}};
    for (std::size_t i = 0; i < rgba.size(); i += 4) picture.pixels.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
    return picture;
}

Picture straightOf(const Picture& argb)
{
    Picture straight{argb.width, argb.height, {}};
    for (const Pixel& p : argb.pixels) {
        Pixel s{};
        imageio::unpremultiplyARGBToRGBA(p.data(), s.data(), 1);
        straight.pixels.push_back(s);
    }
    return straight;
}

// Noise, flat runs, gradients and every alpha, so that each filter wins some rows and
// every predictor meets wrap-around and both signs.
Picture mixedPicture(std::size_t width, std::size_t height, unsigned seed)
{
    std::mt19937 random(seed);
    Picture p{width, height, {}};
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned kind = (y / 3 + x / 17) % 4;
            const auto a = static_cast<std::uint8_t>(kind == 0 ? random() : kind == 1 ? 255 : (x * 11 + y) % 256);
            auto colour = [&](unsigned c) {
                const unsigned v = kind == 0 ? random() % 256 : kind == 2 ? (x * c + y * 3) % 256 : 200;
                return static_cast<std::uint8_t>(v * a / 255);
            };
            p.pixels.push_back({a, colour(5), colour(7), colour(13)});
        }
    return p;
}

TEST(PNGWriterTest, EveryFilterAndChoiceAtEveryLevelReadsBackExactly)
{
    const std::vector<imageio::PNGFilterSet> filterSets = {
        pngFilterBit(PNGFilter::none), pngFilterBit(PNGFilter::sub), pngFilterBit(PNGFilter::up),
        pngFilterBit(PNGFilter::average), pngFilterBit(PNGFilter::paeth),
        pngFilterBit(PNGFilter::sub) | pngFilterBit(PNGFilter::paeth), imageio::kAllPNGFilters};
    // Widths of 1 and 2 pixels leave the predictors with no left neighbour at all.
    for (const auto& [width, height] : {std::pair<std::size_t, std::size_t>{1, 5}, {2, 3}, {37, 29}, {130, 7}}) {
        const Picture argb = mixedPicture(width, height, static_cast<unsigned>(width));
        const ImageHandle image = makeImage(argb);
        const Picture expected = straightOf(argb);
        for (const imageio::PNGFilterSet filters : filterSets)
            for (const int level : {0, 1, 4, 9, 12}) {
                const Bytes file = imageio::encodePNGWithSettings(image.get(), {level, filters});
                EXPECT_TRUE(picturesMatch(libpngRGBA(file), expected))
                    << width << " x " << height << ", filters " << filters << ", level " << level;
                const ImageHandle back = decodeImage(file);
                ASSERT_TRUE(back);
                EXPECT_TRUE(picturesMatch(argbOf(back.get()), argb));
            }
    }
}

// The writer keeps its buffers from one picture to the next up to a megabyte of
// rows; a larger picture gets its own. Pictures on either side of that size, in turn,
// each read back as written.
TEST(PNGWriterTest, PicturesLargerAndSmallerThanTheKeptBuffersInTurnReadBack)
{
    const Picture large = mixedPicture(600, 450, 1);  // 1.08 MB of filtered rows
    const Picture small = mixedPicture(256, 256, 2);
    const Picture medium = mixedPicture(300, 300, 3);
    for (const Picture* argb : {&small, &large, &medium, &large, &small}) {
        const ImageHandle image = makeImage(*argb);
        const ImageHandle back = decodeImage(CGImageEncodePNG(image.get()));
        ASSERT_TRUE(back);
        EXPECT_TRUE(picturesMatch(argbOf(back.get()), *argb)) << argb->width << " x " << argb->height;
    }
}

TEST(PNGWriterTest, DeclaresSRGBRightAfterTheHeader)
{
    const ImageHandle image = makeImage(mixedPicture(3, 2, 1));
    const Bytes file = CGImageEncodePNG(image.get());
    // Signature (8), IHDR (4 + 4 + 13 + 4), then the sRGB chunk: length 1, intent 0.
    ASSERT_GT(file.size(), 33u + 13u);
    const Bytes srgb(file.begin() + 33, file.begin() + 33 + 13);
    const std::uint32_t crc = libdeflate_crc32(0, srgb.data() + 4, 5);
    EXPECT_EQ(srgb, (Bytes{0, 0, 0, 1, 's', 'R', 'G', 'B', 0, static_cast<std::uint8_t>(crc >> 24),
                           static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 8),
                           static_cast<std::uint8_t>(crc)}));
}

// The image data split into chunks of a few bytes, as a writer must for data past
// the 31-bit chunk length, still reads back: libpng checks every chunk's CRC.
TEST(PNGWriterTest, ImageDataSplitIntoManyChunksReadsBack)
{
    const Picture argb = mixedPicture(9, 4, 3);
    const Picture straight = straightOf(argb);
    Bytes raw;
    for (std::size_t y = 0; y < straight.height; ++y) {
        raw.push_back(0);
        for (std::size_t x = 0; x < straight.width; ++x) {
            const Pixel& p = straight.at(x, y);
            raw.insert(raw.end(), p.begin(), p.end());
        }
    }
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    ASSERT_TRUE(compressor);
    Bytes data(libdeflate_zlib_compress_bound(compressor, raw.size()));
    data.resize(libdeflate_zlib_compress(compressor, raw.data(), raw.size(), data.data(), data.size()));
    libdeflate_free_compressor(compressor);

    for (const std::size_t maxChunk : {std::size_t{1}, std::size_t{7}, data.size() - 1, data.size()}) {
        Bytes file;
        imageio::PNGChunkWriter writer(file);
        const std::uint8_t header[13] = {0, 0, 0, 9, 0, 0, 0, 4, 8, 6, 0, 0, 0};
        writer.appendChunk("IHDR", header);
        writer.appendChunks("IDAT", data, maxChunk);
        writer.appendChunk("IEND", {});
        EXPECT_TRUE(picturesMatch(libpngRGBA(file), straight)) << "chunks of " << maxChunk;
    }
}

TEST(PNGWriterTest, StraightAlphaConversionIsExactForEveryColourAndAlpha)
{
    // Colours above their alpha are no premultiplied pixels but must still clamp as
    // the definition does.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; ++c) {
            const std::uint8_t argb[4] = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(c),
                                          static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c / 2)};
            std::uint8_t rgba[4] = {};
            imageio::unpremultiplyARGBToRGBA(argb, rgba, 1);
            ASSERT_EQ(rgba[0], imageio::unpremultiplyComponent(c, a)) << c << " of " << a;
            ASSERT_EQ(rgba[1], imageio::unpremultiplyComponent(255 - c, a)) << 255 - c << " of " << a;
            ASSERT_EQ(rgba[2], imageio::unpremultiplyComponent(c / 2, a)) << c / 2 << " of " << a;
            ASSERT_EQ(rgba[3], a);
        }
}

}  // namespace
}  // namespace imageiotest
