#pragma once
// The closed shapes of a path, turned into device-space polygons.

#include "platform/graphics/raster/CoverageMask_p.h"

// A rectangle's corners through `toDevice`; empty when any value is not finite.
DevicePolygon rectPolygon(CGRect rect, const CGAffineTransform& toDevice);
// The ellipse inscribed in `rect`, through `toDevice`, as a polygon whose vertices lie
// on the ellipse and whose edges stray from it by well under a hundredth of a pixel;
// empty when any value is not finite or the ellipse has no area.
DevicePolygon ellipsePolygon(CGRect rect, const CGAffineTransform& toDevice);
