#pragma once
// Fixture folders for the Trash set tests: pictures told apart by a seed, PNG files
// written with the library's own encoder, and snapshots of a folder's files.

#include "support/BitmapTestSupport.h"
#include "trash/QVSimpleTrashIcon.h"
#include "trash/QVTrashIcon.h"
#include "trash/QVTrashFileNames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <vector>

namespace trashtest {

using bitmaptest::Pixels;

// All eight names, in the reflective set's write order.
inline const std::array<std::string, 8> kAllNames{
    std::string(QVTrashFileNames::empty2x),  std::string(QVTrashFileNames::emptyRef2x),
    std::string(QVTrashFileNames::full2x),   std::string(QVTrashFileNames::fullRef2x),
    std::string(QVTrashFileNames::empty),    std::string(QVTrashFileNames::emptyRef),
    std::string(QVTrashFileNames::full),     std::string(QVTrashFileNames::fullRef),
};
inline const std::array<std::string, 4> kReflectionNames{
    std::string(QVTrashFileNames::emptyRef), std::string(QVTrashFileNames::emptyRef2x),
    std::string(QVTrashFileNames::fullRef), std::string(QVTrashFileNames::fullRef2x)};

// A picture whose every pixel depends on the seed, translucent where `translucent`, so
// that two fixtures never share a pixel pattern and premultiplication is exercised.
inline Pixels seededPixels(int seed, std::int64_t width = 256, std::int64_t height = 256, bool translucent = false)
{
    return bitmaptest::makePixels(width, height, [=](std::int64_t x, std::int64_t y) {
        bitmaptest::RGBA p = translucent ? bitmaptest::translucentGradientPixel(x + seed * 5, y + seed * 3)
                                         : bitmaptest::gradientPixel(x + seed * 5, y + seed * 3);
        if (!translucent) p[2] = static_cast<std::uint8_t>(p[2] + seed * 37);
        return p;
    });
}

// A picture of gentle gradients (at most 1 per pixel in colour, less in alpha), for
// which every symmetric reduction filter gives the 2 × 2 area average within 1.
inline Pixels smoothPixels(int seed, bool translucent)
{
    return bitmaptest::makePixels(256, 256, [=](std::int64_t x, std::int64_t y) {
        const int alpha = translucent ? 96 + static_cast<int>(x + y) / 4 : 255;
        auto premultiplied = [alpha](std::int64_t value) { return static_cast<std::uint8_t>(value * alpha / 255); };
        return bitmaptest::RGBA{premultiplied(x / 2 + seed), premultiplied(y * 3 / 4), premultiplied((x + y) / 4 + 20),
                                static_cast<std::uint8_t>(alpha)};
    });
}

inline std::shared_ptr<NSImage> seededPicture(int seed, std::int64_t width = 256, std::int64_t height = 256,
                                              bool translucent = false)
{
    return bitmaptest::makeNSImage(seededPixels(seed, width, height, translucent));
}

// The pixels of a picture's raster image; an empty grid for no picture.
inline Pixels picturePixels(const NSImage* image)
{
    if (!image) return {};
    const CFRef<CGImage> raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    return raster ? bitmaptest::pixelsOf(raster.get()) : Pixels{};
}

// The 2 × 2 area average of premultiplied pixels, rounded: what a halving should give.
inline Pixels halved(const Pixels& source)
{
    return bitmaptest::makePixels(source.width / 2, source.height / 2, [&](std::int64_t x, std::int64_t y) {
        bitmaptest::RGBA p{};
        for (int c = 0; c < 4; ++c) {
            int sum = source.at(2 * x, 2 * y)[c] + source.at(2 * x + 1, 2 * y)[c] + source.at(2 * x, 2 * y + 1)[c] +
                      source.at(2 * x + 1, 2 * y + 1)[c];
            p[c] = static_cast<std::uint8_t>((sum + 2) / 4);
        }
        return p;
    });
}

// What the library's own 128 × 128 reduction of the picture gives.
inline Pixels libraryReduction(const NSImage* image)
{
    auto rep = QVImageBitmapRep::initWithImage(image);
    rep->setSize(BMPointMake(128, 128));
    return bitmaptest::pixelsOf(*rep);
}

inline std::vector<std::uint8_t> pngBytes(const NSImage* image)
{
    const std::shared_ptr<NSData> png = pngData(image);
    if (!png) return {};
    return {png->bytes().begin(), png->bytes().end()};
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder for one test, removed with its contents afterwards. Below /tmp, not
// $TMPDIR, which may be private: some tests hand the folder to another user.
class FixtureFolder {
public:
    FixtureFolder()
    {
        std::string pattern = "/tmp/qv-trash-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;
    ~FixtureFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Writes `name` as a PNG file of the seeded picture; returns the bytes written.
    std::vector<std::uint8_t> putPicture(std::string_view name, int seed, std::int64_t width = 256,
                                         std::int64_t height = 256)
    {
        auto bytes = pngBytes(seededPicture(seed, width, height).get());
        writeBytes(*this / name, bytes);
        return bytes;
    }

private:
    std::string path_;
};

// Every entry of a folder with its bytes (a folder or a link shows as its kind).
using FolderSnapshot = std::map<std::string, std::vector<std::uint8_t>>;

inline FolderSnapshot snapshot(const std::string& folder)
{
    FolderSnapshot files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink(ignored)) files[name] = {'<', 'l', 'i', 'n', 'k', '>'};
        else if (entry.is_directory(ignored)) files[name] = {'<', 'd', 'i', 'r', '>'};
        else files[name] = readBytes(entry.path().string());
    }
    return files;
}

inline std::vector<std::string> namesOf(const FolderSnapshot& files)
{
    std::vector<std::string> names;
    for (const auto& entry : files) names.push_back(entry.first);
    return names;
}

// A reflective set told apart by its seed: four pictures, the reflections translucent.
inline std::shared_ptr<QVTrashIcon> reflectiveSet(int seed)
{
    return QVTrashIcon::trashWithFull(seededPicture(seed), seededPicture(seed + 1, 256, 256, true),
                                      seededPicture(seed + 2), seededPicture(seed + 3, 256, 256, true));
}

// The bytes each name holds after a whole write of the set into an empty folder.
inline FolderSnapshot bytesWritten(const QVSimpleTrashIcon& set)
{
    FixtureFolder folder;
    EXPECT_TRUE(set.writeToDirectory(folder.path()));
    return snapshot(folder.path());
}

}  // namespace trashtest
