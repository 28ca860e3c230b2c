/*
 * Turns descriptions of pictures into the bytes of PNG, JPEG, TIFF and WebP files. The library
 * writers set up an encoder, apply the optional fields that are filled in, feed the samples row by
 * row or whole, and return a byte vector; TIFF alone takes a detour through a temporary file. PNG
 * and TIFF samples start as one unsigned number each and share packRow(). withICCPChunk() and
 * writeRawTIFF() lay out bytes by hand, so they can produce files whose contents the libraries
 * have not checked. rawTIFFTailOffset() must follow the same layout as writeRawTIFF().
 */
#include "platform/imageio/FixtureWriters.h"

#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace imageiotest {
namespace {

int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    // Grey and palette pictures both store one sample per pixel.
    default: return 1;
    }
}

// Samples of one row at `depth` bits, packed as PNG and TIFF both store them:
// most significant bits first, 16-bit values big-endian.
std::vector<std::uint8_t> packRow(const unsigned* samples, std::size_t count, int depth)
{
    // Rounds up to whole bytes: three 4-bit samples are 12 bits and take 2 bytes. The row starts
    // zeroed, which the OR below relies on, and unused bits at its end stay 0.
    std::vector<std::uint8_t> row((count * depth + 7) / 8);
    for (std::size_t i = 0; i < count; ++i) {
        if (depth == 16) {
            row[i * 2] = static_cast<std::uint8_t>(samples[i] >> 8);
            row[i * 2 + 1] = static_cast<std::uint8_t>(samples[i]);
        } else if (depth == 8) {
            row[i] = static_cast<std::uint8_t>(samples[i]);
        } else {
            const std::size_t bit = i * depth;
            // At depth 2 the second sample starts at bit 2 and shifts by 8 - 2 - 2 = 4, so a value
            // of 3 sets 0x30. A sample must fit its depth, or its upper bits would spill into the
            // neighbour before it.
            row[bit / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - depth - bit % 8));
        }
    }
    return row;
}

