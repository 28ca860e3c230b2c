#include "platform/ui/NSRunningApplication.h"

#include <QApplication>
#include <QWidget>

NSRunningApplication& NSRunningApplication::currentApplication()
{
    static NSRunningApplication application;
    return application;
}

bool NSRunningApplication::activateWithOptions(NSApplicationActivationOptions options)
{
    // A Qt application cannot tell whether another application is active, so both
    // options raise every visible window; the front one gets the keyboard.
    (void)options;
    if (!QApplication::instance()) return false;
    QWidget* front = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::ToolTip) continue;
        if (window->isMinimized()) window->showNormal();
        window->raise();
        if (!front || window->isActiveWindow()) front = window;
    }
    if (!front) return false;
    front->activateWindow();
    return true;
}
