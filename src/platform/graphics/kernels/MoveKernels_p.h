#pragma once
// Moving bytes towards the front of a buffer (the rows a crop keeps, moved up to the
// buffer's start) or into another, with Highway's runtime dispatch, beside memmove and
// memcpy as the references.

#include "platform/graphics/kernels/CompositeKernels_p.h"  // Stores

#include <cstddef>
#include <cstdint>

// memmove of `count` bytes to `dst` at or before `src` (the two may overlap). Streamed
// stores go around the cache from the first 64-byte boundary of `dst`: for rows that
// would not stay in it, no line is read before it is written. They must be followed by
// finishStreamedStores before other threads read the bytes.
void moveBytesForward(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, Stores stores);

// memcpy of `count` bytes between buffers that do not overlap, with the same stores.
void copyBytes(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, Stores stores);
