// The stored header of a WebP file: libwebp's feature probe reads the RIFF chunks
// that declare the canvas and its alpha, and no coded data.

#include "platform/imageio/ImageHeader_p.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <memory>

namespace imageio {
namespace {

struct DemuxDeleter {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// A profile is optional: when the demuxer rejects the data, as it does for a file cut short, or no
// ICCP chunk is found, the fields stay as they were and the header read still succeeds.
void readProfile(Bytes data, CGImageHeaderFields& fields)
{
    // Borrows the bytes without copying, so `data` must outlive the demuxer and the chunk
    // iterator.
    const WebPData webp{data.data(), data.size()};
    const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&webp));
    if (!demux || !(WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG)) return;
    WebPChunkIterator chunk;
    // Chunk numbers start at 1, since 0 would ask for the last one.
    if (!WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk)) return;
    fields.hasColourProfile = true;
    // The chunk's bytes are a view, so the description is made before the iterator is released.
    fields.profileDescription = colourProfileDescription(Bytes(chunk.chunk.bytes, chunk.chunk.size));
    WebPDemuxReleaseChunkIterator(&chunk);
}

}  // namespace

// Returns false before anything is written to `header`.
bool readStoredWebPHeader(Bytes data, StoredHeader* header)
{
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK || features.width <= 0 ||
        features.height <= 0)
        return false;
    header->width = static_cast<std::uint64_t>(features.width);
    header->height = static_cast<std::uint64_t>(features.height);
    header->hasAlpha = features.has_alpha != 0;
    CGImageHeaderFields& fields = header->fields;
    fields.bitsPerSample = 8;
    fields.samplesPerPixel = header->hasAlpha ? 4 : 3;
    fields.colourModel = header->hasAlpha ? "RGBA" : "RGB";
    // Format 0 is what libwebp reports for an animation, whose frames may differ in coding.
    fields.compression = features.format == 1 ? "lossy" : features.format == 2 ? "lossless" : "mixed";
    readProfile(data, fields);
    return true;
}

}  // namespace imageio
