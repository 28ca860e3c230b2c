#pragma once
// The Dock's eight Trash file names, the only place they are written down. The
// backup folder uses the same names and layout.

#include <string_view>

namespace QVTrashFileNames {
inline constexpr std::string_view full2x = "trashfull@2x.png";                  // 256 × 256
inline constexpr std::string_view empty2x = "trashempty@2x.png";                // 256 × 256
inline constexpr std::string_view full = "trashfull.png";                       // 128 × 128
inline constexpr std::string_view empty = "trashempty.png";                     // 128 × 128
inline constexpr std::string_view fullRef2x = "trashfullreflection@2x.png";     // 256 × 256
inline constexpr std::string_view emptyRef2x = "trashemptyreflection@2x.png";   // 256 × 256
inline constexpr std::string_view fullRef = "trashfullreflection.png";          // 128 × 128
inline constexpr std::string_view emptyRef = "trashemptyreflection.png";        // 128 × 128
}  // namespace QVTrashFileNames
