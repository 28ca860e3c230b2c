#pragma once
// What every use of libjpeg here shares: errors that leave by longjmp and print
// nothing, and a memory source that fails at the end of the data.

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <span>

namespace imageio {

struct JPEGErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool inventedPixels;  // set by a decoder's own warning handler, if it has one
};

// The error manager for a codec object: errors jump to `errors.jump`, and no message is
// printed. The caller arms the jump with setjmp before the first libjpeg call.
jpeg_error_mgr* silentJPEGErrors(JPEGErrors& errors);

// Has `cinfo` read `data` from `source`, which the caller keeps. Reading past the end
// is an error, where jpeg_mem_src would invent an end marker.
void readJPEGFromMemory(j_decompress_ptr cinfo, jpeg_source_mgr& source, std::span<const std::uint8_t> data);

}  // namespace imageio
