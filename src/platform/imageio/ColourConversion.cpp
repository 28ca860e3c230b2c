#include "platform/imageio/ColourConversion_p.h"

#include "platform/imageio/ColourProfile_p.h"
#include "platform/imageio/MatrixShaperKernel_p.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace imageio {

struct TransformDeleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};

// The inks of a CMYK pixel and the sRGB colour they make, in one word that threads
// read and write whole: ink bytes in the upper half, then a bit that marks the entry
// as filled, then R, G, B. All zero is an empty entry.
using InkCacheEntry = std::atomic<std::uint64_t>;
constexpr unsigned kInkCacheBits = 16;  // 512 KiB, for ~100,000 distinct inks of a photograph
constexpr std::uint64_t kInkCacheFilled = std::uint64_t{1} << 24;

struct ColourConversion::Parts {
    std::unique_ptr<void, TransformDeleter> transform;  // null for grey and matrix/shaper RGB
    std::unique_ptr<MatrixShaperTables> matrixShaper;
    std::unique_ptr<InkCacheEntry[]> inkCache;  // CMYK only
    // Lab pages of another white than D50: the white's XYZ and the Bradford matrix to D50.
    std::optional<std::pair<cmsCIEXYZ, std::array<double, 9>>> labAdaptation;
    std::array<std::array<std::uint8_t, 3>, 256> greyTable{};
    ColourModel model;
    PixelOrder order;
};

ColourConversion::ColourConversion(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ColourConversion::~ColourConversion() = default;

namespace {

// CMYK through lcms2's exact evaluation of the profile, each distinct ink computed once
// while it stays in the cache.
void convertInks(const ColourConversion::Parts& parts, const std::uint8_t* in, std::uint8_t* out, std::size_t count)
{
    const std::size_t alpha = parts.order == PixelOrder::RGBA ? 3 : 0, first = alpha == 0 ? 1 : 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t inks;
        std::memcpy(&inks, in + i * 4, 4);
        InkCacheEntry& entry = parts.inkCache[(inks * 0x9E3779B1u) >> (32 - kInkCacheBits)];
        std::uint64_t value = entry.load(std::memory_order_relaxed);
        if (value >> 32 != inks || !(value & kInkCacheFilled)) {
            std::uint8_t rgb[3];
            cmsDoTransform(parts.transform.get(), in + i * 4, rgb, 1);
            value = std::uint64_t{inks} << 32 | kInkCacheFilled | std::uint64_t{rgb[0]} << 16 |
                    std::uint64_t{rgb[1]} << 8 | rgb[2];
            entry.store(value, std::memory_order_relaxed);
        }
        std::uint8_t* pixel = out + i * 4;
        pixel[alpha] = 255;
        pixel[first] = static_cast<std::uint8_t>(value >> 16);
        pixel[first + 1] = static_cast<std::uint8_t>(value >> 8);
        pixel[first + 2] = static_cast<std::uint8_t>(value);
    }
}

// One 16-bit L*a*b* relative to `white` as the same colour relative to D50.
void adaptedToD50(const cmsCIEXYZ& white, const std::array<double, 9>& m, const std::uint16_t in[3],
                  std::uint16_t out[3])
{
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    cmsCIEXYZ xyz;
    cmsLab2XYZ(&white, &xyz, &lab);
    const cmsCIEXYZ d50{m[0] * xyz.X + m[1] * xyz.Y + m[2] * xyz.Z, m[3] * xyz.X + m[4] * xyz.Y + m[5] * xyz.Z,
                        m[6] * xyz.X + m[7] * xyz.Y + m[8] * xyz.Z};
    cmsXYZ2Lab(cmsD50_XYZ(), &lab, &d50);
    cmsFloat2LabEncoded(out, &lab);
}

}  // namespace

