/*
 * Stores the decoded Trash pictures as a small text index plus one run of raw pixels, and reads
 * them back. Writing appends each picture to one buffer while noting its size and offset, then
 * saves the pixels and after them the index. Reading parses the index strictly and checks length
 * and checksum against the pixels before any image is built. A mismatch gives nullopt, so the
 * caller can turn to another source.
 */
#include "dock/DockIconCache.h"

#include "platform/graphics/CGPixelLimits.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

constexpr const char* kIndexMagic = "qv-dock-iconcache";
constexpr int kIndexVersion = 1;
constexpr std::size_t kMaxIndexBytes = std::size_t{64} * 1024;
// Eight pictures of 4096 x 4096 pixels at 4 bytes each: 536,870,912 bytes.
constexpr std::size_t kMaxPixelBytes =
    kDockTrashSlotCount * kDockIconCacheMaxSide * kDockIconCacheMaxSide * 4;

// 64-bit FNV-1a; the product wraps modulo 2^64, which is defined for unsigned types. It feeds both
// the folder names and the pixel checksum, so a change here moves every user's folder and makes
// existing caches unreadable.
std::uint64_t fnv1a(std::span<const std::uint8_t> bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// Width and height both 0 mark an empty slot.
struct IndexEntry {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t offset = 0;
};

struct Index {
    std::size_t pixelLength = 0;
    std::uint64_t checksum = 0;
    std::array<IndexEntry, kDockTrashSlotCount> entries;
};

std::optional<Index> parseIndex(const std::vector<std::uint8_t>& bytes)
{
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string magic, word;
    int version = 0;
    Index index;
    if (!(in >> magic >> version) || magic != kIndexMagic || version != kIndexVersion) return std::nullopt;
    // The checksum is hexadecimal; without std::dec after it, a later width of "10" would be read
    // as 16.
    if (!(in >> word >> index.pixelLength >> std::hex >> index.checksum >> std::dec) || word != "pixels")
        return std::nullopt;
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        IndexEntry& entry = index.entries[slot];
        if (!(in >> word >> entry.width >> entry.height >> entry.offset)) return std::nullopt;
        // Entries must come in slot order under the expected names, so an index for another set of
        // files is refused.
        if (word != kDockTrashFileNames[slot]) return std::nullopt;
        if ((entry.width == 0) != (entry.height == 0)) return std::nullopt;
        // Bounding the sides first keeps the product below at 67,108,864 or less, so it cannot
        // overflow.
        if (entry.width > kDockIconCacheMaxSide || entry.height > kDockIconCacheMaxSide) return std::nullopt;
        const std::size_t length = entry.width * entry.height * 4;
        // Written as a subtraction because offset + length could wrap. With a pixel length of 100,
        // offset 90 leaves 10 bytes, so a length of 16 is refused.
        if (entry.offset > index.pixelLength || length > index.pixelLength - entry.offset) return std::nullopt;
    }
    return index;
}

std::string formatIndex(const Index& index)
{
    std::string text;
    char line[160];
    (void)std::snprintf(line, sizeof line, "%s %d\npixels %zu %016" PRIx64 "\n", kIndexMagic, kIndexVersion,
                  index.pixelLength, index.checksum);
    text += line;
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        const IndexEntry& entry = index.entries[slot];
        (void)std::snprintf(line, sizeof line, "%.*s %zu %zu %zu\n",
                      static_cast<int>(kDockTrashFileNames[slot].size()), kDockTrashFileNames[slot].data(),
                      entry.width, entry.height, entry.offset);
        text += line;
    }
    return text;
}

}  // namespace

