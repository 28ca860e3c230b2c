#pragma once
// Cuts a rectangle, or the ellipse inscribed in it, out of a bitmap.

#include "BitmapContextManipulator.h"
#include "platform/graphics/CGGeometry.h"

class BitmapCropManipulator : public BitmapContextManipulator {
public:
    using BitmapContextManipulator::BitmapContextManipulator;

    // The frame's y counts from the bitmap's bottom edge.
    void cropFrame(CGRect frame);
    // The frame's y counts from the bitmap's top edge.
    void cropTopFrame(CGRect frame);
    // As cropTopFrame after rounding the frame; outside the inscribed ellipse is transparent.
    void cropTopEllipse(CGRect frame);
    // What cropFrame would leave, as a new raster image; the bitmap is not changed.
    CFRef<::CGImage> croppedImageWithFrame(CGRect frame) const;
};
