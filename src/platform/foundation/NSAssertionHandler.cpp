/*
 * Turns a failed precondition into a thrown exception through one handler shared by the whole
 * process. The exception owns copies of all its text, so it outlives the views passed in.
 */
#include "platform/foundation/NSAssertionHandler.h"

// The base class is initialised first and copies the description; only afterwards is the parameter
// moved into its member.
NSInternalInconsistencyException::NSInternalInconsistencyException(std::string description, std::string method,
                                                                   std::string file, int line)
    : std::logic_error(description),
      description_(std::move(description)),
      method_(std::move(method)),
      file_(std::move(file)),
      line_(line)
{
}

NSAssertionHandler& NSAssertionHandler::currentHandler()
{
    static NSAssertionHandler handler;
    return handler;
}

void NSAssertionHandler::handleFailureInMethod(std::string_view method, const void* /*object*/,
                                               std::string_view file, int line, std::string_view description)
{
    // Callers may hand over __FILE__ itself; the error carries the base name only.
    throw NSInternalInconsistencyException(std::string(description), std::string(method),
                                           std::string(NSSourceFileBaseName(file)), line);
}
