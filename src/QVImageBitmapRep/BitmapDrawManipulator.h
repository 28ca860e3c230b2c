#pragma once
// Paints into a bitmap in place; rectangles are measured from the top-left corner.

#include "BitmapContextManipulator.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"

class BitmapDrawManipulator : public BitmapContextManipulator {
public:
    using BitmapContextManipulator::BitmapContextManipulator;

    // The whole image scaled to fill the rectangle, over the existing contents.
    void drawImage(CGImageRef image, CGRect inRect);
    // The ellipse inscribed in the frame filled with the colour, over the contents.
    void drawEllipseInFrame(CGRect frame, CGColorRef color);
};
