#include "platform/imageio/ColourProfile_p.h"

#include "platform/imageio/ImageHeader_p.h"

#include <cstring>
#include <string>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace imageio {
namespace {

void ignoreError(cmsContext, cmsUInt32Number, const char*) {}

// Colorants differ by more than this between sRGB profiles only when they mean other
// primaries (published sRGB profiles agree to about 0.0005 after D50 adaptation).
constexpr double kColorantTolerance = 0.002;
// Half a step of 8 bits: curves closer than that give the same 8-bit samples.
constexpr double kCurveTolerance = 0.5 / 255;
constexpr int kCurveProbes = 64;

double sRGBDecoded(double v)
{
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

bool curveIsSRGB(cmsHPROFILE profile, cmsTagSignature tag)
{
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag));
    if (!curve) return false;
    for (int i = 0; i <= kCurveProbes; ++i) {
        const double v = static_cast<double>(i) / kCurveProbes;
        if (std::abs(cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v)) - sRGBDecoded(v)) >
            kCurveTolerance)
            return false;
    }
    return true;
}

bool colorantIsSRGB(cmsHPROFILE profile, cmsHPROFILE reference, cmsTagSignature tag)
{
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag));
    const auto* expected = static_cast<const cmsCIEXYZ*>(cmsReadTag(reference, tag));
    return xyz && expected && std::abs(xyz->X - expected->X) <= kColorantTolerance &&
           std::abs(xyz->Y - expected->Y) <= kColorantTolerance && std::abs(xyz->Z - expected->Z) <= kColorantTolerance;
}

std::vector<std::uint8_t> savedProfile(cmsHPROFILE profile)
{
    std::vector<std::uint8_t> saved;
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size)) return saved;
    saved.resize(size);
    if (!cmsSaveProfileToMem(profile, saved.data(), &size)) saved.clear();
    return saved;
}

// The header's creation date: six big-endian 16-bit numbers at byte 24; 2000-01-01.
constexpr std::size_t kHeaderDateOffset = 24;
constexpr std::uint8_t kFixedDate[12] = {0x07, 0xD0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};

}  // namespace

bool hasColourLUTs(cmsHPROFILE profile)
{
    for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigDToB0Tag, cmsSigDToB1Tag,
                                cmsSigDToB2Tag})
        if (cmsIsTag(profile, tag)) return true;
    return false;
}

cmsContext colourContext()
{
    // Never destroyed: the cached transforms that belong to it live to the end.
    static const cmsContext context = [] {
        cmsContext created = cmsCreateContext(nullptr, nullptr);
        cmsSetLogErrorHandlerTHR(created, ignoreError);
        return created;
    }();
    return context;
}

ProfileHandle openColourProfile(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || bytes.size() > kMaxColourProfileBytes) return nullptr;
    return ProfileHandle(
        cmsOpenProfileFromMemTHR(colourContext(), bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

ProfileHandle newSRGBProfile()
{
    return ProfileHandle(cmsCreate_sRGBProfileTHR(colourContext()));
}

std::uint32_t colourSpaceSignature(cmsHPROFILE profile)
{
    return static_cast<std::uint32_t>(cmsGetColorSpace(profile));
}

std::uint32_t deviceClassSignature(cmsHPROFILE profile)
{
    return static_cast<std::uint32_t>(cmsGetDeviceClass(profile));
}

bool isSRGBEquivalent(cmsHPROFILE profile)
{
    if (hasColourLUTs(profile)) return false;
    const std::uint32_t space = colourSpaceSignature(profile);
    if (space == cmsSigGrayData) return curveIsSRGB(profile, cmsSigGrayTRCTag);
    if (space != cmsSigRgbData || !cmsIsMatrixShaper(profile)) return false;
    static const ProfileHandle reference = newSRGBProfile();
    for (cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag})
        if (!colorantIsSRGB(profile, reference.get(), tag)) return false;
    for (cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag})
        if (!curveIsSRGB(profile, tag)) return false;
    return true;
}

std::span<const std::uint8_t> sRGBProfileBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> first = savedProfile(newSRGBProfile().get());
        // lcms2 stamps the creation time; a fixed one keeps our files a function of
        // their pixels. The profile ID is computed over the stamped header.
        if (first.size() < kHeaderDateOffset + sizeof kFixedDate) return std::vector<std::uint8_t>{};
        std::copy(std::begin(kFixedDate), std::end(kFixedDate), first.begin() + kHeaderDateOffset);
        const ProfileHandle stamped = openColourProfile(first);
        if (!stamped || !cmsMD5computeID(stamped.get())) return std::vector<std::uint8_t>{};
        return savedProfile(stamped.get());
    }();
    return bytes;
}

}  // namespace imageio

namespace imageio {

std::string colourProfileDescription(Bytes bytes)
{
    const ProfileHandle profile = openColourProfile(bytes);
    if (!profile) return {};
    char text[256] = {};
    const cmsUInt32Number length =
        cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", text, sizeof text);
    if (length == 0) return {};
    std::string description(text, ::strnlen(text, sizeof text));
    // Control characters from a hostile profile would reach a terminal.
    for (char& c : description)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return description;
}

}  // namespace imageio
