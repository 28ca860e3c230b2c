#include "platform/foundation/NSPathUtilities.h"

std::string stringByAppendingPathComponent(const std::string& path, const std::string& component)
{
    if (path.empty()) return component;
    if (path.back() == '/') return path + component;
    return path + "/" + component;
}

PathParts splitLastPathComponent(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    auto slash = trimmed.find_last_of('/');
    if (slash == std::string::npos) return {".", trimmed};
    std::string name = trimmed.substr(slash + 1);
    std::string folder = trimmed.substr(0, slash);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = "/";
    return {folder, name};
}
