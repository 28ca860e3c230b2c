/*
 * Builds ICC profiles in memory and measures colour differences in CIE L*a*b*. The lcms2 builders
 * finish in saved(), which turns a profile handle into bytes; systemProfile() reads its bytes from
 * disk instead. referenceLab() takes such bytes with device samples and carries them through sRGB
 * to L*a*b*, and labOfSRGB() sends decoded pixels along the same route. The two resulting lists
 * pair up by index in largestDeltaE76() and deltaE76Percentile(), so both must keep the order of
 * their pixels.
 */
#include "platform/imageio/ColourProfiles.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace imageiotest {
namespace {

// lcms2 handles are plain void pointers, so profiles and transforms need separate deleter types to
// reach the right release call. unique_ptr skips the deleter for null.
struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

Bytes saved(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // The call without a buffer only asks for the size; the second one fills the bytes. A builder
    // whose lcms2 call returned null also ends up here, and throws.
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size)) throw std::runtime_error("lcms2 cannot save");
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    return bytes;
}

const cmsCIExyY kD65{0.3127, 0.3290, 1.0};
const cmsCIExyYTRIPLE kP3Primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};

struct CurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveFree>;

Curve sRGBCurve()
{
    // Order is exponent, a, b, c, d: (a x + b)^2.4 from d upwards and c x below it. An input of
    // 0.5 gives (0.555 / 1.055)^2.4, about 0.214.
    const cmsFloat64Number parameters[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return Curve(cmsBuildParametricToneCurve(nullptr, 4, parameters));
}

Bytes p3WithCurve(cmsToneCurve* curve)
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    const Profile profile(cmsCreateRGBProfile(&kD65, &kP3Primaries, curves));
    return saved(profile.get());
}

// Ink model: each ink takes away its complement of light, black takes away all.
int sampleInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    // Yellow takes only nine tenths of the blue, so full yellow alone gives (1, 1, 0.1). Half
    // black over full cyan gives (0, 0.5, 0.5).
    const double rgb[3] = {(1 - c) * (1 - k), (1 - m) * (1 - k), (1 - 0.9 * y) * (1 - k)};
    // The cargo is lutProfile()'s sRGB to L*a*b* transform, which writes the node's three 16-bit
    // values straight into the table.
    cmsDoTransform(cargo, rgb, out, 1);
    return TRUE;
}

// A gentle twist of sRGB, so that the table is no identity.
int sampleTwist(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const double r = in[0] / 65535.0, g = in[1] / 65535.0, b = in[2] / 65535.0;
    // The weights of each channel add up to 1, so results stay within 0..1 and neutrals stay
    // neutral, while pure red becomes (0.9, 0, 0.2).
    const double rgb[3] = {0.9 * r + 0.1 * g, g, 0.8 * b + 0.2 * r};
    cmsDoTransform(cargo, rgb, out, 1);
    return TRUE;
}

Bytes lutProfile(cmsColorSpaceSignature space, cmsProfileClassSignature deviceClass, int gridPoints,
                 int channels, cmsSAMPLER16 sampler)
{
    const Profile sRGB(cmsCreate_sRGBProfile());
    const Profile lab(cmsCreateLab4Profile(nullptr));
    const Transform toLab(cmsCreateTransform(sRGB.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_16, INTENT_RELATIVE_COLORIMETRIC, 0));
    const Profile profile(cmsCreateProfilePlaceholder(nullptr));
    // The version has to be set before the tags are written, because lcms2 chooses the stored form
    // of a table by it: below version 4, AToB0 becomes a 16-bit LUT.
    cmsSetProfileVersion(profile.get(), 2.1);
    cmsSetDeviceClass(profile.get(), deviceClass);
    cmsSetColorSpace(profile.get(), space);
    cmsSetPCS(profile.get(), cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, static_cast<cmsUInt32Number>(channels), 3);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, static_cast<cmsUInt32Number>(gridPoints),
                                             static_cast<cmsUInt32Number>(channels), 3, nullptr);
    // Calls the sampler once for each grid node, with the node's device coordinates scaled to
    // 0..65535. Nine points for four inks make 9^4 = 6561 calls, so the cost grows steeply with
    // the channels.
    cmsStageSampleCLut16bit(table, sampler, toLab.get(), 0);
    // The pipeline owns the table from here on, so freeing the pipeline frees both. cmsWriteTag
    // stores a copy, which is why the pipeline can go before the profile is saved.
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsWriteTag(profile.get(), cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile.get(), cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    return saved(profile.get());
}

}  // namespace

