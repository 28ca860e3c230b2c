#pragma once
// The byte layouts that the fuzz targets read and the corpus generator writes. Each
// is a plain framing, so that mutations of the length fields reach the targets'
// edge cases too (a length past the end is cut to what is there).

#include "trash/QVTrashFileNames.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qvfuzz {

using Bytes = std::vector<std::uint8_t>;

// Bitmap operations: [picture length, 2 bytes little-endian][picture][operation bytes].
inline constexpr std::uint8_t kBitmapOperationCount = 23;

inline Bytes bitmapOperationInput(std::span<const std::uint8_t> picture, std::span<const std::uint8_t> operations)
{
    const std::size_t length = std::min<std::size_t>(picture.size(), 0xFFFF);
    Bytes out{static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
    out.insert(out.end(), picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(length));
    out.insert(out.end(), operations.begin(), operations.end());
    return out;
}

// A Trash folder: for each of the eight names, [length, 4 bytes little-endian, or
// kAbsentFile][the file's bytes].
inline constexpr std::uint32_t kAbsentFile = 0xFFFFFFFF;
inline constexpr std::array<std::string_view, 8> kTrashNames{
    QVTrashFileNames::empty2x, QVTrashFileNames::emptyRef2x, QVTrashFileNames::full2x, QVTrashFileNames::fullRef2x,
    QVTrashFileNames::empty,   QVTrashFileNames::emptyRef,   QVTrashFileNames::full,   QVTrashFileNames::fullRef};

inline Bytes trashFolderInput(const std::array<std::optional<Bytes>, 8>& files)
{
    Bytes out;
    for (const auto& file : files) {
        const std::uint32_t length = file ? static_cast<std::uint32_t>(file->size()) : kAbsentFile;
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
        if (file) out.insert(out.end(), file->begin(), file->end());
    }
    return out;
}

inline std::array<std::optional<std::span<const std::uint8_t>>, 8> parseTrashFolderInput(std::span<const std::uint8_t> in)
{
    std::array<std::optional<std::span<const std::uint8_t>>, 8> files;
    for (auto& file : files) {
        if (in.size() < 4) break;
        const std::uint32_t length = in[0] | in[1] << 8 | in[2] << 16 | static_cast<std::uint32_t>(in[3]) << 24;
        in = in.subspan(4);
        if (length == kAbsentFile) continue;
        const std::size_t taken = std::min<std::size_t>(length, in.size());
        file = in.first(taken);
        in = in.subspan(taken);
    }
    return files;
}

}  // namespace qvfuzz
