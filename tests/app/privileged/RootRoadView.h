#pragma once
// The editor started as the superuser, as pkexec starts it, but in a private view of
// the test's own (bubblewrap; as an ordinary user, the superuser of a user namespace),
// so that nothing it does reaches the machine: the host's top-level folders are bound
// one by one, without /System and /Users (no Dock), with a /tmp of its own that holds
// only the X socket folder and the work folder, and a pid space of its own. When the
// editor has ended, the view reports what it left: its processes, /tmp's entries, and
// any /System or /Users made at its root.

#include "support/ChildProcess.h"

#include <functional>
#include <string>
#include <vector>

struct RootRoadRun {
    int exitStatus = -1;            // the editor's, as the shell saw it; -1 when there was no report
    std::vector<std::string> left;  // "process NAME", "tmp NAME", "made /Users", ...
    std::string output;             // the editor's standard output and error
    std::string window;             // the title of the first window it showed; empty: none
};

// Runs `editor` in such a view on `display` with `environment` added (NAME=value; a
// NAME alone removes it), through `runAs` when given (a command prefix that makes it
// an ordinary user again, such as setpriv's). Once a window is shown, `whileShown`
// runs (given its X id); then the editor is ended with SIGTERM unless it has ended by
// itself.
RootRoadRun runEditorInView(const std::string& editor, const std::string& display, const std::string& work,
                            const std::vector<std::string>& environment,
                            const std::function<void(const std::string& window)>& whileShown,
                            const std::vector<std::string>& runAs = {});

// True when bubblewrap can make such a view here.
bool rootRoadViewsWork(const std::string& work);
