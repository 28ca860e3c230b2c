#pragma once
// What assistive technology reads of the main window beyond what Qt gives each widget:
// a name for the menu bar, its menus and the status line, and for every well what it
// holds ("256 × 256 picture", "empty") as its description, kept up to date. (A caption
// gives its text as its description: QVNewTrashWells.)

class QMainWindow;
namespace Ui {
class QVMainWindow;
}

void QVDescribeForAssistiveTechnology(QMainWindow& window, Ui::QVMainWindow& ui);
