#pragma once
#include "platform/graphics/CGColorSpace.h"

// Device RGB is the only space, so the object carries no data; it exists so that
// callers can hold and release it like every other platform object.
struct CGColorSpace : CFObject {};
