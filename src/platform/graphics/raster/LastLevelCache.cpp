/*
 * Finds the largest cache size that sysfs lists for the first CPU and keeps it for the life of the
 * process.
 */
#include "platform/graphics/raster/LastLevelCache_p.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {
std::size_t readLastLevelCacheBytes()
{
    std::size_t largest = 0;
    for (int index = 0; index < 8; ++index) {
        std::ifstream size("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size");
        std::size_t amount = 0;
        char unit = 0;
        if (!(size >> amount)) continue;
        size >> unit;
        // "32768K" becomes 32768 << 10 = 33554432 bytes; a number without a unit counts as bytes.
        largest = std::max(largest, unit == 'K' ? amount << 10 : unit == 'M' ? amount << 20 : amount);
    }
    return largest > 0 ? largest : std::size_t(8) << 20;
}
}  // namespace

std::size_t lastLevelCacheBytes()
{
    static const std::size_t bytes = readLastLevelCacheBytes();
    return bytes;
}
