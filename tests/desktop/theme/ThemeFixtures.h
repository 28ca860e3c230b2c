#pragma once
// Fixtures for the icon-theme tests: Trash sets told apart by a seed, the pixels of a
// written file, a snapshot of a folder tree, and small theme trees written as text.

#include "platform/foundation/TemporaryFolder.h"
#include "support/BitmapTestSupport.h"
#include "trash/QVSimpleTrashIcon.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace themetest {

using bitmaptest::Pixels;

// Opaque, so that the PNG round trip through straight alpha is exact.
inline std::shared_ptr<NSImage> seededPicture(int seed)
{
    return bitmaptest::makeNSImage(bitmaptest::makePixels(256, 256, [seed](std::int64_t x, std::int64_t y) {
        bitmaptest::RGBA p = bitmaptest::gradientPixel(x + seed * 7, y + seed * 3);
        p[2] = static_cast<std::uint8_t>(p[2] + seed * 41);
        p[3] = 255;
        return p;
    }));
}

inline std::shared_ptr<QVSimpleTrashIcon> seededSet(int seed)
{
    return QVSimpleTrashIcon::trashWithFull(seededPicture(seed), seededPicture(seed + 100));
}

inline Pixels picturePixels(const NSImage* image)
{
    if (!image) return {};
    const CFRef<CGImage> raster = image->CGImageForProposedRect(nullptr, nullptr, nullptr);
    return raster ? bitmaptest::pixelsOf(raster.get()) : Pixels{};
}

inline Pixels filePixels(const std::string& path)
{
    const std::shared_ptr<NSImage> image = NSImage::initWithContentsOfFile(path);
    return image ? picturePixels(image.get()) : Pixels{};
}

// Every entry below `root`, by relative path: a file's bytes, "<dir>" or "<link>".
inline std::map<std::string, std::string> treeSnapshot(const std::string& root)
{
    std::map<std::string, std::string> tree;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        const std::string relative = std::filesystem::relative(it->path(), root).string();
        if (it->is_symlink(ignored)) tree[relative] = "<link>";
        else if (it->is_directory(ignored)) tree[relative] = "<dir>";
        else tree[relative] = readText(it->path().string());
    }
    return tree;
}

// Writes `text` at `root/relative`, making the folders on the way.
inline void putFile(const std::string& root, const std::string& relative, const std::string& text = "x")
{
    const std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    writeText(path.string(), text);
}

}  // namespace themetest
