/*
 * Offers to open the Trash editor or to quit the Dock, and settles at the click how the editor is
 * reached. A request goes to the session's FIFO when the route names one; otherwise the installed
 * file is checked and started directly. What goes wrong on either way ends in showFailure(), which
 * writes the reason to standard error and shows it in an alert the menu owns.
 */
#include "dock/DockMenu.h"

#include "dock/BundleLaunch.h"
#include "dock/SessionRequest.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// stat() follows links, so a link to an executable file counts. S_ISREG is needed because a folder
// can pass access() with X_OK too.
bool isExecutableFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

DockMenu::DockMenu(DockEditorRoute route, QWidget* parent)
    : QMenu(parent),
      route_(std::move(route)),
      openEditor_(addAction(tr("Open Trash Editor"))),
      quit_(addAction(tr("Quit")))
{
    connect(openEditor_, &QAction::triggered, this, &DockMenu::openEditor);
    // Out of the menu's own handling of the click, then out of the event loop.
    connect(quit_, &QAction::triggered, this, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    connect(this, &QMenu::aboutToShow, this, &DockMenu::updateEntries);
    // Sets the entry's state before the menu is first shown, for callers of openEditorAction().
    updateEntries();
}

DockMenu::~DockMenu() = default;

void DockMenu::updateEntries()
{
    // The installed editor may come or go while the Dock runs.
    openEditor_->setEnabled(!route_.sessionRequests.empty() || isExecutableFile(route_.installedEditor));
}

void DockMenu::openEditor()
{
    if (!route_.sessionRequests.empty()) {
        const QString fifo = QString::fromStdString(route_.sessionRequests);
        // Each result handled here returns, so a failed request is reported and does not fall back
        // to the installed editor.
        switch (requestEditorFromSession(route_.sessionRequests)) {
        case SessionRequestResult::sent: return;
        case SessionRequestResult::missing: return showFailure(tr("There is no session request FIFO at %1.").arg(fifo));
        case SessionRequestResult::notAFifo: return showFailure(tr("%1 is not a FIFO.").arg(fifo));
        case SessionRequestResult::notOwned: return showFailure(tr("%1 belongs to another user.").arg(fifo));
        case SessionRequestResult::noSession: return showFailure(tr("No session reads %1.").arg(fifo));
        case SessionRequestResult::busy: return showFailure(tr("The session does not take requests at the moment."));
        case SessionRequestResult::failed: return showFailure(tr("%1 cannot be written to.").arg(fifo));
        }
    }
    // Checked again because the file may have gone since the menu was shown; updateEntries() then
    // disables the entry.
    if (!isExecutableFile(route_.installedEditor)) {
        updateEntries();
        return showFailure(tr("There is no Trash editor at %1.").arg(QString::fromStdString(route_.installedEditor)));
    }
    if (const int error = launchDetached(route_.installedEditor); error != 0)
        showFailure(tr("%1 cannot be started: %2.")
                        .arg(QString::fromStdString(route_.installedEditor), QString::fromLocal8Bit(std::strerror(error))));
}

void DockMenu::showFailure(const QString& reason)
{
    (void)std::fprintf(stderr, "Dock: no Trash editor opened: %s\n", reason.toLocal8Bit().constData());
    (void)std::fflush(stderr);
    // Its own window, not the Dock's: the Dock's window never takes the focus.
    failure_ = std::make_unique<QMessageBox>(QMessageBox::Warning, tr("Open Trash Editor"),
                                             tr("The Trash editor could not be opened."), QMessageBox::Ok);
    failure_->setInformativeText(reason);
    // Returns at once, so the box must outlive this call: failure_ holds it until another failure
    // replaces it or the menu is destroyed.
    failure_->open();
}
