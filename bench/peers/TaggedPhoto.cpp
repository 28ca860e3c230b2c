/*
 * Turns a square A, R, G, B picture into JPEG bytes in memory, with an ICC profile embedded if one
 * is given. The flag version picks a profile built by lcms2 or an empty one, then hands over to
 * the encoder that takes profile bytes.
 */
#include "TaggedPhoto.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <lcms2.h>

#include <cstdlib>
#include <stdexcept>

namespace peers {
namespace {

Bytes displayP3Profile()
{
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // Order is gamma, a, b, c, d: (a·x + b)^gamma from d upwards, c·x below it.
    const cmsFloat64Number sRGBCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, sRGBCurve);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // With no buffer this call just reports the size needed; the second one fills it.
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(curve);
    return bytes;
}

}  // namespace

Bytes photoJPEG(const Bytes& argb, long side, bool displayP3)
{
    return photoJPEGWithProfile(argb, side, displayP3 ? displayP3Profile() : Bytes{});
}

Bytes photoJPEGWithProfile(const Bytes& argb, long side, const Bytes& profile)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = cinfo.image_height = static_cast<JDIMENSION>(side);
    // Must precede jpeg_set_defaults, which derives its settings from the input colour space. The
    // alpha byte is skipped.
    cinfo.in_color_space = JCS_EXT_ARGB;
    cinfo.input_components = 4;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // Markers belong after the start and before the first scanline.
    if (!profile.empty()) jpeg_write_icc_profile(&cinfo, profile.data(), static_cast<unsigned>(profile.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(argb.data() + std::size_t(cinfo.next_scanline) * std::size_t(side) * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // libjpeg allocated the buffer with malloc and settles its size on finishing, so copy now,
    // then free.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace peers
