/*
 * Lets libtiff use a span or a growing vector as its file, through callbacks that stand in for
 * reading, writing, seeking and closing. The structure given to the open call comes back to the
 * callbacks as their handle, so reads, writes and seeks share its position, and it must stay at
 * one address until the TIFF is closed. Input is also offered as a mapping, while output refuses
 * one and goes through the callbacks. Both directions open with the same options, which cap
 * allocations and silence messages.
 */
#include "platform/imageio/TIFFMemoryStream_p.h"

#include "platform/imageio/CGImageSource.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace imageio {
namespace {

// libtiff's own allocations (strip buffers, tag arrays) stay below this, so a header
// that declares huge strips fails inside libtiff instead of allocating.
constexpr tmsize_t kMaxTIFFAllocation = static_cast<tmsize_t>(kCGImageSourceMaxPixelBytes);

// Returning 1 tells libtiff the message is dealt with, so its global handlers, which print to
// stderr, are not called as well.
int swallowMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Owns the options for the length of one open call. libtiff copies what it needs while opening, so
// they can be freed as soon as the call returns. Copying is deleted because two owners would free
// the same pointer.
struct OpenOptions {
    OpenOptions() : options(TIFFOpenOptionsAlloc())
    {
        if (!options) return;
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTIFFAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options, swallowMessage, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options, swallowMessage, nullptr);
    }
    ~OpenOptions() { TIFFOpenOptionsFree(options); }
    OpenOptions(const OpenOptions&) = delete;
    OpenOptions& operator=(const OpenOptions&) = delete;
    TIFFOpenOptions* options;
};

// The offset is unsigned, so overflow is tested before adding: from base 100, an offset of
// UINT64_MAX - 50 is refused and the position stays put. Landing past the end is allowed; a read
// there gives nothing, and a write fills the gap first.
toff_t seekTo(std::uint64_t& position, std::uint64_t size, toff_t offset, int whence)
{
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = position;
    if (whence == SEEK_END) base = size;
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    position = base + offset;
    return position;
}

tmsize_t readInput(thandle_t handle, void* buffer, tmsize_t count)
{
    auto* input = static_cast<TIFFMemoryInput*>(handle);
    // The end of the data is a short read, not an error: with 10 bytes and the position at 8,
    // asking for 4 gives 2, and the next call gives 0.
    if (count <= 0 || input->position >= input->data.size()) return 0;
    const std::uint64_t n =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(count), input->data.size() - input->position);
    std::memcpy(buffer, input->data.data() + input->position, n);
    input->position += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t writeNothing(thandle_t, void*, tmsize_t) { return -1; }
toff_t seekInput(thandle_t handle, toff_t offset, int whence)
{
    auto* input = static_cast<TIFFMemoryInput*>(handle);
    return seekTo(input->position, input->data.size(), offset, whence);
}
toff_t inputSize(thandle_t handle) { return static_cast<TIFFMemoryInput*>(handle)->data.size(); }
int mapInput(thandle_t handle, void** base, toff_t* size)
{
    auto* input = static_cast<TIFFMemoryInput*>(handle);
    // libtiff only reads through a mapping opened for reading.
    *base = const_cast<std::uint8_t*>(input->data.data());
    *size = input->data.size();
    return 1;
}
void unmapNothing(thandle_t, void*, toff_t) {}
// The bytes belong to the caller, so closing leaves them alone.
int closeNothing(thandle_t) { return 0; }

// Writing a second page reads back the first one's link.
tmsize_t readOutput(thandle_t handle, void* buffer, tmsize_t count)
{
    auto* output = static_cast<TIFFMemoryOutput*>(handle);
    if (count <= 0 || output->position >= output->bytes.size()) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count),
                                                    output->bytes.size() - output->position);
    std::memcpy(buffer, output->bytes.data() + output->position, n);
    output->position += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t writeOutput(thandle_t handle, void* buffer, tmsize_t count)
{
    auto* output = static_cast<TIFFMemoryOutput*>(handle);
    if (count < 0) return -1;
    // With 10 bytes held and the position at 8, writing 5 makes end 13 and inside 2: two bytes are
    // overwritten and three appended. With the position at 12, inside is 0, and a gap of two zero
    // bytes comes before the appended data.
    const std::uint64_t end = output->position + static_cast<std::uint64_t>(count);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // What lands inside the file overwrites it; the rest is appended, so that new
    // bytes are written once, not cleared first.
    const std::uint64_t inside =
        std::min<std::uint64_t>(end, std::max<std::uint64_t>(output->position, output->bytes.size())) -
        output->position;
    // An exception must not travel through libtiff's C code, so running out of memory becomes a
    // failed write, with the position unmoved.
    try {
        if (output->position > output->bytes.size()) output->bytes.resize(output->position);
        if (inside > 0) std::memcpy(output->bytes.data() + output->position, bytes, static_cast<std::size_t>(inside));
        output->bytes.insert(output->bytes.end(), bytes + inside, bytes + count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    output->position = end;
    return count;
}
toff_t seekOutput(thandle_t handle, toff_t offset, int whence)
{
    auto* output = static_cast<TIFFMemoryOutput*>(handle);
    return seekTo(output->position, output->bytes.size(), offset, whence);
}
toff_t outputSize(thandle_t handle) { return static_cast<TIFFMemoryOutput*>(handle)->bytes.size(); }
// Growing the vector may move its bytes, which would leave a mapped pointer dangling; returning 0
// makes libtiff use the callbacks.
int mapNothing(thandle_t, void**, toff_t*) { return 0; }

}  // namespace

TIFFHandle openTIFFForReading(TIFFMemoryInput& input)
{
    OpenOptions options;
    if (!options.options) return nullptr;
    return TIFFHandle(TIFFClientOpenExt("memory", "r", &input, readInput, writeNothing, seekInput,
                                        closeNothing, inputSize, mapInput, unmapNothing,
                                        options.options));
}

TIFFHandle openTIFFForWriting(TIFFMemoryOutput& output)
{
    OpenOptions options;
    if (!options.options) return nullptr;
    return TIFFHandle(TIFFClientOpenExt("memory", "w", &output, readOutput, writeOutput,
                                        seekOutput, closeNothing, outputSize, mapNothing,
                                        unmapNothing, options.options));
}

}  // namespace imageio