void ColourConversion::convert(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const
{
    const std::size_t alpha = parts_->order == PixelOrder::RGBA ? 3 : 0;
    if (parts_->model == ColourModel::Grey) {
        const std::size_t first = parts_->order == PixelOrder::RGBA ? 0 : 1;
        for (std::size_t i = 0; i < count; ++i) {
            const auto& rgb = parts_->greyTable[in[i * 4 + first]];
            out[i * 4 + alpha] = in[i * 4 + alpha];
            std::copy(rgb.begin(), rgb.end(), out + i * 4 + first);
        }
        return;
    }
    if (parts_->matrixShaper) {
        applyMatrixShaper(*parts_->matrixShaper, parts_->order == PixelOrder::ARGB, in, out, count);
        return;
    }
    if (parts_->inkCache) {
        convertInks(*parts_, in, out, count);
        return;
    }
    // lcms2 skips the output's alpha byte; a conversion in place therefore keeps it.
    if (in != out)
        for (std::size_t i = 0; i < count; ++i) out[i * 4 + alpha] = in[i * 4 + alpha];
    cmsDoTransform(parts_->transform.get(), in, out, static_cast<cmsUInt32Number>(count));
}

void ColourConversion::convertLab(const std::uint16_t* lab, std::uint8_t* out, std::size_t count) const
{
    if (!parts_->labAdaptation) {
        cmsDoTransform(parts_->transform.get(), lab, out, static_cast<cmsUInt32Number>(count));
        return;
    }
    const auto& [white, matrix] = *parts_->labAdaptation;
    constexpr std::size_t kBlock = 256;
    std::uint16_t adapted[kBlock * 3];
    for (std::size_t done = 0; done < count; done += kBlock) {
        const std::size_t block = std::min(kBlock, count - done);
        for (std::size_t i = 0; i < block; ++i) adaptedToD50(white, matrix, lab + (done + i) * 3, adapted + i * 3);
        cmsDoTransform(parts_->transform.get(), adapted, out + done * 4, static_cast<cmsUInt32Number>(block));
    }
}

namespace {

cmsUInt32Number inputFormat(ColourModel model, PixelOrder order)
{
    switch (model) {
    case ColourModel::RGB: return order == PixelOrder::ARGB ? TYPE_ARGB_8 : TYPE_RGBA_8;
    case ColourModel::Grey: return TYPE_GRAY_8;  // through a table of its own
    case ColourModel::CMYK: return TYPE_CMYK_8;
    case ColourModel::InvertedCMYK: return TYPE_CMYK_8_REV;
    case ColourModel::Lab: return TYPE_Lab_16;  // no alpha: lcms2 leaves the output's alone
    }
    return 0;
}

cmsColorSpaceSignature colourSpaceOf(ColourModel model)
{
    switch (model) {
    case ColourModel::RGB: return cmsSigRgbData;
    case ColourModel::Grey: return cmsSigGrayData;
    case ColourModel::CMYK:
    case ColourModel::InvertedCMYK: return cmsSigCmykData;
    case ColourModel::Lab: return cmsSigLabData;
    }
    return cmsSigRgbData;
}

bool describesPictures(cmsHPROFILE profile)
{
    // Device links and named colours describe no picture's samples; abstract profiles
    // are lcms2's own Lab ones.
    const std::uint32_t kind = deviceClassSignature(profile);
    return kind == cmsSigInputClass || kind == cmsSigDisplayClass || kind == cmsSigOutputClass ||
           kind == cmsSigColorSpaceClass || kind == cmsSigAbstractClass;
}

// Grey has 256 values: each is computed exactly once, by lcms2's unoptimised
// pipeline (its 8-bit grey tables are steps too coarse in the shadows).
ColourConversionRef newGreyConversion(cmsHPROFILE source, cmsHPROFILE sRGB, PixelOrder order)
{
    const std::unique_ptr<void, TransformDeleter> transform(
        cmsCreateTransformTHR(colourContext(), source, TYPE_GRAY_8, sRGB, TYPE_RGB_8, INTENT_PERCEPTUAL,
                              cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE));
    if (!transform) return nullptr;
    auto parts = std::make_unique<ColourConversion::Parts>();
    static_assert(sizeof parts->greyTable == 256 * 3, "lcms2 writes the table as packed R, G, B");
    std::uint8_t greys[256];
    for (int g = 0; g < 256; ++g) greys[g] = static_cast<std::uint8_t>(g);
    cmsDoTransform(transform.get(), greys, parts->greyTable.data(), 256);
    parts->model = ColourModel::Grey;
    parts->order = order;
    return std::make_shared<const ColourConversion>(std::move(parts));
}

using Matrix3 = std::array<double, 9>;

// The matrix whose columns are the profile's colorants (linear RGB -> PCS XYZ).
bool colorantMatrix(cmsHPROFILE profile, Matrix3* m)
{
    const cmsTagSignature tags[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (!xyz) return false;
        (*m)[c] = xyz->X;
        (*m)[3 + c] = xyz->Y;
        (*m)[6 + c] = xyz->Z;
    }
    return true;
}

bool inverted(const Matrix3& m, Matrix3* inverse)
{
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (!std::isfinite(det) || std::abs(det) < 1e-9) return false;
    *inverse = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    return true;
}

// lcms2's own decomposition of a matrix/shaper to matrix/shaper conversion (which is
// what it does at perceptual intent when the profile has no LUTs, and black-point
// compensation changes nothing when the source's black is zero), as tables for the
// vector loop: lcms2's optimised 8-bit path does the same arithmetic a pixel at a time.
std::unique_ptr<MatrixShaperTables> newMatrixShaperTables(cmsHPROFILE source, cmsHPROFILE sRGB)
{
    if (!cmsIsMatrixShaper(source) || hasColourLUTs(source)) return nullptr;
    cmsCIEXYZ black;
    if (!cmsDetectBlackPoint(&black, source, INTENT_PERCEPTUAL, 0) || black.Y > 1e-4) return nullptr;
    Matrix3 toXYZ, sRGBToXYZ, fromXYZ;
    if (!colorantMatrix(source, &toXYZ) || !colorantMatrix(sRGB, &sRGBToXYZ) || !inverted(sRGBToXYZ, &fromXYZ))
        return nullptr;
    float matrix[9];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += fromXYZ[row * 3 + k] * toXYZ[k * 3 + column];
            if (!std::isfinite(sum)) return nullptr;
            matrix[row * 3 + column] = static_cast<float>(sum);
        }
    std::uint16_t fixed[3][256];
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, curves[c]));
        if (!curve) return nullptr;
        for (int v = 0; v < 256; ++v) {
            const float linear = cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v / 255.0));
            if (!std::isfinite(linear)) return nullptr;
            fixed[c][v] = static_cast<std::uint16_t>(std::lround(std::clamp(linear, 0.0f, 1.0f) * 65535.0));
        }
    }
    auto tables = std::make_unique<MatrixShaperTables>();
    makeMatrixShaperTables(fixed, matrix, tables.get());
    return tables;
}