Bytes systemProfile(const std::string& name)
{
    // A file that cannot be opened yields no characters and so empty bytes. Callers must test for
    // that before referenceLab(), where empty bytes select the L*a*b* profile.
    std::ifstream in("/usr/share/color/icc/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes displayP3Profile()
{
    // The temporary curve lives until the whole expression ends, by which time the profile has
    // been saved.
    return p3WithCurve(sRGBCurve().get());
}

Bytes largeDisplayP3Profile()
{
    const Curve reference = sRGBCurve();
    // 30000 entries of 2 bytes in three curves come to 180000 bytes, while one JPEG segment holds
    // less than 65536. The index is spread so that the last entry, 29999, lands exactly on 65535.
    std::vector<cmsUInt16Number> table(30000);  // lcms2 reads no longer curves
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = cmsEvalToneCurve16(reference.get(), static_cast<cmsUInt16Number>(i * 65535 / (table.size() - 1)));
    // Three separate curves: one shared curve would be stored once.
    const Curve red(cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(table.size()), table.data()));
    const Curve green(cmsDupToneCurve(red.get())), blue(cmsDupToneCurve(red.get()));
    cmsToneCurve* curves[3] = {red.get(), green.get(), blue.get()};
    const Profile profile(cmsCreateRGBProfile(&kD65, &kP3Primaries, curves));
    return saved(profile.get());
}

Bytes cmykProfile()
{
    return lutProfile(cmsSigCmykData, cmsSigOutputClass, 9, 4, sampleInks);
}

Bytes rgbLUTProfile(int gridPoints)
{
    return lutProfile(cmsSigRgbData, cmsSigInputClass, gridPoints, 3, sampleTwist);
}

Bytes dotGainGreyProfile()
{
    std::vector<cmsUInt16Number> table(256);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Half ink becomes 0.5 + 0.8 * 0.25 = 0.7, the 20% gain. The gain vanishes at no ink and
        // full ink, so the table runs from 0 (black) to 65535 (paper) and keeps rising in between.
        const double ink = 1 - i / 255.0, gained = ink + 0.8 * ink * (1 - ink);
        table[i] = static_cast<cmsUInt16Number>(std::lround((1 - gained) * 65535));
    }
    const Curve curve(cmsBuildTabulatedToneCurve16(nullptr, static_cast<cmsUInt32Number>(table.size()), table.data()));
    const Profile profile(cmsCreateGrayProfile(cmsD50_xyY(), curve.get()));
    // cmsCreateGrayProfile makes a display profile, so the class is changed before saving.
    cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
    Bytes bytes = saved(profile.get());
    constexpr std::size_t kIntentOffset = 64;
    const std::uint8_t intent[4] = {0x01, 0, 0, 0};
    // Overwrites bytes 64 to 67 of the saved header, the rendering intent. The ICC header is 128
    // bytes long, so the copy stays inside the profile.
    std::copy(std::begin(intent), std::end(intent), bytes.begin() + kIntentOffset);
    return bytes;
}

Bytes powerCurveProfile(double exponent)
{
    const Curve curve(cmsBuildGamma(nullptr, exponent));
    const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const Profile profile(cmsCreateRGBProfile(&kD65, &primaries, curves));
    return saved(profile.get());
}

std::vector<std::array<double, 3>> referenceLab(const Bytes& profile, cmsUInt32Number format,
                                                const std::vector<std::array<double, 4>>& device)
{
    const Profile source(profile.empty() ? cmsCreateLab4Profile(nullptr)
                                         : cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    const Profile sRGB(cmsCreate_sRGBProfile());
    const Profile lab(cmsCreateLab4Profile(nullptr));
    // The conversion goes through sRGB rather than directly to L*a*b*, so that the clipping below
    // happens where a decoder's sRGB output has its limits.
    const Transform convert(cmsCreateTransform(source.get(), format, sRGB.get(), TYPE_RGB_DBL, INTENT_PERCEPTUAL,
                                               cmsFLAGS_BLACKPOINTCOMPENSATION));
    const Transform toLab(cmsCreateTransform(sRGB.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0));
    if (!convert || !toLab) throw std::runtime_error("lcms2 cannot convert");
    std::vector<std::array<double, 3>> result;
    for (const auto& pixel : device) {
        double rgb[3];
        // The format decides how many of the four values are read: RGB ignores the last one, CMYK
        // uses them all.
        cmsDoTransform(convert.get(), pixel.data(), rgb, 1);
        // Floating-point output can leave 0..1 for colours outside sRGB; a red of 1.08 counts as
        // 1, as 8-bit pixels cannot hold more.
        for (double& c : rgb) c = std::clamp(c, 0.0, 1.0);
        cmsCIELab value;
        cmsDoTransform(toLab.get(), rgb, &value, 1);
        result.push_back({value.L, value.a, value.b});
    }
    return result;
}

std::vector<std::array<double, 3>> labOfSRGB(const Picture& argb)
{
    std::vector<std::array<double, 4>> device;
    // p[0] is alpha and is left out, so the colour samples are measured as they stand. The fourth
    // value is padding.
    for (const Pixel& p : argb.pixels) device.push_back({p[1] / 255.0, p[2] / 255.0, p[3] / 255.0, 0});
    const Profile sRGB(cmsCreate_sRGBProfile());
    Bytes bytes = saved(sRGB.get());
    return referenceLab(bytes, TYPE_RGB_DBL, device);
}

double largestDeltaE76(const std::vector<std::array<double, 3>>& a, const std::vector<std::array<double, 3>>& b,
                       std::size_t* worst)
{
    // Lists of unequal length give infinity, which no difference exceeds. In that case, and when
    // all pairs are equal, *worst is not written, so the caller must give it a value first. Two
    // empty lists give 0.
    double largest = a.size() == b.size() ? 0 : INFINITY;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const double d = std::hypot(a[i][0] - b[i][0], a[i][1] - b[i][1], a[i][2] - b[i][2]);
        if (d > largest) {
            largest = d;
            if (worst) *worst = i;
        }
    }
    return largest;
}

double deltaE76Percentile(const std::vector<std::array<double, 3>>& a, const std::vector<std::array<double, 3>>& b,
                          double fraction)
{
    if (a.size() != b.size() || a.empty()) return INFINITY;
    std::vector<double> differences;
    for (std::size_t i = 0; i < a.size(); ++i)
        differences.push_back(std::hypot(a[i][0] - b[i][0], a[i][1] - b[i][1], a[i][2] - b[i][2]));
    std::sort(differences.begin(), differences.end());
    // Nearest rank, counted from 1: a fraction of 0.75 over 10 pairs gives 7.5, rounded up to 8,
    // hence index 7. The clamp lets a fraction of 0 give the smallest difference.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(differences.size())));
    return differences[std::clamp<std::size_t>(rank, 1, differences.size()) - 1];
}

}  // namespace imageiotest
