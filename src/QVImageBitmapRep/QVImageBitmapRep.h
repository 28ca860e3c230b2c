#pragma once
// The library's editable bitmap image. It offers the scale, crop, rotation and draw
// operations and hands each to the manipulator of that kind, from a list
// [crop, scale, rotation, draw] that it makes when first needed; it also carries the
// per-pixel colour operations. The operations that only read the bitmap (image,
// copyWithZone, croppedImageWithFrame, imageByRotating, CGImage) work on a const rep;
// they may still make the manipulator list and the snapshot, which are caches: no
// pixel and no later result depends on when they were made.

#include "BMTypes.h"
#include "BitmapContextManipulator.h"
#include "BitmapContextRep.h"
#include "platform/appkit/NSImage.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <stdexcept>
#include <vector>

class QVImageBitmapRep : public BitmapContextRep {
public:
    static std::shared_ptr<QVImageBitmapRep> initWithImage(const NSImage* image)
    {
        return makeWithImage<QVImageBitmapRep>(image);
    }
    static std::shared_ptr<QVImageBitmapRep> initWithSize(BMPoint size) { return makeWithSize<QVImageBitmapRep>(size); }
    // Each side rounded as BMPointFromSize does; null when one rounds to 0.
    static std::shared_ptr<QVImageBitmapRep> imageBitmapRepWithCGSize(CGSize size);
    // Never null; a picture that cannot be converted gives a rep without a bitmap.
    static std::shared_ptr<QVImageBitmapRep> imageBitmapRepWithImage(const NSImage* image);

    // Colour operations. Colours are components from 0 to 1, not premultiplied.
    void invertColors();
    void setQuality(double quality);        // 0 to 1
    void setBrightness(double brightness);  // 0 to 2
    BMPixel getPixelAtPoint(BMPoint point) const;
    void setPixel(BMPixel pixel, BMPoint atPoint);

    // A picture of the current snapshot, its size in points equal to the bitmap's
    // pixels; null for a rep without a bitmap.
    std::shared_ptr<NSImage> image() const;
    // Makes the manipulator list afresh, replacing any list held before.
    void generateBaseClasses();
    // The list as it is now (empty until first needed); through a const rep, a copy
    // whose manipulators are const, so that they cannot change the rep either.
    const std::vector<std::shared_ptr<BitmapContextManipulator>>& baseClasses() { return baseClasses_; }
    std::vector<std::shared_ptr<const BitmapContextManipulator>> baseClasses() const
    {
        return {baseClasses_.begin(), baseClasses_.end()};
    }
    // A new rep of this class with the same size and pixels and its own manipulator
    // list, owned by the caller; null for a rep without a bitmap. `zone` is accepted
    // and unused.
    std::shared_ptr<QVImageBitmapRep> copyWithZone(void* zone = nullptr) const;

    // Handed to the scale manipulator.
    void setSize(BMPoint size);
    void setSizeFittingFrame(BMPoint frame);
    void setSizeFillingFrame(BMPoint frame);
    // Handed to the crop manipulator.
    void cropFrame(CGRect frame);
    void cropTopFrame(CGRect frame);
    void cropTopEllipse(CGRect frame);
    CFRef<::CGImage> croppedImageWithFrame(CGRect frame) const;
    // Handed to the rotation manipulator.
    void rotate(double angle);
    CFRef<::CGImage> imageByRotating(double angle) const;
    // Handed to the draw manipulator.
    void drawImage(CGImageRef image, CGRect inRect);
    void drawEllipseInFrame(CGRect frame, CGColorRef color);

    // The first manipulator of the list that is a `Manipulator`, making the list first
    // when there is none; const for a const rep.
    template <class Manipulator>
    Manipulator& manipulator()
    {
        return first<Manipulator>(madeBaseClasses());
    }
    template <class Manipulator>
    const Manipulator& manipulator() const
    {
        return first<const Manipulator>(madeBaseClasses());
    }

private:
    using ManipulatorList = std::vector<std::shared_ptr<BitmapContextManipulator>>;

    // The list, made now when there is none.
    const ManipulatorList& madeBaseClasses() const;
    template <class Manipulator>
    static Manipulator& first(const ManipulatorList& list)
    {
        for (const auto& candidate : list)
            if (auto* found = dynamic_cast<Manipulator*>(candidate.get())) return *found;
        throw std::logic_error("unrecognized selector sent to QVImageBitmapRep");
    }

    mutable ManipulatorList baseClasses_;  // made when first needed, even by a const rep
};
