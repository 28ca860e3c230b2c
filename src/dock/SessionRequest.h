#pragma once
// Asking the running session for something: its request FIFO takes one word a line,
// and the word "editor" asks it to start its editor, or to raise the one it runs.

#include <string>

// The variable that names the session's request FIFO; a Dock run outside a session
// does not have it.
inline constexpr const char* kSessionRequestsVariable = "QV_SESSION_REQUESTS";

enum class SessionRequestResult {
    sent,
    missing,     // nothing at the path, or the path is not absolute
    notAFifo,    // a link, a file, a folder or a device: never opened for writing
    notOwned,    // a FIFO of another user
    noSession,   // a FIFO that nobody reads
    busy,        // a FIFO too full to take the line at once
    failed,      // any other error
};

// Writes "editor\n" to the FIFO at `fifoPath` in one write. It never blocks: the FIFO
// is opened without waiting for a reader and written without waiting for room. What
// is at the path is looked at before it is opened for writing, so that no other kind
// of file is opened, and a name swapped meanwhile is not followed.
SessionRequestResult requestEditorFromSession(const std::string& fifoPath);
