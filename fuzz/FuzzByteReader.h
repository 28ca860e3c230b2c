#pragma once
// A fuzz input read a byte at a time. Past its end every byte reads 0, so that a cut
// input is still a whole run and every mutation of its length means something.

#include <cstdint>
#include <span>

namespace qvfuzz {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool empty() const { return bytes_.empty(); }
    std::uint8_t byte()
    {
        if (bytes_.empty()) return 0;
        const std::uint8_t b = bytes_[0];
        bytes_ = bytes_.subspan(1);
        return b;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace qvfuzz
