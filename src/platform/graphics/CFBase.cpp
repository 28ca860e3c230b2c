#include "platform/graphics/CFBase.h"

#include <cstdio>
#include <cstdlib>

namespace {
// A null object here is a caller's bug that would otherwise corrupt memory
// later and far away; stopping at once keeps the fault next to its cause.
[[noreturn]] void refuse(const char* operation)
{
    (void)std::fprintf(stderr, "%s: given a null object\n", operation);
    std::abort();
}
}  // namespace

void CFRetain(CFObject* object)
{
    if (!object) refuse("CFRetain");
    ++object->retainCount;
}

void CFRelease(CFObject* object)
{
    if (!object) refuse("CFRelease");
    if (--object->retainCount == 0) delete object;
}
