#include "app/QVAccessibility.h"

#include "app/QVPictureSize.h"
#include "app/QVWindowTexts.h"
#include "ui_QVMainWindow.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>

namespace {

void describe(NSImageView& well)
{
    well.setAccessibleDescription(QVWindowTexts::wellDescription(QVPictureSizeInPixels(well.image().get())));
}

}  // namespace

void QVDescribeForAssistiveTechnology(QMainWindow& window, Ui::QVMainWindow& ui)
{
    window.menuBar()->setAccessibleName(QCoreApplication::translate("QVAccessibility", "Menus"));
    window.statusBar()->setAccessibleName(QCoreApplication::translate("QVAccessibility", "Status"));
    // Qt's button for the menus that do not fit, shown in a narrow window.
    if (auto* more = window.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button")))
        more->setAccessibleName(QCoreApplication::translate("QVAccessibility", "More Menus"));
    // A menu is named as its entry in the menu bar, without the mnemonic's marker.
    for (QAction* entry : window.menuBar()->actions())
        if (QMenu* menu = entry->menu()) menu->setAccessibleName(QString(entry->text()).remove(QLatin1Char('&')));
    for (NSImageView* well : {ui.currentImage, ui.backupImage, ui.fullImage, ui.emptyImage}) {
        describe(*well);
        QObject::connect(well, &NSImageView::imageChanged, well, [well] { describe(*well); });
    }
}
