#pragma once
// A pixel buffer allocated with malloc and freed with free by its one owner.

#include <cstdint>
#include <cstdlib>
#include <memory>

struct FreeDeleter {
    void operator()(void* bytes) const { std::free(bytes); }
};

using MallocBuffer = std::unique_ptr<std::uint8_t, FreeDeleter>;