// Takes twelve characters of 5 bits each from the hash, lowest bits first: a value of 10 gives
// 'a'. The uid at the end keeps names distinct even if two hashes agree.
DockUserFolderName dockUserFolderName(uid_t uid)
{
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuv";
    std::uint8_t bytes[sizeof uid];
    std::memcpy(bytes, &uid, sizeof uid);
    std::uint64_t hash = fnv1a(bytes);
    std::string name;
    for (int i = 0; i < 12; ++i, hash >>= 5) name += kAlphabet[hash & 31];
    name += "_" + std::to_string(uid);
    return {name.substr(0, 2), name};
}

std::optional<FolderHandle> openDockUserFolder(const FolderHandle& varFolders, uid_t uid)
{
    const DockUserFolderName names = dockUserFolderName(uid);
    std::optional<FolderHandle> bucket = varFolders.openOrCreateChild(names.bucket, 0755);
    if (!bucket) return std::nullopt;
    std::optional<FolderHandle> user = bucket->openOrCreateChild(names.name, 0700);
    // The mode above applies only to a new folder, so one that already existed is checked here.
    // 0755 & 022 is 0 and passes; 0775 & 022 is 020 and is refused.
    if (!user || user->ownerID() != uid || (user->permissions() & 022) != 0) return std::nullopt;
    return user;
}

std::optional<DockTrashPictures> readDockIconCache(const FolderHandle& userFolder)
{
    const std::optional<FolderHandle> subfolder = userFolder.openChild(kDockIconCacheSubfolder);
    if (!subfolder) return std::nullopt;
    const auto indexBytes = userFolder.readFile(kDockIconCacheItemName, kMaxIndexBytes);
    const auto pixels = subfolder->readFile(kDockIconCacheItemName, kMaxPixelBytes);
    if (!indexBytes || !pixels) return std::nullopt;
    const std::optional<Index> index = parseIndex(*indexBytes);
    // parseIndex checked the offsets against the stated length only; this equality makes them
    // valid for the real buffer, which the iterator arithmetic below relies on.
    if (!index || index->pixelLength != pixels->size() || index->checksum != fnv1a(*pixels))
        return std::nullopt;

    DockTrashPictures pictures;
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        const IndexEntry& entry = index->entries[slot];
        if (entry.width == 0) continue;
        const auto begin = pixels->begin() + static_cast<std::ptrdiff_t>(entry.offset);
        std::vector<std::uint8_t> data(begin, begin + static_cast<std::ptrdiff_t>(entry.width * entry.height * 4));
        pictures.images[slot].reset(
            CGImageCreateWithPremultipliedARGB(entry.width, entry.height, std::move(data)));
    }
    return pictures;
}

bool writeDockIconCache(const FolderHandle& userFolder, const DockTrashPictures& pictures)
{
    const std::optional<FolderHandle> subfolder =
        userFolder.openOrCreateChild(kDockIconCacheSubfolder, 0700);
    if (!subfolder) return false;
    Index index;
    std::vector<std::uint8_t> pixels;
    for (std::size_t slot = 0; slot < kDockTrashSlotCount; ++slot) {
        CGImageRef image = pictures.images[slot].get();
        const std::size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
        // A skipped slot stays 0 0 0 in the index. An oversized side must not be written, since
        // parseIndex would then refuse all eight entries.
        if (!image || width > kDockIconCacheMaxSide || height > kDockIconCacheMaxSide) continue;
        const std::uint8_t* data = CGImageGetPremultipliedARGBData(image);
        // The offset is taken before the append: after a first picture of 256 x 256, the next
        // begins at 262,144.
        index.entries[slot] = {width, height, pixels.size()};
        pixels.insert(pixels.end(), data, data + width * height * 4);
    }
    index.pixelLength = pixels.size();
    index.checksum = fnv1a(pixels);
    // If the pixels cannot be written, && stops before the index, and the old pair stays in place.
    const std::string text = formatIndex(index);
    // Pixels first: a reader that meets the new pixels with the old index refuses the pair.
    return subfolder->writeFileAtomically(kDockIconCacheItemName, pixels) &&
           userFolder.writeFileAtomically(
               kDockIconCacheItemName,
               std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
