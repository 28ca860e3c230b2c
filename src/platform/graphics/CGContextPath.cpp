/*
 * Gathers shapes into the context's current path and turns that path into its clip. Each shape
 * becomes a device-space polygon through the transform in force when it is added, so later changes
 * of the CTM do not move it. Clipping rasterizes the polygons into a coverage mask, combines it
 * with the clip already set and empties the path.
 */
#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGContext_p.h"
#include "platform/graphics/raster/AffineMath_p.h"
#include "platform/graphics/raster/DeviceShapes_p.h"

#include <algorithm>
#include <limits>

namespace {
void addShape(CGContextRef context, DevicePolygon polygon)
{
    // A shape with a value that is not a number encloses nothing.
    if (!polygon.empty()) impl(context).path.push_back(std::move(polygon));
}

// The smallest user-space rectangle whose image holds the device box.
CGRect userBoxOf(const BitmapContext& context, const IntRect& box)
{
    const std::optional<CGAffineTransform> toUser = invert(userToDevice(context));
    // A CTM that flattens the plane, such as a scale by 0, has no inverse and so no user-space
    // box.
    if (!toUser) return CGRectZero;
    const CGAffineTransform& inverse = *toUser;
    // All four corners count, since a rotation can make any of them an extreme. With the identity
    // CTM and height 100, device rows 20 to 50 give y 50 to 80.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (CGPoint corner : {CGPoint{double(box.x0), double(box.y0)}, CGPoint{double(box.x1), double(box.y0)},
                           CGPoint{double(box.x1), double(box.y1)}, CGPoint{double(box.x0), double(box.y1)}}) {
        const CGPoint p = CGPointApplyAffineTransform(corner, inverse);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

void CGContextBeginPath(CGContextRef context)
{
    if (context) impl(context).path.clear();
}

void CGContextAddRect(CGContextRef context, CGRect rect)
{
    if (context) addShape(context, rectPolygon(rect, userToDevice(impl(context))));
}

void CGContextAddEllipseInRect(CGContextRef context, CGRect rect)
{
    if (context) addShape(context, ellipsePolygon(rect, userToDevice(impl(context))));
}

void CGContextClip(CGContextRef context)
{
    if (!context) return;
    const IntRect area = polygonsBounds(impl(context).path, drawableBounds(impl(context)));
    // An empty path gives an empty mask, which covers no pixel, not an absent clip.
    auto clip = std::make_shared<CoverageMask>(rasterizePolygons(impl(context).path, area));
    if (impl(context).state.clip) clip->intersectWith(*impl(context).state.clip);
    impl(context).state.clip = std::move(clip);
    impl(context).path.clear();
}

CGRect CGContextGetClipBoundingBox(CGContextRef context)
{
    if (!context) return CGRectZero;
    const IntRect box = drawableBounds(impl(context));
    if (box.empty()) return CGRectZero;
    return userBoxOf(impl(context), box);
}
