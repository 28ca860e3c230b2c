/*
 * Works out the numbers for turning a bitmap about its centre. The turned corners give a bounding
 * box, the box gives the canvas, and the canvas gives both the shift that keeps its centre in
 * place and the rectangle the picture is drawn in. Nothing is drawn or stored here; the results
 * depend only on the arguments.
 */
#include "BitmapRotationGeometry_p.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Degrees per radian rounded to single precision; multiplied in single precision.
constexpr float kDegreesPerRadian = 57.29578f;
// Radians per degree; multiplied in double precision.
constexpr double kRadiansPerDegree = 0.017453292519943295;

CGSize boundingBoxOfTurnedCorners(double w, double h, double angle)
{
    const double radius = std::sqrt((w / 2) * (w / 2) + (h / 2) * (h / 2));
    // Seen from the centre, anticlockwise from the top right; all four lie at the same radius, so
    // turning one only adds to its angle.
    const std::array<float, 4> corners{
        static_cast<float>(std::atan2(h / 2, w / 2)), static_cast<float>(std::atan2(h / 2, -w / 2)),
        static_cast<float>(std::atan2(-h / 2, -w / 2)), static_cast<float>(std::atan2(-h / 2, w / 2))};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const float degrees = corners[i] * kDegreesPerRadian;
        const CGPoint p = BitmapRotationLocationForAngle(static_cast<double>(degrees) + angle, radius);
        minX = i == 0 ? p.x : std::min(minX, p.x);
        maxX = i == 0 ? p.x : std::max(maxX, p.x);
        minY = i == 0 ? p.y : std::min(minY, p.y);
        maxY = i == 0 ? p.y : std::max(maxY, p.y);
    }
    return CGSizeMake(maxX - minX, maxY - minY);
}

// Where the canvas centre goes under the turn, snapped to whole pixels.
CGPoint translationForCanvas(CGSize canvas, double angle)
{
    const double W = canvas.width, H = canvas.height;
    const double radius = std::sqrt((W / 2) * (W / 2) + (H / 2) * (H / 2));
    const float diagonal = static_cast<float>(std::atan2(H / 2, W / 2)) * kDegreesPerRadian;
    const float theta = static_cast<float>((angle + static_cast<double>(diagonal)) * kRadiansPerDegree);
    const double cx = std::cos(static_cast<double>(theta)) * radius;
    const double cy = std::sin(static_cast<double>(theta)) * radius;
    // The turn is about the origin, so the centre's displacement is made good here: a 2 × 4 canvas
    // at 90° has its centre (1, 2) sent to (-2, 1), giving a shift of (3, 1).
    const float tx = static_cast<float>(W) / 2.0f - static_cast<float>(cx);
    const float ty = static_cast<float>(H) / 2.0f - static_cast<float>(cy);
    return CGPointMake(std::round(static_cast<double>(tx)), std::round(static_cast<double>(ty)));
}

}  // namespace

CGPoint BitmapRotationLocationForAngle(double degrees, double radius)
{
    return CGPointMake(std::cos(degrees * kRadiansPerDegree) * radius, std::sin(degrees * kRadiansPerDegree) * radius);
}

BitmapRotationGeometry BitmapRotationGeometryMake(BMPoint size, double angle, BitmapRotationCanvas canvas)
{
    const double w = static_cast<double>(size.x), h = static_cast<double>(size.y);
    BitmapRotationGeometry geometry;
    geometry.box = boundingBoxOfTurnedCorners(w, h, angle);
    // Must be set before the translation and picture rectangle, which both read it.
    geometry.canvas = canvas == BitmapRotationCanvas::RoundedUp
                          ? CGSizeMake(std::ceil(geometry.box.width), std::ceil(geometry.box.height))
                          : geometry.box;
    geometry.translation = translationForCanvas(geometry.canvas, angle);
    // Centres the unturned picture on the canvas; the origin may be negative, as a 4 × 2 picture
    // on a 2 × 4 canvas starts at (-1, 1).
    geometry.pictureRect = CGRectMake(std::round(geometry.canvas.width / 2 - w / 2),
                                      std::round(geometry.canvas.height / 2 - h / 2), w, h);
    geometry.radians = angle * kRadiansPerDegree;
    return geometry;
}
