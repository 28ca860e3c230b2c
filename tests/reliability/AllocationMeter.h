#pragma once
// The peak of heap bytes in use while a piece of code runs, measured through the
// AddressSanitizer allocator's hooks, so a buffer that is allocated and never touched
// (which RSS would not show) still counts. Without AddressSanitizer nothing is
// measured and available() is false.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define QV_RELIABILITY_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_RELIABILITY_HAS_ASAN 1
#endif
#endif

#ifdef QV_RELIABILITY_HAS_ASAN
// The allocator interface of the sanitizer runtime (declared here: g++ ships the
// runtime but not its header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_current_allocated_bytes();
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace reliability {

class AllocationMeter {
public:
    static bool available()
    {
#ifdef QV_RELIABILITY_HAS_ASAN
        return true;
#else
        return false;
#endif
    }

    // Bytes above what was in use before `body` at the highest point while it ran.
    static std::size_t peakDuring(const std::function<void()>& body)
    {
#ifdef QV_RELIABILITY_HAS_ASAN
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
        (void)installed;
        const std::size_t start = __sanitizer_get_current_allocated_bytes();
        inUse().store(start);
        peak().store(start);
        measuring().store(true);
        body();
        measuring().store(false);
        return peak().load() - start;
#else
        body();
        return 0;
#endif
    }

private:
    static std::atomic<std::size_t>& inUse() { static std::atomic<std::size_t> v{0}; return v; }
    static std::atomic<std::size_t>& peak() { static std::atomic<std::size_t> v{0}; return v; }
    static std::atomic<bool>& measuring() { static std::atomic<bool> v{false}; return v; }
#ifdef QV_RELIABILITY_HAS_ASAN
    static void onMalloc(const volatile void*, std::size_t size)
    {
        if (!measuring().load()) return;
        const std::size_t now = inUse().fetch_add(size) + size;
        std::size_t seen = peak().load();
        while (now > seen && !peak().compare_exchange_weak(seen, now)) {}
    }
    static void onFree(const volatile void* pointer)
    {
        if (!measuring().load() || !pointer) return;
        inUse().fetch_sub(std::min(inUse().load(), __sanitizer_get_allocated_size(pointer)));
    }
#endif
};

}  // namespace reliability
