#pragma once
// The numbers of one rotation: canvas size, translation, picture rectangle and turn,
// computed once for both rotation operations. Some steps are done in single
// precision on purpose: they decide the sizes the operations give.

#include "BMTypes.h"
#include "platform/graphics/CGGeometry.h"

struct BitmapRotationGeometry {
    CGSize box;         // bounding box of the rotated corners, unrounded
    CGSize canvas;      // the size asked of the context creator
    CGPoint translation;
    CGRect pictureRect;  // where the picture is drawn in the turned coordinates
    double radians = 0;
};

enum class BitmapRotationCanvas {
    Unrounded,  // rotate: the creator rounds, the later steps use the box as it is
    RoundedUp,  // imageByRotating: ceil at once, and every later step uses it
};

// Degrees anticlockwise for a bitmap of `size`; `angle` is taken as given (finite).
BitmapRotationGeometry BitmapRotationGeometryMake(BMPoint size, double angle, BitmapRotationCanvas canvas);

// The point at `degrees` on a circle of `radius` about the origin, in double precision.
CGPoint BitmapRotationLocationForAngle(double degrees, double radius);