ColourConversionRef newConversion(cmsHPROFILE source, ColourModel model, PixelOrder order,
                                  cmsUInt32Number extraFlags = 0)
{
    if (!source || colourSpaceSignature(source) != colourSpaceOf(model) || !describesPictures(source)) return nullptr;
    const ProfileHandle sRGB = newSRGBProfile();
    if (!sRGB) return nullptr;
    if (model == ColourModel::Grey) return newGreyConversion(source, sRGB.get(), order);
    if (model == ColourModel::RGB)
        if (auto tables = newMatrixShaperTables(source, sRGB.get())) {
            auto parts = std::make_unique<ColourConversion::Parts>();
            parts->matrixShaper = std::move(tables);
            parts->model = model;
            parts->order = order;
            return std::make_shared<const ColourConversion>(std::move(parts));
        }
    cmsUInt32Number output = order == PixelOrder::ARGB ? TYPE_ARGB_8 : TYPE_RGBA_8;
    const bool cmyk = model == ColourModel::CMYK || model == ColourModel::InvertedCMYK;
    // Any table lcms2 precomputes over four inks cuts across the kinks of a profile's
    // ink limits (ΔE 8 and more beside them), so each distinct ink is evaluated through
    // the profile itself, one pixel at a time, and kept.
    if (cmyk) {
        output = TYPE_RGB_8;
        extraFlags |= cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE;
    }
    cmsHTRANSFORM transform = cmsCreateTransformTHR(colourContext(), source, inputFormat(model, order), sRGB.get(),
                                                    output, INTENT_PERCEPTUAL,
                                                    cmsFLAGS_BLACKPOINTCOMPENSATION | extraFlags);
    if (!transform) return nullptr;
    auto parts = std::make_unique<ColourConversion::Parts>();
    parts->transform.reset(transform);
    if (cmyk) parts->inkCache = std::make_unique<InkCacheEntry[]>(std::size_t{1} << kInkCacheBits);
    parts->model = model;
    parts->order = order;
    return std::make_shared<const ColourConversion>(std::move(parts));
}

// Recently used conversions, null ones included (an sRGB or a damaged profile is
// looked at once). Keyed by a hash of what the conversion was made from.
class ConversionCache {
public:
    static ConversionCache& shared()
    {
        static ConversionCache cache;
        return cache;
    }

    bool find(std::uint64_t key, ColourConversionRef* conversion)
    {
        const std::lock_guard lock(mutex_);
        for (const Entry& entry : entries_)
            if (entry.key == key) {
                *conversion = entry.conversion;
                return true;
            }
        return false;
    }

