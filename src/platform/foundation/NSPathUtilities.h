#pragma once

#include <string>

// `path`, one "/", then `component` (which may itself hold "/"). An empty path gives
// the component alone; a path that already ends in "/" gets no second one.
std::string stringByAppendingPathComponent(const std::string& path, const std::string& component);

// A path cut before its last component, trailing "/" ignored: "a/b/" gives "a" and
// "b", "b" gives "." and "b", "/b" gives "/" and "b", "/" gives "/" and "".
struct PathParts {
    std::string folder;
    std::string name;
};
PathParts splitLastPathComponent(const std::string& path);

// One spelling for every spelling of a path, worked out from the text alone: no empty
// or "." components, no trailing "/", and each ".." cancelled with the name before it
// ("a/b/../c" is "a/c"), so that a folder is never entered only to leave it again.
// ".." that has no name before it stays ("../a"), at the root it is the root ("/.."
// is "/"); a relative path that cancels out is ".". "" stays "".
std::string stringByStandardizingPath(const std::string& path);

// True for a name that stays inside its folder when joined to it: not empty, no "/",
// no NUL, not "." or "..".
inline bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}
