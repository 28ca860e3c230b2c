// Picture formats known by their signatures but not decoded, so that a user is told
// "unsupported format (GIF)" rather than "not a picture".

#include "platform/imageio/ImageHeader_p.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace imageio {
namespace {

struct Signature {
    std::string_view name;
    std::size_t offset;
    std::string_view bytes;
};

using namespace std::string_view_literals;

// ISO base media files ("ftyp" box) are told apart by their major brand below.
constexpr std::array kSignatures{
    Signature{"GIF", 0, "GIF87a"sv},
    Signature{"GIF", 0, "GIF89a"sv},
    Signature{"JPEG 2000", 0, "\x00\x00\x00\x0cjP  \x0d\x0a\x87\x0a"sv},
    Signature{"JPEG 2000", 0, "\xff\x4f\xff\x51"sv},
    Signature{"JPEG XL", 0, "\x00\x00\x00\x0cJXL \x0d\x0a\x87\x0a"sv},
    Signature{"JPEG XL", 0, "\xff\x0a"sv},
    Signature{"Photoshop", 0, "8BPS"sv},
    Signature{"PDF", 0, "%PDF-"sv},
    Signature{"QOI", 0, "qoif"sv},
    Signature{"OpenEXR", 0, "\x76\x2f\x31\x01"sv},
    Signature{"ICO", 0, "\x00\x00\x01\x00"sv},
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kBrands{{
    {"heic", "HEIF"}, {"heix", "HEIF"}, {"hevc", "HEIF"}, {"mif1", "HEIF"}, {"msf1", "HEIF"},
    {"avif", "AVIF"}, {"avis", "AVIF"},
}};

bool holds(Bytes data, std::size_t offset, std::string_view bytes)
{
    return data.size() >= offset + bytes.size() && std::memcmp(data.data() + offset, bytes.data(), bytes.size()) == 0;
}

// "BM", then a header whose reserved bytes are zero: two letters alone start much text.
bool isBMP(Bytes data)
{
    return holds(data, 0, "BM") && data.size() >= 14 &&
           std::all_of(data.begin() + 6, data.begin() + 10, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::string_view unsupportedFormatName(Bytes data)
{
    for (const Signature& signature : kSignatures)
        if (holds(data, signature.offset, signature.bytes)) return signature.name;
    if (isBMP(data)) return "BMP";
    if (holds(data, 4, "ftyp") && data.size() >= 12) {
        const std::string_view brand(reinterpret_cast<const char*>(data.data() + 8), 4);
        for (const auto& [code, name] : kBrands)
            if (brand == code) return name;
    }
    return {};
}

}  // namespace imageio
