#pragma once
// The direct start when administrator rights were not given: the alert with its cause
// and the menu entries to use instead, and the same on standard error.

#include "platform/security/Authorization.h"

// Shows the alert for `status`, the result of asking for the rights, after writing
// its line to standard error; returns the exit status, 1.
int QVRefuseStart(OSStatus status);
