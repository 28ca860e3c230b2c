#pragma once
// Internal: the one application object of the process, made on first need, by the
// loop or by an alert shown before the loop runs.

class QApplication;

// The existing application object, or a new one, made with the executable's name
// alone and kept until the process ends (an alert shown before any loop runs).
QApplication& NSEnsureQApplication();
