#pragma once
// An ARGB context together with its pixel buffer, for the one who owns both. When it
// goes it releases its reference to the context first and frees the buffer right
// after, so nothing can draw into freed memory through it.

#include "MallocBuffer.h"
#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGBitmapContext.h"

class ARGBContext {
public:
    ARGBContext() = default;
    ARGBContext(MallocBuffer buffer, CFRef<CGContext> context)
        : buffer_(std::move(buffer)), context_(std::move(context)) {}
    ARGBContext(ARGBContext&&) noexcept = default;
    ARGBContext& operator=(ARGBContext&& other) noexcept
    {
        context_ = std::move(other.context_);  // release before the old buffer goes
        buffer_ = std::move(other.buffer_);
        return *this;
    }

    CGContextRef get() const { return context_.get(); }
    explicit operator bool() const { return static_cast<bool>(context_); }

    // Gives up the buffer without freeing it, for a new owner that has taken it over
    // (the bitmap context rep); the context reference is still released at the end.
    void disownBuffer() { (void)buffer_.release(); }

private:
    MallocBuffer buffer_;      // declared first: destroyed after the context is released
    CFRef<CGContext> context_;
};
