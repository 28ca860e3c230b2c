#pragma once
// Saves a context's graphics state (transform, clip, fill colour) for one scope and
// restores it when the scope ends, on every path out of it. Null-safe, as the
// drawing functions are.

#include "platform/graphics/CGContext.h"

class CGContextStateScope {
public:
    explicit CGContextStateScope(CGContextRef context) : context_(context) { CGContextSaveGState(context_); }
    CGContextStateScope(const CGContextStateScope&) = delete;
    CGContextStateScope& operator=(const CGContextStateScope&) = delete;
    ~CGContextStateScope() { CGContextRestoreGState(context_); }

private:
    CGContextRef context_;
};