    void insert(std::uint64_t key, ColourConversionRef conversion)
    {
        const std::lock_guard lock(mutex_);
        for (const Entry& entry : entries_)
            if (entry.key == key) return;  // another thread made it meanwhile
        if (entries_.size() < kCapacity) {
            entries_.push_back({key, std::move(conversion)});
            return;
        }
        entries_[next_] = {key, std::move(conversion)};
        next_ = (next_ + 1) % kCapacity;
    }

private:
    // A transform costs tens of kilobytes (its precomputed tables; a CMYK one its half
    // megabyte of inks); a few dozen cover any session's pictures.
    static constexpr std::size_t kCapacity = 32;
    struct Entry {
        std::uint64_t key;
        ColourConversionRef conversion;
    };
    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

// FNV-1a over what a conversion is made from, its length included.
class KeyHash {
public:
    KeyHash(char kind, ColourModel model, PixelOrder order)
    {
        const std::uint8_t head[] = {static_cast<std::uint8_t>(kind), static_cast<std::uint8_t>(model),
                                     static_cast<std::uint8_t>(order)};
        add(head);
    }
    void add(std::span<const std::uint8_t> bytes)
    {
        for (std::uint8_t b : bytes) value_ = (value_ ^ b) * 0x100000001b3ULL;
        length_ += bytes.size();
    }
    std::uint64_t value() const { return (value_ ^ length_) * 0x100000001b3ULL; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
    std::uint64_t length_ = 0;
};

template <typename Make>
ColourConversionRef cachedConversion(std::uint64_t key, Make make)
{
    ColourConversionRef conversion;
    if (ConversionCache::shared().find(key, &conversion)) return conversion;
    conversion = make();
    ConversionCache::shared().insert(key, conversion);
    return conversion;
}

}  // namespace

ColourConversionRef colourConversionForICC(std::span<const std::uint8_t> profile, ColourModel model,
                                           PixelOrder order)
{
    if (profile.empty() || profile.size() > kMaxColourProfileBytes) return nullptr;
    const std::span<const std::uint8_t> ours = sRGBProfileBytes();
    if (std::equal(profile.begin(), profile.end(), ours.begin(), ours.end())) return nullptr;
    KeyHash key('I', model, order);
    key.add(profile);
    return cachedConversion(key.value(), [&] {
        const ProfileHandle source = openColourProfile(profile);
        if (!source || isSRGBEquivalent(source.get())) return ColourConversionRef{};
        return newConversion(source.get(), model, order);
    });
}

namespace {

// sRGB's white and primaries, which PNG readers assume when a file gives a gamma alone.
// The gamma itself is always the pure power curve gAMA defines, 1/2.2 included: only
// the sRGB chunk or a profile says "sRGB's curve".
constexpr std::array<double, 8> kSRGBChromaticities{0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
// Decoding exponents beyond these are no picture's and would only make flat colour.
constexpr double kMinExponent = 0.1, kMaxExponent = 10;

struct CurveFree {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using CurveHandle = std::unique_ptr<cmsToneCurve, CurveFree>;

CurveHandle newCurve(const std::optional<double>& gamma)
{
    if (gamma) return CurveHandle(cmsBuildGamma(colourContext(), 1 / *gamma));
    // IEC 61966-2-1 as lcms2's parametric curve of type 4.
    const cmsFloat64Number sRGB[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return CurveHandle(cmsBuildParametricToneCurve(colourContext(), 4, sRGB));
}

bool chromaticitiesArePlausible(const std::array<double, 8>& xy)
{
    for (std::size_t i = 0; i < xy.size(); i += 2)
        if (!(xy[i] >= 0 && xy[i] <= 1 && xy[i + 1] > 0 && xy[i + 1] <= 1)) return false;
    return true;
}

ProfileHandle newProfileFromChunks(const PNGColourChunks& chunks, ColourModel model)
{
    const std::array<double, 8> xy = chunks.chromaticities.value_or(kSRGBChromaticities);
    if (!chromaticitiesArePlausible(xy)) return nullptr;
    if (chunks.gamma && !(1 / *chunks.gamma >= kMinExponent && 1 / *chunks.gamma <= kMaxExponent)) return nullptr;
    const CurveHandle curve = newCurve(chunks.gamma);
    if (!curve) return nullptr;
    const cmsCIExyY white{xy[0], xy[1], 1.0};
    if (model == ColourModel::Grey) return ProfileHandle(cmsCreateGrayProfileTHR(colourContext(), &white, curve.get()));
    const cmsCIExyYTRIPLE primaries{{xy[2], xy[3], 1.0}, {xy[4], xy[5], 1.0}, {xy[6], xy[7], 1.0}};
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    return ProfileHandle(cmsCreateRGBProfileTHR(colourContext(), &white, &primaries, curves));
}

}  // namespace

ColourConversionRef colourConversionForPNGChunks(const PNGColourChunks& chunks, ColourModel model, PixelOrder order)
{
    if (!chunks.gamma && !chunks.chromaticities) return nullptr;
    if (model != ColourModel::RGB && model != ColourModel::Grey) return nullptr;
    KeyHash key('P', model, order);
    double values[9] = {chunks.gamma.value_or(0)};
    if (chunks.chromaticities) std::copy(chunks.chromaticities->begin(), chunks.chromaticities->end(), values + 1);
    std::uint8_t bytes[sizeof values];
    std::memcpy(bytes, values, sizeof values);
    key.add(bytes);
    return cachedConversion(key.value(), [&] {
        const ProfileHandle source = newProfileFromChunks(chunks, model);
        if (!source || isSRGBEquivalent(source.get())) return ColourConversionRef{};
        return newConversion(source.get(), model, order);
    });
}

namespace {

// Whites of real pages lie near the daylight and black-body curves; these bounds hold
// D93 to illuminant A with room, and no hue strong enough to be no white.
constexpr double kMinWhiteXY = 0.2, kMaxWhiteXY = 0.5;
// Closer than this to D50 (written as 0.3457, 0.3585 or 0.34567, 0.35850) is D50.
constexpr double kD50Tolerance = 0.0005;

bool isPlausibleWhite(const std::array<double, 2>& xy)
{
    return std::isfinite(xy[0]) && std::isfinite(xy[1]) && xy[0] >= kMinWhiteXY && xy[0] <= kMaxWhiteXY &&
           xy[1] >= kMinWhiteXY && xy[1] <= kMaxWhiteXY;
}

// The Bradford adaptation from `white` to D50 as a matrix: lcms2 adapts one colour at a
// time, and adaptation is linear, so the columns are the adapted unit colours.
bool bradfordToD50(const cmsCIEXYZ& white, std::array<double, 9>* m)
{
    for (int column = 0; column < 3; ++column) {
        const cmsCIEXYZ unit{column == 0 ? 1.0 : 0.0, column == 1 ? 1.0 : 0.0, column == 2 ? 1.0 : 0.0};
        cmsCIEXYZ adapted;
        if (!cmsAdaptToIlluminant(&adapted, &white, cmsD50_XYZ(), &unit)) return false;
        (*m)[column] = adapted.X;
        (*m)[3 + column] = adapted.Y;
        (*m)[6 + column] = adapted.Z;
    }
    return std::all_of(m->begin(), m->end(), [](double v) { return std::isfinite(v); });
}

ColourConversionRef newLabConversion(const std::optional<std::array<double, 2>>& white)
{
    auto parts = std::make_unique<ColourConversion::Parts>();
    if (white) {
        std::pair<cmsCIEXYZ, std::array<double, 9>> adaptation;
        const cmsCIExyY xyY{(*white)[0], (*white)[1], 1.0};
        cmsxyY2XYZ(&adaptation.first, &xyY);
        if (!bradfordToD50(adaptation.first, &adaptation.second)) return nullptr;
        parts->labAdaptation = adaptation;
    }
    const ProfileHandle lab(cmsCreateLab4ProfileTHR(colourContext(), nullptr));
    const ProfileHandle sRGB = newSRGBProfile();
    if (!lab || !sRGB) return nullptr;
    // L*a*b* to sRGB bends too much for any of lcms2's precomputed tables to reach
    // the gamut's corners within a step (pure red comes out as 251, 5, 4), so each
    // pixel is computed; Lab pages are rare, and flat areas hit lcms2's one-pixel cache.
    parts->transform.reset(cmsCreateTransformTHR(colourContext(), lab.get(), inputFormat(ColourModel::Lab, PixelOrder::RGBA),
                                                 sRGB.get(), TYPE_RGBA_8, INTENT_PERCEPTUAL,
                                                 cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE));
    if (!parts->transform) return nullptr;
    parts->model = ColourModel::Lab;
    parts->order = PixelOrder::RGBA;
    return std::make_shared<const ColourConversion>(std::move(parts));
}

}  // namespace

ColourConversionRef colourConversionForCIELab(std::optional<std::array<double, 2>> white)
{
    static const ColourConversionRef d50 = newLabConversion(std::nullopt);
    if (!white || !isPlausibleWhite(*white) ||
        (std::abs((*white)[0] - 0.3457) <= kD50Tolerance && std::abs((*white)[1] - 0.3585) <= kD50Tolerance))
        return d50;
    KeyHash key('L', ColourModel::Lab, PixelOrder::RGBA);
    std::uint8_t bytes[sizeof *white];
    std::memcpy(bytes, white->data(), sizeof bytes);
    key.add(bytes);
    ColourConversionRef conversion = cachedConversion(key.value(), [&] { return newLabConversion(white); });
    return conversion ? conversion : d50;
}

}  // namespace imageio
