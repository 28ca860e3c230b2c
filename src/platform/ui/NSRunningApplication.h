#pragma once
// The running application as a whole.

#include <cstdint>

using NSApplicationActivationOptions = std::uint32_t;
inline constexpr NSApplicationActivationOptions NSApplicationActivateAllWindows = 1;
inline constexpr NSApplicationActivationOptions NSApplicationActivateIgnoringOtherApps = 2;

class NSRunningApplication {
public:
    static NSRunningApplication& currentApplication();

    // Brings the application's visible windows to the front and activates the front
    // one, also while another application is active. False when it has no visible
    // window.
    bool activateWithOptions(NSApplicationActivationOptions options);
};
