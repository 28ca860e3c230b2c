/*
 * Builds the window and its controller and hands both back as one pair. The widgets are reached
 * through the generated Ui struct, a local bundle of pointers that is gone after the load, while
 * the widgets live on in the window. Button clicks run controller actions; the menu goes to the
 * New Trash helper, the window or the About box. Wiring comes before layout.
 */
#include "app/QVMainWindow.h"

#include "app/QVAppDelegate.h"
#include "app/QVNewTrashWells.h"
#include "app/QVWindowLayout.h"
#include "app/QVWindowTexts.h"
#include "platform/appkit/NSApplicationResources.h"
#include "platform/foundation/NSPathUtilities.h"
#include "ui_QVMainWindow.h"

#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <memory>

namespace {

constexpr const char* kWindowIcon = "trash-editor.png";
constexpr const char* kSettingsName = "trash-editor";

void connectAction(QPushButton* button, QVAppDelegate* delegate, void (QVAppDelegate::*action)(QObject*))
{
    // The button is sender and context at once, so the connection ends with the button, not with
    // the delegate. The delegate is captured as a bare pointer and must be alive whenever a click
    // can arrive.
    QObject::connect(button, &QPushButton::clicked, button, [=] { (delegate->*action)(button); });
}

void showAbout(QMainWindow& window)
{
    QMessageBox box(&window);
    box.setObjectName(QStringLiteral("qv_about"));
    box.setWindowTitle(QVWindowTexts::aboutTitle());
    // Plain text keeps characters in the version from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QVWindowTexts::aboutText(QStringLiteral(QV_VERSION)));
    box.setIconPixmap(window.windowIcon().pixmap(64, 64));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// The menus and the two New Trash wells' ways in.
void wireNewTrash(QMainWindow& window, Ui::QVMainWindow& ui)
{
    // Owned by the window, like the helper that keeps the last folder in them.
    auto* settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QString::fromLatin1(kSettingsName), QString::fromLatin1(kSettingsName),
                                                 &window)
                         .release();
    auto* wells = std::make_unique<QVNewTrashWells>(window, *settings).release();
    wells->addWell(*ui.fullImage, *ui.fullCaption, ui.fullLabel->text(), QStringLiteral("full Trash"));
    wells->addWell(*ui.emptyImage, *ui.emptyCaption, ui.emptyLabel->text(), QStringLiteral("empty Trash"));
    // The actions fire long after the load, when `ui` no longer exists, so the lambdas copy the
    // well pointers instead of capturing `ui`.
    NSImageView* full = ui.fullImage;
    NSImageView* empty = ui.emptyImage;
    QObject::connect(ui.openFullAction, &QAction::triggered, wells, [wells, full] { wells->open(*full); });
    QObject::connect(ui.openEmptyAction, &QAction::triggered, wells, [wells, empty] { wells->open(*empty); });
    QObject::connect(ui.quitAction, &QAction::triggered, &window, [&window] { window.close(); });
    QObject::connect(ui.aboutAction, &QAction::triggered, &window, [&window] { showAbout(window); });
}

}  // namespace

NSMainInterface QVLoadMainWindow()
{
    auto window = std::make_unique<QMainWindow>();
    Ui::QVMainWindow ui;
    ui.setupUi(window.get());
    window->setWindowIcon(QIcon(QString::fromStdString(
        stringByAppendingPathComponent(NSApplicationResourcePath(), kWindowIcon))));

    auto delegate = std::make_unique<QVAppDelegate>();
    delegate->setCurrentImage(ui.currentImage);
    delegate->setBackupImage(ui.backupImage);
    delegate->setFullImage(ui.fullImage);
    delegate->setEmptyImage(ui.emptyImage);
    // The bare pointer stays good after the return: moving the unique_ptr changes the owner, not
    // the window's address.
    delegate->setWindow(window.get());
    connectAction(ui.setIconButton, delegate.get(), &QVAppDelegate::setIconPressed);
    connectAction(ui.makeBackupButton, delegate.get(), &QVAppDelegate::makeBackup);
    connectAction(ui.restoreButton, delegate.get(), &QVAppDelegate::restoreFromBackup);
    connectAction(ui.defaultPicturesButton, delegate.get(), &QVAppDelegate::backToMacPro);

    wireNewTrash(*window, ui);
    // Comes after the wiring because it measures the widgets, and addWell has given the captions
    // their first text by then.
    QVLayOutMainWindow(*window, ui);
    // The first thing a user does is give the new Trash its full picture.
    ui.fullImage->setFocus(Qt::OtherFocusReason);
    return {std::move(window), std::move(delegate)};
}
