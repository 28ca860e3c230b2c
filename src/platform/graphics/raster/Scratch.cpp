/*
 * The constructor marks the thread's one buffer as lent and the destructor clears the mark, so a
 * Scratch must be destroyed on the thread that made it.
 */
#include "platform/graphics/raster/Scratch_p.h"

namespace {
// A strip of a 4096-pixel-wide draw fits; more is not kept after the call.
constexpr std::size_t kKept = std::size_t(1) << 20;

struct ThreadBuffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t capacity = 0;
    bool lent = false;
};

ThreadBuffer& threadBuffer()
{
    thread_local ThreadBuffer buffer;
    return buffer;
}
}  // namespace

Scratch::Scratch(std::size_t bytes)
{
    ThreadBuffer& buffer = threadBuffer();
    if (buffer.lent || bytes > kKept) {
        own_ = std::make_unique<std::uint8_t[]>(bytes);
        data_ = own_.get();
        return;
    }
    // Growing drops the old contents, which nobody holds while the buffer is not lent.
    if (buffer.capacity < bytes) {
        buffer.bytes = std::make_unique<std::uint8_t[]>(bytes);
        buffer.capacity = bytes;
    }
    buffer.lent = borrowed_ = true;
    data_ = buffer.bytes.get();
}

Scratch::~Scratch()
{
    if (borrowed_) threadBuffer().lent = false;
}
