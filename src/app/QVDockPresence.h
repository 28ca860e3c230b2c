#pragma once
// Whether this machine has the Dock the direct start edits. Without its resource
// folder there is nothing to edit, and the direct start must not make the backup
// folder's parents at the real root either: it says so and ends.

// True when the Dock's resource folder is a folder here.
bool QVDockIsPresent();
// Tells the user, on standard error and in an alert, that this machine has no Dock and
// which menu entries to open instead; the exit status of the start (1).
int QVReportNoDock();
