#pragma once
// The container of a PNG file: the signature, then chunks of length, type, data and
// CRC-32, appended to a byte vector the caller owns.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace imageio {

class PNGChunkWriter {
public:
    // The longest data a chunk may carry: the length field is 31 bits.
    static constexpr std::size_t kMaxChunkData = 0x7fffffff;

    // Writes the signature at the end of `out`, which must outlive the writer.
    explicit PNGChunkWriter(std::vector<std::uint8_t>& out);

    // `type` is four ASCII letters; `data` at most kMaxChunkData bytes.
    void appendChunk(const char (&type)[5], std::span<const std::uint8_t> data);
    // As many chunks of `type` as `data` needs, none longer than `maxChunk` bytes.
    void appendChunks(const char (&type)[5], std::span<const std::uint8_t> data, std::size_t maxChunk = kMaxChunkData);

    // A chunk whose data is written in place, so that a compressor can write straight
    // into the file: room for `capacity` bytes (at most kMaxChunkData), then
    // finishChunk with the number of bytes used. Nothing else may be appended between.
    std::uint8_t* beginChunk(const char (&type)[5], std::size_t capacity);
    void finishChunk(std::size_t used);

private:
    std::vector<std::uint8_t>& out_;
    std::size_t openChunk_ = 0;  // where the open chunk's length field is
};

}  // namespace imageio
