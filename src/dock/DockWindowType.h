#pragma once
// The Dock's window as the window manager sees it: a dock (_NET_WM_WINDOW_TYPE_DOCK),
// which it keeps above the others, leaves undecorated and never focuses of its own.

class QWindow;

// On X11, replaces the window types that Qt gave `window` with the dock type alone.
// Call it after the native window is made and before it is shown: a window manager
// reads the type when the window maps. Does nothing on other platforms or without
// a native window.
void setDockWindowType(QWindow* window);
