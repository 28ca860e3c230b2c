#include "platform/appkit/NSApplicationResources.h"

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSProcess.h"

#include <sys/stat.h>

namespace {

constexpr const char* kBuildTreeResources = "Resources";
constexpr const char* kInstalledResources = "share/trash-editor";

bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string NSApplicationResourcePath()
{
    // The kernel's path of the executable, never argv[0], which the starter chooses.
    std::string executable = NSExecutablePath();
    if (executable.empty()) return {};
    std::string binFolder = splitLastPathComponent(executable).folder;
    // Installed as <prefix>/bin/<name>: the resources are in <prefix>/share/trash-editor.
    std::string prefix = splitLastPathComponent(binFolder).folder;
    std::string installed = stringByAppendingPathComponent(prefix, kInstalledResources);
    if (isFolder(installed)) return installed;
    return stringByAppendingPathComponent(binFolder, kBuildTreeResources);
}
