#pragma once
// A TIFF page's resolution in dots per inch, as its tags give it.

#include <tiffio.h>

namespace imageio {

// The X or Y resolution (`tag`) of the current directory in dots per inch; 0 when the
// tag is missing or its unit is no absolute one (an aspect ratio only).
double tiffResolutionInDPI(TIFF* tiff, ttag_t tag);

}  // namespace imageio
