#pragma once
// Theme names come from outside (the user's setting, a backup): each backend checks
// one before it reaches a file or a bus.

#include <string>
#include <string_view>

// What GTK shows when nothing sets its icon theme, and so what an unset GTK-side
// setting means.
inline constexpr std::string_view kQVGtkDefaultIconTheme = "Adwaita";

// Empty when `name` may be stored; else why not, in words. Refused everywhere: an
// empty name, invalid UTF-8, control characters (a line break would start a line of
// its own in a keys file) and blanks at either end (the files trim them). `alsoRefused`
// adds characters that the backend's file syntax gives a meaning (a quote, a backslash).
std::string QVThemeNameProblem(std::string_view name, std::string_view alsoRefused = {});
