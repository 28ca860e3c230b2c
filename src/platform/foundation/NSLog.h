#pragma once

#include <string_view>

// One line to the system log and to the standard error stream.
void NSLog(std::string_view message);
