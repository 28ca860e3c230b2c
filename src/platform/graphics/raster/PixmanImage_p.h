#pragma once
// An owning handle of a pixman image, and views of caller-owned pixel memory.

#include "platform/graphics/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct PixmanImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageUnref>;

// pixman never writes to a source image, so read-only pixels may be handed to it.
inline PixmanImage pixmanView(pixman_format_code_t format, std::int64_t width, std::int64_t height,
                              const void* bits, std::int64_t stride)
{
    return PixmanImage(pixman_image_create_bits(format, static_cast<int>(width), static_cast<int>(height),
                                                static_cast<std::uint32_t*>(const_cast<void*>(bits)),
                                                static_cast<int>(stride)));
}

// pixman needs rows of whole 32-bit words, also for one-byte masks.
inline std::int64_t maskStride(std::int64_t width)
{
    return (width + 3) & ~std::int64_t(3);
}
