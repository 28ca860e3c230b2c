/*
 * Finds the orientation in an EXIF segment by checking the signature, choosing the byte order,
 * then following the header's offset to the first directory and scanning its entries. TIFFReader
 * does the bounds checks and the byte swapping, with offsets counted from the byte after the
 * signature.
 */
#include "platform/imageio/ExifOrientation_p.h"

#include "platform/imageio/Orientation_p.h"

#include <algorithm>
#include <cstddef>

namespace imageio {
namespace {

constexpr std::uint8_t kExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kEntryBytes = 12;

class TIFFReader {
public:
    TIFFReader(std::span<const std::uint8_t> bytes, bool little) : bytes_(bytes), little_(little) {}
    bool has(std::uint64_t offset, std::uint64_t count) const
    {
        // Subtracting from the size, rather than adding offset and count, leaves no sum that could
        // wrap past the check.
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    // Callers check `has` first.
    std::uint16_t u16(std::size_t at) const
    {
        const unsigned a = bytes_[at], b = bytes_[at + 1];
        return static_cast<std::uint16_t>(little_ ? a | b << 8 : a << 8 | b);
    }
    std::uint32_t u32(std::size_t at) const
    {
        const std::uint32_t a = u16(at), b = u16(at + 2);
        return little_ ? a | b << 16 : a << 16 | b;
    }

private:
    std::span<const std::uint8_t> bytes_;
    bool little_;
};

}  // namespace

int exifOrientation(std::span<const std::uint8_t> segment)
{
    constexpr std::size_t signature = sizeof kExifSignature;
    if (segment.size() < signature || !std::equal(kExifSignature, kExifSignature + signature, segment.begin()))
        return 0;
    // From here on failures give 1, not 0: the segment is EXIF, so the JPEG decoder's search for
    // one ends here.
    if (segment.size() < signature + 8) return 1;
    const std::span<const std::uint8_t> tiff = segment.subspan(signature);
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    const TIFFReader reader(tiff, little);
    if (reader.u16(2) != 42) return 1;
    const std::uint64_t directory = reader.u32(4);
    if (!reader.has(directory, 2)) return 1;
    const std::uint16_t entries = reader.u16(directory);
    // One check covers the whole table, 36 bytes for 3 entries, so the reads in the loop need none
    // of their own.
    if (!reader.has(directory + 2, std::uint64_t{entries} * kEntryBytes)) return 1;
    for (std::uint16_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + std::size_t{i} * kEntryBytes;
        if (reader.u16(entry) != kOrientationTag) continue;
        // One SHORT, stored in the first two bytes of the value field.
        if (reader.u16(entry + 2) != kShortType || reader.u32(entry + 4) != 1) return 1;
        // Read as 16 bits because a big-endian 6 is stored as 00 06 00 00, which u32 would turn
        // into 0x60000.
        return normalisedOrientation(reader.u16(entry + 8));
    }
    return 1;
}

}  // namespace imageio
