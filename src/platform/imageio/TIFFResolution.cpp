/*
 * Scales a stored resolution to dots per inch: 100 per centimetre becomes 254, while a missing tag
 * or unitless value gives 0.
 */
#include "platform/imageio/TIFFResolution_p.h"

#include <cstdint>

namespace imageio {

double tiffResolutionInDPI(TIFF* tiff, ttag_t tag)
{
    float value = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tiff, tag, &value)) return 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_INCH) return value;
    if (unit == RESUNIT_CENTIMETER) return value * 2.54;
    return 0;
}

}  // namespace imageio
