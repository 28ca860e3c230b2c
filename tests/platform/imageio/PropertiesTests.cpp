// Pixel size and resolution read from headers, and TIFF pages by index.

#include "platform/imageio/FixtureWriters.h"
#include "platform/imageio/ImageIOTestSupport.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <functional>
#include <string>

namespace imageiotest {
namespace {

// One encoded file with the values its header must give at index 0. The file is held as a
// function, so the bytes are encoded when the test body runs and not while the parameters are
// registered.
struct PropertiesCase {
    std::string name;
    std::function<Bytes()> file;
    std::size_t width, height;
    // Expected on both axes, in dots per inch.
    double dpi;
};
// GoogleTest finds this by argument-dependent lookup and shows the name for a failing case,
// instead of dumping the bytes of the struct.
void PrintTo(const PropertiesCase& c, std::ostream* out) { *out << c.name; }

class PropertiesTest : public ::testing::TestWithParam<PropertiesCase> {};

TEST_P(PropertiesTest, GivesPixelSizeAndResolution)
{
    const PropertiesCase& c = GetParam();
    const SourceHandle source = makeSource(c.file());
    ASSERT_TRUE(source);
    CGImageSourceProperties properties;
    ASSERT_TRUE(CGImageSourceGetPropertiesAtIndex(source.get(), 0, &properties));
    EXPECT_EQ(properties.pixelWidth, c.width);
    EXPECT_EQ(properties.pixelHeight, c.height);
    EXPECT_NEAR(properties.dpiWidth, c.dpi, 0.01);
    EXPECT_NEAR(properties.dpiHeight, c.dpi, 0.01);
}

// A one-channel picture, so 256 * 256 samples fill it. The cases pass 0 for a file that should
// fall back to 72 dpi.
Bytes png(unsigned pixelsPerMetre)
{
    PNGFixture f;
    f.width = 256;
    f.height = 256;
    f.colorType = PNG_COLOR_TYPE_GRAY;
    f.samples.assign(256 * 256, 3);
    f.pixelsPerMetre = pixelsPerMetre;
    return writePNG(f);
}

// 5 by 6 pixels need the 30 samples. The sides differ, so a swapped width and height would fail
// the test.
Bytes tiff(float resolution, std::uint16_t unit)
{
    TIFFPageFixture f;
    f.width = 5;
    f.height = 6;
    f.samples.assign(30, 1);
    f.xResolution = f.yResolution = resolution;
    f.resolutionUnit = unit;
    return writeTIFF({f});
}

// Densities per centimetre are multiplied by 2.54, so 100 gives 254 dpi. Where a density has no
// physical unit (JPEG unit 0, RESUNIT_NONE) or is absent, 72 is expected whatever number was
// stored. The last lambda names each test after its case, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, PropertiesTest,
    ::testing::Values(
        // 5669 pixels per metre is the nearest whole number to 144 dpi.
        PropertiesCase{"PNG144", [] { return png(5669); }, 256, 256, 5669 * 0.0254},
        PropertiesCase{"PNGWithout", [] { return png(0); }, 256, 256, 72},
        PropertiesCase{"JPEGPerInch", [] { return greyJPEGWithDensity(1, 144); }, 24, 8, 144},
        PropertiesCase{"JPEGPerCentimetre", [] { return greyJPEGWithDensity(2, 100); }, 24, 8, 254},
        PropertiesCase{"JPEGAspectOnly", [] { return greyJPEGWithDensity(0, 3); }, 24, 8, 72},
        PropertiesCase{"TIFFPerInch", [] { return tiff(144, RESUNIT_INCH); }, 5, 6, 144},
        PropertiesCase{"TIFFPerCentimetre", [] { return tiff(100, RESUNIT_CENTIMETER); }, 5, 6, 254},
        PropertiesCase{"TIFFNoUnit", [] { return tiff(300, RESUNIT_NONE); }, 5, 6, 72},
        PropertiesCase{"TIFFWithout", [] { return tiff(0, RESUNIT_INCH); }, 5, 6, 72},
        PropertiesCase{"WebP", [] { return writeWebP(Picture{7, 3, std::vector<Pixel>(21, {1, 2, 3, 255})}, true); }, 7, 3, 72}),
    [](const auto& info) { return info.param.name; });

TEST(ImageSourceTest, CountsAndDecodesTIFFPagesByIndex)
{
    TIFFPageFixture first, second;
    first.samples.assign(6, 10);
    second.width = 5;
    second.height = 4;
    second.photometric = PHOTOMETRIC_RGB;
    second.samplesPerPixel = 3;
    second.xResolution = second.yResolution = 144;
    // Twenty pixels for 5 by 4, row by row, with the blue value counting up so that each pixel
    // tells its own position.
    for (int i = 0; i < 20; ++i) second.samples.insert(second.samples.end(), {200, 100, static_cast<unsigned>(i)});
    const SourceHandle source = makeSource(writeTIFF({first, second}));
    ASSERT_EQ(CGImageSourceGetCount(source.get()), 2u);
    CGImageSourceProperties properties;
    ASSERT_TRUE(CGImageSourceGetPropertiesAtIndex(source.get(), 1, &properties));
    EXPECT_EQ(properties.pixelWidth, 5u);
    EXPECT_EQ(properties.pixelHeight, 4u);
    EXPECT_EQ(properties.dpiWidth, 144);
    const ImageHandle page(CGImageSourceCreateImageAtIndex(source.get(), 1));
    ASSERT_TRUE(page);
    // Alpha comes first here. Column 3 of row 2 is pixel 2 * 5 + 3 = 13, which is its blue value;
    // a wrong row length or the other page would give something else.
    EXPECT_EQ(argbOf(page.get()).at(3, 2), (Pixel{255, 200, 100, 13}));
    // Two pages make 1 the last index, so 2 is the first one out of range.
    EXPECT_FALSE(CGImageSourceGetPropertiesAtIndex(source.get(), 2, &properties));
    EXPECT_FALSE(ImageHandle(CGImageSourceCreateImageAtIndex(source.get(), 2)));
}

TEST(ImageSourceTest, OtherFormatsHaveOnePicture)
{
    const SourceHandle source = makeSource(png(0));
    EXPECT_EQ(CGImageSourceGetCount(source.get()), 1u);
    EXPECT_FALSE(ImageHandle(CGImageSourceCreateImageAtIndex(source.get(), 1)));
}

TEST(ImageSourceTest, KeepsItsOwnCopyOfTheData)
{
    Bytes file = png(0);
    const SourceHandle source = makeSource(file);
    // The zeros also wipe the PNG signature, so a source still reading this buffer could not
    // decode the picture.
    std::fill(file.begin(), file.end(), 0);
    EXPECT_TRUE(ImageHandle(CGImageSourceCreateImageAtIndex(source.get(), 0)));
}

}  // namespace
}  // namespace imageiotest
