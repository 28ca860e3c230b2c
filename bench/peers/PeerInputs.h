#pragma once
// The generated pictures every peer works on, in the library's format (premultiplied
// A, R, G, B). Deterministic: the same call always gives the same bytes.

#include "PeerRun.h"

namespace peers {

// A photo-like picture: smooth gradients, fine noise, hard-edged shapes and a varying
// alpha with a fully transparent corner, laid out relative to the side so that every
// size shows the same scene.
Bytes photoPicture(long side);
// A 1-pixel black and white checkerboard, opaque.
Bytes checkerboard(long side);
// A Trash-like icon: an opaque shaded body with antialiased edges and a little grain
// on a transparent ground; `seed` varies the shading.
Bytes iconPicture(long side, int seed);

}  // namespace peers
