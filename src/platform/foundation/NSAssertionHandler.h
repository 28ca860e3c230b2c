/*
 * Checks preconditions and reports failures as exceptions. The macros test a condition once and,
 * when it is false, pass the operation, the trimmed source name, the line and the description to
 * the shared handler, which throws. NSAssert passes this and so works only in non-static member
 * functions; NSCAssert passes null instead.
 */
#pragma once
// Precondition failures: an exception that carries the fixed message, the
// operation, the source file's base name and the line.

#include <stdexcept>
#include <string>
#include <string_view>

// As a std::logic_error it can be caught as a standard exception, with what() giving the
// description alone; method, file and line are read through the accessors.
class NSInternalInconsistencyException : public std::logic_error {
public:
    NSInternalInconsistencyException(std::string description, std::string method, std::string file, int line);
    const std::string& description() const { return description_; }
    const std::string& method() const { return method_; }
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string description_, method_, file_;
    int line_;
};

class NSAssertionHandler {
public:
    static NSAssertionHandler& currentHandler();
    // Leaves only by throwing, so code after a failed assertion does not run. The object is
    // accepted but does not reach the exception.
    [[noreturn]] void handleFailureInMethod(std::string_view method, const void* object, std::string_view file,
                                            int line, std::string_view description);
};

// "dir/BitmapContextRep.cpp" → "BitmapContextRep".
constexpr std::string_view NSSourceFileBaseName(std::string_view path)
{
    // The folder part goes first, since a dot in a folder name would otherwise cut the path there.
    // Cutting at the first remaining dot turns "a.b/Rep.test.cpp" into "Rep", and a name starting
    // with a dot into an empty view. A name already trimmed comes back unchanged, so the handler
    // can trim again what the macros pass. The result points into the caller's text and must not
    // outlive it.
    if (auto slash = path.find_last_of('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (auto dot = path.find_first_of('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    return path;
}

// Raises the assertion error for `method` unless `condition` holds.
#define NSAssert(condition, method, description)                                                        \
    do {                                                                                                \
        if (!(condition))                                                                               \
            NSAssertionHandler::currentHandler().handleFailureInMethod((method), this,                  \
                                                                       NSSourceFileBaseName(__FILE__), \
                                                                       __LINE__, (description));        \
    } while (false)

// The same check for free functions, which have no object to name.
#define NSCAssert(condition, function, description)                                                     \
    do {                                                                                                \
        if (!(condition))                                                                               \
            NSAssertionHandler::currentHandler().handleFailureInMethod((function), nullptr,             \
                                                                       NSSourceFileBaseName(__FILE__), \
                                                                       __LINE__, (description));        \
    } while (false)
