#include "app/QVMainWindow.h"

#include "app/QVAppDelegate.h"
#include "platform/appkit/NSApplicationResources.h"
#include "platform/foundation/NSPathUtilities.h"
#include "ui_QVMainWindow.h"

#include <QIcon>
#include <QPushButton>

namespace {

constexpr const char* kWindowIcon = "trash-editor.png";

void connectAction(QPushButton* button, QVAppDelegate* delegate, void (QVAppDelegate::*action)(QObject*))
{
    QObject::connect(button, &QPushButton::clicked, button, [=] { (delegate->*action)(button); });
}

}  // namespace

NSMainInterface QVLoadMainWindow()
{
    auto window = std::make_unique<QWidget>();
    Ui::QVMainWindow ui;
    ui.setupUi(window.get());
    window->setWindowIcon(QIcon(QString::fromStdString(
        stringByAppendingPathComponent(NSApplicationResourcePath(), kWindowIcon))));

    auto delegate = std::make_unique<QVAppDelegate>();
    delegate->setCurrentImage(ui.currentImage);
    delegate->setBackupImage(ui.backupImage);
    delegate->setFullImage(ui.fullImage);
    delegate->setEmptyImage(ui.emptyImage);
    delegate->setWindow(window.get());
    connectAction(ui.setIconButton, delegate.get(), &QVAppDelegate::setIconPressed);
    connectAction(ui.makeBackupButton, delegate.get(), &QVAppDelegate::makeBackup);
    connectAction(ui.restoreButton, delegate.get(), &QVAppDelegate::restoreFromBackup);
    connectAction(ui.defaultPicturesButton, delegate.get(), &QVAppDelegate::backToMacPro);
    return {std::move(window), std::move(delegate)};
}
