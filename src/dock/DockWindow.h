#pragma once
// The Dock's window: a strip along the bottom of the screen with the Trash at its
// right end. It is a dock to the window manager and never takes the keyboard focus,
// so that the window the user works in keeps it when a Dock starts; a right click
// asks for its menu (customContextMenuRequested).

#include "dock/DockTrashPictures.h"

#include <QImage>
#include <QWidget>
#include <array>

class DockWindow : public QWidget {
    Q_OBJECT
public:
    explicit DockWindow(const DockTrashPictures& pictures, QWidget* parent = nullptr);

    void setTrashFull(bool full);
    // Places the window at the bottom centre of its screen.
    void placeAtBottomOfScreen();
    // Shows the window as a dock, without activating it.
    void showAsDock();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, kDockTrashSlotCount> images_;  // null: an empty slot
    bool trashFull_ = false;
    bool firstPaintTraced_ = false;
};
