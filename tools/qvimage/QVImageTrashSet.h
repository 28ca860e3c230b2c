#pragma once
// The set the Trash words make from their two picture arguments.

#include "trash/QVSimpleTrashIcon.h"

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

// A simple set from the full and the empty picture files, or null with the reason on
// `err`: each file's own reason first (an unreadable file is an absent picture, which
// the factory refuses like a wrong size), then `command`'s.
std::shared_ptr<QVSimpleTrashIcon> QVImageReadTrashSet(const std::string& fullPath, const std::string& emptyPath,
                                                       std::string_view command, std::ostream& err);
