/*
 * Walks a PNG's chunks in file order to recover an embedded colour profile and to note an sRGB
 * chunk. The walk bounds each chunk's length first, since the CRC check and the profile parsing
 * index by it without testing it against the file. A malformed length ends the walk but keeps what
 * was found before it.
 */
#include "platform/imageio/PNGProfileChunk_p.h"

#include "platform/imageio/ColourProfile_p.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace imageio {
namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkFrameBytes = 12;  // length, type, CRC
constexpr std::uint32_t kMaxChunkLength = 0x7fffffff;
constexpr std::size_t kMaxProfileNameBytes = 79;
constexpr std::size_t kInflateBlock = 16 * 1024;

std::uint32_t bigEndian32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, as a promoted int could overflow at 24 bits; 00 00 01
    // 02 gives 258.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Good for one stream, as nothing resets the state between calls.
class Inflater {
public:
    Inflater() { ready_ = inflateInit(&stream_) == Z_OK; }
    ~Inflater()
    {
        if (ready_) inflateEnd(&stream_);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The whole stream's output; empty when it is damaged, cut short or larger than `limit`.
    std::vector<std::uint8_t> inflated(std::span<const std::uint8_t> in, std::size_t limit)
    {
        std::vector<std::uint8_t> out;
        if (!ready_) return out;
        stream_.next_in = const_cast<Bytef*>(in.data());  // zlib reads through a non-const pointer
        stream_.avail_in = static_cast<uInt>(in.size());
        std::uint8_t block[kInflateBlock];
        int status = Z_OK;
        while (status == Z_OK) {
            stream_.next_out = block;
            stream_.avail_out = sizeof block;
            status = inflate(&stream_, Z_NO_FLUSH);
            const std::size_t made = sizeof block - stream_.avail_out;
            // `out` never exceeds `limit`, so the subtraction cannot wrap.
            if (made > limit - out.size()) return {};
            out.insert(out.end(), block, block + made);
        }
        // Cut-short input ends the loop with Z_BUF_ERROR, and its partial output is dropped.
        if (status != Z_STREAM_END) out.clear();
        return out;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

// iCCP: a name of 1 to 79 bytes and its terminating zero, the compression method (0,
// deflate), then the zlib stream.
std::vector<std::uint8_t> profileOf(std::span<const std::uint8_t> data)
{
    const auto end = data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), kMaxProfileNameBytes + 1));
    const auto zero = std::find(data.begin(), end, std::uint8_t{0});
    if (zero == end || zero == data.begin()) return {};
    // With a three-byte name the zero is at 3, the method at 4 and the stream at 5.
    const std::size_t method = static_cast<std::size_t>(zero - data.begin()) + 1;
    if (method >= data.size() || data[method] != 0) return {};
    return Inflater().inflated(data.subspan(method + 1), kMaxColourProfileBytes);
}

bool isIntact(const std::uint8_t* type, std::uint32_t length)
{
    // The CRC covers type and data but not the length field, hence the 4 extra bytes.
    const uLong crc = crc32(crc32(0, nullptr, 0), type, length + 4);
    return crc == bigEndian32(type + 4 + length);
}

}  // namespace

PNGProfileChunk readPNGProfileChunk(std::span<const std::uint8_t> file)
{
    PNGProfileChunk found;
    bool profileSeen = false;
    std::size_t at = kSignatureBytes;
    while (at <= file.size() && file.size() - at >= kChunkFrameBytes) {
        const std::uint32_t length = bigEndian32(file.data() + at);
        // The loop condition leaves at least 12 bytes here, so the subtraction cannot wrap.
        if (length > kMaxChunkLength || length > file.size() - at - kChunkFrameBytes) break;
        const std::uint8_t* type = file.data() + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
        // Only the first iCCP counts, as for libpng.
        if (std::memcmp(type, "iCCP", 4) == 0 && !profileSeen) {
            // Set before the CRC check, so a damaged first iCCP still rules out later ones.
            profileSeen = true;
            if (isIntact(type, length)) found.profile = profileOf({type + 4, length});
        } else if (std::memcmp(type, "sRGB", 4) == 0 && isIntact(type, length)) {
            found.sRGBChunk = true;
        }
        // A 13-byte chunk at 8 puts the next at 33.
        at += kChunkFrameBytes + length;
    }
    return found;
}

}  // namespace imageio
