/*
 * Edits the current graphics state and keeps a stack of full copies for save and restore. The path
 * is not part of that state, so a restore leaves it as it is.
 */
#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGContext_p.h"

#include <cmath>

void CGContextSaveGState(CGContextRef context)
{
    if (context) impl(context).savedStates.push_back(impl(context).state);
}

void CGContextRestoreGState(CGContextRef context)
{
    if (!context || impl(context).savedStates.empty()) return;
    impl(context).state = std::move(impl(context).savedStates.back());
    impl(context).savedStates.pop_back();
}

namespace {
// The new transform applies `change` in user space before the current one.
void prependToCTM(CGContextRef context, const CGAffineTransform& change)
{
    // After a scale by 2, translating by (10, 0) sends (1, 0) to (11, 0) and then to (22, 0).
    if (context) impl(context).state.ctm = CGAffineTransformConcat(change, impl(context).state.ctm);
}
}  // namespace

void CGContextTranslateCTM(CGContextRef context, CGFloat tx, CGFloat ty)
{
    prependToCTM(context, {1, 0, 0, 1, tx, ty});
}

void CGContextScaleCTM(CGContextRef context, CGFloat sx, CGFloat sy)
{
    prependToCTM(context, {sx, 0, 0, sy, 0, 0});
}

void CGContextRotateCTM(CGContextRef context, CGFloat radians)
{
    const CGFloat c = std::cos(radians), s = std::sin(radians);
    // (1, 0) goes to (c, s), so a quarter turn takes it to (0, 1), anticlockwise with y up.
    prependToCTM(context, {c, s, -s, c, 0, 0});
}

CGAffineTransform CGContextGetCTM(CGContextRef context)
{
    return context ? impl(context).state.ctm : CGAffineTransformIdentity;
}

void CGContextSetFillColorWithColor(CGContextRef context, CGColorRef color)
{
    if (!context || !color) return;
    CGColorGetComponents(color, impl(context).state.fillColor.data());
}

void CGContextGetFillColor(CGContextRef context, CGFloat components[4])
{
    // A default state supplies the initial colour, so the output is filled even without a context.
    const GraphicsState fresh;
    const auto& color = context ? impl(context).state.fillColor : fresh.fillColor;
    for (int i = 0; i < 4; ++i) components[i] = color[static_cast<std::size_t>(i)];
}
