#pragma once
// The application's bundle: its executable and its resource folder.

#include <string>

class NSBundle {
public:
    static NSBundle& mainBundle();

    // The running executable's own path as the kernel knows it, never argv[0]; empty
    // when it cannot be found.
    std::string executablePath() const;
    // The folder of the application's resources.
    std::string resourcePath() const;
};
