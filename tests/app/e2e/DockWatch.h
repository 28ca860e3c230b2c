#pragma once
// The Dock stand-in as the end-to-end test sees it: its processes, and its window as
// it draws itself (its grab hook), compared with the pictures it should show.

#include <QImage>

#include <set>
#include <string>
#include <sys/types.h>

// The ids of the running processes named "Dock".
std::set<pid_t> dockProcesses();

// What a failure message says of process `pid`: its state and what it waits in, or
// that it is gone.
std::string processState(pid_t pid);

// The drawing of the window of Dock `pid`, started with QV_DOCK_GRAB=`grabPath`; a
// null image when it does not answer.
QImage grabDock(pid_t pid, const std::string& grabPath);

// The largest difference of one colour channel between what the Dock drew at its
// Trash and `picture` drawn over the Dock's background there.
int iconDifference(const QImage& grab, const QImage& picture);
// The same for the reflection on the floor; a null `picture` stands for no reflection.
int reflectionDifference(const QImage& grab, const QImage& picture);
