// Icon themes that ship their Trash as SVG only still fill the wells.

#include "app/QVVectorPicture.h"
#include "support/BitmapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder of its own, removed with its contents afterwards, so tests can
// reuse file names without meeting each other's files.
class VectorPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X's in place with the name it made.
        char pattern[] = "/tmp/qv-vector-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is handed back.
        std::ofstream(folder_ / name) << text;
        return (folder_ / name).string();
    }
    fs::path folder_;
};

TEST_F(VectorPictureTest, IsDrawnAtTheSizeAskedForWithItsAspectKeptAndCentred)
{
    // A wide picture: red on its left half, blue on its right, nothing above or below.
    const std::string path = write("wide.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16">)"
                                               R"(<rect width="16" height="16" fill="#ff0000"/>)"
                                               R"(<rect x="16" width="16" height="16" fill="#0000ff"/></svg>)");
    // 32 × 16 fitted into 256 × 256 grows eightfold to 256 × 128, which centred covers rows 64 to
    // 191.
    const auto picture = QVRenderVectorPicture(path, 256);
    ASSERT_TRUE(picture);
    const CFRef<CGImage> raster = picture->CGImageForProposedRect(nullptr, nullptr, nullptr);
    const bitmaptest::Pixels pixels = bitmaptest::pixelsOf(raster.get());
    ASSERT_EQ(pixels.width, 256);
    ASSERT_EQ(pixels.height, 256);
    // Column 64 is the middle of the red half, column 192 of the blue.
    EXPECT_EQ(pixels.at(64, 128), (bitmaptest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixels.at(192, 128), (bitmaptest::RGBA{0, 0, 255, 255}));
    // Row 20 lies in the band above the picture, which must stay fully transparent.
    EXPECT_EQ(pixels.at(128, 20), (bitmaptest::RGBA{0, 0, 0, 0}));
}

TEST_F(VectorPictureTest, WhatIsNoSvgGivesNoPicture)
{
    EXPECT_FALSE(QVRenderVectorPicture(write("text.svg", "not a picture"), 256));
    EXPECT_FALSE(QVRenderVectorPicture((folder_ / "missing.svg").string(), 256));
    // Well-formed SVG this time, but with nothing to draw and a size of 0.
    EXPECT_FALSE(QVRenderVectorPicture(write("empty.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)"), 0));
}

}  // namespace
