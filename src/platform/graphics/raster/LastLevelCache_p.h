#pragma once
// The size of the largest cache one core reaches, for the loops that go around the
// cache when their pixels would not stay in it anyway.

#include <cstddef>

// The largest cache of the first CPU as the kernel describes it ("32768K"), read once;
// the C library's figure may be the sum over every core complex, which one core never
// gets. 8 MB where the kernel says nothing.
std::size_t lastLevelCacheBytes();
