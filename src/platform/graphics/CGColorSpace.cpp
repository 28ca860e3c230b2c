/*
 * Hands out a separate counted object per call, so two device RGB spaces compare unequal by
 * pointer.
 */
#include "platform/graphics/CGColorSpace.h"

CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
{
    return new CGColorSpace;
}

CGColorSpaceRef CGColorSpaceRetain(CGColorSpaceRef space)
{
    if (space) CFRetain(space);
    return space;
}

void CGColorSpaceRelease(CGColorSpaceRef space)
{
    if (space) CFRelease(space);
}
