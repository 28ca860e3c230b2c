#pragma once
// Thin wrappers of the system library's process calls.

#include <string>
#include <sys/types.h>

// The effective user id (0 is the superuser).
uid_t NSEffectiveUserID();
// Runs `commandLine` through /bin/sh and waits for it; its exit status as `system` gives it.
int NSRunShellCommand(const std::string& commandLine);
// The running executable's own path (from the kernel, never argv[0]); empty if unknown.
std::string NSExecutablePath();
