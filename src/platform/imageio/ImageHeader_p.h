#pragma once
// The header readers behind CGImageHeaderRead: what each format stores, read with its
// own library, before any limit is applied (the verdict applies the decoders').

#include "platform/imageio/CGImageHeader.h"
#include "platform/imageio/DecodeSupport_p.h"

#include <string>

#include <string_view>

namespace imageio {

struct StoredHeader {
    std::uint64_t width = 0;   // as stored, before any orientation
    std::uint64_t height = 0;
    bool hasAlpha = false;
    double dpiWidth = 0;  // 0 where the header gives no absolute resolution
    double dpiHeight = 0;
    CGImageHeaderFields fields;
};

// The description of the ICC profile in `bytes`; empty when it has none or cannot be
// read.
std::string colourProfileDescription(Bytes bytes);

// False when the header cannot be read.
bool readStoredPNGHeader(Bytes data, StoredHeader* header);
bool readStoredJPEGHeader(Bytes data, StoredHeader* header);
bool readStoredTIFFHeader(Bytes data, StoredHeader* header);  // the first page
bool readStoredWebPHeader(Bytes data, StoredHeader* header);

// The name of a picture format known by its signature but not decoded ("GIF");
// empty for anything else.
std::string_view unsupportedFormatName(Bytes data);

}  // namespace imageio
