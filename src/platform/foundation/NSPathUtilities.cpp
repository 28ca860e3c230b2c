/*
 * Joins, cuts and normalises paths as plain text, without asking the filesystem. Whether a
 * component exists or is a link plays no part in the result.
 */
#include "platform/foundation/NSPathUtilities.h"

#include <vector>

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
    // "a//b" is cut at the second slash, leaving "a/", which the loop below shortens to "a". For
    // "/b" nothing is left before the slash, and that stands for the root.
    std::string folder = trimmed.substr(0, slash);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) folder = "/";
    return {folder, name};
}

std::string stringByStandardizingPath(const std::string& path)
{
    if (path.empty()) return {};
    const bool absolute = path.front() == '/';
    std::vector<std::string> kept;
    // The last pass sets start to size() + 1, which ends the loop; for "a/" that pass sees an
    // empty component and skips it.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            // A kept ".." is not a name that can be cancelled: "../../a" must stay as it is.
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            if (absolute) continue;
        }
        kept.push_back(std::move(component));
    }
    std::string standardized = absolute ? "/" : "";
    for (const std::string& component : kept) standardized = stringByAppendingPathComponent(standardized, component);
    return standardized.empty() ? "." : standardized;
}
