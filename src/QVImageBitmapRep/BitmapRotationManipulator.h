#pragma once
// Turns a bitmap by an angle in degrees (positive anticlockwise) about its centre,
// into a canvas large enough to hold the whole rotated picture.

#include "BitmapContextManipulator.h"
#include "platform/graphics/CGGeometry.h"

class BitmapRotationManipulator : public BitmapContextManipulator {
public:
    using BitmapContextManipulator::BitmapContextManipulator;

    void rotate(double angle);
    // The rotated canvas as a new raster image; the bitmap is not changed.
    CFRef<::CGImage> imageByRotating(double angle) const;

private:
    static CGPoint locationForAngle(double degrees, double radius);
};
