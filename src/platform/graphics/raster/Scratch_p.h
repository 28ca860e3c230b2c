#pragma once
// Scratch memory for one drawing call, lent from a buffer the thread keeps: a small
// draw pays no allocation for it. A scratch asked for while the thread's buffer is lent
// out, or larger than is worth keeping, is allocated for the call alone.

#include <cstddef>
#include <cstdint>
#include <memory>

class Scratch {
public:
    // `bytes` bytes, each defined (zero when first allocated, else what a previous
    // call left there).
    explicit Scratch(std::size_t bytes);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::uint8_t* data() const { return data_; }

private:
    std::unique_ptr<std::uint8_t[]> own_;  // null while the thread's buffer is borrowed
    std::uint8_t* data_ = nullptr;
    bool borrowed_ = false;
};
