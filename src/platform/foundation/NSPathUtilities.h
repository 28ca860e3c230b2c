#pragma once

#include <string>

// `path`, one "/", then `component` (which may itself hold "/"). An empty path gives
// the component alone; a path that already ends in "/" gets no second one.
std::string stringByAppendingPathComponent(const std::string& path, const std::string& component);
