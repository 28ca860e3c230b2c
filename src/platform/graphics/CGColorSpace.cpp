#include "platform/graphics/CGColorSpace_p.h"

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
