#pragma once

#include <string>

// The folder of the application's resources: "Resources" next to the running
// executable in the build tree, or "<prefix>/share/trash-editor" once installed.
std::string NSApplicationResourcePath();
