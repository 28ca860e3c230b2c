/*
 * Reports what an image file's header says and whether the decoder would accept it. The first row
 * of kFormats that recognises the data supplies two readers: one fills the report from the stored
 * header, then the decoder's own confirms it. A failed check returns early with what was learnt so
 * far.
 */
#include "platform/imageio/CGImageHeader.h"

#include "platform/imageio/ImageHeader_p.h"

namespace {

using namespace imageio;

struct Format {
    std::string_view name;
    bool (*recognise)(Bytes);
    bool (*readStored)(Bytes, StoredHeader*);
    // The decoder's own header read, with every limit it applies before decoding.
    bool (*readProperties)(Bytes, CGImageSourceProperties*);
};

// Fixes the page index at 0, which gives the TIFF reader the signature the table needs.
bool readFirstTIFFProperties(Bytes data, CGImageSourceProperties* properties)
{
    return readTIFFProperties(data, 0, properties);
}

constexpr Format kFormats[] = {
    {"PNG", isPNG, readStoredPNGHeader, readPNGProperties},
    {"JPEG", isJPEG, readStoredJPEGHeader, readJPEGProperties},
    {"TIFF", isTIFF, readStoredTIFFHeader, readFirstTIFFProperties},
    {"WebP", isWebP, readStoredWebPHeader, readWebPProperties},
};

// What the stored header says, before any limit: a picture refused as too large or
// as damaged past its header still reports it.
void takeStored(const Format& format, Bytes data, const StoredHeader& stored, CGImageHeader& header)
{
    header.headerRead = true;
    header.pixelWidth = static_cast<std::size_t>(stored.width);
    header.pixelHeight = static_cast<std::size_t>(stored.height);
    header.dpiWidth = dotsPerInchOrDefault(stored.dpiWidth);
    header.dpiHeight = dotsPerInchOrDefault(stored.dpiHeight);
    header.hasAlpha = stored.hasAlpha;
    header.fields = stored.fields;
    // Comparing the function pointer picks out the TIFF row.
    header.pageCount = format.recognise == isTIFF ? countTIFFPages(data) : 1;
}

CGImageHeader verdict(const Format& format, Bytes data)
{
    CGImageHeader header;
    header.formatName = format.name;
    // Stands for both failed reads below; only the later one has passed takeStored, which sets
    // headerRead.
    header.status = CGImageHeaderStatus::damaged;
    StoredHeader stored;
    if (!format.readStored(data, &stored) || stored.width == 0 || stored.height == 0) return header;
    takeStored(format, data, stored, header);
    // Checked before readProperties, which applies limits too and whose refusal would be reported
    // as damaged.
    if (!decodedSizeIsAcceptable(stored.width, stored.height)) {
        header.status = CGImageHeaderStatus::tooLarge;
        return header;
    }
    CGImageSourceProperties properties;
    if (!format.readProperties(data, &properties)) return header;
    header.status = CGImageHeaderStatus::readable;
    // The decoder's size and resolution replace the stored ones; alpha, fields and page count stay
    // as takeStored set them.
    header.pixelWidth = properties.pixelWidth;
    header.pixelHeight = properties.pixelHeight;
    header.dpiWidth = properties.dpiWidth;
    header.dpiHeight = properties.dpiHeight;
    return header;
}

}  // namespace

CGImageHeader CGImageHeaderRead(std::span<const std::uint8_t> data)
{
    for (const Format& format : kFormats) {
        if (!format.recognise(data)) continue;
        // Tested after recognition, so that the refusal can name the format, but before any header
        // is read.
        if (static_cast<std::uint64_t>(data.size()) > kCGImageSourceMaxDataBytes) {
            CGImageHeader header;
            header.status = CGImageHeaderStatus::dataTooLarge;
            header.formatName = format.name;
            return header;
        }
        return verdict(format, data);
    }
    CGImageHeader header;
    header.formatName = unsupportedFormatName(data);
    // Without a name the status keeps its default.
    if (!header.formatName.empty()) header.status = CGImageHeaderStatus::unsupportedFormat;
    return header;
}
