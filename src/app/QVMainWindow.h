#pragma once
// The main window: loaded from its interface file, its four wells connected to a new
// controller as outlets and its four buttons to the controller's actions.

#include "platform/ui/NSApplication.h"

#include <QWidget>

NSMainInterface QVLoadMainWindow();