void appendPNG(png_structp png, png_bytep data, std::size_t count)
{
    // The pointer is the byte vector that writePNG() handed to png_set_write_fn; libpng calls this
    // for each piece of output.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

bool encodePNG(png_structp png, png_infop info, const PNGFixture& f, std::vector<std::vector<std::uint8_t>>& rows)
{
    // libpng reports errors by jumping to the point set here, so this comes before the calls that
    // can fail. writePNG() turns false into an exception.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(f.width), static_cast<png_uint_32>(f.height), f.bitDepth,
                 f.colorType, f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& c : f.palette) palette.push_back({c[0], c[1], c[2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()), nullptr);
    if (f.transparent) {
        // The fields are index, red, green, blue and grey. The first value serves as both red and
        // grey, so a grey fixture needs to fill in only that one.
        png_color_16 colour{0, (*f.transparent)[0], (*f.transparent)[1], (*f.transparent)[2], (*f.transparent)[0]};
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (f.pixelsPerMetre) png_set_pHYs(png, info, f.pixelsPerMetre, f.pixelsPerMetre, PNG_RESOLUTION_METER);
    // Makes libpng warn about recoverable faults rather than stop, and so has to precede the
    // profile and colour chunks below.
    png_set_benign_errors(png, 1);
    if (!f.iccProfile.empty())
        png_set_iCCP(png, info, "fixture", PNG_COMPRESSION_TYPE_BASE, f.iccProfile.data(),
                     static_cast<png_uint_32>(f.iccProfile.size()));
    if (f.sRGBChunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (f.gamma > 0) png_set_gAMA(png, info, f.gamma);
    if (f.chromaticities) {
        // The eight numbers are x and y of white, red, green and blue, in that order.
        const auto& xy = *f.chromaticities;
        png_set_cHRM(png, info, xy[0], xy[1], xy[2], xy[3], xy[4], xy[5], xy[6], xy[7]);
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    // libpng keeps these pointers and does not copy the rows, so both vectors must live until
    // png_write_png returns.
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

Bytes writePNG(const PNGFixture& f)
{
    const std::size_t rowSamples = f.width * channelsOf(f.colorType);
    std::vector<std::vector<std::uint8_t>> rows;
    // Rows follow one another without padding: a picture 3 pixels wide in RGB has 9 samples per
    // row, so row 1 starts at sample 9. The fixture must hold height times that many.
    for (std::size_t y = 0; y < f.height; ++y) rows.push_back(packRow(f.samples.data() + y * rowSamples, rowSamples, f.bitDepth));
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendPNG, nullptr);
    const bool ok = encodePNG(png, info, f, rows);
    // The structs are released before the result is looked at, so a refused fixture frees them
    // too.
    png_destroy_write_struct(&png, &info);
    if (!ok) throw std::runtime_error("libpng refused the fixture");
    return out;
}

Bytes withICCPChunk(const Bytes& png, const Bytes& profile)
{
    uLongf size = compressBound(static_cast<uLong>(profile.size()));
    Bytes compressed(size);
    compress(compressed.data(), &size, profile.data(), static_cast<uLong>(profile.size()));
    // compressBound gave only an upper limit; compress has replaced it with the real length.
    compressed.resize(size);
    // Four bytes kept free for the length, the chunk type, the profile name with its closing zero,
    // and compression method 0. The profile does not pass through png_set_iCCP, so libpng does not
    // judge it here.
    Bytes chunk = {0, 0, 0, 0, 'i', 'C', 'C', 'P', 'g', 'r', 'e', 'y', 0, 0};
    chunk.insert(chunk.end(), compressed.begin(), compressed.end());
    // The length counts the data alone, while the CRC covers type and data. With 100 compressed
    // bytes the chunk has 114 so far: the length is 106 and the CRC runs over 110.
    const auto length = static_cast<std::uint32_t>(chunk.size() - 8);
    const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, length + 4));
    for (int i = 0; i < 4; ++i) chunk[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
    // The IHDR chunk takes 4 + 4 + 13 + 4 = 25 bytes. The profile goes right behind it because
    // iCCP must precede the palette and the image data. The input must therefore hold at least
    // these 33 bytes.
    constexpr std::size_t kAfterHeader = 8 + 25;  // signature, IHDR
    Bytes out(png.begin(), png.begin() + kAfterHeader);
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.insert(out.end(), png.begin() + kAfterHeader, png.end());
    return out;
}

Bytes writeJPEG(const JPEGFixture& f)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(f.width);
    cinfo.image_height = static_cast<JDIMENSION>(f.height);
    cinfo.in_color_space = static_cast<J_COLOR_SPACE>(f.colourSpace);
    cinfo.input_components = f.colourSpace == JCS_GRAYSCALE ? 1 : f.colourSpace == JCS_CMYK ? 4 : 3;
    // Needs the input colour space set above, and resets the other parameters, so the fixture's
    // own settings have to come after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    // Full resolution for each component: libjpeg would otherwise halve the chroma of colour
    // pictures in both directions and blur edges between colours.
    for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    // The defaults switch this marker on for CMYK, so the fixture's choice is set either way.
    if (f.colourSpace == JCS_CMYK) cinfo.write_Adobe_marker = f.adobeMarker;
    if (f.progressive) jpeg_simple_progression(&cinfo);
    // Unit 0 leaves libjpeg's own density values in place.
    if (f.densityUnit) {
        cinfo.density_unit = static_cast<UINT8>(f.densityUnit);
        cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(f.density);
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers are accepted only between the start of compression and the first row. The EXIF
    // data has to fit one segment, whereas jpeg_write_icc_profile splits a long profile over
    // several.
    if (!f.app1.empty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, f.app1.data(), static_cast<unsigned>(f.app1.size()));
    if (!f.iccProfile.empty())
        jpeg_write_icc_profile(&cinfo, f.iccProfile.data(), static_cast<unsigned>(f.iccProfile.size()));
    const std::size_t rowBytes = f.width * cinfo.input_components;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes a non-const row but only reads it. Each write advances next_scanline,
        // which is what ends the loop.
        JSAMPROW row = const_cast<JSAMPLE*>(f.samples.data() + cinfo.next_scanline * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer's address and size are final only after jpeg_finish_compress. jpeg_mem_dest
    // allocated it with malloc and jpeg_destroy_compress does not release it, hence the copy and
    // the free.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes greyJPEGWithDensity(int unit, int density)
{
    JPEGFixture f;
    f.width = 24;
    f.height = 8;
    f.colourSpace = JCS_GRAYSCALE;
    // One flat grey over three 8 × 8 blocks; calls differ only in their density fields.
    f.samples.assign(24 * 8, 50);
    f.densityUnit = unit;
    f.density = density;
    return writeJPEG(f);
}

namespace {

void writeTIFFPage(TIFF* tiff, const TIFFPageFixture& p)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, p.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, p.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, p.photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, p.compression);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, p.separatePlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (!p.extraSamples.empty())
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(p.extraSamples.size()), p.extraSamples.data());
    if (!p.colormap.empty()) {
        // The colormap holds all reds, then all greens, then all blues. libtiff reads
        // 2^bitsPerSample entries of each, so a 4-bit page needs 48 values and n is 16.
        const std::size_t n = p.colormap.size() / 3;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, p.colormap.data(), p.colormap.data() + n, p.colormap.data() + 2 * n);
    }
    // A missing tag means orientation 1, so the default writes none.
    if (p.orientation != 1) TIFFSetField(tiff, TIFFTAG_ORIENTATION, p.orientation);
    if (!p.iccProfile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(p.iccProfile.size()), p.iccProfile.data());
    if (p.whitePoint) TIFFSetField(tiff, TIFFTAG_WHITEPOINT, p.whitePoint->data());
    if (p.xResolution > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, p.xResolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, p.yResolution);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, p.resolutionUnit);
    }
    const std::size_t spp = p.samplesPerPixel;
    // Samples of one plane (or all, interleaved) in the file's native byte order.
    auto planeRow = [&](std::uint32_t y, int plane, std::uint32_t x0, std::uint32_t columns) {
        // A plane of -1 takes all samples interleaved, otherwise only the one with that index.
        // Places beyond the page become 0, which fills up a tile. In an RGB page 3 wide, sample 1
        // of pixel (2, 1) is number (1 * 3 + 2) * 3 + 1 = 16.
        std::vector<unsigned> samples;
        for (std::uint32_t x = x0; x < x0 + columns; ++x)
            for (std::size_t s = 0; s < spp; ++s)
                if (plane < 0 || static_cast<int>(s) == plane)
                    samples.push_back(x < p.width && y < p.height ? p.samples[(y * p.width + x) * spp + s] : 0);
        if (p.bitsPerSample != 16) return packRow(samples.data(), samples.size(), p.bitsPerSample);
        // libtiff expects 16-bit samples in the machine's own byte order, so packRow(), which puts
        // the high byte first, does not serve here.
        std::vector<std::uint8_t> row(samples.size() * 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto v = static_cast<std::uint16_t>(samples[i]);
            std::memcpy(row.data() + i * 2, &v, 2);
        }
        return row;
    };
    if (p.tiled) {
        // TIFF tile sides are multiples of 16. Just the tile at the origin is written, with
        // interleaved samples, so a tiled page has to fit in 16 × 16.
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16u);
        std::vector<std::uint8_t> tile;
        for (std::uint32_t y = 0; y < 16; ++y) {
            const auto row = planeRow(y, -1, 0, 16);
            tile.insert(tile.end(), row.begin(), row.end());
        }
        TIFFWriteTile(tiff, tile.data(), 0, 0, 0, 0);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1u);
        const int planes = p.separatePlanes ? static_cast<int>(spp) : 1;
        // Separate planes are stored one after another, each with all its rows; an interleaved
        // page makes a single pass as plane 0.
        for (int plane = 0; plane < planes; ++plane)
            for (std::uint32_t y = 0; y < p.height; ++y) {
                auto row = planeRow(y, p.separatePlanes ? plane : -1, 0, p.width);
                TIFFWriteScanline(tiff, row.data(), y, static_cast<std::uint16_t>(plane));
            }
    }
    // Finishes this page and starts an empty directory, so the next page inherits none of its
    // fields.
    TIFFWriteDirectory(tiff);
}

}  // namespace

