#pragma once
// Internal: the one application object of the process, made on first need, by the
// loop or by an alert shown before the loop runs.

class QApplication;

// The existing application object, or a new one made with these arguments (or with
// the executable's name alone when none are given). The arguments must outlive it.
QApplication& NSEnsureQApplication(int* argc = nullptr, char** argv = nullptr);
