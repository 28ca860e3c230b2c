#include "platform/imageio/PNGChunkWriter_p.h"

#include <libdeflate.h>

#include <algorithm>

namespace imageio {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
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
    const std::size_t typeAt = out_.size();
    out_.insert(out_.end(), type, type + 4);
    out_.insert(out_.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    const std::uint32_t crc = libdeflate_crc32(0, out_.data() + typeAt, 4 + data.size());
    appendBigEndian(out_, crc);
}

std::uint8_t* PNGChunkWriter::beginChunk(const char (&type)[5], std::size_t capacity)
{
    openChunk_ = out_.size();
    out_.resize(openChunk_ + 8 + capacity);
    std::copy(type, type + 4, out_.begin() + static_cast<std::ptrdiff_t>(openChunk_ + 4));
    return out_.data() + openChunk_ + 8;
}

void PNGChunkWriter::finishChunk(std::size_t used)
{
    out_.resize(openChunk_ + 8 + used);
    const std::uint32_t length = static_cast<std::uint32_t>(used);
    for (int i = 0; i < 4; ++i) out_[openChunk_ + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    appendBigEndian(out_, libdeflate_crc32(0, out_.data() + openChunk_ + 4, 4 + used));
}

void PNGChunkWriter::appendChunks(const char (&type)[5], std::span<const std::uint8_t> data, std::size_t maxChunk)
{
    maxChunk = std::clamp<std::size_t>(maxChunk, 1, kMaxChunkData);
    do {
        const std::size_t count = std::min(maxChunk, data.size());
        appendChunk(type, data.first(count));
        data = data.subspan(count);
    } while (!data.empty());
}

}  // namespace imageio
