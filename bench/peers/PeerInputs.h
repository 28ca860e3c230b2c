#pragma once
// The generated pictures every peer works on, in the library's format (premultiplied
// A, R, G, B). Deterministic: the same call always gives the same bytes.

#include "PeerRun.h"

namespace peers {

// A photo-like picture: smooth gradients, fine noise, hard-edged shapes and a varying
// alpha with a fully transparent corner, laid out relative to the side so that every
// size shows the same scene.
Bytes photoPicture(long side);
// An opaque photo-like picture of any shape in straight R, G, B (3 bytes a pixel),
// for the encoded photo: the same kind of scene, smooth areas, grain and edges.
Bytes photoRGB(long width, long height);
// The encoded photo's size: 18 megapixels, 3:2.
inline constexpr long kPhotoWidth = 5196, kPhotoHeight = 3464;
// A 1-pixel black and white checkerboard, opaque.
Bytes checkerboard(long side);
// A Trash-like icon: an opaque shaded body with antialiased edges and a little grain
// on a transparent ground; `seed` varies the shading.
Bytes iconPicture(long side, int seed);

}  // namespace peers
