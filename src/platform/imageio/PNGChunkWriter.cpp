/*
 * Builds a PNG stream at the end of a byte vector: the constructor puts down the signature, and
 * each chunk then goes through appendChunk, which appendChunks calls once per piece of longer
 * data.
 */
#include "platform/imageio/PNGChunkWriter_p.h"

#include <libdeflate.h>

#include <algorithm>

namespace imageio {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // Shifts give the same bytes on any host: 258 becomes 0, 0, 1, 2.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

PNGChunkWriter::PNGChunkWriter(std::vector<std::uint8_t>& out) : out_(out)
{
    out_.insert(out_.end(), kSignature, kSignature + sizeof kSignature);
}

void PNGChunkWriter::appendChunk(const char (&type)[5], std::span<const std::uint8_t> data)
{
    appendBigEndian(out_, static_cast<std::uint32_t>(data.size()));
    // An offset, not a pointer, since the inserts below may reallocate the vector.
    const std::size_t typeAt = out_.size();
    out_.insert(out_.end(), type, type + 4);
    out_.insert(out_.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    const std::uint32_t crc = libdeflate_crc32(0, out_.data() + typeAt, 4 + data.size());
    appendBigEndian(out_, crc);
}

void PNGChunkWriter::reserve(std::size_t dataBytes, std::size_t chunks)
{
    // Each chunk adds 12 bytes: length, type and CRC of 4 each.
    out_.reserve(out_.size() + dataBytes + 12 * chunks);
}

void PNGChunkWriter::appendChunks(const char (&type)[5], std::span<const std::uint8_t> data, std::size_t maxChunk)
{
    // At least 1, because pieces of 0 bytes would never use up the data.
    maxChunk = std::clamp<std::size_t>(maxChunk, 1, kMaxChunkData);
    // The body runs once even for empty data, giving one empty chunk; 10 bytes with maxChunk 4
    // give 4, 4 and 2.
    do {
        const std::size_t count = std::min(maxChunk, data.size());
        appendChunk(type, data.first(count));
        data = data.subspan(count);
    } while (!data.empty());
}

}  // namespace imageio
