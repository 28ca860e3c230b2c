#pragma once
// Starting an application bundle: "NAME.app" holds its executable at
// "NAME.app/Contents/MacOS/NAME".

#include <string>

// The executable of the bundle at `bundlePath` (trailing slashes allowed), or empty
// when the path is no such bundle or the file there is not an executable file.
std::string bundleExecutablePath(const std::string& bundlePath);

// Starts `executable` with no arguments as a detached process in a new session, its
// standard streams on /dev/null, no other descriptor inherited, working folder "/".
// Does not wait for it. Returns 0, or the error number of the failed start.
int launchDetached(const std::string& executable);
