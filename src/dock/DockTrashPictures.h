#pragma once
// The Trash pictures the Dock shows: the eight file names of its resource folder and
// the set of decoded pictures that the resource folder or the icon cache gives.

#include "platform/graphics/CGImage.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

struct CGImageReleaser {
    void operator()(CGImageRef image) const { CGImageRelease(image); }
};
// Owns one reference of a raster image (adopted from a Create result).
using DockImage = std::unique_ptr<CGImage, CGImageReleaser>;

enum class DockTrashSlot : std::size_t {
    full2x,
    empty2x,
    full,
    empty,
    fullRef2x,
    emptyRef2x,
    fullRef,
    emptyRef,
};
inline constexpr std::size_t kDockTrashSlotCount = 8;

// The resource file of each slot, in slot order.
inline constexpr std::array<std::string_view, kDockTrashSlotCount> kDockTrashFileNames = {
    "trashfull@2x.png",
    "trashempty@2x.png",
    "trashfull.png",
    "trashempty.png",
    "trashfullreflection@2x.png",
    "trashemptyreflection@2x.png",
    "trashfullreflection.png",
    "trashemptyreflection.png",
};

constexpr std::string_view dockTrashFileName(DockTrashSlot slot)
{
    return kDockTrashFileNames[static_cast<std::size_t>(slot)];
}

// The slot of the picture for a Trash state, a resolution and the reflection or not.
constexpr DockTrashSlot dockTrashSlotFor(bool full, bool doubleResolution, bool reflection)
{
    const std::size_t base = reflection ? 4 : 0;
    const std::size_t resolution = doubleResolution ? 0 : 2;
    return static_cast<DockTrashSlot>(base + resolution + (full ? 0 : 1));
}

// Eight slots, each a decoded picture or null (missing or broken: an empty slot).
struct DockTrashPictures {
    std::array<DockImage, kDockTrashSlotCount> images;

    CGImageRef operator[](DockTrashSlot slot) const { return images[static_cast<std::size_t>(slot)].get(); }
};