Bytes writeTIFF(const std::vector<TIFFPageFixture>& pages)
{
    std::string path = (std::filesystem::temp_directory_path() / "imageio-fixture-XXXXXX").string();
    // mkstemp creates the file and replaces the X's in path itself. The descriptor is closed at
    // once because libtiff opens the file by name.
    const int fd = mkstemp(path.data());
    if (fd < 0) throw std::runtime_error("no temporary file");
    close(fd);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    for (const TIFFPageFixture& page : pages) writeTIFFPage(tiff, page);
    // Closing writes out what libtiff still holds, so it must come before the file is read back.
    TIFFClose(tiff);
    std::ifstream in(path, std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return out;
}

Bytes writeWebP(const Picture& straight, bool lossless, float quality)
{
    std::vector<std::uint8_t> rgba;
    // The pixels are passed on as red, green, blue, alpha, unlike the decoded pictures, whose
    // alpha comes first.
    for (const Pixel& p : straight.pixels) rgba.insert(rgba.end(), p.begin(), p.end());
    std::uint8_t* output = nullptr;
    const int w = static_cast<int>(straight.width), h = static_cast<int>(straight.height);
    const std::size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &output)
                                      : WebPEncodeRGBA(rgba.data(), w, h, w * 4, quality, &output);
    // On failure the size is 0 and the copy is empty; the check waits until the encoder's buffer
    // is released. Quality matters only to the lossy call.
    Bytes out(output, output + size);
    WebPFree(output);
    if (size == 0) throw std::runtime_error("libwebp refused the fixture");
    return out;
}

