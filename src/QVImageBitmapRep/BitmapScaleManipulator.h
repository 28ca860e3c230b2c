#pragma once
// Gives a bitmap a new size in pixels and redraws the picture into it.

#include "BitmapContextManipulator.h"

class BitmapScaleManipulator : public BitmapContextManipulator {
public:
    using BitmapContextManipulator::BitmapContextManipulator;

    // The picture stretched to exactly size.x × size.y.
    void setSize(BMPoint size);
    // setSize(size), then setSize back to the size the bitmap had, to the same bytes;
    // the second step draws into the buffer the first one let go of.
    void setSizeAndBack(BMPoint size);
    // The frame's size, the picture whole inside it, proportions kept, centred.
    void setSizeFittingFrame(BMPoint frame);
    // The frame's size, the picture covering it, proportions kept, centred.
    void setSizeFillingFrame(BMPoint frame);
};
