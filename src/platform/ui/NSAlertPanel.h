#pragma once
// Modal alert panels.

#include <optional>
#include <string>

inline constexpr int NSAlertDefaultReturn = 1;
inline constexpr int NSAlertAlternateReturn = 0;
inline constexpr int NSAlertOtherReturn = -1;

// Shows a modal alert with the title, the message (shown as plain text: no format
// directive and no markup is interpreted) and up to three buttons, and returns when
// one is pressed: 1 for the default button, 0 for the alternate, -1 for the other.
// The title is the alert's heading, above the message. No default button title gives
// "OK". Return presses the default button, Escape a button titled "Cancel" (or
// its translation in the context "NSAlertPanel"; or the only button). Works before any window or loop exists.
int NSRunAlertPanel(const std::string& title, const std::string& message,
                    const std::optional<std::string>& defaultButton,
                    const std::optional<std::string>& alternateButton = std::nullopt,
                    const std::optional<std::string>& otherButton = std::nullopt);

// The window title of every alert from now on: the application's name, so that the
// alert's own title, shown as its heading, is not said twice. Until it is set the
// window carries Qt's name of the application.
void NSAlertPanelSetWindowTitle(const std::string& title);

// The same alert with a detail text under the message that names the cause (plain
// text too; nothing is added when it is empty). The title, message and buttons are
// exactly those of NSRunAlertPanel: the detail adds no button.
int NSRunAlertPanelWithDetail(const std::string& title, const std::string& message, const std::string& detail,
                              const std::optional<std::string>& defaultButton,
                              const std::optional<std::string>& alternateButton = std::nullopt,
                              const std::optional<std::string>& otherButton = std::nullopt);
