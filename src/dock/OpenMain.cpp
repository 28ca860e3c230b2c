// open PATH.app: starts the bundle's executable detached and returns at once.

#include "dock/BundleLaunch.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2) {
        (void)std::fprintf(stderr, "usage: open PATH.app\n");
        return 1;
    }
    const std::string executable = bundleExecutablePath(argv[1]);
    if (executable.empty()) {
        (void)std::fprintf(stderr, "open: %s is not an application bundle with an executable\n", argv[1]);
        return 1;
    }
    // The launcher returns 0 on success and otherwise an errno value, which is why strerror can
    // word it. A failed start gives exit status 1, as do a wrong argument count and an unusable
    // bundle.
    if (const int error = launchDetached(executable); error != 0) {
        (void)std::fprintf(stderr, "open: cannot start %s: %s\n", executable.c_str(), std::strerror(error));
        return 1;
    }
    return 0;
}
