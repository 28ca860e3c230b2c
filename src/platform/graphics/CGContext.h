#pragma once
// Drawing into a bitmap context. User space starts as the context's own space
// (origin bottom left, y up, one unit per pixel) and is changed by the current
// transform (CTM). Every operation is null-safe: given no context it does nothing.

#include "CGBitmapContext.h"
#include "CGColor.h"
#include "CGGeometry.h"
#include "CGImage.h"

// Graphics state: transform, clip and fill colour, saved and restored as a stack.
void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);  // an unmatched restore does nothing

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(CGContextRef context, CGFloat radians);  // anticlockwise
CGAffineTransform CGContextGetCTM(CGContextRef context);

// Paths: the current path is a list of closed shapes in user space.
void CGContextBeginPath(CGContextRef context);
void CGContextAddRect(CGContextRef context, CGRect rect);
void CGContextAddEllipseInRect(CGContextRef context, CGRect rect);
// Intersects the clip with the current path (non-zero fill, antialiased) and empties
// the path.
void CGContextClip(CGContextRef context);
// The bounding box of the clip in user space; the whole bitmap when nothing clips.
CGRect CGContextGetClipBoundingBox(CGContextRef context);

void CGContextSetFillColorWithColor(CGContextRef context, CGColorRef color);  // null: no change
// The current fill colour: red, green, blue, alpha, straight. Opaque black at first.
void CGContextGetFillColor(CGContextRef context, CGFloat components[4]);
void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextFillEllipseInRect(CGContextRef context, CGRect rect);

// The rectangle's pixels become transparent black (through the transform and clip).
void CGContextClearRect(CGContextRef context, CGRect rect);

// Draws the whole image scaled to fill `rect` (x and y independently), upright (its
// top row at the rectangle's top), composited over, through the transform and clip.
// Reductions average by area, enlargements and rotations interpolate, and a mapping
// of whole pixels at the same size copies every byte. No image draws nothing.
void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);

// Leaves the bitmap as clearing all of it (clip or not) to transparent black and then
// CGContextDrawImage would, without reading what it held: for a bitmap just made, whose
// memory need not be cleared first.
void CGContextReplaceWithImage(CGContextRef context, CGRect rect, CGImageRef image);
