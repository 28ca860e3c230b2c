/*
 * Finds the program inside an application folder and starts it cut loose from the caller. The
 * lookup reports every failed check as an empty path, which the caller has to test before
 * launching.
 */
#include "dock/BundleLaunch.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::string_view kBundleExtension = ".app";

}  // namespace

std::string bundleExecutablePath(const std::string& bundlePath)
{
    // Trailing slashes would leave an empty last component. "/A/Dock.app/" becomes "/A/Dock.app",
    // the name "Dock" and the result "/A/Dock.app/Contents/MacOS/Dock".
    std::string bundle = bundlePath;
    while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
    const std::size_t slash = bundle.rfind('/');
    const std::string folderName = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    // The length test turns down a folder called just ".app", which would give an empty name.
    if (folderName.size() <= kBundleExtension.size() || !folderName.ends_with(kBundleExtension)) return {};
    const std::string name = folderName.substr(0, folderName.size() - kBundleExtension.size());

    struct stat info {};
    if (::stat(bundle.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    std::string executable = bundle + "/Contents/MacOS/" + name;
    if (::stat(executable.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    if (::access(executable.c_str(), X_OK) != 0) return {};
    return executable;
}

int launchDetached(const std::string& executable)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // Streams away from the caller, so the caller's pipes close when it is done.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Closes what the caller had open beyond the three standard streams.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawn_file_actions_addchdir_np(&actions, "/");
    // Without these flags the mask and default set below have no effect. Blocked and ignored
    // signals would otherwise pass to the new program; the new session detaches it from the
    // caller's terminal.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);

    pid_t child = 0;
    char* arguments[] = {const_cast<char*>(executable.c_str()), nullptr};
    const int error = posix_spawn(&child, executable.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // Zero or an error number, as posix_spawn returns it; errno is not the place to look.
    return error;
}
