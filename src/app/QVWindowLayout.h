#pragma once
// The main window's geometry: the four wells one fixed size, so the pictures in both
// panels are drawn at one size; the four columns one width, whatever the texts and
// captions hold; the rows of both panels level; a minimum size that shows everything.
// All of it in logical pixels, so it holds at every scale factor.

#include <QSize>

namespace Ui {
class QVMainWindow;
}
class QMainWindow;

// The area a well gives its picture: a 256 × 256 picture is drawn at half its pixels,
// one to one on a screen of scale factor 2.
inline constexpr QSize kWellPictureArea{128, 128};

void QVLayOutMainWindow(QMainWindow& window, Ui::QVMainWindow& ui);
