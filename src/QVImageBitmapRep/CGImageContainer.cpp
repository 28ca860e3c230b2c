/*
 * Gives a caller its own owning reference to an existing raster image.
 */
#include "CGImageContainer.h"

CFRef<CGImage> CGImageReturnAutoreleased(CGImageRef image)
{
    return CFRef<CGImage>::retain(image);
}
