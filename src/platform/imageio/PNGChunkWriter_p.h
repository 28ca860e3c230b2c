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

    // Room for chunks carrying `dataBytes` in all, `chunks` of them, so that appending
    // them moves nothing.
    void reserve(std::size_t dataBytes, std::size_t chunks);

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace imageio
