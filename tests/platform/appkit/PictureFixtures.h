#pragma once
// Pictures made by the tests: raster images with a known pattern and PNG files with
// a chosen resolution.

#include "platform/graphics/CFBase.h"
#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Premultiplied ARGB bytes of a pattern where every pixel differs from its
// neighbours; `opaque` false mixes in translucent pixels.
std::vector<std::uint8_t> patternPixels(std::size_t width, std::size_t height, bool opaque, unsigned seed);
CFRef<CGImage> patternImage(std::size_t width, std::size_t height, bool opaque, unsigned seed);

// An opaque RGB PNG of the pattern, its resolution marked in pixels per metre
// (0: no resolution chunk).
std::vector<std::uint8_t> patternPNG(std::size_t width, std::size_t height, unsigned seed,
                                     std::uint32_t pixelsPerMetre);

// The pixels of two images differ: the first difference, or "" when they are equal.
std::string firstDifference(CGImageRef actual, const std::vector<std::uint8_t>& expected, std::size_t width,
                            std::size_t height);
