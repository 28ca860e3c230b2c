#pragma once
// Helpers of the manipulator and colour tests: the pictures that exact crops and turns
// must give, assertion checks, and the drawing state a context is left in.

#include "support/BitmapTestSupport.h"

#include "platform/foundation/NSAssertionHandler.h"
#include "platform/graphics/CGContext.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace bitmaptest {

// The frame (x, top, width, height) of `source`, counted from its top-left; pixels
// outside the source are transparent.
inline Pixels croppedFromTop(const Pixels& source, std::int64_t x, std::int64_t top, std::int64_t width,
                             std::int64_t height)
{
    return makePixels(width, height, [&](std::int64_t i, std::int64_t j) {
        const std::int64_t sx = x + i, sy = top + j;
        if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) return kTransparent;
        return source.at(sx, sy);
    });
}

// A quarter turn anticlockwise, as viewed upright.
inline Pixels turnedAnticlockwise(const Pixels& source)
{
    return makePixels(source.height, source.width,
                      [&](std::int64_t x, std::int64_t y) { return source.at(source.width - 1 - y, x); });
}

inline Pixels turnedClockwise(const Pixels& source)
{
    return makePixels(source.height, source.width,
                      [&](std::int64_t x, std::int64_t y) { return source.at(y, source.height - 1 - x); });
}

inline Pixels turnedHalfway(const Pixels& source)
{
    return makePixels(source.width, source.height, [&](std::int64_t x, std::int64_t y) {
        return source.at(source.width - 1 - x, source.height - 1 - y);
    });
}

// `picture` placed at (left, top) of a transparent width × height canvas.
inline Pixels placed(const Pixels& picture, std::int64_t width, std::int64_t height, std::int64_t left,
                     std::int64_t top)
{
    return makePixels(width, height, [&](std::int64_t x, std::int64_t y) {
        const std::int64_t px = x - left, py = y - top;
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) return kTransparent;
        return picture.at(px, py);
    });
}

// Succeeds when `operation` raises the library's assertion error with exactly this
// message, operation and source file base name.
template <class Operation>
::testing::AssertionResult failsWithAssertion(Operation&& operation, std::string_view description,
                                              std::string_view method, std::string_view file)
{
    try {
        operation();
    } catch (const NSInternalInconsistencyException& failure) {
        if (failure.description() == description && failure.method() == method && failure.file() == file)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "raised \"" << failure.description() << "\" in " << failure.method()
                                             << " of " << failure.file();
    }
    return ::testing::AssertionFailure() << "nothing was raised";
}

// A context's drawing state as a test can see it.
struct DrawingState {
    CGAffineTransform transform;
    CGRect clip;
    CGFloat fill[4]{};
};

inline DrawingState drawingStateOf(CGContextRef context)
{
    DrawingState state{CGContextGetCTM(context), CGContextGetClipBoundingBox(context), {}};
    CGContextGetFillColor(context, state.fill);
    return state;
}

inline void expectSameDrawingState(const DrawingState& actual, const DrawingState& expected)
{
    EXPECT_EQ(actual.transform, expected.transform);
    EXPECT_DOUBLE_EQ(actual.clip.origin.x, expected.clip.origin.x);
    EXPECT_DOUBLE_EQ(actual.clip.origin.y, expected.clip.origin.y);
    EXPECT_DOUBLE_EQ(actual.clip.size.width, expected.clip.size.width);
    EXPECT_DOUBLE_EQ(actual.clip.size.height, expected.clip.size.height);
    for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(actual.fill[c], expected.fill[c]) << "fill component " << c;
}

// The state of a context that nothing has changed: no transform, no clip, opaque black.
inline DrawingState freshDrawingState(BMPoint size)
{
    return DrawingState{CGAffineTransformIdentity,
                        CGRectMake(0, 0, static_cast<double>(size.x), static_cast<double>(size.y)),
                        {0, 0, 0, 1}};
}

}  // namespace bitmaptest
