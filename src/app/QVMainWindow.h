#pragma once
// The main window: loaded from its interface file, its four wells connected to a new
// controller as outlets and its four buttons to the controller's actions; its menus,
// the open dialog, captions and status line wired to the two New Trash wells. The
// open dialog's last folder is kept in the user's settings, under
// $XDG_CONFIG_HOME/trash-editor/ (~/.config when it is not set).

#include "platform/ui/NSApplication.h"

#include <QWidget>

NSMainInterface QVLoadMainWindow();