namespace {

std::size_t rawValueBytes(const RawTIFFEntry& e)
{
    return e.values.size() * (e.type == TIFF_SHORT ? 2 : 4);
}

void putLittle(Bytes& out, std::uint32_t value, std::size_t bytes)
{
    // Lowest byte first: 0x0112 in 2 bytes becomes 12 01. Higher bytes that do not fit are
    // dropped.
    for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::size_t rawTIFFTailOffset(const std::vector<RawTIFFEntry>& entries)
{
    // Header, entry count, 12 bytes per entry and the link to the next directory, then the values
    // too long for their entries. Nine entries, two of them with two LONGs, give 8 + 2 + 108 + 4 +
    // 16 = 138. Only the number and type of values matter, so callers may ask with placeholder
    // offsets.
    std::size_t offset = 8 + 2 + entries.size() * 12 + 4;
    for (const RawTIFFEntry& e : entries)
        if (rawValueBytes(e) > 4) offset += rawValueBytes(e);
    return offset;
}

Bytes writeRawTIFF(const std::vector<RawTIFFEntry>& entries, const Bytes& tail)
{
    // Little-endian mark, the number 42 and the first directory's offset, 8. Entries are then
    // written in the order given, and their offsets and counts are not compared with the tail.
    Bytes out{'I', 'I', 42, 0, 8, 0, 0, 0};
    putLittle(out, static_cast<std::uint32_t>(entries.size()), 2);
    Bytes outside;
    const std::size_t outsideStart = 8 + 2 + entries.size() * 12 + 4;
    for (const RawTIFFEntry& e : entries) {
        putLittle(out, e.tag, 2);
        putLittle(out, e.type, 2);
        putLittle(out, static_cast<std::uint32_t>(e.values.size()), 4);
        Bytes values;
        for (std::uint32_t v : e.values) putLittle(values, v, e.type == TIFF_SHORT ? 2 : 4);
        // Up to 4 bytes sit in the entry itself, padded with zeros behind; two SHORTs fit, three
        // do not. Longer values leave their file offset there instead. As values take 2 or 4
        // bytes, these offsets stay even, as TIFF requires.
        if (values.size() <= 4) {
            values.resize(4, 0);
            out.insert(out.end(), values.begin(), values.end());
        } else {
            putLittle(out, static_cast<std::uint32_t>(outsideStart + outside.size()), 4);
            outside.insert(outside.end(), values.begin(), values.end());
        }
    }
    putLittle(out, 0, 4);  // no next directory
    out.insert(out.end(), outside.begin(), outside.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

}  // namespace imageiotest
