#include "app/QVMainWindow.h"

#include "app/QVAccessibility.h"
#include "app/QVAppDelegate.h"
#include "app/QVNewTrashWells.h"
#include "app/QVTargetChoice.h"
#include "app/QVTranslations.h"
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
#include <QStatusBar>

#include <memory>

namespace {

constexpr const char* kWindowIcon = "trash-editor.png";
constexpr const char* kSettingsName = "trash-editor";

// $XDG_CONFIG_HOME, or ~/.config.
QString configHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configured.startsWith(QLatin1Char('/'))) return configured;
    return qEnvironmentVariable("HOME") + QStringLiteral("/.config");
}

// Every settings file of the process goes into our own folder: Qt's file dialog keeps
// its history in a "QtProject" file of the user's scope, which would otherwise land
// in the user's configuration folder beside everybody else's.
QString useOwnSettingsFolder()
{
    const QString folder = configHome() + QLatin1Char('/') + QLatin1String(kSettingsName);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    return folder;
}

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
    const QString folder = useOwnSettingsFolder();
    auto* settings = std::make_unique<QSettings>(folder + QLatin1Char('/') + QLatin1String(kSettingsName) +
                                                     QStringLiteral(".ini"),
                                                 QSettings::IniFormat, &window)
                         .release();
    auto* wells = std::make_unique<QVNewTrashWells>(window, *settings).release();
    wells->addWell(*ui.fullImage, *ui.fullCaption, ui.fullLabel->text(), QVWindowTexts::fullPicture());
    wells->addWell(*ui.emptyImage, *ui.emptyCaption, ui.emptyLabel->text(), QVWindowTexts::emptyPicture());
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
    QVInstallTranslations();
    // The pictures are read while the window is built.
    auto delegate = std::make_unique<QVAppDelegate>(QVMakeChosenTrashTarget());
    delegate->prefetchLaunchSets();
    auto window = std::make_unique<QMainWindow>();
    Ui::QVMainWindow ui;
    ui.setupUi(window.get());
    window->setWindowIcon(QIcon(QString::fromStdString(
        stringByAppendingPathComponent(NSApplicationResourcePath(), kWindowIcon))));

    const std::string panelTitle = delegate->target().panelTitle();
    if (!panelTitle.empty()) ui.dockGroup->setTitle(QVWindowTexts::targetPanelTitle(panelTitle));
    QMainWindow* shown = window.get();
    delegate->setStatusHandler([shown](const std::string& text) {
        shown->statusBar()->showMessage(QString::fromStdString(text));
    });
    delegate->setCurrentImage(ui.currentImage);
    delegate->setBackupImage(ui.backupImage);
    delegate->setFullImage(ui.fullImage);
    delegate->setEmptyImage(ui.emptyImage);
    delegate->setWindow(window.get());
    connectAction(ui.setIconButton, delegate.get(), &QVAppDelegate::setIconPressed);
    connectAction(ui.makeBackupButton, delegate.get(), &QVAppDelegate::makeBackup);
    connectAction(ui.restoreButton, delegate.get(), &QVAppDelegate::restoreFromBackup);
    connectAction(ui.defaultPicturesButton, delegate.get(), &QVAppDelegate::backToMacPro);

    wireNewTrash(*window, ui);
    QVDescribeForAssistiveTechnology(*window, ui);
    QVLayOutMainWindow(*window, ui);
    // The first thing a user does is give the new Trash its full picture.
    ui.fullImage->setFocus(Qt::OtherFocusReason);
    return {std::move(window), std::move(delegate)};
}
